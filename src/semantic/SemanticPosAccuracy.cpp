/*
 * Measures the tagger against a CoNLL-U treebank. Each sentence of gold words is classified and
 * tagged the way the text analysis would do it. Every word is scored twice: by exact UPOS tag and
 * by the Russian page group. Sentences are collected line by line and scored at each blank line
 * and at end of file. FormatPosAccuracy turns the counts into a text report with a noun-only
 * baseline and per-tag recall.
 */
#include "semantic/SemanticPosAccuracy.h"

#include "semantic/SemanticTagger.h"

#include <QFile>
#include <QTextStream>

#include <vector>

namespace {

// Columns 2, 4 and 6 of a CoNLL-U word line: FORM, UPOS and FEATS.
struct TGoldWord {
    QString form;
    QString upos;
    QString feats;
};

bool hasLetter(const QString& s) {
    for (const QChar c : s) {
        if (c.isLetter())
            return true;
    }
    return false;
}

// The form as the tokenizer would store it.
QString normalised(const QString& form) {
    // Lower case, a typographic apostrophe, a plain hyphen for U+2010 and U+2011, and the
    // combining acute and grave stress marks dropped; "Мо́ре" becomes "море".
    QString lower = form.toLower();
    lower.replace(u'\'', u'’');
    lower.replace(u'\u2010', u'-');
    lower.replace(u'\u2011', u'-');
    lower.remove(u'\u0301');
    lower.remove(u'\u0300');
    return lower;
}

// The part of speech the page would show for a gold word.
TPosGroup goldGroup(const TGoldWord& w) {
    const QString& t = w.upos;
    if (t == u"NOUN" || t == u"PROPN")
        return TPosGroup::Noun;
    if (t == u"ADJ")
        return TPosGroup::Adjective;
    // Gold verb forms are split by FEATS as the page splits them: VerbForm=Part gives a
    // participle, VerbForm=Conv a gerund, and anything else a verb.
    if (t == u"VERB" || t == u"AUX") {
        if (w.feats.contains(u"VerbForm=Part"))
            return TPosGroup::Participle;
        if (w.feats.contains(u"VerbForm=Conv"))
            return TPosGroup::Gerund;
        return TPosGroup::Verb;
    }
    if (t == u"ADV")
        return TPosGroup::Adverb;
    if (t == u"NUM")
        return TPosGroup::Numeral;
    // DET is an article only for "a", "an" and "the"; other determiners count as pronouns,
    // matching PosGroup for TPos::Determiner.
    if (t == u"DET") {
        const QString f = normalised(w.form);
        return f == u"a" || f == u"an" || f == u"the" ? TPosGroup::Article : TPosGroup::Pronoun;
    }
    if (t == u"PRON")
        return TPosGroup::Pronoun;
    if (t == u"ADP")
        return TPosGroup::Preposition;
    if (t == u"CCONJ" || t == u"SCONJ")
        return TPosGroup::Conjunction;
    if (t == u"PART")
        return TPosGroup::Particle;
    if (t == u"INTJ")
        return TPosGroup::Interjection;
    return TPosGroup::Count; // punctuation, symbols, foreign words: never right
}

// The tagger sees one sentence alone: its first word is the sentence start, and no neighbour
// crosses a sentence border.
void scoreSentence(const std::vector<TGoldWord>& sentence, TPosAccuracy& acc) {
    std::vector<TWordClass> classes;
    std::vector<TWordUse> uses;
    classes.reserve(sentence.size());
    for (const TGoldWord& w : sentence)
        classes.push_back(ClassifyWord(normalised(w.form)));
    for (size_t i = 0; i < sentence.size(); ++i) {
        TWordUse use;
        // use.word points into classes, which does not change after the loop above, so the
        // pointers hold through the tagging loop.
        use.word = &classes[i];
        const QString& form = sentence[i].form;
        int letters = 0;
        int upper = 0;
        for (const QChar c : form) {
            if (c.isLetter()) {
                // capitalized follows the first letter only. allCaps needs at least two letters,
                // all upper case: "NASA" counts, "A" does not.
                if (letters == 0)
                    use.capitalized = c.isUpper();
                ++letters;
                upper += c.isUpper() ? 1 : 0;
            }
        }
        use.allCaps = letters >= 2 && upper == letters;
        use.sentenceStart = i == 0;
        uses.push_back(use);
    }
    TPos prevTag = TPos::None;
    for (size_t i = 0; i < uses.size(); ++i) {
        // Each tag is fed back as prevTag for the next word, so one wrong tag can pull the next
        // word's tag with it.
        const TPos tag = TagWord(uses[i], i > 0 ? &uses[i - 1] : nullptr, prevTag,
                                 i + 1 < uses.size() ? &uses[i + 1] : nullptr);
        prevTag = tag;
        const TGoldWord& gold = sentence[i];
        ++acc.words;
        // perTag is keyed by gold UPOS. first counts the gold words and second those tagged with
        // the same UPOS, which gives recall.
        auto& perTag = acc.perTag[gold.upos];
        ++perTag.first;
        if (UposOf(tag) == gold.upos) {
            ++acc.uposHits;
            ++perTag.second;
        }
        // goldGroup returns Count for tags without a group, and PosGroup never returns Count, so
        // such words always count as misses.
        if (PosGroup(tag) == goldGroup(gold))
            ++acc.groupHits;
        // The share a tagger answering NOUN for every word would score.
        if (gold.upos == u"NOUN")
            ++acc.nounBaseline;
    }
}

QString percentOf(int part, int whole) {
    // An empty denominator prints "-"; otherwise one decimal, so 3 of 8 gives "37.5%".
    return whole ? QString::number(100.0 * part / whole, 'f', 1) + u'%' : QStringLiteral("-");
}

} // namespace

TPosAccuracy MeasurePosAccuracy(const QString& conlluPath, QString& error) {
    TPosAccuracy acc;
    error.clear();
    QFile file(conlluPath);
    // On a file that cannot be opened the counts stay zero and error holds the reason, so callers
    // check error rather than the counts.
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return acc;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    std::vector<TGoldWord> sentence;
    QString line;
    while (in.readLineInto(&line)) {
        // A blank line ends a sentence. Scoring an empty sentence adds nothing, so repeated blank
        // lines do no harm.
        if (line.isEmpty()) {
            scoreSentence(sentence, acc);
            sentence.clear();
            continue;
        }
        if (line.startsWith(u'#'))
            continue;
        const QStringList cols = line.split(u'\t');
        // Multi-word token ranges ("3-4") and empty nodes ("5.1") are not words of their own.
        if (cols.size() < 6 || cols.at(0).contains(u'-') || cols.at(0).contains(u'.'))
            continue;
        // Tokens without a letter, such as punctuation or a bare number, are left out and do not
        // count as words.
        if (!hasLetter(cols.at(1)))
            continue;
        sentence.push_back({cols.at(1), cols.at(3), cols.at(5)});
    }
    // Scores the last sentence when the file does not end with a blank line.
    scoreSentence(sentence, acc);
    return acc;
}

QString FormatPosAccuracy(const QString& name, const TPosAccuracy& a) {
    QString out = QStringLiteral("%1: %2 words\n").arg(name).arg(a.words);
    out += QStringLiteral("  parts of speech as shown (Russian names): %1\n")
               .arg(percentOf(a.groupHits, a.words));
    out += QStringLiteral("  UPOS tags: %1\n").arg(percentOf(a.uposHits, a.words));
    out +=
        QStringLiteral("  baseline, every word a noun (UPOS): %1\n").arg(percentOf(a.nounBaseline, a.words));
    out += QStringLiteral("  recall per gold UPOS:");
    // Each gold tag is printed as tag, recall and word count, for example " NOUN 80.0% (250)".
    for (auto it = a.perTag.constBegin(); it != a.perTag.constEnd(); ++it)
        out += QStringLiteral(" %1 %2 (%3)").arg(it.key(), percentOf(it->second, it->first)).arg(it->first);
    return out + u'\n';
}
