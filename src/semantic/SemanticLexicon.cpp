/*
 * Loads the closed-class word lists and ending tables of Russian and English into one lazily
 * built, read-only lexicon and answers lookups on it. The constructor reads four files through
 * SemanticDataFile: LoadWords fills the closed-word table from sectioned lists, and LoadEndings
 * fills the ending table. Both throw on an unreadable file or a malformed tag line, and the
 * exception leaves Instance. Lookups pick a language table by TLang, then hash the key for closed
 * words or try endings from the longest down. Keys on both sides pass through LookupKey, so "ё"
 * and apostrophe variants match.
 */
#include "semantic/SemanticLexicon.h"

#include "platform/files/ProgramFolder.h"
#include "semantic/SemanticDataFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <stdexcept>

// The data files sit in a static library: without this reference the linker would leave
// their resource out of the program. (Outside any namespace, as Q_INIT_RESOURCE requires.)
static void initSemanticResources() {
    Q_INIT_RESOURCE(semantic_data);
}

namespace {

// The lines of a data file without comments and surrounding blanks; empty lines dropped.
QStringList dataLines(const QString& resource) {
    QFile file(resource);
    // An unreadable file is an error here, unlike SemanticWordList, which returns an empty list.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("semantic data file unreadable: " + resource.toStdString());
    QStringList lines;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line)) {
        // Everything from the first # on is a comment, so no entry can contain # itself.
        const qsizetype hash = line.indexOf(u'#');
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace

// Only the first letter decides: digits and punctuation before it are skipped, so "2x" is English
// and "Ёж" Russian, and a form with no letter is Other.
TLang LanguageOf(const QString& form) {
    for (const QChar c : form) {
        if (!c.isLetter())
            continue;
        const ushort u = c.unicode();
        // The basic Cyrillic block; letters outside it that are not Latin, such as those of the
        // Cyrillic supplement, give Other.
        if (u >= 0x0400 && u <= 0x04FF)
            return TLang::Russian;
        if (c.script() == QChar::Script_Latin)
            return TLang::English;
        return TLang::Other;
    }
    return TLang::Other;
}

QString LookupKey(const QString& form) {
    QString key = form;
    // Only the lower-case "ё" is folded, so callers lower the form first, as LoadWords does.
    key.replace(u'ё', u'е');
    // The data files may write contractions with a plain apostrophe; words carry the
    // typographic one (see the tokenizer).
    key.replace(u'\'', u'’');
    return key;
}

// A missing or unreadable list is not an error here: the result is just empty.
QStringList SemanticWordList(const QString& name) {
    initSemanticResources();
    QFile file(SemanticDataFile(ProgramFolder(), QStringLiteral("semantic/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // left(-1) keeps the whole line when it has no #; a trailing "\r" falls away in the blank
        // split below.
        const QString text = line.left(line.indexOf(u'#')).toLower();
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            words.append(word);
    }
    return words;
}

// Function-local static: C++ runs the constructor once even when threads call at the same time,
// and if it throws, the next call runs it again.
const TSemanticLexicon& TSemanticLexicon::Instance() {
    static const TSemanticLexicon instance;
    return instance;
}

TSemanticLexicon::TSemanticLexicon() {
    initSemanticResources();
    const auto file = [](const char* name) {
        return SemanticDataFile(ProgramFolder(), QStringLiteral("semantic/") + QLatin1StringView(name));
    };
    LoadWords(file("ru_words.txt"), russian);
    LoadWords(file("en_words.txt"), english);
    LoadEndings(file("ru_endings.txt"), russian);
    LoadEndings(file("en_endings.txt"), english);
}

void TSemanticLexicon::LoadWords(const QString& resource, TLanguageData& into) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    TClosedWord section;
    for (const QString& line : dataLines(resource)) {
        // A line "[pos]" or "[pos stop]" starts a section; every word after it takes that tag and
        // stop flag until the next header. Words before any header are stored with pos None.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QStringList parts = line.mid(1, line.size() - 2).split(blanks, Qt::SkipEmptyParts);
            section.pos = parts.isEmpty() ? TPos::None : PosFromName(parts.first());
            section.stop = parts.size() > 1 && parts.at(1) == u"stop";
            // An unknown tag, or an empty "[]", stops the whole load.
            if (section.pos == TPos::None)
                throw std::runtime_error("unknown part of speech in " + resource.toStdString());
            continue;
        }
        for (const QString& word : line.split(blanks, Qt::SkipEmptyParts)) {
            const QString key = LookupKey(word.toLower());
            auto it = into.closed.find(key);
            // A word listed twice keeps the part of speech of its first section, but the stop
            // flags are ORed. For example, a word under "[cconj stop]" and then "[particle]" stays
            // cconj and is a stop word.
            if (it == into.closed.end()) {
                into.closed.insert(key, section);
            } else {
                it->stop = it->stop || section.stop;
            }
        }
    }
}

void TSemanticLexicon::LoadEndings(const QString& resource, TLanguageData& into) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& line : dataLines(resource)) {
        const QStringList parts = line.split(blanks, Qt::SkipEmptyParts);
        TEnding ending;
        // A line reads "ending pos [minRest]"; without a third field minRest keeps 2, and a third
        // field that is not a number reads as 0.
        ending.pos = parts.size() >= 2 ? PosFromName(parts.at(1)) : TPos::None;
        if (ending.pos == TPos::None)
            throw std::runtime_error("bad ending line in " + resource.toStdString());
        if (parts.size() >= 3)
            ending.minRest = parts.at(2).toInt();
        const QString key = LookupKey(parts.first());
        // A repeated ending replaces the earlier entry. longestEnding bounds the search in Ending.
        into.endings.insert(key, ending);
        into.longestEnding = qMax(into.longestEnding, int(key.size()));
    }
}

// Other has no tables, so every lookup for it answers null or None.
const TSemanticLexicon::TLanguageData* TSemanticLexicon::Data(TLang lang) const {
    switch (lang) {
    case TLang::Russian:
        return &russian;
    case TLang::English:
        return &english;
    case TLang::Other:
        break;
    }
    return nullptr;
}

// The key must already be lower case and passed through LookupKey, as the loaded keys were.
const TSemanticLexicon::TClosedWord* TSemanticLexicon::Closed(TLang lang, const QString& key) const {
    const TLanguageData* data = Data(lang);
    if (!data)
        return nullptr;
    const auto it = data->closed.constFind(key);
    return it == data->closed.constEnd() ? nullptr : &it.value();
}

TPos TSemanticLexicon::Ending(TLang lang, const QString& key) const {
    const TLanguageData* data = Data(lang);
    if (!data)
        return TPos::None;
    // Tries suffixes from the longest known ending down to one character, never the whole key.
    // Example: key "домами" and longestEnding 4 try "мами", "ами", "ми", "и". If "ами" is listed
    // with minRest 2, the rest "дом" has 3 letters, so its part of speech is returned.
    for (qsizetype length = qMin<qsizetype>(data->longestEnding, key.size() - 1); length > 0; --length) {
        const auto it = data->endings.constFind(key.right(length));
        // An ending that leaves too short a rest does not end the search; a shorter one may still
        // fit.
        if (it != data->endings.constEnd() && key.size() - length >= it->minRest)
            return it->pos;
    }
    return TPos::None;
}
