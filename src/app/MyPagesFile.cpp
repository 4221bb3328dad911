#include "app/MyPagesFile.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(MyPagesFile)
};

} // namespace

bool ParseMyPagesFile(const QByteArray& bytes, const QStringList& phrases, QHash<QString, QString>& pages,
                      QString& error) {
    pages.clear();
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (i == 0 && raw.startsWith("\xEF\xBB\xBF"))
            raw.remove(0, 3);
        const auto fail = [&](const QString& reason) {
            error = TText::tr("line %1: %2").arg(i + 1).arg(reason);
            pages.clear();
            return false;
        };
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder.decode(raw);
        if (decoder.hasError())
            return fail(TText::tr("not UTF-8 text"));
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            return fail(TText::tr("no tab between the phrase and the URL"));
        const QString phrase = line.left(tab);
        const QString url = line.mid(tab + 1).trimmed();
        if (url.isEmpty())
            return fail(TText::tr("no URL after the tab"));
        if (!phrases.contains(phrase))
            return fail(TText::tr("the phrase \"%1\" is not in the run").arg(phrase));
        if (pages.contains(phrase))
            return fail(TText::tr("the phrase \"%1\" is given twice").arg(phrase));
        pages.insert(phrase, url);
    }
    return true;
}
