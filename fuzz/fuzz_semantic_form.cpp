// The text-semantic service's form decoding: a body of any bytes gives at most the allowed
// number of fields or is refused whole, and gives the fields a plain split at "&" would.

#include "FuzzCheck.h"

#include "semantic/SemanticForm.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

QString decodePart(QByteArray part) {
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the field limit, so that inputs of every size reach it.
    const int maxFields = 1 + data[0] % 16;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const std::optional<QHash<QString, QString>> fields = DecodeFormBody(body, maxFields);

    const QList<QByteArray> parts = body.split('&');
    FUZZ_CHECK(fields.has_value() == (parts.size() <= maxFields));
    if (!fields)
        return 0;
    FUZZ_CHECK(fields->size() <= maxFields);
    // The first value of every name, as the simplest decoding gives it.
    QHash<QString, QString> expected;
    for (const QByteArray& part : parts) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        const QString name = decodePart(eq < 0 ? part : part.left(eq));
        if (!expected.contains(name))
            expected.insert(name, eq < 0 ? QString() : decodePart(part.mid(eq + 1)));
    }
    FUZZ_CHECK(*fields == expected);
    return 0;
}
