#pragma once

#include <QString>
#include <QStringList>

// The texts of the event log rows written by the collection and the page analysis, in the
// language in force (platform/system/Translations.h). Users and their scripts search the log for
// them, so the texts as written here (those of a program without a language) stay exactly as
// they are. `engine` is the parser's display name ("Google", "Яндекс"); the row names it as the
// user reads it ("Yandex" in English).
namespace LogMessages {

// The text-semantic client's name, which its rows carry as an engine's carry the engine's.
inline constexpr QStringView kSemanticClientName = u"Semantic analysis";

// "Сбор выдачи Google. Ключевое слово: купить слона"
QString CollectingPhrase(const QString& engine, const QString& phrase);
// "Google. Ошибка при получении результатов выдачи по ключевому слову купить слона"
QString EngineFailed(const QString& engine, const QString& phrase);
// The same row in every language the program has, the texts as written first: a stored run's
// rows may have been written in another language than the one in force.
QStringList EngineFailedForms(const QString& engine, const QString& phrase);
// "Google. Результаты выдачи получены. Количество: 10"
QString ResultsReceived(const QString& engine, int count);
// "Google. Результаты сверх NumResults (10) не взяты. Количество: 4990"
QString ResultsLeftOut(const QString& engine, int numResults, int leftOut);
// "Парсинг результатов Google завершен."
QString ParsingFinished(const QString& engine);
// "Google. Начинаем парсить сайт http://..."
QString PageStarted(const QString& engine, const QString& url);
// "Google. Парсинг сайта завершен: http://..."
QString PageFinished(const QString& engine, const QString& url);
// "Google. Разметка страницы выходит за пределы разбора, измерено то, что в них укладывается: http://..."
QString PageMarkupCut(const QString& engine, const QString& url);
// The exception text of that row for a page cut at [General] MaxPageMB: "Left out: the markup
// beyond the first 16.0 MiB ([General] MaxPageMB), 3.5 MiB" when the amount left out is known;
// without it, the transfer or the reading was stopped at the limit and the rest never came.
QString MarkupBeyondLimit(qsizetype maxPageBytes, qsizetype cutBytes = -1);
// "Google. Страница не успокоилась за 20 с, измерено то, что было: http://..."
QString PageNotSettled(const QString& engine, const QString& url, int seconds);
// "Отрисовка страниц браузером недоступна, страницы измеряются без неё."
QString RenderUnavailable();
// "Ошибка парсинга. url: http://..."
QString PageFailed(const QString& url);
// "Google. Ошибка выполнения запроса http://..."
QString RequestFailed(const QString& engine, const QString& url);
// "Google. " + the caller's own error text (the form POST's failure line); the semantic client is
// named as the user reads it too
QString PostFailed(const QString& client, const QString& errorText);
// "Из ключевых слов удалены управляющие символы. Количество: 2"
QString PhraseControlsStripped(qsizetype phrases);
// "Сбор остановлен пользователем." (the Stop button or Esc)
QString RunStopped();

// "Яндекс. Deferred answers awaited: 12" (the deferred modes, whenever the number changes)
QString AnswersAwaited(const QString& engine, int count);
// "Posted requests left unread: 12. They are paid for; resuming the run reads them."
QString PostedUnread(int count);

} // namespace LogMessages
