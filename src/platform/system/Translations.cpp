#include "platform/system/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMutex>
#include <QTranslator>

#include <map>
#include <memory>

namespace {

const QString kCatalogueFolder = QStringLiteral(":/i18n");
const QString kCatalogueName = QStringLiteral("pellova-kwendari");

struct TInstalled {
    std::unique_ptr<QTranslator> program;
    std::unique_ptr<QTranslator> toolkit;
    QString language;
};

TInstalled& Installed() {
    static TInstalled installed;
    return installed;
}

// Takes the catalogues of an earlier call away, and the default locale back to the system's.
void Uninstall() {
    TInstalled& installed = Installed();
    if (!installed.language.isEmpty())
        QLocale::setDefault(QLocale::system());
    for (std::unique_ptr<QTranslator>* translator : {&installed.program, &installed.toolkit}) {
        if (*translator) {
            QCoreApplication::removeTranslator(translator->get());
            translator->reset();
        }
    }
    installed.language.clear();
}

// The locale of `language`: the system's own when it speaks that language (its country's dates
// and numbers), else the language's usual one.
QLocale LocaleOf(const QString& language) {
    const QLocale system = QLocale::system();
    if (system.name().section(u'_', 0, 0) == language)
        return system;
    return language == u"ru" ? QLocale(QLocale::Russian, QLocale::Russia)
                             : QLocale(QLocale::English, QLocale::UnitedStates);
}

// The first of the system's user-interface languages that the program has a catalogue for.
QString SystemLanguage() {
    for (const QString& name : QLocale::system().uiLanguages()) {
        const QString language = name.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (language == u"ru" || language == u"en")
            return language;
        // "C" and "POSIX" (servers, CI) ask for the texts as they are written.
        if (language == u"c" || language == u"posix")
            return QString();
    }
    return QString();
}

} // namespace

QString InstallTranslations(const QString& choice) {
    Uninstall();
    const QString language = choice == u"ru" || choice == u"en" ? choice
                             : choice == u"system"              ? SystemLanguage()
                                                                : QString();
    if (language.isEmpty())
        return QString();
    auto program = std::make_unique<QTranslator>();
    if (!program->load(kCatalogueName + u'_' + language, kCatalogueFolder))
        return QString();
    TInstalled& installed = Installed();
    QCoreApplication::installTranslator(program.get());
    installed.program = std::move(program);
    // Qt's dialogs and standard buttons; a system without Qt's catalogues shows them in English.
    auto toolkit = std::make_unique<QTranslator>();
    if (toolkit->load(QStringLiteral("qtbase_") + language,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(toolkit.get());
        installed.toolkit = std::move(toolkit);
    }
    installed.language = language;
    QLocale::setDefault(LocaleOf(language));
    return language;
}

QString TranslationLanguage() {
    return Installed().language;
}

QLocale ShownLocale() {
    return TranslationLanguage().isEmpty() ? QLocale::c() : QLocale();
}

QString ShownDateTime(const QDateTime& when, bool seconds) {
    const QString time = when.time().toString(seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    if (TranslationLanguage().isEmpty())
        return when.date().toString(Qt::ISODate) + u' ' + time;
    return QLocale().toString(when.date(), QLocale::ShortFormat) + u' ' + time;
}

QString ShownNumber(double value, int decimals) {
    return ShownLocale().toString(value, 'f', decimals);
}

QStringList TranslationLanguages() {
    return {QStringLiteral("ru"), QStringLiteral("en")};
}

QString TranslateIn(const QString& language, const char* context, const char* source) {
    // Each catalogue loaded once, beside the one in force, and only read afterwards.
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<QTranslator>> catalogues;
    const QString fallback = QString::fromUtf8(source);
    if (language.isEmpty())
        return fallback;
    QMutexLocker lock(&mutex);
    std::unique_ptr<QTranslator>& catalogue = catalogues[language];
    if (!catalogue) {
        catalogue = std::make_unique<QTranslator>();
        if (!catalogue->load(kCatalogueName + u'_' + language, kCatalogueFolder))
            return fallback;
    }
    const QString translated = catalogue->translate(context, source);
    return translated.isEmpty() ? fallback : translated;
}
