#include "pages/PageFacts.h"

#include "pages/SiteInfo.h"
#include "platform/html/HtmlDocument.h"
#include "platform/html/InnerText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

// How deep the JSON-LD walk goes: real markup nests a handful of levels; a block nested
// thousands deep is read no further than this.
constexpr int kJsonDepth = 48;
// A control's words longer than this are no shop phrase ("добавить в корзину" is 35 bytes): the
// walk does not read them whole.
constexpr qsizetype kControlTextBytes = 48;
// The most JSON-LD read from one script: what the page analysis keeps of a page's.
constexpr qsizetype kJsonLdBytes = qsizetype(1) << 20;

QString WithoutSchemaPrefix(QString type) {
    static const std::array<QLatin1String, 4> prefixes = {
        QLatin1String("https://schema.org/"), QLatin1String("http://schema.org/"),
        QLatin1String("https://www.schema.org/"), QLatin1String("schema:")};
    type = type.trimmed();
    for (const QLatin1String prefix : prefixes) {
        if (type.startsWith(prefix, Qt::CaseInsensitive))
            return type.mid(prefix.size());
    }
    return type;
}

void AddType(const QString& written, QStringList& types) {
    const QString type = WithoutSchemaPrefix(written);
    if (!type.isEmpty() && !type.contains(u' '))
        types.append(type);
}

void NoteDate(const QDate& date, QDate& newest) {
    if (date.isValid() && (!newest.isValid() || date > newest))
        newest = date;
}

void WalkJson(const QJsonValue& value, int depth, QStringList& types, QDate& newest) {
    if (depth > kJsonDepth)
        return;
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            WalkJson(item, depth + 1, types, newest);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        if (key == u"@type") {
            if (it->isString())
                AddType(it->toString(), types);
            else if (it->isArray())
                for (const QJsonValue& t : it->toArray())
                    if (t.isString())
                        AddType(t.toString(), types);
        } else if (key == u"dateModified" || key == u"datePublished") {
            if (it->isString())
                NoteDate(LeadingDate(it->toString()), newest);
        } else if (it->isObject() || it->isArray()) {
            WalkJson(*it, depth + 1, types, newest);
        }
    }
}

bool IsPriceSpace(QChar c) {
    return c == u' ' || c == QChar(0x00A0);
}

bool IsNumberSeparator(QChar c) {
    return IsPriceSpace(c) || c == u'.' || c == u',';
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The currencies written as words; each must stand as a word of its own.
const std::array<QStringView, 9> kCurrencyWords = {u"руб.", u"руб", u"р.", u"RUB", u"USD",
                                                   u"EUR",  u"грн", u"тг", u"р"};

bool IsCurrencySign(QChar c) {
    return c == QChar(0x20BD) || c == u'$' || c == QChar(0x20AC) || c == QChar(0x00A3) ||
           c == QChar(0x20B4) || c == QChar(0x20B8);
}

// Whether a currency can start with `c` / end with `c`: most numbers of a page stand beside
// neither, and are passed over without comparing a word.
bool CanStartCurrency(QChar c) {
    switch (c.toLower().unicode()) {
    case u'р':
    case u'r':
    case u'u':
    case u'e':
    case u'г':
    case u'т':
        return true;
    default:
        return IsCurrencySign(c);
    }
}

bool CanEndCurrency(QChar c) {
    switch (c.toLower().unicode()) {
    case u'.':
    case u'б':
    case u'b':
    case u'd':
    case u'r':
    case u'н':
    case u'г':
        return true;
    default:
        return IsCurrencySign(c);
    }
}

// Whether a currency starts at `at`.
bool CurrencyAt(QStringView text, qsizetype at) {
    if (at >= text.size() || !CanStartCurrency(text[at]))
        return false;
    if (IsCurrencySign(text[at]))
        return true;
    for (const QStringView word : kCurrencyWords) {
        if (word == u"р")
            continue; // "р" alone is only a currency with its dot
        if (at + word.size() > text.size() ||
            text.sliced(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype after = at + word.size();
        if (word.endsWith(u'.') || after == text.size() || !text[after].isLetter())
            return true;
    }
    return false;
}

// Whether a currency ends right before `end`.
bool CurrencyBefore(QStringView text, qsizetype end) {
    if (end <= 0 || !CanEndCurrency(text[end - 1]))
        return false;
    if (IsCurrencySign(text[end - 1]))
        return true;
    for (const QStringView word : kCurrencyWords) {
        if (word == u"р")
            continue;
        const qsizetype begin = end - word.size();
        if (begin < 0 || text.sliced(begin, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            continue;
        if (begin == 0 || !text[begin - 1].isLetter())
            return true;
    }
    return false;
}

// The shop phrases, lower case, single-spaced.
const QSet<QString>& ShopPhrases() {
    static const QSet<QString> phrases = {QStringLiteral("в корзину"),   QStringLiteral("добавить в корзину"),
                                          QStringLiteral("купить"),      QStringLiteral("оформить заказ"),
                                          QStringLiteral("add to cart"), QStringLiteral("add to basket"),
                                          QStringLiteral("buy now"),     QStringLiteral("checkout")};
    return phrases;
}

// Whether UTF-8 `bytes` may be a shop phrase: after blanks, the first letter of one ("в", "д",
// "к", "о", "a", "b", "c" in either case). Most controls' words fail this before being decoded.
bool MayBeShopPhrase(QByteArrayView bytes) {
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r'))
        ++i;
    if (i + 1 < bytes.size() && quint8(bytes[i]) == 0xC2 && quint8(bytes[i + 1]) == 0xA0)
        return true; // a no-break space first: decode and see
    if (i >= bytes.size())
        return false;
    const char c = char(bytes[i] | 0x20);
    if (c == 'a' || c == 'b' || c == 'c')
        return true;
    if (quint8(bytes[i]) != 0xD0 || i + 1 >= bytes.size())
        return false;
    switch (quint8(bytes[i + 1])) {
    case 0xB2: // в
    case 0x92: // В
    case 0xB4: // д
    case 0x94: // Д
    case 0xBA: // к
    case 0x9A: // К
    case 0xBE: // о
    case 0x9E: // О
        return true;
    default:
        return false;
    }
}

// The attributes the walk reads, by the document's keys (THtmlDocument::attributeKey), read in
// one pass over each element's attributes.
enum TFactAttribute : size_t { kType, kProperty, kItemType, kAriaLabel, kValue, kFactAttributes };
constexpr const char* kFactAttributeNames[kFactAttributes] = {"type", "property", "itemtype", "aria-label",
                                                              "value"};

bool ControlOffersToBuy(const THtmlElement& element, const QByteArrayView* values) {
    const QString& tag = element.tagName();
    const bool button = tag == QLatin1String("BUTTON") || tag == QLatin1String("A");
    const bool input = tag == QLatin1String("INPUT");
    if (!button && !input && tag != QLatin1String("SELECT") && tag != QLatin1String("TEXTAREA"))
        return false;
    const QByteArrayView label = values[kAriaLabel];
    if (!label.isNull() && label.size() <= kControlTextBytes && IsShopPhrase(QString::fromUtf8(label)))
        return true;
    if (input) {
        const QByteArrayView value = values[kValue];
        return !value.isNull() && value.size() <= kControlTextBytes && IsShopPhrase(QString::fromUtf8(value));
    }
    if (!button)
        return false;
    // One buffer per thread for every link of every page.
    thread_local QByteArray words;
    return element.textContentUtf8(words, kControlTextBytes) && MayBeShopPhrase(words) &&
           IsShopPhrase(QString::fromUtf8(words));
}

// Whether UTF-8 `text` holds a character that WithInputErrorsReplaced would replace; true for
// text that is no valid UTF-8 too.
bool HasInputErrors(QByteArrayView text) {
    if (!text.isValidUtf8())
        return true;
    const auto byte = [text](qsizetype i) { return quint8(text[i]); };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const quint8 b = byte(i);
        if (b < 0x80) {
            if (IsInputStreamError(b))
                return true;
        } else if (b == 0xC2) { // U+0080..U+00BF: the C1 controls
            if (byte(i + 1) <= 0x9F)
                return true;
        } else if (b == 0xEF) { // U+F000..U+FFFF: U+FDD0..U+FDEF, U+FFFE, U+FFFF
            const char32_t cp = char32_t(byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F) | 0xF000;
            if (IsInputStreamError(cp))
                return true;
        } else if (b >= 0xF0) { // the last two of every plane
            const char32_t cp = char32_t(b & 0x07) << 18 | char32_t(byte(i + 1) & 0x3F) << 12 |
                                char32_t(byte(i + 2) & 0x3F) << 6 | (byte(i + 3) & 0x3F);
            if (IsInputStreamError(cp))
                return true;
        }
    }
    return false;
}

} // namespace

void ReadJsonLd(QStringView json, QStringList& types, QDate& newest) {
    ReadJsonLd(QByteArrayView(json.toUtf8()), types, newest);
}

void ReadJsonLd(QByteArrayView json, QStringList& types, QDate& newest) {
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), json.size()), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    WalkJson(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), 0, types,
             newest);
}

int CountPrices(QStringView text) {
    int count = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        qsizetype end = i + 1;
        for (;;) {
            while (end < n && IsDigit(text[end]))
                ++end;
            if (end + 1 < n && IsNumberSeparator(text[end]) && IsDigit(text[end + 1])) {
                end += 2;
                continue;
            }
            break;
        }
        const qsizetype after = end < n && IsPriceSpace(text[end]) ? end + 1 : end;
        const qsizetype before = start > 0 && IsPriceSpace(text[start - 1]) ? start - 1 : start;
        if (CurrencyAt(text, after) || CurrencyBefore(text, before))
            ++count;
        i = end;
    }
    return count;
}

bool IsShopPhrase(QStringView text) {
    if (text.isEmpty() || text.size() > kControlTextBytes)
        return false;
    QString words = text.toString().toLower();
    words.replace(QChar(0x00A0), u' ');
    return ShopPhrases().contains(words.simplified());
}

QDate LeadingDate(QStringView text) {
    text = text.trimmed();
    if (text.size() < 10)
        return {};
    if (text.size() > 10 && IsDigit(text[10]))
        return {};
    return QDate::fromString(text.first(10).toString(), Qt::ISODate);
}

QDate HttpDate(QStringView text) {
    const QDateTime time =
        QLocale::c().toDateTime(text.trimmed().toString(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    return time.isValid() ? time.date() : QDate();
}

QString FactDate(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

void ExtractPageFacts(TSiteInfo& record, const THtmlDocument& document, QStringView visibleText) {
    QStringList types;
    QDate newest;
    bool cart = false;
    std::uintptr_t keys[kFactAttributes];
    for (size_t k = 0; k < kFactAttributes; ++k)
        keys[k] = document.attributeKey(kFactAttributeNames[k]);
    const std::uint64_t filter = THtmlElement::keyFilter(keys, kFactAttributes);
    // The JSON-LD as the document holds it, decoded only where it holds what the page's texts
    // show replaced.
    thread_local QByteArray json;
    for (const THtmlElement* element : document.all()) {
        QByteArrayView values[kFactAttributes];
        element->attributesByKey(keys, kFactAttributes, values, filter);
        const QString& tag = element->tagName();
        if (tag == QLatin1String("SCRIPT")) {
            const QByteArrayView type = values[kType];
            if (!type.isNull() &&
                QLatin1StringView(type).contains(QLatin1String("ld+json"), Qt::CaseInsensitive) &&
                element->textContentUtf8(json, kJsonLdBytes)) {
                if (HasInputErrors(json))
                    ReadJsonLd(WithInputErrorsReplaced(QString::fromUtf8(json)), types, newest);
                else
                    ReadJsonLd(QByteArrayView(json), types, newest);
            }
            continue;
        }
        if (tag == QLatin1String("META")) {
            const QByteArrayView property = values[kProperty];
            if (property == "article:modified_time" || property == "article:published_time")
                NoteDate(LeadingDate(element->content()), newest);
            continue;
        }
        const QByteArrayView itemType = values[kItemType];
        if (!itemType.isNull()) {
            for (const QString& url : QString::fromUtf8(itemType).split(u' ', Qt::SkipEmptyParts))
                AddType(url, types);
        }
        if (!cart && ControlOffersToBuy(*element, values))
            cart = true;
    }
    types.sort();
    types.removeDuplicates();
    record.schema_types = types.join(u' ');
    record.cart = cart ? 1 : 0;
    record.date_modified = FactDate(newest);
    record.price_count = CountPrices(visibleText);
}
