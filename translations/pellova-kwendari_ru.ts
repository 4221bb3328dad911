<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
    <context>
        <name>AnalyzeMode</name>
        <message>
            <source>cannot read %1: %2</source>
            <translation>не удаётся прочитать %1: %2</translation>
        </message>
        <message>
            <source>the reply could not be read: %1</source>
            <translation>ответ не удалось прочитать: %1</translation>
        </message>
        <message>
            <source>the text-semantic service sent an empty reply</source>
            <translation>сервис семантического анализа прислал пустой ответ</translation>
        </message>
    </context>
    <context>
        <name>ApiCall</name>
        <message>
            <source>the run was stopped</source>
            <translation>сбор остановлен</translation>
        </message>
    </context>
    <context>
        <name>ApiRequest</name>
        <message>
            <source>Unknown error</source>
            <translation>Неизвестная ошибка</translation>
        </message>
    </context>
    <context>
        <name>ApiSource</name>
        <message>
            <source>the answer is not JSON: %1</source>
            <translation>ответ не в формате JSON: %1</translation>
        </message>
        <message>
            <source>request to %1 failed: %2</source>
            <translation>запрос к %1 не выполнен: %2</translation>
        </message>
        <message>
            <source>the request was refused as invalid</source>
            <translation>запрос отклонён как неверный</translation>
        </message>
        <message>
            <source>the key, token or login was refused</source>
            <translation>ключ, токен или логин отклонён</translation>
        </message>
        <message>
            <source>the account has no funds left</source>
            <translation>на счёте закончились средства</translation>
        </message>
        <message>
            <source>access denied (key rights, folder or account)</source>
            <translation>доступ запрещён (права ключа, каталог или аккаунт)</translation>
        </message>
        <message>
            <source>no such endpoint or folder</source>
            <translation>нет такого адреса API или каталога</translation>
        </message>
        <message>
            <source>quota spent or too many requests</source>
            <translation>квота исчерпана или слишком много запросов</translation>
        </message>
        <message>
            <source>the provider's server failed</source>
            <translation>сбой сервера поставщика</translation>
        </message>
        <message>
            <source>the answer is not readable XML (%1): %2</source>
            <translation>ответ не читается как XML (%1): %2</translation>
        </message>
        <message>
            <source>folder or user not registered</source>
            <translation>каталог или пользователь не зарегистрирован</translation>
        </message>
        <message>
            <source>daily limit of requests spent</source>
            <translation>суточный лимит запросов исчерпан</translation>
        </message>
        <message>
            <source>the request came from an address that is not allowed</source>
            <translation>запрос пришёл с неразрешённого адреса</translation>
        </message>
        <message>
            <source>the key was refused</source>
            <translation>ключ отклонён</translation>
        </message>
        <message>
            <source>too many requests per second</source>
            <translation>слишком много запросов в секунду</translation>
        </message>
        <message>
            <source>error %1%2: %3</source>
            <translation>ошибка %1%2: %3</translation>
        </message>
    </context>
    <context>
        <name>BatchMode</name>
        <message>
            <source>no history is kept ([History] Enabled=0), so there is no run %1 to resume</source>
            <translation>история не ведётся ([History] Enabled=0), поэтому сбора %1 для продолжения нет</translation>
        </message>
        <message>
            <source>cannot read the phrase file "%1": %2</source>
            <translation>не удаётся прочитать файл фраз «%1»: %2</translation>
        </message>
        <message>
            <source>no such file</source>
            <translation>нет такого файла</translation>
        </message>
        <message>
            <source>the phrase file "%1" is not UTF-8 text</source>
            <translation>файл фраз «%1» не является текстом в UTF-8</translation>
        </message>
        <message>
            <source>no phrase of "%1" reads "%2", so there is no such tab</source>
            <translation>ни одна фраза из «%1» не равна «%2», поэтому такой вкладки нет</translation>
        </message>
        <message>
            <source>run %1</source>
            <translation>сбора %1</translation>
        </message>
        <message>
            <source>cannot read the my-pages file "%1": %2</source>
            <translation>не удаётся прочитать файл своих страниц «%1»: %2</translation>
        </message>
        <message>
            <source>the my-pages file "%1", %2</source>
            <translation>файл своих страниц «%1», %2</translation>
        </message>
        <message>
            <source>the run could not be started</source>
            <translation>сбор не удалось запустить</translation>
        </message>
        <message>
            <source>kept in the history as run %1%2</source>
            <translation>сохранено в истории как сбор %1%2</translation>
        </message>
        <message>
            <source>, stopped</source>
            <translation>, остановлен</translation>
        </message>
        <message>
            <source>larger than [General] MaxPageMB</source>
            <translation>больше [General] MaxPageMB</translation>
        </message>
        <message numerus="yes">
            <source>%n changes worth a look in run %1</source>
            <translation>
                <numerusform>%n изменение, на которое стоит взглянуть, в запуске %1</numerusform>
                <numerusform>%n изменения, на которые стоит взглянуть, в запуске %1</numerusform>
                <numerusform>%n изменений, на которые стоит взглянуть, в запуске %1</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>BatchStatusLine</name>
        <message numerus="yes">
            <source>%n error</source>
            <translation>
                <numerusform>%n ошибка</numerusform>
                <numerusform>%n ошибки</numerusform>
                <numerusform>%n ошибок</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n errors</source>
            <translation>
                <numerusform>%n ошибка</numerusform>
                <numerusform>%n ошибки</numerusform>
                <numerusform>%n ошибок</numerusform>
            </translation>
        </message>
        <message>
            <source>phrases %1/%2 · pages %3/%4 · %5 · %6</source>
            <translation>фразы %1/%2 · страницы %3/%4 · %5 · %6</translation>
        </message>
        <message>
            <source> · %1 answers awaited</source>
            <translation> · ожидается ответов: %1</translation>
        </message>
        <message>
            <source> · about %1 left</source>
            <translation> · осталось около %1</translation>
        </message>
    </context>
    <context>
        <name>BlockedPage</name>
        <message>
            <source>the engine redirected to a captcha page: %1</source>
            <translation>поисковик перенаправил на страницу с капчей: %1</translation>
        </message>
        <message>
            <source>the engine redirected to its "sorry" page (automated queries refused): %1</source>
            <translation>поисковик перенаправил на свою страницу «sorry» (автоматические запросы отклонены): %1</translation>
        </message>
        <message>
            <source>the engine redirected to a consent page: %1</source>
            <translation>поисковик перенаправил на страницу согласия: %1</translation>
        </message>
        <message>
            <source>the engine answered with a page that demands JavaScript: %1</source>
            <translation>поисковик ответил страницей, которая требует JavaScript: %1</translation>
        </message>
        <message>
            <source>the engine answered with a captcha (x-yandex-captcha: %1)</source>
            <translation>поисковик ответил капчей (x-yandex-captcha: %1)</translation>
        </message>
        <message>
            <source>the engine answered with a page that demands JavaScript</source>
            <translation>поисковик ответил страницей, которая требует JavaScript</translation>
        </message>
        <message>
            <source>the engine answered with a captcha form</source>
            <translation>поисковик ответил формой с капчей</translation>
        </message>
        <message>
            <source>the engine answered with a reCAPTCHA form</source>
            <translation>поисковик ответил формой reCAPTCHA</translation>
        </message>
        <message>
            <source>the engine answered with its "unusual traffic" notice (automated queries refused)</source>
            <translation>поисковик ответил уведомлением о «необычном трафике» (автоматические запросы отклонены)</translation>
        </message>
    </context>
    <context>
        <name>Brief</name>
        <message>
            <source>title_chars</source>
            <translation>Заголовок сниппета, символов</translation>
        </message>
        <message>
            <source>title_words</source>
            <translation>Заголовок сниппета, слов</translation>
        </message>
        <message>
            <source>description_chars</source>
            <translation>Описание сниппета, символов</translation>
        </message>
        <message>
            <source>description_words</source>
            <translation>Описание сниппета, слов</translation>
        </message>
        <message>
            <source>SiteTitle_chars</source>
            <translation>Заголовок страницы, символов</translation>
        </message>
        <message>
            <source>SiteTitle_words</source>
            <translation>Заголовок страницы, слов</translation>
        </message>
        <message>
            <source>sitemeta_keyword_chars</source>
            <translation>Мета-ключевые слова, символов</translation>
        </message>
        <message>
            <source>sitemeta_keyword_words</source>
            <translation>Мета-ключевые слова, слов</translation>
        </message>
        <message>
            <source>sitemeta_descr_chars</source>
            <translation>Мета-описание, символов</translation>
        </message>
        <message>
            <source>sitemeta_descr_words</source>
            <translation>Мета-описание, слов</translation>
        </message>
        <message>
            <source>plaintext_chars</source>
            <translation>Текст, символов</translation>
        </message>
        <message>
            <source>plaintext_words</source>
            <translation>Текст, слов</translation>
        </message>
        <message>
            <source>h1_count</source>
            <translation>Заголовков H1</translation>
        </message>
        <message>
            <source>h2_count</source>
            <translation>Заголовков H2</translation>
        </message>
        <message>
            <source>h3_count</source>
            <translation>Заголовков H3</translation>
        </message>
        <message>
            <source>h4_count</source>
            <translation>Заголовков H4</translation>
        </message>
        <message>
            <source>h5_count</source>
            <translation>Заголовков H5</translation>
        </message>
        <message>
            <source>h6_count</source>
            <translation>Заголовков H6</translation>
        </message>
        <message>
            <source>SiteTitle_phrase</source>
            <translation>Фраза в заголовке страницы</translation>
        </message>
        <message>
            <source>sitemeta_descr_phrase</source>
            <translation>Фраза в мета-описании</translation>
        </message>
        <message>
            <source>h1_phrase</source>
            <translation>Фраза в H1</translation>
        </message>
        <message>
            <source>plaintext_phrase</source>
            <translation>Фраза в тексте</translation>
        </message>
        <message>
            <source>plaintext_forms</source>
            <translation>Словоформы фразы в тексте</translation>
        </message>
        <message>
            <source>SiteTitle_allwords</source>
            <translation>Все слова фразы в заголовке страницы</translation>
        </message>
        <message>
            <source>Depth "%1": not a whole number of at least 1</source>
            <translation>Depth «%1»: не целое число не меньше 1</translation>
        </message>
        <message>
            <source>ExcludeDomains "%1": not a host name</source>
            <translation>ExcludeDomains «%1»: не имя хоста</translation>
        </message>
        <message>
            <source>no data</source>
            <translation>нет данных</translation>
        </message>
        <message>
            <source>add</source>
            <translation>добавить</translation>
        </message>
        <message>
            <source>cut</source>
            <translation>сократить</translation>
        </message>
        <message>
            <source>ok</source>
            <translation>норма</translation>
        </message>
        <message>
            <source>price_count</source>
            <translation>Цен на странице</translation>
        </message>
        <message>
            <source>cart</source>
            <translation>Корзина</translation>
        </message>
        <message>
            <source>html_bytes</source>
            <translation>Байт HTML</translation>
        </message>
        <message>
            <source>response_ms</source>
            <translation>Ответ, мс</translation>
        </message>
    </context>
    <context>
        <name>BriefReport</name>
        <message>
            <source>%1: brief on %2 pages, score %3</source>
            <translation>%1: бриф по %2 стр., оценка %3</translation>
        </message>
        <message>
            <source>measure</source>
            <translation>показатель</translation>
        </message>
        <message>
            <source>my page</source>
            <translation>моя страница</translation>
        </message>
        <message>
            <source>min</source>
            <translation>мин.</translation>
        </message>
        <message>
            <source>Q1</source>
            <translation>Q1</translation>
        </message>
        <message>
            <source>median</source>
            <translation>медиана</translation>
        </message>
        <message>
            <source>Q3</source>
            <translation>Q3</translation>
        </message>
        <message>
            <source>max</source>
            <translation>макс.</translation>
        </message>
        <message>
            <source>mean</source>
            <translation>среднее</translation>
        </message>
        <message>
            <source>verdict</source>
            <translation>вывод</translation>
        </message>
        <message>
            <source>%1: terms on %2 pages</source>
            <translation>%1: термины по %2 стр.</translation>
        </message>
        <message>
            <source>No terms.</source>
            <translation>Терминов нет.</translation>
        </message>
        <message>
            <source>term</source>
            <translation>термин</translation>
        </message>
        <message>
            <source>forms</source>
            <translation>формы</translation>
        </message>
        <message>
            <source>pages</source>
            <translation>страниц</translation>
        </message>
        <message>
            <source>share</source>
            <translation>доля</translation>
        </message>
        <message>
            <source>total</source>
            <translation>всего</translation>
        </message>
        <message>
            <source>in titles</source>
            <translation>в заголовках страниц</translation>
        </message>
        <message>
            <source>in headings</source>
            <translation>в заголовках H1–H6</translation>
        </message>
        <message>
            <source>highlighted</source>
            <translation>подсвечен</translation>
        </message>
        <message>
            <source>URL</source>
            <translation>URL</translation>
        </message>
        <message>
            <source>status</source>
            <translation>код ответа</translation>
        </message>
        <message>
            <source>title words</source>
            <translation>слов в заголовке</translation>
        </message>
        <message>
            <source>text words</source>
            <translation>слов в тексте</translation>
        </message>
        <message>
            <source>phrase in text</source>
            <translation>фраза в тексте</translation>
        </message>
        <message>
            <source>word forms in text</source>
            <translation>словоформы в тексте</translation>
        </message>
        <message>
            <source>Brief report</source>
            <translation>Отчёт по брифу</translation>
        </message>
        <message>
            <source>, without %1</source>
            <translation>, без %1</translation>
        </message>
        <message>
            <source>My page: %1 — failed: %2</source>
            <translation>Моя страница: %1 — ошибка: %2</translation>
        </message>
        <message>
            <source>My page: %1</source>
            <translation>Моя страница: %1</translation>
        </message>
        <message>
            <source>No results.</source>
            <translation>Результатов нет.</translation>
        </message>
        <message>
            <source>Visible text words by position</source>
            <translation>Слова видимого текста по позициям</translation>
        </message>
        <message>
            <source>Top</source>
            <translation>Топ</translation>
        </message>
        <message>
            <source>Cannot write the report "%1": %2</source>
            <translation>Не удаётся записать отчёт «%1»: %2</translation>
        </message>
        <message>
            <source>no file name</source>
            <translation>не указано имя файла</translation>
        </message>
        <message>
            <source>Above the first result: %1</source>
            <translation>Над первым результатом: %1</translation>
        </message>
        <message>
            <source>nothing</source>
            <translation>ничего</translation>
        </message>
        <message>
            <source>%1: terms on %2 pages, %3 of %4 terms and %5 of %6 pairs shown</source>
            <translation>%1: термины по %2 страницам, показано %3 терминов из %4 и %5 пар из %6</translation>
        </message>
        <message>
            <source>failed</source>
            <translation>ошибка</translation>
        </message>
        <message>
            <source>%1 failed</source>
            <translation>%1, ошибка</translation>
        </message>
        <message>
            <source>failed: %1</source>
            <translation>ошибка: %1</translation>
        </message>
        <message>
            <source>%1 failed: %2</source>
            <translation>%1, ошибка: %2</translation>
        </message>
        <message>
            <source>Competitor set: positions 1 to %1%2; failed pages and rows left out do not count. Verdicts: below Q1 add (the median is the target), above Q3 cut, otherwise ok; — where there is no page of one's own or too few pages to judge by. Terms: the first %3 terms and %4 pairs of each engine; the terms' CSV file and the workbook list them all.</source>
            <translation>Конкуренты: позиции с 1 по %1%2; неудачные страницы и исключённые строки не учитываются. Выводы: ниже Q1 — добавить (цель — медиана), выше Q3 — сократить, иначе — норма; — там, где нет своей страницы или слишком мало страниц для оценки. Термины: первые %3 терминов и %4 пар каждого поисковика; CSV-файл терминов и книга Excel перечисляют их все.</translation>
        </message>
        <message>
            <source>Brief report: run %1 of %2</source>
            <translation>Отчёт по брифу: сбор %1 от %2</translation>
        </message>
        <message>
            <source>Brief report: run %1</source>
            <translation>Отчёт по брифу: сбор %1</translation>
        </message>
        <message>
            <source>Brief report of %1</source>
            <translation>Отчёт по брифу от %1</translation>
        </message>
        <message>
            <source>Kind of query:</source>
            <translation>Вид запроса:</translation>
        </message>
    </context>
    <context>
        <name>BriefTables</name>
        <message>
            <source>%1 (%2): %3 pages</source>
            <translation>%1 (%2): страниц: %3</translation>
        </message>
    </context>
    <context>
        <name>ClusterRun</name>
        <message>
            <source>both</source>
            <translation>оба</translation>
        </message>
        <message>
            <source>hard</source>
            <translation>жёсткий</translation>
        </message>
        <message>
            <source>soft</source>
            <translation>мягкий</translation>
        </message>
    </context>
    <context>
        <name>CommandLine</name>
        <message>
            <source>%1 cannot be combined</source>
            <translation>%1 нельзя указывать вместе</translation>
        </message>
        <message>
            <source>and</source>
            <translation>и</translation>
        </message>
        <message>
            <source>%1 takes no %2</source>
            <translation>%1 не принимает %2</translation>
        </message>
        <message>
            <source>%1 belongs to %2</source>
            <translation>%1 указывается только с %2</translation>
        </message>
        <message>
            <source>%1 without %2 needs %3</source>
            <translation>%1 без %2 требует %3</translation>
        </message>
        <message>
            <source>%1 belongs to %2, not to a worker</source>
            <translation>%1 указывается только с %2, а не для обработчика очереди</translation>
        </message>
        <message>
            <source>%1 exports CSV only</source>
            <translation>%1 экспортирует только CSV</translation>
        </message>
        <message>
            <source>%1 takes one of the counts: %2</source>
            <translation>%1 принимает один из показателей: %2</translation>
        </message>
        <message>
            <source>a run id is a positive number, as %1 lists it</source>
            <translation>номер сбора — положительное число, как его выводит %1</translation>
        </message>
        <message>
            <source>%1 takes a whole number of seconds</source>
            <translation>%1 принимает целое число секунд</translation>
        </message>
        <message>
            <source>an empty file name was given</source>
            <translation>указано пустое имя файла</translation>
        </message>
        <message>
            <source>%1 needs %2</source>
            <translation>%1 требует %2</translation>
        </message>
        <message>
            <source>or</source>
            <translation>или</translation>
        </message>
        <message>
            <source>%1 belong to %2</source>
            <translation>%1 указываются только с %2</translation>
        </message>
        <message>
            <source>%1 is an option of the window</source>
            <translation>%1 — параметр оконного режима</translation>
        </message>
        <message>
            <source>unknown argument "%1"</source>
            <translation>неизвестный аргумент «%1»</translation>
        </message>
        <message>
            <source>%1 needs a value</source>
            <translation>%1 требует значения</translation>
        </message>
        <message>
            <source>%1 is given twice</source>
            <translation>%1 указан дважды</translation>
        </message>
        <message>
            <source>%1 needs two run ids</source>
            <translation>%1 требует два номера сборов</translation>
        </message>
        <message>
            <source>Usage:</source>
            <translation>Использование:</translation>
        </message>
        <message>
            <source>this text</source>
            <translation>эта справка</translation>
        </message>
        <message>
            <source>the search phrases</source>
            <translation>поисковые фразы</translation>
        </message>
        <message>
            <source>the CSV file to write (replaced if it exists); a name ending in
.xlsx writes an Excel workbook instead, with the sheet "All"
and one sheet per phrase</source>
            <translation>CSV-файл для записи (заменяется, если есть); имя с окончанием
.xlsx записывает вместо него книгу Excel с листом «All»
и листом на каждую фразу</translation>
        </message>
        <message>
            <source>export the tab of this phrase instead of "All" (a workbook
opens on its sheet); the chart shows this tab too</source>
            <translation>экспортировать вкладку этой фразы вместо «All» (книга
открывается на её листе); график тоже строится по ней</translation>
        </message>
        <message>
            <source>save the chart of the tab: COUNT by position, Google and Yandex
side by side with their averages (.svg gives a vector picture)</source>
            <translation>сохранить график вкладки: COUNT по позициям, Google и Яндекс
рядом, со средними (.svg даёт векторный рисунок)</translation>
        </message>
        <message>
            <source>the chart's count (default plaintext_words): one of
title_chars, title_words, description_chars, description_words,
SiteTitle_chars, SiteTitle_words, sitemeta_keyword_chars,
sitemeta_keyword_words, sitemeta_descr_chars, sitemeta_descr_words,
plaintext_chars, plaintext_words, SiteTitle_phrase,
sitemeta_descr_phrase, h1_phrase, plaintext_phrase,
plaintext_forms, SiteTitle_allwords</source>
            <translation>показатель графика (по умолчанию plaintext_words): один из
title_chars, title_words, description_chars, description_words,
SiteTitle_chars, SiteTitle_words, sitemeta_keyword_chars,
sitemeta_keyword_words, sitemeta_descr_chars, sitemeta_descr_words,
plaintext_chars, plaintext_words, SiteTitle_phrase,
sitemeta_descr_phrase, h1_phrase, plaintext_phrase,
plaintext_forms, SiteTitle_allwords</translation>
        </message>
        <message>
            <source>the brief of every phrase and engine: per measure my page's value,
n, min, q1, median, q3, max, mean and the verdict, then the score</source>
            <translation>бриф по каждой фразе и поисковику: для каждого показателя значение
моей страницы, n, min, q1, median, q3, max, mean и вывод, затем оценка</translation>
        </message>
        <message>
            <source>one self-contained HTML report: per phrase the brief, the chart
and the top list</source>
            <translation>один самостоятельный HTML-отчёт: по каждой фразе бриф, график
и список топа</translation>
        </message>
        <message>
            <source>the terms of the top of every phrase and engine by the [Terms]
settings: keyword;engine;term;forms;pages;share;total;q1;
median;q3;in_titles;in_headings;highlighted;my;verdict;region</source>
            <translation>термины топа по каждой фразе и поисковику по настройкам
[Terms]: keyword;engine;term;forms;pages;share;total;q1;
median;q3;in_titles;in_headings;highlighted;my;verdict;region</translation>
        </message>
        <message>
            <source>my page for every phrase (a URL, a file:// URL or a local file)</source>
            <translation>моя страница для каждой фразы (URL, URL file:// или локальный файл)</translation>
        </message>
        <message>
            <source>my page per phrase: UTF-8 lines PHRASE&lt;TAB&gt;URL</source>
            <translation>моя страница для каждой фразы: строки UTF-8 ФРАЗА&lt;TAB&gt;URL</translation>
        </message>
        <message>
            <source>the settings file (default: config.ini beside the program if
there is one, else ~/.config/pellova-kwendari/config.ini)</source>
            <translation>файл настроек (по умолчанию config.ini рядом с программой, если
он есть, иначе ~/.config/pellova-kwendari/config.ini)</translation>
        </message>
        <message>
            <source>do not keep this run in the history database</source>
            <translation>не сохранять этот сбор в базе истории</translation>
        </message>
        <message>
            <source>ask the search APIs anew instead of reusing cached answers</source>
            <translation>заново опрашивать поисковые API вместо ответов из кэша</translation>
        </message>
        <message>
            <source>also write the phrases grouped by the results they share, by
the [Clusters] settings: cluster;head;keyword;common;engine
(a workbook export gets the sheet "Clusters" too)</source>
            <translation>записать также фразы, сгруппированные по общим результатам, по
настройкам [Clusters]: cluster;head;keyword;common;engine
(книга Excel получает ещё и лист «Clusters»)</translation>
        </message>
        <message>
            <source>Every run is kept in the history database ([History] Database of the settings; by
default history.sqlite in the user's data folder; [History] Enabled=0 keeps none).
</source>
            <translation>Каждый сбор сохраняется в базе истории ([History] Database в настройках; по
умолчанию history.sqlite в папке данных пользователя; [History] Enabled=0 отключает её).
</translation>
        </message>
        <message>
            <source>list the stored runs, one line each, oldest first: id, start,
state, phrases, results per engine, log rows</source>
            <translation>список сохранённых сборов, по строке на сбор, старые первыми: номер,
начало, состояние, фразы, результаты по поисковикам, строки журнала</translation>
        </message>
        <message>
            <source>finish stopped or incomplete run ID in batch mode: with the
settings stored with it and today's keys, ask only the phrases
and engines without results (or with an error line), measure
the pages not yet measured, append to the same run and export
it whole as --batch would</source>
            <translation>завершить остановленный или незавершённый сбор ID в пакетном режиме:
с сохранёнными в нём настройками и нынешними ключами опросить только
фразы и поисковики без результатов (или со строкой ошибки), измерить
ещё не измеренные страницы, дописать в тот же сбор и экспортировать
его целиком, как --batch</translation>
        </message>
        <message>
            <source>compare stored run A with the newer run B: each URL's
position in both and the change of its measures (with
--export)</source>
            <translation>сравнить сохранённый сбор A с более новым сбором B: позиция
каждого URL в обоих и изменение его показателей (с
--export)</translation>
        </message>
        <message>
            <source>Runs spread over several machines, on a history in PostgreSQL ([History] Database=
postgresql://...):
</source>
            <translation>Сборы, распределённые по нескольким машинам, с историей в PostgreSQL ([History] Database=
postgresql://...):
</translation>
        </message>
        <message>
            <source>with --batch: work on the run of this name, creating it (from
PHRASES.txt) when none is open; each worker claims a few
phrases at a time until all are done ([Queue] LeaseSeconds:
how long a silent worker's claim holds); without --batch: wait
until the run is completed and export it (with --export)</source>
            <translation>с --batch: работать над сбором с этим именем, создав его (из
PHRASES.txt), если открытого нет; каждый обработчик берёт по
нескольку фраз, пока не будут готовы все ([Queue] LeaseSeconds:
сколько держится захват молчащего обработчика); без --batch: ждать
завершения сбора и экспортировать его (с --export)</translation>
        </message>
        <message>
            <source>how long --queue NAME --export waits at most (exit status 1)</source>
            <translation>сколько самое большее ждёт --queue NAME --export (код выхода 1)</translation>
        </message>
        <message>
            <source>waiting, claimed, done and failed phrases, then per worker:
host, process id, phrases per minute</source>
            <translation>фразы в ожидании, захваченные, готовые и неудачные, затем по
каждому обработчику: хост, номер процесса, фраз в минуту</translation>
        </message>
        <message>
            <source>send the text to the text-semantic service and print its
five result lists</source>
            <translation>отправить текст сервису семантического анализа и вывести его
пять списков результатов</translation>
        </message>
        <message>
            <source>the program's file version</source>
            <translation>версия файла программы</translation>
        </message>
        <message>
            <source>[Qt options: -platform NAME, -style NAME...]</source>
            <translation>[параметры Qt: -platform ИМЯ, -style ИМЯ...]</translation>
        </message>
        <message>
            <source>Without arguments the window opens.

Batch mode runs a whole collection without a window or a display: it asks Google and
Yandex for every line of PHRASES.txt (UTF-8, one phrase per line; an empty line is a
phrase too; a tab and a number after a phrase give its frequency), measures every result page, waits until both engines have finished and
writes the "All" tab, or with --tab the tab of one phrase, to OUT.csv (".csv" is
added to a name without a dot). Every event log row goes to standard error as one line
of four tab-separated fields: time, Info or Error, message, exception.
</source>
            <translation>Без аргументов открывается окно.

Пакетный режим выполняет весь сбор без окна и без дисплея: опрашивает Google и
Яндекс по каждой строке PHRASES.txt (UTF-8, одна фраза в строке; пустая строка —
тоже фраза; табуляция и число после фразы задают её частотность), измеряет каждую
страницу выдачи, ждёт, пока оба поисковика закончат, и записывает вкладку «All»
или, с --tab, вкладку одной фразы в OUT.csv (к имени без точки добавляется
«.csv»). Каждая строка журнала событий выводится в стандартный поток ошибок одной
строкой из четырёх полей через табуляцию: время, Info или Error, сообщение, исключение.
</translation>
        </message>
        <message>
            <source>The file's encoding is the setting CsvEncoding of section [Export]: windows-1251 (the
default) or utf-8 (with a byte-order mark).

Exit status of batch mode: 0 when the run completed and the file was written, 1 when
the file could not be written, 2 for bad arguments or a missing file (or no such run
to resume, or one that cannot be resumed), 3 when the run was stopped by SIGINT or
SIGTERM (what was in is exported and the run is kept as stopped). An unknown
option or a missing value ends any mode with this text and status 2.
</source>
            <translation>Кодировка файла — настройка CsvEncoding раздела [Export]: windows-1251 (по
умолчанию) или utf-8 (с меткой порядка байтов).

Код выхода пакетного режима: 0 — сбор завершён и файл записан, 1 — файл не удалось
записать, 2 — неверные аргументы или нет файла (или нет такого сбора для
продолжения, или его нельзя продолжить), 3 — сбор остановлен сигналом SIGINT или
SIGTERM (собранное экспортируется, сбор сохраняется как остановленный). Неизвестный
параметр или отсутствующее значение завершают любой режим с этой справкой и кодом 2.
</translation>
        </message>
        <message>
            <source>the blocks of every results page beside its links (ads, answers,
AI overviews, questions, places...): keyword;engine;region;
feature;count;position;urls;texts (a workbook export gets the
sheet "Features" too)</source>
            <translation>блоки каждой страницы выдачи помимо ссылок (реклама, ответы,
обзоры ИИ, вопросы, места...): keyword;engine;region;
feature;count;position;urls;texts (в выгрузку книги Excel
попадает и лист "Features")</translation>
        </message>
        <message>
            <source>export stored run ID as the window would (with --export), its
phrase clusters by today's settings (with --cluster), its
brief, report and terms (with --brief, --report, --terms) or
its results pages' features (with --features)</source>
            <translation>выгрузить сохранённый сбор ID, как это делает окно (с --export),
его кластеры фраз по нынешним настройкам (с --cluster), его
бриф, отчёт и термины (с --brief, --report, --terms) или
блоки его страниц выдачи (с --features)</translation>
        </message>
        <message>
            <source>what kind of query each phrase is, per engine and region:
keyword;engine;region;pages;commercial_pages;commercial_share;
commerciality;ads;intent;overlap;geo</source>
            <translation>вид запроса каждой фразы по поисковику и региону:
keyword;engine;region;pages;commercial_pages;commercial_share;
commerciality;ads;intent;overlap;geo</translation>
        </message>
        <message>
            <source>%1 reads the history, which %2 keeps this run out of</source>
            <translation>%1 читает историю, а %2 не сохраняет в неё этот запуск</translation>
        </message>
        <message>
            <source>the positions of my sites and competitors ([Sites] Mine and
Competitors) in every stored run, oldest first: keyword;engine;
region;device;domain;run;date;position;url;change;best;status;notes
(after --batch or --resume with this run, with --run up to that run,
alone every stored run or those of --runs)</source>
            <translation>позиции моих сайтов и конкурентов ([Sites] Mine и Competitors) во
всех сохранённых запусках, от старых к новым: keyword;engine;
region;device;domain;run;date;position;url;change;best;status;notes
(после --batch или --resume вместе с этим запуском, с --run до этого
запуска, отдельно все сохранённые запуски или запуски из --runs)</translation>
        </message>
        <message>
            <source>the visibility of every domain of the top 10 per stored run and
engine by the [Sites] Curve: run;date;engine;region;domain;
visibility;top3;top10;mean_position;mine (the same runs as
--positions)</source>
            <translation>видимость каждого домена топ-10 по каждому сохранённому запуску и
системе по кривой [Sites] Curve: run;date;engine;region;domain;
visibility;top3;top10;mean_position;mine (те же запуски, что у
--positions)</translation>
        </message>
        <message>
            <source>the changes worth a look against the run before (drop,
left_top10, url_changed, competitor_top3): keyword;engine;region;
device;domain;kind;before;after;url_before;url_after</source>
            <translation>изменения, на которые стоит взглянуть, относительно прежнего запуска
(drop, left_top10, url_changed, competitor_top3): keyword;engine;
region;device;domain;kind;before;after;url_before;url_after</translation>
        </message>
        <message>
            <source>the stored runs that --positions and --visibility read alone
(comma-separated ids: 3,5,8)</source>
            <translation>сохранённые запуски, которые читают --positions и --visibility,
заданные отдельно (номера через запятую: 3,5,8)</translation>
        </message>
        <message>
            <source>ask the engines and keep their results with snippets without
fetching or measuring the result pages (as [General] FetchPages=0)</source>
            <translation>спросить системы и сохранить результаты со сниппетами, не загружая
и не измеряя страницы результатов (как [General] FetchPages=0)</translation>
        </message>
        <message>
            <source>when the run finds changes worth a look, say so in a desktop
notification (where a session bus is there)</source>
            <translation>если запуск нашёл изменения, сообщить о них уведомлением рабочего
стола (если есть сеансовая шина)</translation>
        </message>
        <message>
            <source>Runs on their own, as systemd user timers (pellova-kwendari-NAME in
$XDG_CONFIG_HOME/systemd/user):
</source>
            <translation>Запуски по расписанию, как пользовательские таймеры systemd
(pellova-kwendari-NAME в $XDG_CONFIG_HOME/systemd/user):
</translation>
        </message>
        <message>
            <source>run the batch run given beside it (--batch, its outputs and
settings, with --notify) on its own; NAME: letters A-Z and a-z,
digits, "_" and "-"; a schedule of that name is replaced</source>
            <translation>выполнять заданный рядом пакетный запуск (--batch, его файлы и
настройки, с --notify) по расписанию; NAME: буквы A-Z и a-z,
цифры, "_" и "-"; расписание с тем же именем заменяется</translation>
        </message>
        <message>
            <source>daily, weekly (on Mondays), mon, tue, wed, thu, fri, sat or sun</source>
            <translation>daily, weekly (по понедельникам), mon, tue, wed, thu, fri, sat или sun</translation>
        </message>
        <message>
            <source>the time of day of the scheduled run (default 06:00)</source>
            <translation>время запуска по расписанию (по умолчанию 06:00)</translation>
        </message>
        <message>
            <source>list the schedules: name, calendar, next run</source>
            <translation>перечислить расписания: имя, календарь, следующий запуск</translation>
        </message>
        <message>
            <source>remove the schedule NAME</source>
            <translation>удалить расписание NAME</translation>
        </message>
    </context>
    <context>
        <name>CostConfirm</name>
        <message>
            <source>The paid requests of this run may cost up to %1, more than ConfirmCost (%2). Start the run?</source>
            <translation>Платные запросы этого сбора могут стоить до %1, больше ConfirmCost (%2). Начать сбор?</translation>
        </message>
    </context>
    <context>
        <name>CsvExport</name>
        <message>
            <source>Cannot write the export: "%1" names no file</source>
            <translation>Не удаётся записать экспорт: «%1» не является именем файла</translation>
        </message>
        <message>
            <source>Cannot write the file "%1": %2</source>
            <translation>Не удаётся записать файл «%1»: %2</translation>
        </message>
    </context>
    <context>
        <name>DataForSeoSource</name>
        <message>
            <source>ApiLogin and ApiPassword must both be set</source>
            <translation>нужно задать и ApiLogin, и ApiPassword</translation>
        </message>
        <message>
            <source>the answer holds no task</source>
            <translation>в ответе нет задачи</translation>
        </message>
    </context>
    <context>
        <name>DeferredRun</name>
        <message>
            <source>the provider gave the request no id</source>
            <translation>поставщик не дал запросу идентификатора</translation>
        </message>
        <message>
            <source>no answer within DeferredTimeout (%1 s); the request is kept for a resumed run</source>
            <translation>нет ответа за DeferredTimeout (%1 с); запрос сохранён для продолжения сбора</translation>
        </message>
    </context>
    <context>
        <name>DeferredSource</name>
        <message>
            <source>for Mode=%1 ApiUrl must end in "/%2"</source>
            <translation>для Mode=%1 ApiUrl должен оканчиваться на «/%2»</translation>
        </message>
        <message>
            <source>the provider's request id "%1" names no request; it is not polled</source>
            <translation>идентификатор запроса поставщика «%1» не указывает на запрос; он не опрашивается</translation>
        </message>
    </context>
    <context>
        <name>EngineParser</name>
        <message>
            <source>The query mask "%1" does not fit its arguments</source>
            <translation>Маска запроса «%1» не подходит к своим аргументам</translation>
        </message>
        <message>
            <source>the browser source needs the embedded browser, which this program does not have here</source>
            <translation>источнику browser нужен встроенный браузер, которого у этой программы здесь нет</translation>
        </message>
        <message>
            <source>HTTP status %1</source>
            <translation>HTTP-код %1</translation>
        </message>
    </context>
    <context>
        <name>Engines</name>
        <message>
            <source>Google</source>
            <translation>Google</translation>
        </message>
        <message>
            <source>Яндекс</source>
            <translation>Яндекс</translation>
        </message>
    </context>
    <context>
        <name>ExportActions</name>
        <message>
            <source>CSV Files (*.csv)</source>
            <translation>Файлы CSV (*.csv)</translation>
        </message>
        <message>
            <source>Excel workbook (*.xlsx)</source>
            <translation>Книга Excel (*.xlsx)</translation>
        </message>
        <message>
            <source>Export</source>
            <translation>Экспорт</translation>
        </message>
        <message>
            <source>Written to %1</source>
            <translation>Записано в %1</translation>
        </message>
        <message>
            <source>Save report</source>
            <translation>Сохранить отчёт</translation>
        </message>
        <message>
            <source>HTML report (*.html)</source>
            <translation>HTML-отчёт (*.html)</translation>
        </message>
    </context>
    <context>
        <name>HistoryMode</name>
        <message>
            <source>the history is switched off ([History] Enabled=0)</source>
            <translation>история отключена ([History] Enabled=0)</translation>
        </message>
        <message>
            <source>run %1 has no phrase "%2", so there is no such tab</source>
            <translation>в сборе %1 нет фразы «%2», поэтому такой вкладки нет</translation>
        </message>
        <message>
            <source>%1 rows written to "%2"</source>
            <translation>строк записано: %1, в «%2»</translation>
        </message>
    </context>
    <context>
        <name>HistoryPostgres</name>
        <message>
            <source>the server took no rows</source>
            <translation>сервер не принял ни одной строки</translation>
        </message>
    </context>
    <context>
        <name>HistoryRecorder</name>
        <message>
            <source>The run is not kept in the history: </source>
            <translation>Сбор не сохраняется в истории: </translation>
        </message>
    </context>
    <context>
        <name>HistoryStore</name>
        <message>
            <source>completed</source>
            <translation>завершён</translation>
        </message>
        <message>
            <source>stopped</source>
            <translation>остановлен</translation>
        </message>
        <message>
            <source>incomplete</source>
            <translation>не завершён</translation>
        </message>
        <message>
            <source>failed</source>
            <translation>неудачен</translation>
        </message>
        <message>
            <source>running</source>
            <translation>идёт</translation>
        </message>
    </context>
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
            <source>Read timed out: nothing came for %1 s</source>
            <translation>Время чтения истекло: %1 с ничего не приходило</translation>
        </message>
        <message>
            <source>Read timed out: nothing came for %1 s (%2)</source>
            <translation>Время чтения истекло: %1 с ничего не приходило (%2)</translation>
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
        <name>LogMessages</name>
        <message>
            <source>%1. Ошибка при получении результатов выдачи по ключевому слову %2</source>
            <translation>%1. Ошибка при получении результатов выдачи по ключевому слову %2</translation>
        </message>
        <message>
            <source>Сбор выдачи %1. Ключевое слово: %2</source>
            <translation>Сбор выдачи %1. Ключевое слово: %2</translation>
        </message>
        <message>
            <source>%1. Результаты выдачи получены. Количество: %2</source>
            <translation>%1. Результаты выдачи получены. Количество: %2</translation>
        </message>
        <message>
            <source>%1. Результаты сверх NumResults (%2) не взяты. Количество: %3</source>
            <translation>%1. Результаты сверх NumResults (%2) не взяты. Количество: %3</translation>
        </message>
        <message>
            <source>Парсинг результатов %1 завершен.</source>
            <translation>Парсинг результатов %1 завершен.</translation>
        </message>
        <message>
            <source>%1. Начинаем парсить сайт %2</source>
            <translation>%1. Начинаем парсить сайт %2</translation>
        </message>
        <message>
            <source>%1. Парсинг сайта завершен: %2</source>
            <translation>%1. Парсинг сайта завершен: %2</translation>
        </message>
        <message>
            <source>%1. Страница не успокоилась за %2 с, измерено то, что было: %3</source>
            <translation>%1. Страница не успокоилась за %2 с, измерено то, что было: %3</translation>
        </message>
        <message>
            <source>Отрисовка страниц браузером недоступна, страницы измеряются без неё.</source>
            <translation>Отрисовка страниц браузером недоступна, страницы измеряются без неё.</translation>
        </message>
        <message>
            <source>%1. Разметка страницы выходит за пределы разбора, измерено то, что в них укладывается: %2</source>
            <translation>%1. Разметка страницы выходит за пределы разбора, измерено то, что в них укладывается: %2</translation>
        </message>
        <message>
            <source>Ошибка парсинга. url: %1</source>
            <translation>Ошибка парсинга. url: %1</translation>
        </message>
        <message>
            <source>%1. Ошибка выполнения запроса %2</source>
            <translation>%1. Ошибка выполнения запроса %2</translation>
        </message>
        <message>
            <source>Semantic analysis</source>
            <translation>Семантический анализ</translation>
        </message>
        <message>
            <source>Из ключевых слов удалены управляющие символы. Количество: %1</source>
            <translation>Из ключевых слов удалены управляющие символы. Количество: %1</translation>
        </message>
        <message>
            <source>Сбор остановлен пользователем.</source>
            <translation>Сбор остановлен пользователем.</translation>
        </message>
        <message>
            <source>%1. Deferred answers awaited: %2</source>
            <translation>%1. Ожидается отложенных ответов: %2</translation>
        </message>
        <message>
            <source>Posted requests left unread: %1. They are paid for; resuming the run reads them.</source>
            <translation>Отправленных запросов осталось непрочитанными: %1. Они оплачены; продолжение сбора прочитает их.</translation>
        </message>
        <message>
            <source>Left out: the markup beyond the first %1 MiB ([General] MaxPageMB), %2 MiB</source>
            <translation>Пропущено: разметка сверх первых %1 МиБ ([General] MaxPageMB), %2 МиБ</translation>
        </message>
        <message>
            <source>Left out: the markup beyond the first %1 MiB ([General] MaxPageMB); what came after it was not read</source>
            <translation>Пропущено: разметка сверх первых %1 МиБ ([General] MaxPageMB); пришедшее после них не читалось</translation>
        </message>
    </context>
    <context>
        <name>Main</name>
        <message>
            <source>the program file has no version record</source>
            <translation>в файле программы нет записи о версии</translation>
        </message>
        <message>
            <source>the settings file "%1" does not exist</source>
            <translation>файла настроек «%1» нет</translation>
        </message>
        <message>
            <source>pellova-kwendari: no display found, so the window cannot open.
Run a collection without a window in batch mode instead:
  pellova-kwendari --batch PHRASES.txt --export OUT.csv
(pellova-kwendari --help explains it.)
</source>
            <translation>pellova-kwendari: дисплей не найден, поэтому окно не может открыться.
Выполните сбор без окна в пакетном режиме:
  pellova-kwendari --batch PHRASES.txt --export OUT.csv
(подробности — в pellova-kwendari --help.)
</translation>
        </message>
    </context>
    <context>
        <name>MainPanels</name>
        <message>
            <source>name</source>
            <translation>имя</translation>
        </message>
        <message>
            <source>Value</source>
            <translation>Значение</translation>
        </message>
        <message>
            <source>Extras. Information</source>
            <translation>Дополнительно. Информация</translation>
        </message>
    </context>
    <context>
        <name>MainToolbar</name>
        <message>
            <source>Start</source>
            <translation>Старт</translation>
        </message>
        <message>
            <source>Stop</source>
            <translation>Стоп</translation>
        </message>
        <message>
            <source>Options</source>
            <translation>Настройки</translation>
        </message>
        <message>
            <source>Export</source>
            <translation>Экспорт</translation>
        </message>
        <message>
            <source>About</source>
            <translation>О программе</translation>
        </message>
        <message>
            <source>History</source>
            <translation>История</translation>
        </message>
        <message>
            <source>Clusters</source>
            <translation>Кластеры</translation>
        </message>
        <message>
            <source>Save report…</source>
            <translation>Сохранить отчёт…</translation>
        </message>
        <message>
            <source>Main</source>
            <translation>Главная</translation>
        </message>
        <message>
            <source>Reuse cached answers</source>
            <translation>Брать ответы из кэша</translation>
        </message>
        <message>
            <source>Queries</source>
            <translation>Запросы</translation>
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
        <name>MyPagesFile</name>
        <message>
            <source>line %1: %2</source>
            <translation>строка %1: %2</translation>
        </message>
        <message>
            <source>not UTF-8 text</source>
            <translation>не текст в UTF-8</translation>
        </message>
        <message>
            <source>no tab between the phrase and the URL</source>
            <translation>нет табуляции между фразой и URL</translation>
        </message>
        <message>
            <source>no URL after the tab</source>
            <translation>нет URL после табуляции</translation>
        </message>
        <message>
            <source>the phrase "%1" is not in the run</source>
            <translation>фразы «%1» нет в сборе</translation>
        </message>
        <message>
            <source>the phrase "%1" is given twice</source>
            <translation>фраза «%1» указана дважды</translation>
        </message>
    </context>
    <context>
        <name>PaidMessages</name>
        <message>
            <source>%1. %2: from the cache, %3 h old</source>
            <translation>%1. %2: из кэша, возраст %3 ч</translation>
        </message>
        <message>
            <source>%1. %2, HTTP %3: asked again in %4 s (%5 of %6)</source>
            <translation>%1. %2, HTTP %3: повторный запрос через %4 с (%5 из %6)</translation>
        </message>
        <message>
            <source>%1. %2: paid requests at most: %3 (%4 without the cache)</source>
            <translation>%1. %2: платных запросов не больше: %3 (%4 без кэша)</translation>
        </message>
        <message>
            <source>, price: %1</source>
            <translation>, стоимость: %1</translation>
        </message>
    </context>
    <context>
        <name>ParseSite</name>
        <message>
            <source>elements nested deeper than %1 levels</source>
            <translation>элементы с вложенностью глубже %1 уровней</translation>
        </message>
        <message>
            <source>tags with more than %1 attributes</source>
            <translation>теги с более чем %1 атрибутами</translation>
        </message>
        <message>
            <source>more than %1 formatting elements open at once</source>
            <translation>более %1 одновременно открытых элементов форматирования</translation>
        </message>
        <message>
            <source>Left out: %1</source>
            <translation>Пропущено: %1</translation>
        </message>
        <message>
            <source>HTTP status %1</source>
            <translation>HTTP-код %1</translation>
        </message>
    </context>
    <context>
        <name>PhraseClusters</name>
        <message>
            <source>[Clusters] %1=%2 is not allowed: %1 takes %3</source>
            <translation>[Clusters] %1=%2 недопустимо: %1 принимает %3</translation>
        </message>
        <message>
            <source>a whole number from 1 to %1</source>
            <translation>целое число от 1 до %1</translation>
        </message>
        <message>
            <source>a whole number from 1 to Depth (%1)</source>
            <translation>целое число от 1 до Depth (%1)</translation>
        </message>
        <message>
            <source>a whole number from 1 to Depth</source>
            <translation>целое число от 1 до Depth</translation>
        </message>
        <message>
            <source>yandex, google or both</source>
            <translation>yandex, google или both</translation>
        </message>
        <message>
            <source>soft or hard</source>
            <translation>soft или hard</translation>
        </message>
    </context>
    <context>
        <name>PositionWriters</name>
        <message>
            <source>this run is not kept in the history, so it has no positions across runs</source>
            <translation>этот запуск не сохранён в истории, поэтому позиций по запускам у него нет</translation>
        </message>
        <message>
            <source>not in the top</source>
            <translation>нет в топе</translation>
        </message>
        <message>
            <source>failed</source>
            <translation>ошибка</translation>
        </message>
        <message>
            <source>%1 dropped from %2 to %3 for "%4" (%5)</source>
            <translation>%1 опустился с %2 на %3 по фразе "%4" (%5)</translation>
        </message>
        <message>
            <source>%1 left the top 10 for "%2" (%3): %4 before, %5 now</source>
            <translation>%1 выпал из топ-10 по фразе "%2" (%3): было %4, стало %5</translation>
        </message>
        <message>
            <source>%1 ranks another page for "%2" (%3): %4 instead of %5</source>
            <translation>у %1 по фразе "%2" (%3) ранжируется другая страница: %4 вместо %5</translation>
        </message>
        <message>
            <source>competitor %1 entered the top 3 for "%2" (%3): %4 before, %5 now</source>
            <translation>конкурент %1 вошёл в топ-3 по фразе "%2" (%3): было %4, стало %5</translation>
        </message>
        <message>
            <source>the history is switched off ([History] Enabled=0)</source>
            <translation>история выключена ([History] Enabled=0)</translation>
        </message>
        <message>
            <source>%1 position rows written to "%2"</source>
            <translation>%1 строк позиций записано в "%2"</translation>
        </message>
        <message>
            <source>%1 visibility rows written to "%2"</source>
            <translation>%1 строк видимости записано в "%2"</translation>
        </message>
        <message>
            <source>%1 changes written to "%2"</source>
            <translation>%1 изменений записано в "%2"</translation>
        </message>
        <message>
            <source>Changes worth a look</source>
            <translation>Изменения, на которые стоит взглянуть</translation>
        </message>
        <message>
            <source>No changes worth a look against the runs before</source>
            <translation>Нет изменений, на которые стоит взглянуть, относительно прежних запусков</translation>
        </message>
    </context>
    <context>
        <name>QueryKinds</name>
        <message>
            <source>informational</source>
            <translation>информационный</translation>
        </message>
        <message>
            <source>mixed</source>
            <translation>смешанный</translation>
        </message>
        <message>
            <source>commercial</source>
            <translation>коммерческий</translation>
        </message>
        <message>
            <source>local</source>
            <translation>локальный</translation>
        </message>
        <message>
            <source>navigational</source>
            <translation>навигационный</translation>
        </message>
        <message>
            <source>transactional</source>
            <translation>транзакционный</translation>
        </message>
        <message>
            <source>dependent</source>
            <translation>геозависимый</translation>
        </message>
        <message>
            <source>independent</source>
            <translation>геонезависимый</translation>
        </message>
        <message>
            <source>commercial pages %1 of %2 (%3 %), %4</source>
            <translation>коммерческих страниц %1 из %2 (%3 %), %4</translation>
        </message>
        <message>
            <source>commercial pages %1 of %2, too few to judge by</source>
            <translation>коммерческих страниц %1 из %2, слишком мало для вывода</translation>
        </message>
        <message>
            <source>ads %1</source>
            <translation>реклама: %1</translation>
        </message>
        <message>
            <source>ads not visible</source>
            <translation>реклама не видна</translation>
        </message>
        <message>
            <source>intent: %1</source>
            <translation>интент: %1</translation>
        </message>
        <message>
            <source>overlap of the regions %1, %2</source>
            <translation>совпадение регионов %1, %2</translation>
        </message>
        <message>
            <source>depends on the region</source>
            <translation>зависит от региона</translation>
        </message>
        <message>
            <source>the same in every region</source>
            <translation>одинаков во всех регионах</translation>
        </message>
    </context>
    <context>
        <name>QuerySettings</name>
        <message>
            <source>[Yandex] Region: "%1" is not a region number; write the region codes as numbers separated by "|"</source>
            <translation>[Yandex] Region: «%1» — не номер региона; запишите коды регионов числами через «|»</translation>
        </message>
        <message>
            <source>[Query] GeoOverlap: "%1" is not a number from 0 to 1</source>
            <translation>[Query] GeoOverlap: «%1» — не число от 0 до 1</translation>
        </message>
    </context>
    <context>
        <name>QueueMode</name>
        <message>
            <source>cannot read the phrase file "%1": %2</source>
            <translation>не удаётся прочитать файл фраз «%1»: %2</translation>
        </message>
        <message>
            <source>no such file</source>
            <translation>нет такого файла</translation>
        </message>
        <message>
            <source>the phrase file "%1" is not UTF-8 text</source>
            <translation>файл фраз «%1» не является текстом в UTF-8</translation>
        </message>
        <message>
            <source>The queue cannot go on: </source>
            <translation>Очередь не может продолжаться: </translation>
        </message>
        <message>
            <source>The queue "%1" was started with another phrase file; its phrases are collected, not those of "%2".</source>
            <translation>Очередь «%1» начата с другим файлом фраз; собираются её фразы, а не фразы из «%2».</translation>
        </message>
        <message>
            <source>the run could not be started</source>
            <translation>сбор не удалось запустить</translation>
        </message>
        <message>
            <source>kept in the history as run %1</source>
            <translation>сохранено в истории как сбор %1</translation>
        </message>
        <message>
            <source>no run of the queue "%1" is in the history</source>
            <translation>в истории нет сбора очереди «%1»</translation>
        </message>
        <message>
            <source>run %1 of the queue "%2" is not completed after %3 s: waiting %4, claimed %5, done %6, failed %7</source>
            <translation>сбор %1 очереди «%2» не завершён за %3 с: ожидают %4, захвачено %5, готово %6, неудачно %7</translation>
        </message>
        <message numerus="yes">
            <source>The claim of %n phrase(s) was lost (its lease ran out); they are left to the worker that holds them now</source>
            <translation>
                <numerusform>Захват %n фразы потерян (его аренда истекла); она оставлена исполнителю, который держит её теперь</numerusform>
                <numerusform>Захват %n фраз потерян (его аренда истекла); они оставлены исполнителю, который держит их теперь</numerusform>
                <numerusform>Захват %n фраз потерян (его аренда истекла); они оставлены исполнителю, который держит их теперь</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>RegularFile</name>
        <message>
            <source>not a regular file (a device, a pipe or a socket is not read)</source>
            <translation>не обычный файл (устройство, канал или сокет не читаются)</translation>
        </message>
        <message>
            <source>the reading was stopped</source>
            <translation>чтение остановлено</translation>
        </message>
    </context>
    <context>
        <name>RenderJob</name>
        <message>
            <source>the page gave no answer in time</source>
            <translation>страница не ответила вовремя</translation>
        </message>
    </context>
    <context>
        <name>RequestProfiles</name>
        <message>
            <source>More than %1 redirects, the page was not reached (last: %2)</source>
            <translation>Больше %1 переадресаций, страница не достигнута (последняя: %2)</translation>
        </message>
        <message>
            <source>The body is not text (binary data, Content-Type "%1"), nothing measured</source>
            <translation>Тело ответа не текст (двоичные данные, Content-Type «%1»), ничего не измерено</translation>
        </message>
        <message>
            <source>Meta refresh without a target URL</source>
            <translation>Meta refresh без целевого URL</translation>
        </message>
        <message>
            <source>Meta refresh to a %1: address not followed</source>
            <translation>Meta refresh на адрес %1: — не выполнен</translation>
        </message>
        <message>
            <source>Unknown error</source>
            <translation>Неизвестная ошибка</translation>
        </message>
    </context>
    <context>
        <name>ResultsChart</name>
        <message>
            <source>All</source>
            <translation>Все</translation>
        </message>
        <message>
            <source>%1 by position: %2</source>
            <translation>%1 по позициям: %2</translation>
        </message>
        <message>
            <source>position</source>
            <translation>позиция</translation>
        </message>
        <message>
            <source>%1 average</source>
            <translation>%1, среднее</translation>
        </message>
        <message>
            <source>Cannot write the file "%1": the picture could not be drawn</source>
            <translation>Не удаётся записать файл «%1»: рисунок не удалось построить</translation>
        </message>
        <message>
            <source>Cannot write the file "%1": the picture could not be encoded</source>
            <translation>Не удаётся записать файл «%1»: рисунок не удалось закодировать</translation>
        </message>
        <message>
            <source>Cannot write the file "%1": %2</source>
            <translation>Не удаётся записать файл «%1»: %2</translation>
        </message>
        <message>
            <source>Save picture…</source>
            <translation>Сохранить рисунок…</translation>
        </message>
        <message>
            <source>Measure:</source>
            <translation>Показатель:</translation>
        </message>
        <message>
            <source>My page</source>
            <translation>Моя страница</translation>
        </message>
        <message>
            <source>%1, position %2</source>
            <translation>%1, позиция %2</translation>
        </message>
        <message>
            <source>no counted page</source>
            <translation>нет учтённой страницы</translation>
        </message>
        <message>
            <source>%1: %2 (average of %3 pages)</source>
            <translation>%1: %2 (среднее по %3 стр.)</translation>
        </message>
        <message>
            <source>Save chart</source>
            <translation>Сохранить график</translation>
        </message>
        <message>
            <source>PNG image (*.png)</source>
            <translation>Рисунок PNG (*.png)</translation>
        </message>
        <message>
            <source>SVG image (*.svg)</source>
            <translation>Рисунок SVG (*.svg)</translation>
        </message>
    </context>
    <context>
        <name>ResultsColumns</name>
        <message>
            <source>engine</source>
            <translation>Поисковик</translation>
        </message>
        <message>
            <source>keyword</source>
            <translation>Запрос</translation>
        </message>
        <message>
            <source>num</source>
            <translation>Позиция</translation>
        </message>
        <message>
            <source>respcode</source>
            <translation>Код ответа</translation>
        </message>
        <message>
            <source>URL</source>
            <translation>URL</translation>
        </message>
        <message>
            <source>Snippet title</source>
            <translation>Заголовок сниппета</translation>
        </message>
        <message>
            <source>Snippet Description</source>
            <translation>Описание сниппета</translation>
        </message>
        <message>
            <source>title chars</source>
            <translation>Заголовок сниппета, символов</translation>
        </message>
        <message>
            <source>title words</source>
            <translation>Заголовок сниппета, слов</translation>
        </message>
        <message>
            <source>description chars</source>
            <translation>Описание сниппета, символов</translation>
        </message>
        <message>
            <source>description words</source>
            <translation>Описание сниппета, слов</translation>
        </message>
        <message>
            <source>Site Title</source>
            <translation>Заголовок страницы</translation>
        </message>
        <message>
            <source>Site Title Chars</source>
            <translation>Заголовок страницы, символов</translation>
        </message>
        <message>
            <source>Site Title Words</source>
            <translation>Заголовок страницы, слов</translation>
        </message>
        <message>
            <source>META Keywords</source>
            <translation>Мета-ключевые слова</translation>
        </message>
        <message>
            <source>META Keywords Chars</source>
            <translation>Мета-ключевые слова, символов</translation>
        </message>
        <message>
            <source>META Keywords Words</source>
            <translation>Мета-ключевые слова, слов</translation>
        </message>
        <message>
            <source>META Description</source>
            <translation>Мета-описание</translation>
        </message>
        <message>
            <source>META Description Chars</source>
            <translation>Мета-описание, символов</translation>
        </message>
        <message>
            <source>META Description Words</source>
            <translation>Мета-описание, слов</translation>
        </message>
        <message>
            <source>Content</source>
            <translation>Текст</translation>
        </message>
        <message>
            <source>Content Chars</source>
            <translation>Текст, символов</translation>
        </message>
        <message>
            <source>Content Words</source>
            <translation>Текст, слов</translation>
        </message>
        <message>
            <source>Phrase in Site Title</source>
            <translation>Фраза в заголовке страницы</translation>
        </message>
        <message>
            <source>Phrase in META Description</source>
            <translation>Фраза в мета-описании</translation>
        </message>
        <message>
            <source>Phrase in H1</source>
            <translation>Фраза в H1</translation>
        </message>
        <message>
            <source>Phrase in Content</source>
            <translation>Фраза в тексте</translation>
        </message>
        <message>
            <source>Phrase Word Forms in Content</source>
            <translation>Словоформы фразы в тексте</translation>
        </message>
        <message>
            <source>All Phrase Words in Site Title</source>
            <translation>Все слова фразы в заголовке страницы</translation>
        </message>
        <message>
            <source>Region</source>
            <translation>Регион</translation>
        </message>
        <message>
            <source>Schema Types</source>
            <translation>Типы schema.org</translation>
        </message>
        <message>
            <source>Prices</source>
            <translation>Цены</translation>
        </message>
        <message>
            <source>Cart</source>
            <translation>Корзина</translation>
        </message>
        <message>
            <source>Date Modified</source>
            <translation>Дата изменения</translation>
        </message>
        <message>
            <source>HTML Bytes</source>
            <translation>Байт HTML</translation>
        </message>
        <message>
            <source>Response ms</source>
            <translation>Ответ, мс</translation>
        </message>
    </context>
    <context>
        <name>ResumedRun</name>
        <message>
            <source>a run is going; resume run %1 once it has ended</source>
            <translation>идёт сбор; продолжите сбор %1, когда он закончится</translation>
        </message>
        <message>
            <source>no history is kept ([History] Enabled=0), so there is no run %1 to resume</source>
            <translation>история не ведётся ([History] Enabled=0), поэтому сбора %1 для продолжения нет</translation>
        </message>
        <message>
            <source>the history database "%1" holds no run %2</source>
            <translation>в базе истории «%1» нет сбора %2</translation>
        </message>
        <message>
            <source>run %1 is %2; only a stopped or incomplete run can be resumed</source>
            <translation>сбор %1 в состоянии «%2»; продолжить можно только остановленный или незавершённый сбор</translation>
        </message>
        <message>
            <source>the run could not be resumed</source>
            <translation>сбор не удалось продолжить</translation>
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
        <message>
            <source>no brief, fewer than 3 pages: </source>
            <translation>брифа нет, меньше 3 страниц: </translation>
        </message>
        <message>
            <source>%1 rows written to "%2"</source>
            <translation>строк записано: %1, в «%2»</translation>
        </message>
        <message>
            <source>%1 phrases in clusters written to "%2"</source>
            <translation>фраз в кластерах записано: %1, в «%2»</translation>
        </message>
        <message>
            <source>[Brief] in the settings: </source>
            <translation>[Brief] в настройках: </translation>
        </message>
        <message>
            <source>brief of %1 phrase and engine pairs written to "%2"</source>
            <translation>бриф записан для пар фраза–поисковик: %1, в «%2»</translation>
        </message>
        <message>
            <source>report written to "%1"</source>
            <translation>отчёт записан в «%1»</translation>
        </message>
        <message>
            <source>[Terms] in the settings: </source>
            <translation>[Terms] в настройках: </translation>
        </message>
        <message>
            <source>terms of %1 phrase and engine pairs written to "%2"</source>
            <translation>термины записаны для пар фраза–поисковик: %1, в «%2»</translation>
        </message>
        <message>
            <source>this program cannot draw charts</source>
            <translation>эта программа не умеет строить графики</translation>
        </message>
        <message>
            <source>chart written to "%1"</source>
            <translation>график записан в «%1»</translation>
        </message>
        <message>
            <source>Cannot write the file "%1": its folder does not exist</source>
            <translation>Не удаётся записать файл «%1»: его папки нет</translation>
        </message>
        <message numerus="yes">
            <source>%n feature line(s) written to "%1"</source>
            <translation>
                <numerusform>%n строка блоков выдачи записана в «%1»</numerusform>
                <numerusform>%n строки блоков выдачи записаны в «%1»</numerusform>
                <numerusform>%n строк блоков выдачи записано в «%1»</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n query row(s) written to "%1"</source>
            <translation>
                <numerusform>%n строка видов запросов записана в «%1»</numerusform>
                <numerusform>%n строки видов запросов записаны в «%1»</numerusform>
                <numerusform>%n строк видов запросов записано в «%1»</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>SafeFile</name>
        <message>
            <source>%1 bytes were written but the file holds %2</source>
            <translation>записано %1 байт, но в файле %2</translation>
        </message>
    </context>
    <context>
        <name>Schedules</name>
        <message>
            <source>%1 did not finish in time</source>
            <translation>%1 не завершился вовремя</translation>
        </message>
        <message>
            <source>cannot write "%1": %2</source>
            <translation>не удаётся записать "%1": %2</translation>
        </message>
        <message>
            <source>the schedule name "%1" may hold only the letters A-Z and a-z, digits, "_" and "-"</source>
            <translation>имя расписания "%1" может содержать только буквы A-Z и a-z, цифры, "_" и "-"</translation>
        </message>
        <message>
            <source>--every takes daily, weekly, mon, tue, wed, thu, fri, sat or sun and --at a time HH:MM, not "%1" at "%2"</source>
            <translation>--every принимает daily, weekly, mon, tue, wed, thu, fri, sat или sun, а --at время ЧЧ:ММ, а не "%1" в "%2"</translation>
        </message>
        <message>
            <source>the phrase file "%1" does not exist</source>
            <translation>файла фраз "%1" нет</translation>
        </message>
        <message>
            <source>cannot make the folder "%1"</source>
            <translation>не удаётся создать папку "%1"</translation>
        </message>
        <message>
            <source>Warning: the schedule "%1" is replaced</source>
            <translation>Внимание: расписание "%1" заменено</translation>
        </message>
        <message>
            <source>schedule "%1" written to "%2"</source>
            <translation>расписание "%1" записано в "%2"</translation>
        </message>
        <message>
            <source>no user service manager answers, so the schedule is not enabled yet. Enable it in your login session with: systemctl --user daemon-reload; systemctl --user enable --now %1 (to run it while you are logged out too: loginctl enable-linger)</source>
            <translation>пользовательский менеджер служб не отвечает, поэтому расписание ещё не включено. Включите его в своём сеансе: systemctl --user daemon-reload; systemctl --user enable --now %1 (чтобы оно работало и без входа в систему: loginctl enable-linger)</translation>
        </message>
        <message>
            <source>systemctl %1 failed: %2</source>
            <translation>systemctl %1 не удался: %2</translation>
        </message>
        <message>
            <source>schedule "%1" enabled</source>
            <translation>расписание "%1" включено</translation>
        </message>
        <message>
            <source>there is no schedule "%1"</source>
            <translation>расписания "%1" нет</translation>
        </message>
        <message>
            <source>cannot remove "%1"</source>
            <translation>не удаётся удалить "%1"</translation>
        </message>
        <message>
            <source>schedule "%1" removed</source>
            <translation>расписание "%1" удалено</translation>
        </message>
    </context>
    <context>
        <name>SemanticClient</name>
        <message>
            <source>Начинаем анализировать текст</source>
            <translation>Начинаем анализировать текст</translation>
        </message>
        <message>
            <source>Ошибка при анализе текста</source>
            <translation>Ошибка при анализе текста</translation>
        </message>
        <message>
            <source>Анализ текста завершен</source>
            <translation>Анализ текста завершен</translation>
        </message>
    </context>
    <context>
        <name>SemanticPos</name>
        <message>
            <source>Существительное</source>
            <translation>Существительное</translation>
        </message>
        <message>
            <source>Прилагательное</source>
            <translation>Прилагательное</translation>
        </message>
        <message>
            <source>Глагол</source>
            <translation>Глагол</translation>
        </message>
        <message>
            <source>Причастие</source>
            <translation>Причастие</translation>
        </message>
        <message>
            <source>Деепричастие</source>
            <translation>Деепричастие</translation>
        </message>
        <message>
            <source>Наречие</source>
            <translation>Наречие</translation>
        </message>
        <message>
            <source>Числительное</source>
            <translation>Числительное</translation>
        </message>
        <message>
            <source>Местоимение</source>
            <translation>Местоимение</translation>
        </message>
        <message>
            <source>Артикль</source>
            <translation>Артикль</translation>
        </message>
        <message>
            <source>Предлог</source>
            <translation>Предлог</translation>
        </message>
        <message>
            <source>Союз</source>
            <translation>Союз</translation>
        </message>
        <message>
            <source>Частица</source>
            <translation>Частица</translation>
        </message>
        <message>
            <source>Междометие</source>
            <translation>Междометие</translation>
        </message>
    </context>
    <context>
        <name>SemanticReply</name>
        <message>
            <source>Общий анализ</source>
            <translation>Общий анализ</translation>
        </message>
        <message>
            <source>Показатель</source>
            <translation>Показатель</translation>
        </message>
        <message>
            <source>Значение</source>
            <translation>Значение</translation>
        </message>
        <message>
            <source>Символов с пробелами</source>
            <translation>Символов с пробелами</translation>
        </message>
        <message>
            <source>все знаки текста, кроме переводов строк</source>
            <translation>все знаки текста, кроме переводов строк</translation>
        </message>
        <message>
            <source>Символов без пробелов</source>
            <translation>Символов без пробелов</translation>
        </message>
        <message>
            <source>все знаки текста, кроме пробелов, табуляций и переводов строк</source>
            <translation>все знаки текста, кроме пробелов, табуляций и переводов строк</translation>
        </message>
        <message>
            <source>Слов</source>
            <translation>Слов</translation>
        </message>
        <message>
            <source>последовательности букв, в которых допускаются цифры, а между буквами — дефисы и апострофы</source>
            <translation>последовательности букв, в которых допускаются цифры, а между буквами — дефисы и апострофы</translation>
        </message>
        <message>
            <source>Уникальных слов</source>
            <translation>Уникальных слов</translation>
        </message>
        <message>
            <source>разные слова; все формы одного слова считаются одним словом</source>
            <translation>разные слова; все формы одного слова считаются одним словом</translation>
        </message>
        <message>
            <source>Значимых слов</source>
            <translation>Значимых слов</translation>
        </message>
        <message>
            <source>слова, не являющиеся стоп-словами</source>
            <translation>слова, не являющиеся стоп-словами</translation>
        </message>
        <message>
            <source>Стоп-слов</source>
            <translation>Стоп-слов</translation>
        </message>
        <message>
            <source>предлоги, союзы, частицы, местоимения, вспомогательные глаголы и другие служебные слова</source>
            <translation>предлоги, союзы, частицы, местоимения, вспомогательные глаголы и другие служебные слова</translation>
        </message>
        <message>
            <source>Вода</source>
            <translation>Вода</translation>
        </message>
        <message>
            <source>доля стоп-слов среди всех слов текста, %</source>
            <translation>доля стоп-слов среди всех слов текста, %</translation>
        </message>
        <message>
            <source>Классическая тошнота</source>
            <translation>Классическая тошнота</translation>
        </message>
        <message>
            <source>квадратный корень из числа употреблений самого частого значимого слова</source>
            <translation>квадратный корень из числа употреблений самого частого значимого слова</translation>
        </message>
        <message>
            <source>Академическая тошнота</source>
            <translation>Академическая тошнота</translation>
        </message>
        <message>
            <source>доля употреблений слов семантического ядра среди всех слов текста, %</source>
            <translation>доля употреблений слов семантического ядра среди всех слов текста, %</translation>
        </message>
        <message>
            <source>Семантическое ядро</source>
            <translation>Семантическое ядро</translation>
        </message>
        <message>
            <source>до %1 самых частых значимых слов, употреблённых не менее %2 раз</source>
            <translation>до %1 самых частых значимых слов, употреблённых не менее %2 раз</translation>
        </message>
        <message>
            <source>Показаны не все строки</source>
            <translation>Показаны не все строки</translation>
        </message>
        <message>
            <source>таблицы показывают не больше %1 строк, словарь — не больше %1 слов; все показатели посчитаны по всему тексту</source>
            <translation>таблицы показывают не больше %1 строк, словарь — не больше %1 слов; все показатели посчитаны по всему тексту</translation>
        </message>
    </context>
    <context>
        <name>SemanticService</name>
        <message>
            <source>cannot read %1: %2</source>
            <translation>не удаётся прочитать %1: %2</translation>
        </message>
        <message>
            <source>The Pellova Kwendari text-semantic service.</source>
            <translation>Сервис семантического анализа текста Pellova Kwendari.</translation>
        </message>
        <message>
            <source>Port to listen on.</source>
            <translation>Порт для приёма запросов.</translation>
        </message>
        <message>
            <source>Address to listen on (default 127.0.0.1; 0.0.0.0 serves every network).</source>
            <translation>Адрес для приёма запросов (по умолчанию 127.0.0.1; 0.0.0.0 обслуживает все сети).</translation>
        </message>
        <message>
            <source>Settings file with section Semantic (default: config.ini beside the program if there is one, else ~/.config/pellova-kwendari/config.ini).</source>
            <translation>Файл настроек с разделом Semantic (по умолчанию config.ini рядом с программой, если он есть, иначе ~/.config/pellova-kwendari/config.ini).</translation>
        </message>
        <message>
            <source>Measure the part-of-speech rules on the gold-tagged CoNLL-U files given as arguments.</source>
            <translation>Измерить точность правил частей речи на размеченных файлах CoNLL-U из аргументов.</translation>
        </message>
        <message>
            <source>CoNLL-U files for --pos-accuracy.</source>
            <translation>Файлы CoNLL-U для --pos-accuracy.</translation>
        </message>
        <message>
            <source>give the port with --port N (1 to 65535)</source>
            <translation>укажите порт: --port N (от 1 до 65535)</translation>
        </message>
        <message>
            <source>Digest pieces: keys CrcPrefix and CrcSuffix of section Semantic in %1</source>
            <translation>Части дайджеста: ключи CrcPrefix и CrcSuffix раздела Semantic в %1</translation>
        </message>
        <message>
            <source>Serving %1</source>
            <translation>Обслуживается %1</translation>
        </message>
        <message>
            <source>cannot listen on %1 port %2</source>
            <translation>не удаётся принимать запросы на %1, порт %2</translation>
        </message>
    </context>
    <context>
        <name>SemanticSettings</name>
        <message>
            <source>%1 of section %2 in %3 holds a character that is not ASCII; the digest pieces must be ASCII (letters A-Z and a-z, digits, punctuation)</source>
            <translation>%1 раздела %2 в %3 содержит символ не из ASCII; части дайджеста должны быть в ASCII (буквы A-Z и a-z, цифры, знаки препинания)</translation>
        </message>
        <message>
            <source>the digest pieces %1 and %2 of section %3 cannot be written: %4</source>
            <translation>части дайджеста %1 и %2 раздела %3 не удаётся записать: %4</translation>
        </message>
    </context>
    <context>
        <name>SerpFeatures</name>
        <message>
            <source>AI overview</source>
            <translation>обзор ИИ</translation>
        </message>
        <message>
            <source>featured snippet</source>
            <translation>расширенный сниппет</translation>
        </message>
        <message>
            <source>quick answer</source>
            <translation>быстрый ответ</translation>
        </message>
        <message>
            <source>ads above</source>
            <translation>реклама сверху</translation>
        </message>
        <message>
            <source>ads below</source>
            <translation>реклама снизу</translation>
        </message>
        <message>
            <source>shopping</source>
            <translation>товары</translation>
        </message>
        <message>
            <source>local pack</source>
            <translation>карта с местами</translation>
        </message>
        <message>
            <source>people also ask</source>
            <translation>похожие вопросы</translation>
        </message>
        <message>
            <source>top stories</source>
            <translation>новости</translation>
        </message>
        <message>
            <source>videos</source>
            <translation>видео</translation>
        </message>
        <message>
            <source>images</source>
            <translation>картинки</translation>
        </message>
        <message>
            <source>knowledge panel</source>
            <translation>карточка объекта</translation>
        </message>
        <message>
            <source>wizards</source>
            <translation>колдунщики</translation>
        </message>
        <message>
            <source>sitelinks</source>
            <translation>быстрые ссылки</translation>
        </message>
        <message>
            <source>related searches</source>
            <translation>похожие запросы</translation>
        </message>
        <message>
            <source>not visible to this source</source>
            <translation>не видны этому источнику</translation>
        </message>
        <message>
            <source>AI</source>
            <translation>ИИ</translation>
        </message>
        <message>
            <source>Snippet</source>
            <translation>Сниппет</translation>
        </message>
        <message>
            <source>Answer</source>
            <translation>Ответ</translation>
        </message>
        <message>
            <source>Ads↑</source>
            <translation>Реклама↑</translation>
        </message>
        <message>
            <source>Ads↓</source>
            <translation>Реклама↓</translation>
        </message>
        <message>
            <source>Shop</source>
            <translation>Товары</translation>
        </message>
        <message>
            <source>Map</source>
            <translation>Карта</translation>
        </message>
        <message>
            <source>PAA</source>
            <translation>Вопросы</translation>
        </message>
        <message>
            <source>News</source>
            <translation>Новости</translation>
        </message>
        <message>
            <source>Video</source>
            <translation>Видео</translation>
        </message>
        <message>
            <source>Images</source>
            <translation>Картинки</translation>
        </message>
        <message>
            <source>Panel</source>
            <translation>Карточка</translation>
        </message>
        <message>
            <source>Wizard</source>
            <translation>Колдунщик</translation>
        </message>
        <message>
            <source>Sitelinks</source>
            <translation>Быстрые ссылки</translation>
        </message>
        <message>
            <source>Related</source>
            <translation>Похожие</translation>
        </message>
        <message>
            <source>not visible</source>
            <translation>не видно</translation>
        </message>
        <message>
            <source>ads</source>
            <translation>реклама</translation>
        </message>
        <message>
            <source>products</source>
            <translation>товары</translation>
        </message>
        <message>
            <source>places</source>
            <translation>места</translation>
        </message>
        <message>
            <source>questions</source>
            <translation>вопросы</translation>
        </message>
        <message>
            <source>news</source>
            <translation>новости</translation>
        </message>
        <message>
            <source>%1 (%2)</source>
            <translation>%1 (%2)</translation>
        </message>
    </context>
    <context>
        <name>SettingsLog</name>
        <message>
            <source>Settings file: </source>
            <translation>Файл настроек: </translation>
        </message>
        <message>
            <source>Settings file %1: %2</source>
            <translation>Файл настроек %1: %2</translation>
        </message>
    </context>
    <context>
        <name>SettleWatch</name>
        <message>
            <source>the page did not load (error %1)</source>
            <translation>страница не загрузилась (ошибка %1)</translation>
        </message>
        <message>
            <source>no answer before the time-out</source>
            <translation>нет ответа до истечения времени ожидания</translation>
        </message>
    </context>
    <context>
        <name>SitesSettings</name>
        <message>
            <source>[Sites] Curve "%1" is not one of weights, ctr-2019, custom</source>
            <translation>[Sites] Curve "%1" — не одно из weights, ctr-2019, custom</translation>
        </message>
        <message>
            <source>[Sites] Weights: "%1" is not a weight (a number, 0 or more)</source>
            <translation>[Sites] Weights: "%1" — не вес (число от 0)</translation>
        </message>
        <message>
            <source>[Sites] Weights is empty, but [Sites] Curve is custom</source>
            <translation>[Sites] Weights пуст, а [Sites] Curve — custom</translation>
        </message>
        <message>
            <source>[Sites] AlertDrop "%1" is not a whole number of 1 or more</source>
            <translation>[Sites] AlertDrop "%1" — не целое число от 1</translation>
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
        <name>StartChecks</name>
        <message>
            <source>API key</source>
            <translation>API-ключ</translation>
        </message>
        <message>
            <source>Folder ID</source>
            <translation>ID каталога</translation>
        </message>
        <message>
            <source>API URL</source>
            <translation>URL API</translation>
        </message>
        <message>
            <source>Login</source>
            <translation>Логин</translation>
        </message>
        <message>
            <source>Password</source>
            <translation>Пароль</translation>
        </message>
        <message>
            <source>The "Requests" list is empty: write one phrase per line, then press Start.</source>
            <translation>Список «Запросы» пуст: напишите по одной фразе в строке и нажмите «Старт».</translation>
        </message>
        <message>
            <source>Yandex</source>
            <translation>Яндекс</translation>
        </message>
        <message>
            <source>%1: the result source "%2" needs "%3". Fill it in Options, "Result source", tab "%4", field "%3".</source>
            <translation>%1: источнику результатов «%2» нужно поле «%3». Заполните его в «Настройки», «Источник результатов», вкладка «%4», поле «%3».</translation>
        </message>
    </context>
    <context>
        <name>StoredRunSettings</name>
        <message>
            <source>Resumed run: [%1] %2 was "%3" when the run was made; today's "%4" is used</source>
            <translation>Продолжение сбора: [%1] %2 при сборе было «%3»; используется сегодняшнее «%4»</translation>
        </message>
    </context>
    <context>
        <name>TAboutForm</name>
        <message>
            <source>О программе</source>
            <translation>О программе</translation>
        </message>
        <message>
            <source>Author: Pellova team</source>
            <translation>Автор: команда Pellova</translation>
        </message>
        <message>
            <source>Web: %1</source>
            <translation>Сайт: %1</translation>
        </message>
        <message>
            <source>E-mail: написать сообщение...</source>
            <translation>E-mail: написать сообщение...</translation>
        </message>
        <message>
            <source>Copyright © Pellova Kwendari.</source>
            <translation>© Pellova Kwendari.</translation>
        </message>
        <message>
            <source>All rights reserved.</source>
            <translation>Все права защищены.</translation>
        </message>
        <message>
            <source>Программа для анализа сайтов из ТОП-10</source>
            <translation>Программа для анализа сайтов из ТОП-10</translation>
        </message>
        <message>
            <source>выдачи Яндекс и Google.</source>
            <translation>выдачи Яндекс и Google.</translation>
        </message>
        <message>
            <source>Version: %1</source>
            <translation>Версия: %1</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>ОК</translation>
        </message>
    </context>
    <context>
        <name>TBlockPageWindow</name>
        <message>
            <source>%1 asks for a check</source>
            <translation>%1 просит пройти проверку</translation>
        </message>
        <message>
            <source>Skip</source>
            <translation>Пропустить</translation>
        </message>
        <message>
            <source>The engine asks for a check. Solve it here; the run goes on when the results appear.</source>
            <translation>Поисковик просит пройти проверку. Пройдите её здесь; сбор продолжится, когда появятся результаты.</translation>
        </message>
    </context>
    <context>
        <name>TBriefPanel</name>
        <message>
            <source>measure</source>
            <translation>показатель</translation>
        </message>
        <message>
            <source>my page</source>
            <translation>моя страница</translation>
        </message>
        <message>
            <source>min</source>
            <translation>мин.</translation>
        </message>
        <message>
            <source>Q1</source>
            <translation>Q1</translation>
        </message>
        <message>
            <source>median</source>
            <translation>медиана</translation>
        </message>
        <message>
            <source>Q3</source>
            <translation>Q3</translation>
        </message>
        <message>
            <source>max</source>
            <translation>макс.</translation>
        </message>
        <message>
            <source>mean</source>
            <translation>среднее</translation>
        </message>
        <message>
            <source>verdict</source>
            <translation>вывод</translation>
        </message>
        <message>
            <source>, score %1</source>
            <translation>, оценка %1</translation>
        </message>
        <message>
            <source>%1: %2 pages%3</source>
            <translation>%1: %2 стр.%3</translation>
        </message>
        <message>
            <source>%1 (%2 pages%3)</source>
            <translation>%1 (%2 стр.%3)</translation>
        </message>
        <message>
            <source>My page (URL or file)</source>
            <translation>Моя страница (URL или файл)</translation>
        </message>
        <message>
            <source>Brief: open a phrase's tab</source>
            <translation>Бриф: откройте вкладку фразы</translation>
        </message>
        <message>
            <source>Brief: no pages yet</source>
            <translation>Бриф: страниц пока нет</translation>
        </message>
        <message>
            <source>Brief on %1</source>
            <translation>Бриф по %1</translation>
        </message>
        <message>
            <source>My page</source>
            <translation>Моя страница</translation>
        </message>
        <message>
            <source>measuring…</source>
            <translation>измеряется…</translation>
        </message>
        <message>
            <source>Above the first result: %1</source>
            <translation>Над первым результатом: %1</translation>
        </message>
        <message>
            <source>nothing</source>
            <translation>ничего</translation>
        </message>
        <message>
            <source>H%1 headings</source>
            <translation>Заголовки H%1</translation>
        </message>
        <message>
            <source>No data: my page has no snippet, so its title and description are never judged.</source>
            <translation>Нет данных: у моей страницы нет сниппета, поэтому её заголовок и описание не оцениваются.</translation>
        </message>
        <message>
            <source>No data: the brief stands on %1 pages here, fewer than %2; only their number is given.</source>
            <translation>Нет данных: бриф здесь опирается на %1 страниц, меньше %2; указано только их число.</translation>
        </message>
        <message>
            <source>No data: no page of my own measured for this phrase ("My page (URL or file)").</source>
            <translation>Нет данных: для этой фразы не измерена своя страница («Моя страница (URL или файл)»).</translation>
        </message>
    </context>
    <context>
        <name>TClusterSettingsBox</name>
        <message>
            <source>Clusters</source>
            <translation>Кластеры</translation>
        </message>
        <message>
            <source>Depth :</source>
            <translation>Глубина :</translation>
        </message>
        <message>
            <source>Strength :</source>
            <translation>Сила связи :</translation>
        </message>
        <message>
            <source>Engine :</source>
            <translation>Поисковик :</translation>
        </message>
        <message>
            <source>Mode :</source>
            <translation>Режим :</translation>
        </message>
        <message>
            <source>Exclude :</source>
            <translation>Исключить :</translation>
        </message>
    </context>
    <context>
        <name>TClustersForm</name>
        <message numerus="yes">
            <source>%n phrase</source>
            <translation>
                <numerusform>%n фраза</numerusform>
                <numerusform>%n фразы</numerusform>
                <numerusform>%n фраз</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n phrases</source>
            <translation>
                <numerusform>%n фраза</numerusform>
                <numerusform>%n фразы</numerusform>
                <numerusform>%n фраз</numerusform>
            </translation>
        </message>
        <message>
            <source>Clusters</source>
            <translation>Кластеры</translation>
        </message>
        <message>
            <source>Cluster / phrase</source>
            <translation>Кластер / фраза</translation>
        </message>
        <message>
            <source>Shared URLs</source>
            <translation>Общие URL</translation>
        </message>
        <message>
            <source>URLs common to the whole cluster</source>
            <translation>URL, общие для всего кластера</translation>
        </message>
        <message>
            <source>Brief for this cluster</source>
            <translation>Бриф для этого кластера</translation>
        </message>
        <message>
            <source>%1 phrases in %2 clusters (%3, %4, Strength %5 of Depth %6)</source>
            <translation>Фраз: %1, кластеров: %2 (%3, %4, сила связи %5 при глубине %6)</translation>
        </message>
        <message>
            <source>Brief for cluster %1: %2</source>
            <translation>Бриф для кластера %1: %2</translation>
        </message>
        <message>
            <source>Cluster %1 (%2): no pages</source>
            <translation>Кластер %1 (%2): страниц нет</translation>
        </message>
        <message>
            <source>Cluster %1 (%2, head "%3") on %4</source>
            <translation>Кластер %1 (%2, главная фраза «%3») по %4</translation>
        </message>
        <message>
            <source>Kind of query</source>
            <translation>Вид запроса</translation>
        </message>
        <message>
            <source>%1 — informational and commercial phrases: likely two pages</source>
            <translation>%1 — информационные и коммерческие фразы: вероятно, нужны две страницы</translation>
        </message>
        <message>
            <source>The phrases of this cluster disagree: one top informs, another sells. One page will hardly serve both.</source>
            <translation>Фразы этого кластера расходятся: одна выдача информирует, другая продаёт. Одна страница вряд ли подойдёт обеим.</translation>
        </message>
    </context>
    <context>
        <name>TCompareForm</name>
        <message>
            <source>★ new</source>
            <translation>★ новый</translation>
        </message>
        <message>
            <source>✖ lost</source>
            <translation>✖ выпал</translation>
        </message>
        <message>
            <source>= same</source>
            <translation>= на месте</translation>
        </message>
        <message>
            <source>%1: run %2 of %3</source>
            <translation>%1: сбор %2 от %3</translation>
        </message>
        <message>
            <source>Compare</source>
            <translation>Сравнить</translation>
        </message>
        <message>
            <source>All phrases</source>
            <translation>Все фразы</translation>
        </message>
        <message>
            <source>Phrase</source>
            <translation>Фраза</translation>
        </message>
        <message>
            <source>Engine</source>
            <translation>Поисковик</translation>
        </message>
        <message>
            <source>URL</source>
            <translation>URL</translation>
        </message>
        <message>
            <source>A</source>
            <translation>А</translation>
        </message>
        <message>
            <source>B</source>
            <translation>Б</translation>
        </message>
        <message>
            <source>Change</source>
            <translation>Изменение</translation>
        </message>
        <message>
            <source>Title words</source>
            <translation>Слов в заголовке</translation>
        </message>
        <message>
            <source>Text words</source>
            <translation>Слов в тексте</translation>
        </message>
        <message>
            <source>Response</source>
            <translation>Код ответа</translation>
        </message>
        <message>
            <source>Export</source>
            <translation>Экспорт</translation>
        </message>
        <message>
            <source>CSV Files (*.csv)</source>
            <translation>Файлы CSV (*.csv)</translation>
        </message>
        <message>
            <source>Block of the results page</source>
            <translation>Блок страницы выдачи</translation>
        </message>
        <message>
            <source>%1 (%2)</source>
            <translation>%1 (%2)</translation>
        </message>
        <message>
            <source>★ came in B</source>
            <translation>★ появился в B</translation>
        </message>
        <message>
            <source>✖ went in B</source>
            <translation>✖ пропал в B</translation>
        </message>
        <message>
            <source>not collected</source>
            <translation>не собрано</translation>
        </message>
        <message>
            <source>failed</source>
            <translation>ошибка</translation>
        </message>
    </context>
    <context>
        <name>TFeaturesStrip</name>
        <message>
            <source>result %1</source>
            <translation>результат %1</translation>
        </message>
        <message>
            <source>beside the results</source>
            <translation>сбоку от результатов</translation>
        </message>
        <message>
            <source>above the first result</source>
            <translation>над первым результатом</translation>
        </message>
        <message>
            <source>before result %1</source>
            <translation>перед результатом %1</translation>
        </message>
        <message>
            <source>%1: the blocks beside the results are not visible with this source</source>
            <translation>%1: блоки помимо результатов этому источнику не видны</translation>
        </message>
        <message>
            <source>%1 %2</source>
            <translation>%1 %2</translation>
        </message>
        <message>
            <source>my page is cited</source>
            <translation>моя страница цитируется</translation>
        </message>
        <message>
            <source>%1: no blocks beside the results</source>
            <translation>%1: блоков помимо результатов нет</translation>
        </message>
        <message>
            <source>%1: %2</source>
            <translation>%1: %2</translation>
        </message>
        <message>
            <source>%1, %2</source>
            <translation>%1, %2</translation>
        </message>
        <message numerus="yes">
            <source>and %n more</source>
            <translation>
                <numerusform>и ещё %n</numerusform>
                <numerusform>и ещё %n</numerusform>
                <numerusform>и ещё %n</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>TGroupByBox</name>
        <message>
            <source>Drag the "Content" column header here to group by page text</source>
            <translation>Перетащите сюда заголовок столбца «Текст», чтобы сгруппировать по тексту страниц</translation>
        </message>
        <message>
            <source>Stop grouping by page text</source>
            <translation>Отменить группировку по тексту страниц</translation>
        </message>
    </context>
    <context>
        <name>THistoryActions</name>
        <message>
            <source>The history is switched off ([History] Enabled=0).</source>
            <translation>История отключена ([History] Enabled=0).</translation>
        </message>
        <message>
            <source>No history is kept, so no run can be resumed.</source>
            <translation>История не ведётся, поэтому продолжить сбор нельзя.</translation>
        </message>
        <message>
            <source>A stored run can be opened once the current run has finished.</source>
            <translation>Сохранённый сбор можно открыть, когда закончится текущий.</translation>
        </message>
        <message>
            <source>My page was not kept with run %1: %2</source>
            <translation>Моя страница не сохранена со сбором %1: %2</translation>
        </message>
    </context>
    <context>
        <name>THistoryForm</name>
        <message>
            <source>none</source>
            <translation>нет</translation>
        </message>
        <message>
            <source>History</source>
            <translation>История</translation>
        </message>
        <message>
            <source>Run</source>
            <translation>Сбор</translation>
        </message>
        <message>
            <source>Started</source>
            <translation>Начат</translation>
        </message>
        <message>
            <source>Phrases</source>
            <translation>Фразы</translation>
        </message>
        <message>
            <source>Results per engine</source>
            <translation>Результатов по поисковикам</translation>
        </message>
        <message>
            <source>State</source>
            <translation>Состояние</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Открыть</translation>
        </message>
        <message>
            <source>Resume</source>
            <translation>Продолжить</translation>
        </message>
        <message>
            <source>Finish a stopped or incomplete run: ask what it lacks and append to it</source>
            <translation>Завершить остановленный или незавершённый сбор: запросить недостающее и дописать в него</translation>
        </message>
        <message>
            <source>Compare</source>
            <translation>Сравнить</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Удалить</translation>
        </message>
        <message numerus="yes">
            <source>Delete %n stored run(s) from the history?</source>
            <translation>
                <numerusform>Удалить из истории %n сохранённый сбор?</numerusform>
                <numerusform>Удалить из истории %n сохранённых сбора?</numerusform>
                <numerusform>Удалить из истории %n сохранённых сборов?</numerusform>
            </translation>
        </message>
        <message>
            <source>%1, every page failed</source>
            <translation>%1, все страницы с ошибкой</translation>
        </message>
        <message>
            <source>Errors</source>
            <translation>Ошибки</translation>
        </message>
        <message>
            <source>Positions</source>
            <translation>Позиции</translation>
        </message>
        <message>
            <source>Where my sites and competitors stand across the stored runs</source>
            <translation>Где стоят мои сайты и конкуренты в сохранённых запусках</translation>
        </message>
    </context>
    <context>
        <name>THistoryStore</name>
        <message>
            <source>run %1 is running in another program</source>
            <translation>сбор %1 идёт в другой программе</translation>
        </message>
        <message>
            <source>the history database "%1" has schema version %2, newer than this program's %3</source>
            <translation>база истории «%1» имеет версию схемы %2, новее версии этой программы (%3)</translation>
        </message>
        <message>
            <source>not a valid PostgreSQL URI</source>
            <translation>неверный URI PostgreSQL</translation>
        </message>
        <message>
            <source>the URI option "%1" is not supported</source>
            <translation>параметр URI «%1» не поддерживается</translation>
        </message>
        <message>
            <source>cannot open the history database "%1"</source>
            <translation>не удаётся открыть базу истории «%1»</translation>
        </message>
        <message>
            <source>cannot read the history database "%1"</source>
            <translation>не удаётся прочитать базу истории «%1»</translation>
        </message>
        <message>
            <source>cannot write the history database "%1"</source>
            <translation>не удаётся записать в базу истории «%1»</translation>
        </message>
        <message>
            <source>cannot use the history database "%1"</source>
            <translation>не удаётся работать с базой истории «%1»</translation>
        </message>
        <message>
            <source>the history database "%1" holds no run %2</source>
            <translation>в базе истории «%1» нет сбора %2</translation>
        </message>
        <message>
            <source>the SQLite driver of Qt (libqt6sql6-sqlite) is not installed</source>
            <translation>драйвер SQLite для Qt (libqt6sql6-sqlite) не установлен</translation>
        </message>
        <message>
            <source>the PostgreSQL driver of Qt (libqt6sql6-psql) is not installed</source>
            <translation>драйвер PostgreSQL для Qt (libqt6sql6-psql) не установлен</translation>
        </message>
        <message>
            <source>the connection gives no SQLite handle</source>
            <translation>соединение не даёт дескриптора SQLite</translation>
        </message>
    </context>
    <context>
        <name>TLogModel</name>
        <message>
            <source>Info</source>
            <translation>Инфо</translation>
        </message>
        <message>
            <source>Error</source>
            <translation>Ошибка</translation>
        </message>
        <message>
            <source>Time</source>
            <translation>Время</translation>
        </message>
        <message>
            <source>Type</source>
            <translation>Тип</translation>
        </message>
        <message>
            <source>Message</source>
            <translation>Сообщение</translation>
        </message>
        <message>
            <source>Exception</source>
            <translation>Исключение</translation>
        </message>
    </context>
    <context>
        <name>TMainForm</name>
        <message>
            <source>Requests</source>
            <translation>Запросы</translation>
        </message>
        <message>
            <source>These engines have no options.</source>
            <translation>У этих поисковиков нет настроек.</translation>
        </message>
        <message>
            <source>A run is going on. Stop it and quit?</source>
            <translation>Идёт сбор. Остановить его и выйти?</translation>
        </message>
        <message>
            <source>One search phrase per line, for example:
buy an elephant
rent a bike

Then press Start.</source>
            <translation>Одна поисковая фраза в строке, например:
купить слона
аренда велосипеда

Затем нажмите «Старт».</translation>
        </message>
        <message>
            <source>The engines' own result pages are read: live engines often block automated requests. A search API can be chosen in Options, "Result source".</source>
            <translation>Читаются собственные страницы выдачи поисковиков: живые поисковики часто блокируют автоматические запросы. Поисковый API можно выбрать в настройках, «Источник результатов».</translation>
        </message>
        <message>
            <source>the window is closing</source>
            <translation>окно закрывается</translation>
        </message>
        <message>
            <source>the run's estimated price was not confirmed</source>
            <translation>оценочная стоимость сбора не подтверждена</translation>
        </message>
        <message>
            <source>the run could not be started</source>
            <translation>сбор не удалось начать</translation>
        </message>
        <message>
            <source>Start did nothing: %1</source>
            <translation>«Старт» ничего не сделал: %1</translation>
        </message>
    </context>
    <context>
        <name>TMoreSettings</name>
        <message>
            <source>Pages</source>
            <translation>Страницы</translation>
        </message>
        <message>
            <source> s</source>
            <translation> с</translation>
        </message>
        <message>
            <source>[General] PageTimeout: the most a page may take in all, redirects included</source>
            <translation>Настройка PageTimeout: сколько всего может длиться загрузка страницы, с перенаправлениями</translation>
        </message>
        <message>
            <source>[General] ReadTimeout: how long a page may send nothing before it fails (at most the page time-out)</source>
            <translation>Настройка ReadTimeout: сколько страница может молчать, прежде чем считаться неудачной (не больше тайм-аута страницы)</translation>
        </message>
        <message>
            <source>Page time-out :</source>
            <translation>Тайм-аут страницы :</translation>
        </message>
        <message>
            <source>Read time-out :</source>
            <translation>Тайм-аут чтения :</translation>
        </message>
        <message>
            <source>Cache and files</source>
            <translation>Кэш и файлы</translation>
        </message>
        <message>
            <source> h</source>
            <translation> ч</translation>
        </message>
        <message>
            <source>[Cache] Hours: search API answers younger than this are reused; 0 reuses none</source>
            <translation>Настройка Hours: ответы поискового API моложе этого срока используются повторно; 0 — никакие</translation>
        </message>
        <message>
            <source>[Export] CsvEncoding of every CSV file the program writes</source>
            <translation>Настройка CsvEncoding: кодировка каждого CSV-файла, который пишет программа</translation>
        </message>
        <message>
            <source>Reuse answers for :</source>
            <translation>Хранить ответы :</translation>
        </message>
        <message>
            <source>CSV encoding :</source>
            <translation>Кодировка CSV :</translation>
        </message>
        <message>
            <source>Brief and terms</source>
            <translation>Бриф и термины</translation>
        </message>
        <message>
            <source>[Brief] Depth: the brief and the terms stand on positions 1 to this</source>
            <translation>Настройка Depth: бриф и термины опираются на позиции с 1 по эту</translation>
        </message>
        <message>
            <source>[Brief] ExcludeDomains: hosts (and their subdomains) left out of the brief</source>
            <translation>Настройка ExcludeDomains: хосты (и их поддомены), исключённые из брифа</translation>
        </message>
        <message>
            <source>[Terms] MinShare: a term is listed when at least this share of the pages uses it</source>
            <translation>Настройка MinShare: термин попадает в список, когда его использует не меньше этой доли страниц</translation>
        </message>
        <message>
            <source>[Terms] MaxTerms: the most terms, and the most pairs, per phrase and engine</source>
            <translation>Настройка MaxTerms: наибольшее число терминов и пар на фразу и поисковик</translation>
        </message>
        <message>
            <source>Depth :</source>
            <translation>Глубина :</translation>
        </message>
        <message>
            <source>Leave out :</source>
            <translation>Исключить :</translation>
        </message>
        <message>
            <source>Terms' least share :</source>
            <translation>Наименьшая доля термина :</translation>
        </message>
        <message>
            <source>Most terms :</source>
            <translation>Наибольшее число терминов :</translation>
        </message>
        <message>
            <source>Look</source>
            <translation>Вид</translation>
        </message>
        <message>
            <source>as the desktop</source>
            <translation>как на рабочем столе</translation>
        </message>
        <message>
            <source>light</source>
            <translation>светлые</translation>
        </message>
        <message>
            <source>dark</source>
            <translation>тёмные</translation>
        </message>
        <message>
            <source>[General] ColorScheme: the desktop's colour scheme, or always light or dark</source>
            <translation>Настройка ColorScheme: цвета рабочего стола или всегда светлые либо тёмные</translation>
        </message>
        <message>
            <source>Colours :</source>
            <translation>Цвета :</translation>
        </message>
    </context>
    <context>
        <name>TOptionsForm</name>
        <message>
            <source>Options</source>
            <translation>Настройки</translation>
        </message>
        <message>
            <source>General</source>
            <translation>Общие</translation>
        </message>
        <message>
            <source>Number of results :</source>
            <translation>Число результатов :</translation>
        </message>
        <message>
            <source>Google</source>
            <translation>Google</translation>
        </message>
        <message>
            <source>Domain :</source>
            <translation>Домен :</translation>
        </message>
        <message>
            <source>Yandex</source>
            <translation>Яндекс</translation>
        </message>
        <message>
            <source>Region :</source>
            <translation>Регион :</translation>
        </message>
        <message>
            <source>Result source</source>
            <translation>Источник результатов</translation>
        </message>
        <message>
            <source>System language</source>
            <translation>Язык системы</translation>
        </message>
        <message>
            <source>Russian</source>
            <translation>Русский</translation>
        </message>
        <message>
            <source>English</source>
            <translation>Английский</translation>
        </message>
        <message>
            <source>Language :</source>
            <translation>Язык :</translation>
        </message>
        <message>
            <source>applies at the next start</source>
            <translation>действует со следующего запуска</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Сохранить</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Закрыть</translation>
        </message>
        <message>
            <source>Thread Count : %1</source>
            <translation>Число потоков : %1</translation>
        </message>
        <message>
            <source> s</source>
            <translation> с</translation>
        </message>
        <message>
            <source>[General] FreqRequests: the pause between two phrases, in seconds</source>
            <translation>Настройка FreqRequests: пауза между двумя фразами, в секундах</translation>
        </message>
        <message>
            <source>Pause between phrases :</source>
            <translation>Пауза между фразами :</translation>
        </message>
        <message>
            <source>Save the changes?</source>
            <translation>Сохранить изменения?</translation>
        </message>
    </context>
    <context>
        <name>TPositionsForm</name>
        <message>
            <source>Positions</source>
            <translation>Позиции</translation>
        </message>
        <message>
            <source>Reading the history…</source>
            <translation>Чтение истории…</translation>
        </message>
        <message>
            <source>Engine</source>
            <translation>Система</translation>
        </message>
        <message>
            <source>Domain</source>
            <translation>Домен</translation>
        </message>
        <message>
            <source>Visibility</source>
            <translation>Видимость</translation>
        </message>
        <message>
            <source>Top 3</source>
            <translation>Топ-3</translation>
        </message>
        <message>
            <source>Top 10</source>
            <translation>Топ-10</translation>
        </message>
        <message>
            <source>Mean position</source>
            <translation>Средняя позиция</translation>
        </message>
        <message>
            <source>Run:</source>
            <translation>Запуск:</translation>
        </message>
        <message>
            <source>The domains of the top</source>
            <translation>Домены топа</translation>
        </message>
        <message>
            <source>Changes worth a look</source>
            <translation>Изменения, на которые стоит взглянуть</translation>
        </message>
        <message>
            <source>Name your sites and competitors in the Options ([Sites] Mine, Competitors) to follow their positions</source>
            <translation>Укажите свои сайты и конкурентов в настройках ([Sites] Mine, Competitors), чтобы следить за их позициями</translation>
        </message>
        <message numerus="yes">
            <source>%n stored runs</source>
            <translation>
                <numerusform>%n сохранённый запуск</numerusform>
                <numerusform>%n сохранённых запуска</numerusform>
                <numerusform>%n сохранённых запусков</numerusform>
            </translation>
        </message>
        <message>
            <source>Run %1, %2</source>
            <translation>Запуск %1, %2</translation>
        </message>
        <message>
            <source>Run %1
%2</source>
            <translation>Запуск %1
%2</translation>
        </message>
        <message>
            <source>change: %1</source>
            <translation>изменение: %1</translation>
        </message>
        <message>
            <source>the ranking URL changed</source>
            <translation>ранжируемый URL сменился</translation>
        </message>
        <message>
            <source>two pages of the site in the top 10</source>
            <translation>две страницы сайта в топ-10</translation>
        </message>
        <message>
            <source>another page than mine ranks</source>
            <translation>ранжируется не моя страница</translation>
        </message>
        <message>
            <source>best %1, worst %2</source>
            <translation>лучшая %1, худшая %2</translation>
        </message>
        <message>
            <source>Run</source>
            <translation>Запуск</translation>
        </message>
        <message>
            <source>Position</source>
            <translation>Позиция</translation>
        </message>
        <message>
            <source>%1 (mine)</source>
            <translation>%1 (мой)</translation>
        </message>
        <message>
            <source>No changes worth a look against the runs before</source>
            <translation>Нет изменений, на которые стоит взглянуть, относительно прежних запусков</translation>
        </message>
    </context>
    <context>
        <name>TQueriesForm</name>
        <message>
            <source>Queries</source>
            <translation>Запросы</translation>
        </message>
        <message>
            <source>Every intent</source>
            <translation>Любой интент</translation>
        </message>
        <message>
            <source>No intent (too few pages)</source>
            <translation>Без интента (мало страниц)</translation>
        </message>
        <message>
            <source>Phrase</source>
            <translation>Фраза</translation>
        </message>
        <message>
            <source>Engine</source>
            <translation>Поисковик</translation>
        </message>
        <message>
            <source>Pages</source>
            <translation>Страниц</translation>
        </message>
        <message>
            <source>Commercial pages</source>
            <translation>Коммерческих страниц</translation>
        </message>
        <message>
            <source>Commercial share, %</source>
            <translation>Доля коммерческих, %</translation>
        </message>
        <message>
            <source>Commerciality</source>
            <translation>Коммерциализация</translation>
        </message>
        <message>
            <source>Ads</source>
            <translation>Реклама</translation>
        </message>
        <message>
            <source>Intent</source>
            <translation>Интент</translation>
        </message>
        <message>
            <source>Overlap of regions</source>
            <translation>Совпадение регионов</translation>
        </message>
        <message>
            <source>Region dependence</source>
            <translation>Геозависимость</translation>
        </message>
        <message>
            <source>Intent:</source>
            <translation>Интент:</translation>
        </message>
        <message>
            <source>%1 of %2 rows</source>
            <translation>%1 из %2 строк</translation>
        </message>
    </context>
    <context>
        <name>TResultsModel</name>
        <message>
            <source>Average Values Google</source>
            <translation>Средние значения Google</translation>
        </message>
        <message>
            <source>Average Values Яндекс</source>
            <translation>Средние значения Яндекс</translation>
        </message>
        <message>
            <source>Average Values All SE</source>
            <translation>Средние значения по всем ПС</translation>
        </message>
        <message>
            <source>Content</source>
            <translation>Текст</translation>
        </message>
        <message>
            <source>(no text)</source>
            <translation>(нет текста)</translation>
        </message>
        <message>
            <source>Cited by the AI overview or the featured snippet of this results page</source>
            <translation>Цитируется обзором ИИ или расширенным сниппетом этой страницы выдачи</translation>
        </message>
        <message>
            <source>Failed: %1</source>
            <translation>Ошибка: %1</translation>
        </message>
        <message>
            <source>Failed: HTTP status %1</source>
            <translation>Ошибка: HTTP-код %1</translation>
        </message>
        <message>
            <source>Failed: no answer</source>
            <translation>Ошибка: нет ответа</translation>
        </message>
    </context>
    <context>
        <name>TResultsPanel</name>
        <message>
            <source>Content analyze</source>
            <translation>Анализ контента</translation>
        </message>
        <message>
            <source>Leave out of the brief</source>
            <translation>Исключить из брифа</translation>
        </message>
        <message>
            <source>All</source>
            <translation>Все</translation>
        </message>
        <message>
            <source>Chart</source>
            <translation>График</translation>
        </message>
        <message>
            <source>Features: not visible with this source</source>
            <translation>Блоки выдачи: этому источнику не видны</translation>
        </message>
        <message>
            <source>%1 %2</source>
            <translation>%1 %2</translation>
        </message>
        <message numerus="yes">
            <source>Features: none on %n page(s)</source>
            <translation>
                <numerusform>Блоки выдачи: нет ни на одной из %n страницы</numerusform>
                <numerusform>Блоки выдачи: нет ни на одной из %n страниц</numerusform>
                <numerusform>Блоки выдачи: нет ни на одной из %n страниц</numerusform>
            </translation>
        </message>
        <message>
            <source>Features, pages with each of %1: %2</source>
            <translation>Блоки выдачи, страниц с каждым из %1: %2</translation>
        </message>
    </context>
    <context>
        <name>TRunController</name>
        <message>
            <source>HTTP status %1</source>
            <translation>HTTP-код %1</translation>
        </message>
        <message>
            <source>no answer</source>
            <translation>нет ответа</translation>
        </message>
        <message>
            <source>My page "%1" for "%2" failed</source>
            <translation>Моя страница «%1» для «%2» не получена</translation>
        </message>
        <message>
            <source>only http, https and local files are read</source>
            <translation>читаются только http, https и локальные файлы</translation>
        </message>
        <message>
            <source>[Brief] in the settings: </source>
            <translation>[Brief] в настройках: </translation>
        </message>
        <message>
            <source>the program is closing</source>
            <translation>программа закрывается</translation>
        </message>
        <message>
            <source>a run is going on; stop it first</source>
            <translation>идёт сбор; сначала остановите его</translation>
        </message>
        <message>
            <source>the stopped run is still ending; start again in a moment</source>
            <translation>остановленный сбор ещё завершается; начните снова через мгновение</translation>
        </message>
    </context>
    <context>
        <name>TRunSummaryLabel</name>
        <message numerus="yes">
            <source>%n page</source>
            <translation>
                <numerusform>%n страница</numerusform>
                <numerusform>%n страницы</numerusform>
                <numerusform>%n страниц</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n pages</source>
            <translation>
                <numerusform>%n страница</numerusform>
                <numerusform>%n страницы</numerusform>
                <numerusform>%n страниц</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n error</source>
            <translation>
                <numerusform>%n ошибка</numerusform>
                <numerusform>%n ошибки</numerusform>
                <numerusform>%n ошибок</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n errors</source>
            <translation>
                <numerusform>%n ошибка</numerusform>
                <numerusform>%n ошибки</numerusform>
                <numerusform>%n ошибок</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%1 of %n phrase</source>
            <translation>
                <numerusform>%1 из %n фразы</numerusform>
                <numerusform>%1 из %n фраз</numerusform>
                <numerusform>%1 из %n фраз</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%1 of %n phrases</source>
            <translation>
                <numerusform>%1 из %n фразы</numerusform>
                <numerusform>%1 из %n фраз</numerusform>
                <numerusform>%1 из %n фраз</numerusform>
            </translation>
        </message>
        <message>
            <source> — stopped</source>
            <translation> — остановлен</translation>
        </message>
        <message>
            <source> — failed</source>
            <translation> — неудачен</translation>
        </message>
        <message>
            <source> — failed: %1</source>
            <translation> — неудачен: %1</translation>
        </message>
        <message>
            <source>(&lt;a href="all"&gt;show all&lt;/a&gt;)</source>
            <translation>(&lt;a href="all"&gt;показать все&lt;/a&gt;)</translation>
        </message>
        <message>
            <source>%1 / %2 pages, %3 / %4 phrases</source>
            <translation>страницы %1 / %2, фразы %3 / %4</translation>
        </message>
        <message>
            <source>Stopped</source>
            <translation>Остановлен</translation>
        </message>
        <message>
            <source>Failed</source>
            <translation>Неудачен</translation>
        </message>
        <message>
            <source>Finished</source>
            <translation>Завершён</translation>
        </message>
        <message>
            <source>%1, %2 answers awaited</source>
            <translation>%1, ожидается ответов: %2</translation>
        </message>
    </context>
    <context>
        <name>TScheduleForm</name>
        <message>
            <source>Results only</source>
            <translation>Только результаты</translation>
        </message>
        <message>
            <source>Keep the results with their snippets for tracking positions, without fetching or measuring pages</source>
            <translation>Сохранять результаты со сниппетами для отслеживания позиций, не загружая и не измеряя страницы</translation>
        </message>
        <message>
            <source>Schedule this list…</source>
            <translation>Расписание для этого списка…</translation>
        </message>
        <message>
            <source>Schedule this list</source>
            <translation>Расписание для этого списка</translation>
        </message>
        <message>
            <source>Letters A-Z and a-z, digits, "_" and "-"</source>
            <translation>Буквы A-Z и a-z, цифры, "_" и "-"</translation>
        </message>
        <message>
            <source>Every day</source>
            <translation>Каждый день</translation>
        </message>
        <message>
            <source>Every week (Monday)</source>
            <translation>Каждую неделю (понедельник)</translation>
        </message>
        <message>
            <source>Mondays</source>
            <translation>По понедельникам</translation>
        </message>
        <message>
            <source>Tuesdays</source>
            <translation>По вторникам</translation>
        </message>
        <message>
            <source>Wednesdays</source>
            <translation>По средам</translation>
        </message>
        <message>
            <source>Thursdays</source>
            <translation>По четвергам</translation>
        </message>
        <message>
            <source>Fridays</source>
            <translation>По пятницам</translation>
        </message>
        <message>
            <source>Saturdays</source>
            <translation>По субботам</translation>
        </message>
        <message>
            <source>Sundays</source>
            <translation>По воскресеньям</translation>
        </message>
        <message>
            <source>Results only: do not fetch the result pages</source>
            <translation>Только результаты: не загружать страницы</translation>
        </message>
        <message>
            <source>Schedule</source>
            <translation>Запланировать</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>Имя:</translation>
        </message>
        <message>
            <source>When:</source>
            <translation>Когда:</translation>
        </message>
        <message>
            <source>At:</source>
            <translation>Во сколько:</translation>
        </message>
        <message>
            <source>cannot write "%1": %2</source>
            <translation>не удаётся записать "%1": %2</translation>
        </message>
    </context>
    <context>
        <name>TSemanticForm</name>
        <message>
            <source>Content analyze</source>
            <translation>Анализ контента</translation>
        </message>
        <message>
            <source>Result</source>
            <translation>Результат</translation>
        </message>
        <message>
            <source>Content</source>
            <translation>Текст</translation>
        </message>
        <message>
            <source>Слово</source>
            <translation>Слово</translation>
        </message>
        <message>
            <source>Кол-во</source>
            <translation>Кол-во</translation>
        </message>
        <message>
            <source>Рел-ть</source>
            <translation>Рел-ть</translation>
        </message>
        <message>
            <source>% в ядре</source>
            <translation>% в ядре</translation>
        </message>
        <message>
            <source>% в тексте</source>
            <translation>% в тексте</translation>
        </message>
        <message>
            <source>Количество употреблений слова в тексте</source>
            <translation>Количество употреблений слова в тексте</translation>
        </message>
        <message>
            <source>Релевантность слова, т.е. то, насколько это слово отражает содержание текста</source>
            <translation>Релевантность слова, т.е. то, насколько это слово отражает содержание текста</translation>
        </message>
        <message>
            <source>Показывает каков процент составляет это слово среди всех ЗНАЧИМЫХ слов</source>
            <translation>Показывает каков процент составляет это слово среди всех ЗНАЧИМЫХ слов</translation>
        </message>
        <message>
            <source>Показывает каков процент составляет это слово среди ВСЕХ слов, включая и незначащие</source>
            <translation>Показывает каков процент составляет это слово среди ВСЕХ слов, включая и незначащие</translation>
        </message>
        <message>
            <source>Без стоп-слов</source>
            <translation>Без стоп-слов</translation>
        </message>
        <message>
            <source>Со стоп-словами</source>
            <translation>Со стоп-словами</translation>
        </message>
        <message>
            <source>Части речи</source>
            <translation>Части речи</translation>
        </message>
        <message>
            <source>Часть речи</source>
            <translation>Часть речи</translation>
        </message>
        <message>
            <source>Словарь</source>
            <translation>Словарь</translation>
        </message>
        <message>
            <source>Список слов в тексте, за исключением стоп-слов</source>
            <translation>Список слов в тексте, за исключением стоп-слов</translation>
        </message>
        <message>
            <source>Ошибка формата данных: строка результата анализа не совпадает с заголовком своей таблицы и не загружена.</source>
            <translation>Ошибка формата данных: строка результата анализа не совпадает с заголовком своей таблицы и не загружена.</translation>
        </message>
        <message>
            <source>Количество: %1</source>
            <translation>Количество: %1</translation>
        </message>
    </context>
    <context>
        <name>TSemanticGridView</name>
        <message>
            <source>&lt;Нет данных&gt;</source>
            <translation>&lt;Нет данных&gt;</translation>
        </message>
    </context>
    <context>
        <name>TSitesSettingsBox</name>
        <message>
            <source>My sites</source>
            <translation>Мои сайты</translation>
        </message>
        <message>
            <source>My domains, comma-separated; each gathers its subdomains</source>
            <translation>Мои домены через запятую; каждый включает свои поддомены</translation>
        </message>
        <message>
            <source>The competitors' domains, comma-separated</source>
            <translation>Домены конкурентов через запятую</translation>
        </message>
        <message>
            <source>Weights by position</source>
            <translation>Веса по позициям</translation>
        </message>
        <message>
            <source>Click-through study, 2019</source>
            <translation>Исследование кликабельности, 2019</translation>
        </message>
        <message>
            <source>My own weights</source>
            <translation>Свои веса</translation>
        </message>
        <message>
            <source>Weights of positions 1, 2, ..., comma-separated; 0 beyond the list</source>
            <translation>Веса позиций 1, 2, ... через запятую; дальше списка — 0</translation>
        </message>
        <message>
            <source>Results only: do not fetch the result pages</source>
            <translation>Только результаты: не загружать страницы</translation>
        </message>
        <message>
            <source>Keep the results with their snippets for tracking positions, without fetching or measuring pages</source>
            <translation>Сохранять результаты со сниппетами для отслеживания позиций, не загружая и не измеряя страницы</translation>
        </message>
        <message>
            <source>Mine:</source>
            <translation>Мои:</translation>
        </message>
        <message>
            <source>Competitors:</source>
            <translation>Конкуренты:</translation>
        </message>
        <message>
            <source>Visibility:</source>
            <translation>Видимость:</translation>
        </message>
        <message>
            <source>Weights:</source>
            <translation>Веса:</translation>
        </message>
        <message>
            <source>A drop of:</source>
            <translation>Падение на:</translation>
        </message>
    </context>
    <context>
        <name>TSourceFields</name>
        <message>
            <source>the provider's URL with {query} {page} {key}</source>
            <translation>URL поставщика с {query} {page} {key}</translation>
        </message>
        <message>
            <source>Show keys</source>
            <translation>Показать ключи</translation>
        </message>
        <message>
            <source>code or name; empty: left out</source>
            <translation>код или название; пусто — не передаётся</translation>
        </message>
        <message>
            <source>e.g. ru; empty: left out</source>
            <translation>например, ru; пусто — не передаётся</translation>
        </message>
        <message>
            <source>size :</source>
            <translation>размер :</translation>
        </message>
        <message>
            <source>deferred / standard: every page is submitted first and the answers are collected as they come, at a fraction of the price</source>
            <translation>отложенно / очередь: сначала отправляются все страницы, а ответы собираются по мере готовности, за малую долю цены</translation>
        </message>
        <message>
            <source>Source :</source>
            <translation>Источник :</translation>
        </message>
        <message>
            <source>API URL :</source>
            <translation>URL API :</translation>
        </message>
        <message>
            <source>API key :</source>
            <translation>API-ключ :</translation>
        </message>
        <message>
            <source>IAM token :</source>
            <translation>IAM-токен :</translation>
        </message>
        <message>
            <source>Folder ID :</source>
            <translation>ID каталога :</translation>
        </message>
        <message>
            <source>Search type :</source>
            <translation>Тип поиска :</translation>
        </message>
        <message>
            <source>Login :</source>
            <translation>Логин :</translation>
        </message>
        <message>
            <source>Password :</source>
            <translation>Пароль :</translation>
        </message>
        <message>
            <source>Location :</source>
            <translation>Местоположение :</translation>
        </message>
        <message>
            <source>Language :</source>
            <translation>Язык :</translation>
        </message>
        <message>
            <source>First page :</source>
            <translation>Первая страница :</translation>
        </message>
        <message>
            <source>Device :</source>
            <translation>Устройство :</translation>
        </message>
        <message>
            <source>Mode :</source>
            <translation>Режим :</translation>
        </message>
    </context>
    <context>
        <name>TStoredRunBar</name>
        <message>
            <source>Run %1 of %2, stored — </source>
            <translation>Сбор %1 от %2, сохранён — </translation>
        </message>
        <message>
            <source>Back to the current run</source>
            <translation>Вернуться к текущему сбору</translation>
        </message>
    </context>
    <context>
        <name>TTermsPanel</name>
        <message>
            <source>engine</source>
            <translation>поисковик</translation>
        </message>
        <message>
            <source>term</source>
            <translation>термин</translation>
        </message>
        <message>
            <source>forms</source>
            <translation>формы</translation>
        </message>
        <message>
            <source>pages</source>
            <translation>страниц</translation>
        </message>
        <message>
            <source>share</source>
            <translation>доля</translation>
        </message>
        <message>
            <source>total</source>
            <translation>всего</translation>
        </message>
        <message>
            <source>Q1</source>
            <translation>Q1</translation>
        </message>
        <message>
            <source>median</source>
            <translation>медиана</translation>
        </message>
        <message>
            <source>Q3</source>
            <translation>Q3</translation>
        </message>
        <message>
            <source>in titles</source>
            <translation>в заголовках страниц</translation>
        </message>
        <message>
            <source>in headings</source>
            <translation>в заголовках H1–H6</translation>
        </message>
        <message>
            <source>highlighted</source>
            <translation>подсвечен</translation>
        </message>
        <message>
            <source>my page</source>
            <translation>моя страница</translation>
        </message>
        <message>
            <source>verdict</source>
            <translation>вывод</translation>
        </message>
        <message>
            <source>Zone</source>
            <translation>Зона</translation>
        </message>
        <message>
            <source>all zones</source>
            <translation>все зоны</translation>
        </message>
        <message>
            <source>title</source>
            <translation>заголовок</translation>
        </message>
        <message>
            <source>description</source>
            <translation>описание</translation>
        </message>
        <message>
            <source>headings</source>
            <translation>заголовки H1–H6</translation>
        </message>
        <message>
            <source>text</source>
            <translation>текст</translation>
        </message>
        <message>
            <source>Terms: open a phrase's tab</source>
            <translation>Термины: откройте вкладку фразы</translation>
        </message>
        <message>
            <source>%1: %2 pages</source>
            <translation>%1: %2 стр.</translation>
        </message>
        <message>
            <source>Terms: no pages yet</source>
            <translation>Термины: страниц пока нет</translation>
        </message>
        <message>
            <source>Terms on %1</source>
            <translation>Термины по %1</translation>
        </message>
    </context>
    <context>
        <name>TTickTrackBar</name>
        <message>
            <source>Decrease</source>
            <translation>Уменьшить</translation>
        </message>
        <message>
            <source>Increase</source>
            <translation>Увеличить</translation>
        </message>
    </context>
    <context>
        <name>Terms</name>
        <message>
            <source>MinShare "%1": not a number from 0 to 1</source>
            <translation>MinShare «%1»: не число от 0 до 1</translation>
        </message>
        <message>
            <source>MaxTerms "%1": not a whole number of at least 1</source>
            <translation>MaxTerms «%1»: не целое число не меньше 1</translation>
        </message>
        <message>
            <source>Terms of the top: the page %1 has more distinct words than are counted; its first %2 word forms and %3 pairs of words are counted</source>
            <translation>Термины топа: на странице %1 больше разных слов, чем учитывается; учтены её первые %2 словоформ и %3 пар слов</translation>
        </message>
    </context>
    <context>
        <name>ThreadPool</name>
        <message>
            <source>unknown failure</source>
            <translation>неизвестный сбой</translation>
        </message>
    </context>
    <context>
        <name>WorkQueue</name>
        <message>
            <source>a queue needs a history on PostgreSQL ([History] Database=postgresql://...); workers on several machines cannot share a file</source>
            <translation>очереди нужна история в PostgreSQL ([History] Database=postgresql://...); обработчики на нескольких машинах не могут делить один файл</translation>
        </message>
        <message>
            <source>the queue in the history database "%1": %2</source>
            <translation>очередь в базе истории «%1»: %2</translation>
        </message>
        <message>
            <source>The rows of the phrase "%1" could not be stored in the history; the phrase is failed</source>
            <translation>Строки фразы «%1» не удалось сохранить в истории; фраза отмечена неудачной</translation>
        </message>
    </context>
    <context>
        <name>WorkbookExport</name>
        <message>
            <source>Cannot write the file "%1": %2</source>
            <translation>Не удаётся записать файл «%1»: %2</translation>
        </message>
        <message>
            <source>Cannot write the export: "%1" names no file</source>
            <translation>Не удаётся записать экспорт: «%1» не является именем файла</translation>
        </message>
        <message>
            <source>the workbook could not be started</source>
            <translation>книгу не удалось начать</translation>
        </message>
    </context>
    <context>
        <name>XmlSource</name>
        <message>
            <source>no ApiUrl is set: paste the request URL that the provider gives into config.ini (section %1)</source>
            <translation>ApiUrl не задан: вставьте URL запроса, который даёт поставщик, в config.ini (раздел %1)</translation>
        </message>
    </context>
    <context>
        <name>YandexCloudSource</name>
        <message>
            <source>this source serves Yandex results only: choose another Source in section [Google]</source>
            <translation>этот источник даёт только результаты Яндекса: выберите другой Source в разделе [Google]</translation>
        </message>
        <message>
            <source>neither ApiKey nor IamToken is set</source>
            <translation>не задан ни ApiKey, ни IamToken</translation>
        </message>
        <message>
            <source>the answer has no rawData</source>
            <translation>в ответе нет rawData</translation>
        </message>
        <message>
            <source>the answer's rawData is not valid base64</source>
            <translation>rawData ответа — неверный base64</translation>
        </message>
    </context>
    <context>
        <name>YandexDeferredSource</name>
        <message>
            <source>the answer names no operation</source>
            <translation>в ответе не названа операция</translation>
        </message>
        <message>
            <source>operation error %1: %2</source>
            <translation>ошибка операции %1: %2</translation>
        </message>
    </context>
    <context>
        <name>YandexXmlAnswer</name>
        <message>
            <source>the answer is not a yandexsearch document</source>
            <translation>ответ не является документом yandexsearch</translation>
        </message>
        <message>
            <source>the answer is empty</source>
            <translation>ответ пуст</translation>
        </message>
    </context>
</TS>
