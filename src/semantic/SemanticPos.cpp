/*
 * Maps each part of speech to its data-file name, its page group and its UPOS tag through one
 * static table, and names the page groups in Russian. Lookups scan the table linearly. None, the
 * one TPos without a row, falls back to a default in each function.
 */
#include "semantic/SemanticPos.h"

#include <array>

namespace {

// One row: name is the word of the data files that PosFromName reads, and upos is the tag that
// UposOf returns.
struct TPosInfo {
    TPos pos;
    const char16_t* name;
    TPosGroup group;
    const char16_t* upos;
};

// Rows share groups (Noun and ProperNoun) and UPOS tags (Article and Determiner are both DET), so
// neither a group nor a tag maps back to one TPos.
constexpr std::array<TPosInfo, 17> kPos{{
    {TPos::Noun, u"noun", TPosGroup::Noun, u"NOUN"},
    {TPos::ProperNoun, u"proper", TPosGroup::Noun, u"PROPN"},
    {TPos::Adjective, u"adjective", TPosGroup::Adjective, u"ADJ"},
    {TPos::Verb, u"verb", TPosGroup::Verb, u"VERB"},
    {TPos::Auxiliary, u"auxiliary", TPosGroup::Verb, u"AUX"},
    // Universal Dependencies treats participles and gerunds as verb forms.
    {TPos::Participle, u"participle", TPosGroup::Participle, u"VERB"},
    {TPos::Gerund, u"gerund", TPosGroup::Gerund, u"VERB"},
    {TPos::Adverb, u"adverb", TPosGroup::Adverb, u"ADV"},
    {TPos::Numeral, u"numeral", TPosGroup::Numeral, u"NUM"},
    {TPos::Pronoun, u"pronoun", TPosGroup::Pronoun, u"PRON"},
    {TPos::Determiner, u"determiner", TPosGroup::Pronoun, u"DET"},
    {TPos::Article, u"article", TPosGroup::Article, u"DET"},
    {TPos::Preposition, u"preposition", TPosGroup::Preposition, u"ADP"},
    {TPos::CoordConj, u"cconj", TPosGroup::Conjunction, u"CCONJ"},
    {TPos::SubordConj, u"sconj", TPosGroup::Conjunction, u"SCONJ"},
    {TPos::Particle, u"particle", TPosGroup::Particle, u"PART"},
    {TPos::Interjection, u"interjection", TPosGroup::Interjection, u"INTJ"},
}};

const TPosInfo* infoOf(TPos pos) {
    for (const TPosInfo& info : kPos) {
        if (info.pos == pos)
            return &info;
    }
    return nullptr;
}

} // namespace

// None has no row and is counted as a noun.
TPosGroup PosGroup(TPos pos) {
    const TPosInfo* info = infoOf(pos);
    return info ? info->group : TPosGroup::Noun;
}

QString PosGroupName(TPosGroup group) {
    // QT_TRANSLATE_NOOP only marks the text for translation; the Russian source string is what is
    // returned, and translating it is left to the caller.
    switch (group) {
    case TPosGroup::Noun:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Существительное"));
    case TPosGroup::Adjective:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Прилагательное"));
    case TPosGroup::Verb:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Глагол"));
    case TPosGroup::Participle:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Причастие"));
    case TPosGroup::Gerund:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Деепричастие"));
    case TPosGroup::Adverb:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Наречие"));
    case TPosGroup::Numeral:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Числительное"));
    case TPosGroup::Pronoun:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Местоимение"));
    case TPosGroup::Article:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Артикль"));
    case TPosGroup::Preposition:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Предлог"));
    case TPosGroup::Conjunction:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Союз"));
    case TPosGroup::Particle:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Частица"));
    case TPosGroup::Interjection:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("SemanticPos", "Междометие"));
    // Count only bounds the enum, so it gets no name.
    case TPosGroup::Count:
        break;
    }
    return QString();
}

QString UposOf(TPos pos) {
    const TPosInfo* info = infoOf(pos);
    // None gives "X", the UPOS tag for other.
    return info ? QString::fromUtf16(info->upos) : QStringLiteral("X");
}

// Exact, case-sensitive match, so "Noun" gives None, which both loaders treat as an error.
TPos PosFromName(const QString& name) {
    for (const TPosInfo& info : kPos) {
        if (name == QStringView(info.name))
            return info.pos;
    }
    return TPos::None;
}
