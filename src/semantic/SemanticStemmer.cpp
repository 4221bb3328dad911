#include "semantic/SemanticStemmer.h"

#include <libstemmer.h>

namespace {

// Snowball stemmers keep per-call state, so every thread has its own pair.
class TThreadStemmers final {
public:
    TThreadStemmers()
        : russian(sb_stemmer_new("russian", "UTF_8")), english(sb_stemmer_new("english", "UTF_8")) {}
    ~TThreadStemmers() {
        sb_stemmer_delete(russian);
        sb_stemmer_delete(english);
    }
    Q_DISABLE_COPY_MOVE(TThreadStemmers)

    sb_stemmer* For(TLang lang) const {
        switch (lang) {
        case TLang::Russian:
            return russian;
        case TLang::English:
            return english;
        case TLang::Other:
            break;
        }
        return nullptr;
    }

private:
    sb_stemmer* russian;
    sb_stemmer* english;
};

} // namespace

QString StemWord(TLang lang, const QString& form) {
    static thread_local TThreadStemmers stemmers;
    sb_stemmer* stemmer = stemmers.For(lang);
    if (!stemmer)
        return form;
    // Snowball's English stemmer knows the plain apostrophe only.
    const QByteArray bytes = (lang == TLang::English ? QString(form).replace(u'’', u'\'') : form).toUtf8();
    const sb_symbol* stem =
        sb_stemmer_stem(stemmer, reinterpret_cast<const sb_symbol*>(bytes.constData()), int(bytes.size()));
    if (!stem)
        return form; // out of memory: the word stays whole
    return QString::fromUtf8(reinterpret_cast<const char*>(stem), sb_stemmer_length(stemmer));
}
