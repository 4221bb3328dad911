#include "collect/LogMessages.h"

#include "collect/Engines.h"
#include "platform/system/Translations.h"

#include <QCoreApplication>

namespace LogMessages {

namespace {

// The rows' source texts, in one place: the message of each row is its translation in the
// language in force, with the engine as the user reads it.
constexpr const char* kEngineFailed =
    QT_TRANSLATE_NOOP("LogMessages", "%1. Ошибка при получении результатов выдачи по ключевому слову %2");

QString Tr(const char* source) {
    return QCoreApplication::translate("LogMessages", source);
}

} // namespace

QString CollectingPhrase(const QString& engine, const QString& phrase) {
    return QCoreApplication::translate("LogMessages", "Сбор выдачи %1. Ключевое слово: %2")
        .arg(EngineCaption(engine), phrase);
}

QString EngineFailed(const QString& engine, const QString& phrase) {
    return Tr(kEngineFailed).arg(EngineCaption(engine), phrase);
}

QStringList EngineFailedForms(const QString& engine, const QString& phrase) {
    QStringList forms{QString::fromUtf8(kEngineFailed).arg(engine, phrase)};
    for (const QString& language : TranslationLanguages()) {
        const QString form = TranslateIn(language, "LogMessages", kEngineFailed)
                                 .arg(EngineCaptionIn(language, engine), phrase);
        if (!forms.contains(form))
            forms << form;
    }
    return forms;
}

QString ResultsReceived(const QString& engine, int count) {
    return QCoreApplication::translate("LogMessages", "%1. Результаты выдачи получены. Количество: %2")
        .arg(EngineCaption(engine), QString::number(count));
}

QString ResultsLeftOut(const QString& engine, int numResults, int leftOut) {
    return QCoreApplication::translate("LogMessages",
                                       "%1. Результаты сверх NumResults (%2) не взяты. Количество: %3")
        .arg(EngineCaption(engine), QString::number(numResults), QString::number(leftOut));
}

QString ParsingFinished(const QString& engine) {
    return QCoreApplication::translate("LogMessages", "Парсинг результатов %1 завершен.")
        .arg(EngineCaption(engine));
}

QString PageStarted(const QString& engine, const QString& url) {
    return QCoreApplication::translate("LogMessages", "%1. Начинаем парсить сайт %2")
        .arg(EngineCaption(engine), url);
}

QString PageFinished(const QString& engine, const QString& url) {
    return QCoreApplication::translate("LogMessages", "%1. Парсинг сайта завершен: %2")
        .arg(EngineCaption(engine), url);
}

QString PageNotSettled(const QString& engine, const QString& url, int seconds) {
    return QCoreApplication::translate("LogMessages",
                                       "%1. Страница не успокоилась за %2 с, измерено то, что было: %3")
        .arg(EngineCaption(engine), QString::number(seconds), url);
}

QString RenderUnavailable() {
    return QCoreApplication::translate(
        "LogMessages", "Отрисовка страниц браузером недоступна, страницы измеряются без неё.");
}

QString PageMarkupCut(const QString& engine, const QString& url) {
    return QCoreApplication::translate(
               "LogMessages",
               "%1. Разметка страницы выходит за пределы разбора, измерено то, что в них укладывается: %2")
        .arg(EngineCaption(engine), url);
}

QString MarkupBeyondLimit(qsizetype maxPageBytes, qsizetype cutBytes) {
    const auto mib = [](qsizetype bytes) {
        return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
    };
    if (cutBytes >= 0)
        return QCoreApplication::translate(
                   "LogMessages",
                   "Left out: the markup beyond the first %1 MiB ([General] MaxPageMB), %2 MiB")
            .arg(mib(maxPageBytes), mib(cutBytes));
    return QCoreApplication::translate("LogMessages",
                                       "Left out: the markup beyond the first %1 MiB ([General] MaxPageMB); "
                                       "what came after it was not read")
        .arg(mib(maxPageBytes));
}

QString PageFailed(const QString& url) {
    return QCoreApplication::translate("LogMessages", "Ошибка парсинга. url: %1").arg(url);
}

QString RequestFailed(const QString& engine, const QString& url) {
    return QCoreApplication::translate("LogMessages", "%1. Ошибка выполнения запроса %2")
        .arg(EngineCaption(engine), url);
}

QString PostFailed(const QString& client, const QString& errorText) {
    const QString shown = client == kSemanticClientName
                              ? QCoreApplication::translate("LogMessages", "Semantic analysis")
                              : EngineCaption(client);
    return shown + QStringLiteral(". ") + errorText;
}

QString PhraseControlsStripped(qsizetype phrases) {
    return QCoreApplication::translate("LogMessages",
                                       "Из ключевых слов удалены управляющие символы. Количество: %1")
        .arg(phrases);
}

QString RunStopped() {
    return QCoreApplication::translate("LogMessages", "Сбор остановлен пользователем.");
}

QString AnswersAwaited(const QString& engine, int count) {
    return QCoreApplication::translate("LogMessages", "%1. Deferred answers awaited: %2")
        .arg(EngineCaption(engine))
        .arg(count);
}

QString PostedUnread(int count) {
    return QCoreApplication::translate(
               "LogMessages",
               "Posted requests left unread: %1. They are paid for; resuming the run reads them.")
        .arg(count);
}

} // namespace LogMessages
