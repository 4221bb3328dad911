<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>HttpClient</name>
    <message>
        <source>Unable to create an HTTP client</source>
        <translation>Не удаётся создать HTTP-клиент</translation>
    </message>
    <message>
        <source>Redirect of a request with %1 to another origin (scheme, host or port) not followed: %2</source>
        <translation>Переадресация запроса, содержащего %1, к другому источнику (схема, хост или порт) не выполнена: %2</translation>
    </message>
    <message>
        <source>a form</source>
        <translation>форму</translation>
    </message>
    <message>
        <source>credentials</source>
        <translation>учётные данные</translation>
    </message>
    <message>
        <source>HTTP %1 received, then the transfer failed: %2</source>
        <translation>получен HTTP %1, затем передача прервалась: %2</translation>
    </message>
    <message>
        <source>Response body larger than %1 bytes</source>
        <translation>Тело ответа больше %1 байт</translation>
    </message>
    <message>
        <source>Response headers larger than %1 bytes</source>
        <translation>Заголовки ответа больше %1 байт</translation>
    </message>
    <message>
        <source>Operation aborted: the program is closing</source>
        <translation>Операция прервана: программа закрывается</translation>
    </message>
    <message>
        <source>The page was not received within its time-out of %1 s</source>
        <translation>Страница не получена за отведённые %1 с</translation>
    </message>
    <message>
        <source>Read timed out.</source>
        <translation>Время чтения истекло.</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>the file is not UTF-8 text (nor UTF-16 with a byte-order mark), so it is never rewritten; changed settings last until the program ends</source>
        <translation>файл не является текстом в UTF-8 (или в UTF-16 с меткой порядка байтов), поэтому он не перезаписывается; изменённые настройки действуют до закрытия программы</translation>
    </message>
    <message>
        <source>Unable to write to </source>
        <translation>Не удаётся записать в </translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>не обычный файл</translation>
    </message>
</context>
<context>
    <name>MemTable</name>
    <message>
        <source>%1: format error in line %2 (%3 line(s) skipped)</source>
        <translation>%1: ошибка формата в строке %2 (пропущено строк: %3)</translation>
    </message>
</context>
<context>
    <name>RunOutputs</name>
    <message>
        <source>no clusters: [Clusters] in the settings is not valid</source>
        <translation>кластеров нет: раздел [Clusters] в настройках неверен</translation>
    </message>
    <message>
        <source>%1 names no file of a run</source>
        <translation>%1 не называет файл сбора</translation>
    </message>
</context>
<context>
    <name>SourceSettings</name>
    <message>
        <source>html</source>
        <translation>страница выдачи (HTML)</translation>
    </message>
    <message>
        <source>yandex-cloud</source>
        <translation>API Яндекс Поиска (Yandex Cloud)</translation>
    </message>
    <message>
        <source>xml</source>
        <translation>XML-посредник</translation>
    </message>
    <message>
        <source>serpapi</source>
        <translation>SerpApi</translation>
    </message>
    <message>
        <source>dataforseo</source>
        <translation>DataForSEO</translation>
    </message>
    <message>
        <source>browser</source>
        <translation>встроенный браузер</translation>
    </message>
    <message>
        <source>desktop</source>
        <translation>компьютер</translation>
    </message>
    <message>
        <source>mobile</source>
        <translation>телефон</translation>
    </message>
    <message>
        <source>sync</source>
        <translation>сразу</translation>
    </message>
    <message>
        <source>deferred</source>
        <translation>отложенно</translation>
    </message>
    <message>
        <source>live</source>
        <translation>сразу</translation>
    </message>
    <message>
        <source>standard</source>
        <translation>очередь</translation>
    </message>
</context>
<context>
    <name>ThreadPool</name>
    <message>
        <source>unknown failure</source>
        <translation>неизвестный сбой</translation>
    </message>
</context>
</TS>
