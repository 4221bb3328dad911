#include "collect/LogMessages.h"

namespace LogMessages {

QString CollectingPhrase(const QString& engine, const QString& phrase) {
    return QStringLiteral("Сбор выдачи ") + engine + QStringLiteral(". Ключевое слово: ") + phrase;
}

QString EngineFailed(const QString& engine, const QString& phrase) {
    return engine + QStringLiteral(". Ошибка при получении результатов выдачи по ключевому слову ") + phrase;
}

QString ResultsReceived(const QString& engine, int count) {
    return engine + QStringLiteral(". Результаты выдачи получены. Количество: ") + QString::number(count);
}

QString ResultsLeftOut(const QString& engine, int numResults, int leftOut) {
    return engine + QStringLiteral(". Результаты сверх NumResults (%1) не взяты. Количество: %2")
                        .arg(QString::number(numResults), QString::number(leftOut));
}

QString ParsingFinished(const QString& engine) {
    return QStringLiteral("Парсинг результатов ") + engine + QStringLiteral(" завершен.");
}

QString PageStarted(const QString& engine, const QString& url) {
    return engine + QStringLiteral(". Начинаем парсить сайт ") + url;
}

QString PageFinished(const QString& engine, const QString& url) {
    return engine + QStringLiteral(". Парсинг сайта завершен: ") + url;
}

QString PageNotSettled(const QString& engine, const QString& url, int seconds) {
    return engine +
           QStringLiteral(". Страница не успокоилась за %1 с, измерено то, что было: ").arg(seconds) + url;
}

QString RenderUnavailable() {
    return QStringLiteral("Отрисовка страниц браузером недоступна, страницы измеряются без неё.");
}

QString PageMarkupCut(const QString& engine, const QString& url) {
    return engine +
           QStringLiteral(
               ". Разметка страницы выходит за пределы разбора, измерено то, что в них укладывается: ") +
           url;
}

QString PageFailed(const QString& url) {
    return QStringLiteral("Ошибка парсинга. url: ") + url;
}

QString RequestFailed(const QString& engine, const QString& url) {
    return engine + QStringLiteral(". Ошибка выполнения запроса ") + url;
}

QString PostFailed(const QString& client, const QString& errorText) {
    return client + QStringLiteral(". ") + errorText;
}

QString PhraseControlsStripped(qsizetype phrases) {
    return QStringLiteral("Из ключевых слов удалены управляющие символы. Количество: ") +
           QString::number(phrases);
}

QString RunStopped() {
    return QStringLiteral("Сбор остановлен пользователем.");
}

QString AnswersAwaited(const QString& engine, int count) {
    return engine + QStringLiteral(". Deferred answers awaited: ") + QString::number(count);
}

QString PostedUnread(int count) {
    return QStringLiteral("Posted requests left unread: %1. They are paid for; resuming the run reads them.")
        .arg(count);
}

} // namespace LogMessages
