// Peak memory of exporting a large stored run (the built program, --run ID --export): the driver
// fills a SQLite history through the program's own history store with one run per row count,
// each row a page of the corpus as the page analysis extracts it (its texts, counts and up to 20
// tag rows, padded with snippet highlights), then runs the program once per run and format
// (OUT.csv, OUT.xlsx). The figure is the program's peak resident set (wait4's ru_maxrss) less
// that of the same export of an empty run in the same history (its "idle" size: the same
// libraries, settings and database, no rows; the smallest of three starts), and the real time
// of the whole process.
// The program's workbook also carries the sheets "Brief", "Terms" and "Clusters", computed over
// the whole run first (and need its tag rows loaded); the format "sheets" measures the tabs'
// sheets alone: this driver started again as a child that loads the run's result rows
// (TStoredRun) and calls ExportWorkbook without those three, against the same child on the
// empty run.
// Not a Google Benchmark program, and not part of ./pk bench: run it by hand (docs/benchmarks.md).
//   build/bench/peak_export_memory [ROWS...]
//     defaults: 20000 200000. Each phrase has 20 results (10 per engine), as in a batch run with
//     the default NumResults.
//   PK_EXPORT_FORMATS=csv,xlsx,sheets (the default) chooses the exports measured, in order.
//   PK_PROGRAM=/path/to/pellova-kwendari measures another build of the program.
//   PK_EXPORT_HISTORY=FILE keeps the history in FILE and uses the runs already there with the
//     same row counts (building 200,000 rows takes minutes); PK_KEEP=1 keeps the work folder.

#include "files/WorkbookExport.h"
#include "history/HistoryBatch.h"
#include "history/HistoryStore.h"
#include "history/StoredRun.h"
#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"
#include "run/ResultFields.h"
#include "run/TabFilter.h"
#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int kResultsPerPhrase = 20; // 10 per engine
constexpr int kTagsPerRow = 20;
constexpr int kRowsPerBatch = 1000;
const QString kYandex = QStringLiteral("Яндекс");

QString Phrase(int i) {
    return QStringLiteral("фраза %1").arg(i);
}

// One corpus page as a result row would hold it.
struct TPageRow {
    QVariantList values; // in table order
    QList<TMetaInfo> tags;
};

std::vector<TPageRow> PageRows() {
    std::vector<TPageRow> rows;
    for (const TCorpusPage& page : CorpusPages()) {
        TSiteInfo record;
        ExtractPageFields(record, page.text);
        record.RespCode = 200;
        TPageRow row;
        row.values = ResultRow(record);
        row.tags = record.metainfo.mid(0, kTagsPerRow);
        rows.push_back(row);
    }
    return rows;
}

// Appends rows [first, first + count) of a run of phrases with 20 results each.
void AddRows(THistoryBatch& batch, const std::vector<TPageRow>& pages, int first, int count) {
    for (int i = first; i < first + count; ++i) {
        const TPageRow& page = pages[size_t(i) % pages.size()];
        QVariantList values = page.values;
        const int phrase = i / kResultsPerPhrase;
        const bool yandex = (i / (kResultsPerPhrase / 2)) % 2 == 1;
        const auto set = [&values](TResultField field, const QVariant& value) {
            values[FieldIndexOf(field)] = value;
        };
        set(TResultField::Num, i % (kResultsPerPhrase / 2) + 1);
        set(TResultField::Engine, yandex ? kYandex : QStringLiteral("Google"));
        set(TResultField::Keyword, Phrase(phrase));
        set(TResultField::Url,
            QStringLiteral("https://site%1.example.ru/page/%2?q=%3").arg(i % 997).arg(i).arg(phrase));
        set(TResultField::Title, QStringLiteral("Результат %1 по запросу «%2»").arg(i).arg(Phrase(phrase)));
        set(TResultField::Description,
            QStringLiteral("Сниппет результата %1: купить, цены, отзывы и доставка по России. Snippet %1.")
                .arg(i));
        if (i % 50 == 49)
            set(TResultField::RespCode, 404);
        const qint32 recId = i + 1;
        batch.resultRecIds.push_back(recId);
        for (int f = 0; f < kResultFieldCount; ++f) {
            if (kResultFields[size_t(f)].isText) {
                const QString text = values[f].toString();
                batch.resultTexts.push_back(text.isEmpty() ? QString() : text);
            } else {
                batch.resultNumbers.push_back(values[f].isNull() ? THistoryBatch::kNullNumber
                                                                 : values[f].toLongLong());
            }
        }
        const auto tag = [&batch, recId](const QString& name, const QString& value) {
            THistoryValue v[THistoryBatch::kTagColumns];
            v[THistoryBatch::kTagName] = {name, 0, THistoryValue::TKind::Text};
            v[THistoryBatch::kTagValue] = {value, 0, THistoryValue::TKind::Text};
            v[THistoryBatch::kTagParent] = {QString(), recId, THistoryValue::TKind::Number};
            batch.tags.insert(batch.tags.end(), std::begin(v), std::end(v));
        };
        for (const TMetaInfo& t : page.tags)
            tag(t.name, t.value);
        for (qsizetype t = page.tags.size(); t < kTagsPerRow; ++t)
            tag(kHighlightTagName.toString(), QStringLiteral("слово%1").arg(t));
    }
}

// A completed run of `rows` rows; its id, 0 on failure.
qint64 MakeRun(THistoryStore& store, const std::vector<TPageRow>& pages, int rows) {
    THistoryRunStart start;
    start.started = QDateTime::currentDateTime();
    const int phrases = std::max(1, (rows + kResultsPerPhrase - 1) / kResultsPerPhrase);
    for (int p = 0; p < phrases; ++p)
        start.phrases << Phrase(p);
    start.sources = {{QStringLiteral("Google"), QStringLiteral("html")}, {kYandex, QStringLiteral("html")}};
    start.yandexName = kYandex;
    start.settingsJson = QStringLiteral("{}");
    const std::optional<qint64> id = store.BeginRun(start);
    if (!id)
        return 0;
    for (int first = 0; first < rows; first += kRowsPerBatch) {
        THistoryBatch batch;
        batch.runId = *id;
        AddRows(batch, pages, first, std::min(kRowsPerBatch, rows - first));
        if (!store.AppendBatch(batch))
            return 0;
    }
    return store.EndRun(*id, THistoryRunState::Completed, QDateTime::currentDateTime()) ? *id : 0;
}

struct TPoint {
    double peakMiB = 0;
    double seconds = 0;
    double fileMiB = 0;
    int status = 0;
};

// The child of the format "sheets": the tabs' sheets of run `runId` of `history` to `out`.
int WriteSheets(const QString& history, qint64 runId, const QString& out) {
    THistoryStore store;
    TStoredRun run;
    // The tabs' sheets read the result rows alone, as the CSV export does.
    if (!store.Open(history) || !run.Load(store, runId, true)) {
        std::fprintf(stderr, "%s\n", qPrintable(store.LastError()));
        return 1;
    }
    try {
        ExportWorkbook(run.mainTable, run.info.phrases, kAllTabCaption.toString(), run.info.yandexName, out);
    } catch (const EWorkbookExportError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}

TPoint Export(const QByteArray& program, const QString& dir, const QByteArray& config, qint64 runId,
              const QString& format, const QString& history) {
    const QString dataHome = QDir(dir).filePath(QStringLiteral("data"));
    QDir().mkpath(dataHome);
    const bool sheets = format == u"sheets";
    const QByteArray out =
        QDir(dir).filePath(QStringLiteral("out.") + (sheets ? QStringLiteral("xlsx") : format)).toLocal8Bit();
    QFile::remove(QString::fromLocal8Bit(out));
    const QByteArray id = QByteArray::number(runId);
    QElapsedTimer timer;
    timer.start();
    std::fflush(stdout); // or the child's redirection writes what waits in the buffer a second time
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_DATA_HOME", dataHome.toLocal8Bit().constData(), 1);
        std::freopen("/dev/null", "w", stdout);
        if (sheets) {
            const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
            const QByteArray historyPath = QFile::encodeName(history);
            ::execl(self.constData(), self.constData(), "--sheets", historyPath.constData(), id.constData(),
                    out.constData(), static_cast<char*>(nullptr));
        } else {
            ::execl(program.constData(), program.constData(), "--run", id.constData(), "--export",
                    out.constData(), "--config", config.constData(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    TPoint point;
    point.seconds = timer.elapsed() / 1000.0;
    point.peakMiB = usage.ru_maxrss / 1024.0;
    point.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    point.fileMiB = QFileInfo(QString::fromLocal8Bit(out)).size() / 1048576.0;
    return point;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--sheets") == 0)
        return WriteSheets(QFile::decodeName(argv[2]), std::atoll(argv[3]), QFile::decodeName(argv[4]));
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {20000, 200000};
    const QByteArray program =
        qEnvironmentVariableIsSet("PK_PROGRAM") ? qgetenv("PK_PROGRAM") : QByteArray(PK_PROGRAM_PATH);

    QTemporaryDir dir;
    dir.setAutoRemove(!qEnvironmentVariableIsSet("PK_KEEP"));
    if (!dir.autoRemove())
        std::printf("kept: %s\n", qPrintable(dir.path()));
    const QString historyFile = qEnvironmentVariableIsSet("PK_EXPORT_HISTORY")
                                    ? qEnvironmentVariable("PK_EXPORT_HISTORY")
                                    : dir.filePath(QStringLiteral("history.sqlite"));
    const QByteArray config = dir.filePath(QStringLiteral("config.ini")).toLocal8Bit();
    {
        QFile file(QString::fromLocal8Bit(config));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("[History]\nEnabled=1\nDatabase=" + QFile::encodeName(historyFile) + "\n");
    }

    // The runs by row count: those already in the history, then the missing ones made.
    std::map<int, qint64> runs;
    {
        THistoryStore store;
        if (!store.Open(historyFile)) {
            std::fprintf(stderr, "%s\n", qPrintable(store.LastError()));
            return 1;
        }
        if (const auto listed = store.ListRuns()) {
            for (const THistoryRunInfo& run : *listed) {
                if (run.state == THistoryRunState::Completed)
                    runs.emplace(run.resultCount, run.id);
            }
        }
        std::vector<TPageRow> pages;
        std::vector<int> wanted = counts;
        wanted.push_back(0);
        for (const int rows : wanted) {
            if (runs.count(rows))
                continue;
            if (pages.empty())
                pages = PageRows();
            QElapsedTimer timer;
            timer.start();
            const qint64 id = MakeRun(store, pages, rows);
            if (id == 0) {
                std::fprintf(stderr, "%s\n", qPrintable(store.LastError()));
                return 1;
            }
            runs[rows] = id;
            std::printf("stored run %lld: %d rows in %.0f s\n", id, rows, timer.elapsed() / 1000.0);
            std::fflush(stdout);
        }
    }
    std::printf("history: %.0f MiB\n", QFileInfo(historyFile).size() / 1048576.0);

    const QStringList formats =
        qEnvironmentVariable("PK_EXPORT_FORMATS", QStringLiteral("csv,xlsx,sheets")).split(u',');
    for (const QString& format : formats) {
        // The smallest of three: the idle size varies by a few tens of MiB from start to start.
        TPoint idle = Export(program, dir.path(), config, runs[0], format, historyFile);
        for (int again = 0; again < 2; ++again) {
            const TPoint p = Export(program, dir.path(), config, runs[0], format, historyFile);
            if (p.peakMiB < idle.peakMiB)
                idle = p;
        }
        std::printf("%s, empty run (idle): exit %d, peak resident %.0f MiB\n", qPrintable(format),
                    idle.status, idle.peakMiB);
        std::fflush(stdout);
        for (const int rows : counts) {
            const TPoint p = Export(program, dir.path(), config, runs[rows], format, historyFile);
            std::printf("%s, %d rows: exit %d, %.0f MiB file in %.1f s, peak resident %.0f MiB, %.0f MiB "
                        "above idle (%.2f KiB per row)\n",
                        qPrintable(format), rows, p.status, p.fileMiB, p.seconds, p.peakMiB,
                        p.peakMiB - idle.peakMiB, (p.peakMiB - idle.peakMiB) * 1024.0 / rows);
            std::fflush(stdout);
        }
    }
    PrintCorpus();
    return 0;
}
