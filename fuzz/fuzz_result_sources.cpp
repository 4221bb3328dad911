// What the result sources read from outside: a result page in today's markup (both engines'
// walks and the block notice) and a Yandex XML answer, from the same bytes.

#include "FuzzCheck.h"

#include "collect/TodayMarkup.h"
#include "collect/sources/YandexXmlAnswer.h"
#include "platform/html/HtmlDocument.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

bool IsWebLink(const QString& url) {
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Titles and snippets come with their white space collapsed.
bool Collapsed(const QString& text) {
    return text == text.simplified();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    THtmlDocument document;
    document.write(QString::fromUtf8(bytes));
    for (const QList<TSerpItem>& items : {WalkGoogleToday(document), WalkYandexToday(document)}) {
        for (const TSerpItem& item : items) {
            FUZZ_CHECK(IsWebLink(item.url));
            FUZZ_CHECK(Collapsed(item.title));
            FUZZ_CHECK(Collapsed(item.descr));
        }
    }
    (void)UnwrapGoogleRedirect(QString::fromUtf8(bytes));

    // An answer is either malformed or read; a read one has its documents' texts flattened.
    const TYandexXmlAnswer answer = ParseYandexXml(bytes);
    if (!answer.malformed.isEmpty())
        return 0;
    for (const TSerpItem& item : answer.items) {
        FUZZ_CHECK(Collapsed(item.title));
        FUZZ_CHECK(Collapsed(item.descr));
    }
    return 0;
}
