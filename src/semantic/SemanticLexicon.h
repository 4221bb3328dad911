#pragma once

#include "semantic/SemanticPos.h"

#include <QHash>
#include <QString>

// The language whose word lists and stemmer a word takes, from the script of its first letter.
enum class TLang : quint8 { Russian, English, Other };

TLang LanguageOf(const QString& form);

// The form under which a word is looked up in the word lists: "ё" read as "е".
QString LookupKey(const QString& form);

// The closed word classes and the endings of open-class words of both languages, read once
// from the data files (SemanticDataFiles.h: files on disk, else the copies compiled into the
// program). Immutable after loading, so any thread may read it.
class TSemanticLexicon final {
public:
    struct TClosedWord {
        TPos pos = TPos::None;
        bool stop = false;
    };

    static const TSemanticLexicon& Instance();

    // The entry of a listed form (lower case, lookup key), or null.
    const TClosedWord* Closed(TLang lang, const QString& key) const;
    // The part of speech that the longest matching ending gives, or None.
    TPos Ending(TLang lang, const QString& key) const;

private:
    struct TEnding {
        TPos pos = TPos::None;
        int minRest = 2;
    };
    struct TLanguageData {
        QHash<QString, TClosedWord> closed;
        QHash<QString, TEnding> endings;
        int longestEnding = 0;
    };

    TSemanticLexicon();
    Q_DISABLE_COPY_MOVE(TSemanticLexicon)

    static void LoadWords(const QString& resource, TLanguageData& into);
    static void LoadEndings(const QString& resource, TLanguageData& into);
    const TLanguageData* Data(TLang lang) const;

    TLanguageData russian;
    TLanguageData english;
};
