// The walk over the text-semantic service's reply page: its cells are read by position, so a
// reply cut short or shaped unexpectedly must end the walk, never read past the last cell.

#include "FuzzCheck.h"

#include "semantic/SemanticReplyReader.h"
#include "semantic/TSemantic.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString reply = ReplyAsLines(body);
    // Every line ends with CR LF, and no other line break is left.
    FUZZ_CHECK(reply.isEmpty() || reply.endsWith(QStringLiteral("\r\n")));
    FUZZ_CHECK(reply.count(u'\r') == reply.count(u'\n'));

    TSemantic result;
    const qsizetype headers[] = {result.NonStopWords.size(), result.StopWords.size(), result.Speech.size(),
                                 result.Dict.size()};
    ReadSemanticReply(reply, result);
    // The header lines stay first, and every row has its number of fields.
    FUZZ_CHECK(result.NonStopWords.size() >= headers[0] && result.StopWords.size() >= headers[1] &&
               result.Speech.size() >= headers[2] && result.Dict.size() >= headers[3]);
    for (const QString& line : result.General)
        FUZZ_CHECK(line.count(u'\t') >= 2);
    for (const QStringList* list : {&result.NonStopWords, &result.StopWords})
        for (const QString& line : *list)
            FUZZ_CHECK(line.count(u'\t') >= 5);
    for (const QString& line : result.Speech)
        FUZZ_CHECK(line.count(u'\t') >= 2);

    // The dictionary split over the raw text: no empty word, none starting with a blank.
    for (const QString& word : SplitDictionary(body)) {
        FUZZ_CHECK(!word.isEmpty());
        FUZZ_CHECK(word.front() != u' ' && word.front() != u'\r' && word.front() != u'\n');
    }
    return 0;
}
