#include "app/outputs/RunOutputs.h"

#include "app/Console.h"
#include "app/outputs/OutputWriters.h"
#include "app/outputs/PositionWriters.h"
#include "files/BriefReport.h"
#include "files/CsvExport.h"
#include "files/CsvExportTarget.h"
#include "files/WorkbookExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(RunOutputs)
};

bool Always(const QString&) {
    return true;
}

QString TargetOf(const TOutputFile& file) {
    return file.output->fileName ? file.output->fileName(file.chosen) : file.chosen;
}

TOutputWritten Write(const TRunOutput& output, TOutputJob& job, TOutputRun& run, const QString& chosen) {
    try {
        return output.write(job, run, chosen);
    } catch (const ECsvExportError& e) {
        return {{}, {}, e.Message()};
    } catch (const EWorkbookExportError& e) {
        return {{}, {}, e.Message()};
    } catch (const EReportError& e) {
        return {{}, {}, e.Message()};
    } catch (const EOutputError& e) {
        return {{}, {}, e.Message()};
    }
}

} // namespace

const QList<TRunOutput>& RunOutputs() {
    using O = TOption;
    // option, file written, settings checked, reads the tags, reads the clusters, reads the tables, writer
    static const QList<TRunOutput> outputs{
        {O::Brief, &CsvFileName, &CheckBriefSettings, &Always, nullptr, true, &WriteBrief},
        {O::Report, nullptr, &CheckBriefSettings, &Always, nullptr, true, &WriteReport},
        {O::Terms, &CsvFileName, &CheckTermsSettings, &Always, nullptr, true, &WriteTerms},
        {O::Features, &CsvFileName, nullptr, nullptr, nullptr, false, &WriteFeatures},
        {O::Queries, &CsvFileName, &CheckBriefSettings, &Always, nullptr, true, &WriteQueries},
        {O::Positions, &CsvFileName, &CheckSitesSettings, nullptr, nullptr, false, &WritePositions},
        {O::Visibility, &CsvFileName, &CheckSitesSettings, nullptr, nullptr, false, &WriteVisibility},
        {O::Changes, &CsvFileName, &CheckSitesSettings, nullptr, nullptr, false, &WriteChanges},
        {O::Export, &CsvFileName, nullptr, &IsWorkbookFileName, &IsWorkbookFileName, true, &WriteExport},
        {O::Cluster, &CsvFileName, nullptr, nullptr, &Always, false, &WriteClusters},
        {O::Chart, nullptr, nullptr, nullptr, nullptr, true, &WriteChart},
    };
    return outputs;
}

TOutputFiles OutputFilesOf(const QMap<TOption, QString>& given) {
    TOutputFiles files;
    for (const TRunOutput& output : RunOutputs()) {
        if (given.contains(output.option))
            files.append({&output, given.value(output.option)});
    }
    return files;
}

bool ReadsTags(const TOutputFiles& files) {
    return std::any_of(files.begin(), files.end(), [](const TOutputFile& file) {
        return file.output->readsTags && file.output->readsTags(file.chosen);
    });
}

TOutputMessages PrintedMessages() {
    return {&PrintError, &PrintError,
            [](const QString& summary) { Print(QStringLiteral("pellova-kwendari: ") + summary + u'\n'); }};
}

int CheckRunOutputs(const TOutputFiles& files, TOutputJob& job) {
    // The settings first: a mistake found only at the end would throw a long run away.
    for (const TOutputFile& file : files) {
        const TRunOutput& output = *file.output;
        if (output.checkSettings && !output.checkSettings(job, file.chosen))
            return kBatchBadArguments;
        if (output.readsClusters && output.readsClusters(file.chosen) && !job.ClusterSettings())
            return kBatchBadArguments;
    }
    for (const TOutputFile& file : files) {
        const QFileInfo target(TargetOf(file));
        if (!target.absoluteDir().exists()) {
            job.Problem(
                TText::tr("Cannot write the file \"%1\": its folder does not exist").arg(target.filePath()));
            return kBatchExportFailed;
        }
    }
    try {
        for (const TOutputFile& file : files)
            CheckExportTarget(file.chosen, TargetOf(file));
    } catch (const ECsvExportError& e) {
        job.Problem(e.Message());
        return kBatchExportFailed;
    }
    return kBatchCompleted;
}

int WriteRunOutputs(const TOutputFiles& files, TOutputRun& run, TOutputJob& job) {
    // The clusters are made while the tables are whole; the outputs after the last reader of the
    // tables read only them.
    qsizetype lastReader = -1;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const TRunOutput& output = *files[i].output;
        if (output.readsClusters && output.readsClusters(files[i].chosen))
            job.Clusters(run);
        if (output.readsTables)
            lastReader = i;
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        job.SetLastTableReader(i == lastReader);
        const TOutputWritten written = Write(*files[i].output, job, run, files[i].chosen);
        if (!written.error.isEmpty()) {
            job.Problem(written.error);
            return kBatchExportFailed;
        }
        if (job.Messages().written)
            job.Messages().written(written.summary);
    }
    return kBatchCompleted;
}

TOutputWritten WriteRunOutput(TOption option, const QString& chosen, TOutputRun& run, TOutputJob& job) {
    const auto& outputs = RunOutputs();
    const auto found = std::find_if(outputs.begin(), outputs.end(),
                                    [option](const TRunOutput& output) { return output.option == option; });
    if (found == outputs.end()) {
        TOutputWritten none;
        none.error =
            QCoreApplication::translate("RunOutputs", "%1 names no file of a run").arg(OptionName(option));
        return none;
    }
    job.SetLastTableReader(false);
    return Write(*found, job, run, chosen);
}
