<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>AnalyzeMode</name>
        <message>
            <source>cannot read %1: %2</source>
            <translation>cannot read %1: %2</translation>
        </message>
        <message>
            <source>the reply could not be read: %1</source>
            <translation>the reply could not be read: %1</translation>
        </message>
        <message>
            <source>the text-semantic service sent an empty reply</source>
            <translation>the text-semantic service sent an empty reply</translation>
        </message>
    </context>
    <context>
        <name>ApiCall</name>
        <message>
            <source>the run was stopped</source>
            <translation>the run was stopped</translation>
        </message>
    </context>
    <context>
        <name>ApiRequest</name>
        <message>
            <source>Unknown error</source>
            <translation>Unknown error</translation>
        </message>
    </context>
    <context>
        <name>ApiSource</name>
        <message>
            <source>the answer is not JSON: %1</source>
            <translation>the answer is not JSON: %1</translation>
        </message>
        <message>
            <source>request to %1 failed: %2</source>
            <translation>request to %1 failed: %2</translation>
        </message>
        <message>
            <source>the request was refused as invalid</source>
            <translation>the request was refused as invalid</translation>
        </message>
        <message>
            <source>the key, token or login was refused</source>
            <translation>the key, token or login was refused</translation>
        </message>
        <message>
            <source>the account has no funds left</source>
            <translation>the account has no funds left</translation>
        </message>
        <message>
            <source>access denied (key rights, folder or account)</source>
            <translation>access denied (key rights, folder or account)</translation>
        </message>
        <message>
            <source>no such endpoint or folder</source>
            <translation>no such endpoint or folder</translation>
        </message>
        <message>
            <source>quota spent or too many requests</source>
            <translation>quota spent or too many requests</translation>
        </message>
        <message>
            <source>the provider's server failed</source>
            <translation>the provider's server failed</translation>
        </message>
        <message>
            <source>the answer is not readable XML (%1): %2</source>
            <translation>the answer is not readable XML (%1): %2</translation>
        </message>
        <message>
            <source>folder or user not registered</source>
            <translation>folder or user not registered</translation>
        </message>
        <message>
            <source>daily limit of requests spent</source>
            <translation>daily limit of requests spent</translation>
        </message>
        <message>
            <source>the request came from an address that is not allowed</source>
            <translation>the request came from an address that is not allowed</translation>
        </message>
        <message>
            <source>the key was refused</source>
            <translation>the key was refused</translation>
        </message>
        <message>
            <source>too many requests per second</source>
            <translation>too many requests per second</translation>
        </message>
        <message>
            <source>error %1%2: %3</source>
            <translation>error %1%2: %3</translation>
        </message>
    </context>
    <context>
        <name>BatchMode</name>
        <message>
            <source>no history is kept ([History] Enabled=0), so there is no run %1 to resume</source>
            <translation>no history is kept ([History] Enabled=0), so there is no run %1 to resume</translation>
        </message>
        <message>
            <source>cannot read the phrase file "%1": %2</source>
            <translation>cannot read the phrase file "%1": %2</translation>
        </message>
        <message>
            <source>no such file</source>
            <translation>no such file</translation>
        </message>
        <message>
            <source>the phrase file "%1" is not UTF-8 text</source>
            <translation>the phrase file "%1" is not UTF-8 text</translation>
        </message>
        <message>
            <source>no phrase of "%1" reads "%2", so there is no such tab</source>
            <translation>no phrase of "%1" reads "%2", so there is no such tab</translation>
        </message>
        <message>
            <source>run %1</source>
            <translation>run %1</translation>
        </message>
        <message>
            <source>cannot read the my-pages file "%1": %2</source>
            <translation>cannot read the my-pages file "%1": %2</translation>
        </message>
        <message>
            <source>the my-pages file "%1", %2</source>
            <translation>the my-pages file "%1", %2</translation>
        </message>
        <message>
            <source>the run could not be started</source>
            <translation>the run could not be started</translation>
        </message>
        <message>
            <source>kept in the history as run %1%2</source>
            <translation>kept in the history as run %1%2</translation>
        </message>
        <message>
            <source>, stopped</source>
            <translation>, stopped</translation>
        </message>
        <message>
            <source>larger than [General] MaxPageMB</source>
            <translation>larger than [General] MaxPageMB</translation>
        </message>
        <message numerus="yes">
            <source>%n changes worth a look in run %1</source>
            <translation>
                <numerusform>%n change worth a look in run %1</numerusform>
                <numerusform>%n changes worth a look in run %1</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>BatchStatusLine</name>
        <message numerus="yes">
            <source>%n error</source>
            <translation>
                <numerusform>%n error</numerusform>
                <numerusform>%n error</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n errors</source>
            <translation>
                <numerusform>%n errors</numerusform>
                <numerusform>%n errors</numerusform>
            </translation>
        </message>
        <message>
            <source>phrases %1/%2 · pages %3/%4 · %5 · %6</source>
            <translation>phrases %1/%2 · pages %3/%4 · %5 · %6</translation>
        </message>
        <message>
            <source> · %1 answers awaited</source>
            <translation> · %1 answers awaited</translation>
        </message>
        <message>
            <source> · about %1 left</source>
            <translation> · about %1 left</translation>
        </message>
    </context>
    <context>
        <name>BlockedPage</name>
        <message>
            <source>the engine redirected to a captcha page: %1</source>
            <translation>the engine redirected to a captcha page: %1</translation>
        </message>
        <message>
            <source>the engine redirected to its "sorry" page (automated queries refused): %1</source>
            <translation>the engine redirected to its "sorry" page (automated queries refused): %1</translation>
        </message>
        <message>
            <source>the engine redirected to a consent page: %1</source>
            <translation>the engine redirected to a consent page: %1</translation>
        </message>
        <message>
            <source>the engine answered with a page that demands JavaScript: %1</source>
            <translation>the engine answered with a page that demands JavaScript: %1</translation>
        </message>
        <message>
            <source>the engine answered with a captcha (x-yandex-captcha: %1)</source>
            <translation>the engine answered with a captcha (x-yandex-captcha: %1)</translation>
        </message>
        <message>
            <source>the engine answered with a page that demands JavaScript</source>
            <translation>the engine answered with a page that demands JavaScript</translation>
        </message>
        <message>
            <source>the engine answered with a captcha form</source>
            <translation>the engine answered with a captcha form</translation>
        </message>
        <message>
            <source>the engine answered with a reCAPTCHA form</source>
            <translation>the engine answered with a reCAPTCHA form</translation>
        </message>
        <message>
            <source>the engine answered with its "unusual traffic" notice (automated queries refused)</source>
            <translation>the engine answered with its "unusual traffic" notice (automated queries refused)</translation>
        </message>
    </context>
    <context>
        <name>Brief</name>
        <message>
            <source>title_chars</source>
            <translation>title_chars</translation>
        </message>
        <message>
            <source>title_words</source>
            <translation>title_words</translation>
        </message>
        <message>
            <source>description_chars</source>
            <translation>description_chars</translation>
        </message>
        <message>
            <source>description_words</source>
            <translation>description_words</translation>
        </message>
        <message>
            <source>SiteTitle_chars</source>
            <translation>SiteTitle_chars</translation>
        </message>
        <message>
            <source>SiteTitle_words</source>
            <translation>SiteTitle_words</translation>
        </message>
        <message>
            <source>sitemeta_keyword_chars</source>
            <translation>sitemeta_keyword_chars</translation>
        </message>
        <message>
            <source>sitemeta_keyword_words</source>
            <translation>sitemeta_keyword_words</translation>
        </message>
        <message>
            <source>sitemeta_descr_chars</source>
            <translation>sitemeta_descr_chars</translation>
        </message>
        <message>
            <source>sitemeta_descr_words</source>
            <translation>sitemeta_descr_words</translation>
        </message>
        <message>
            <source>plaintext_chars</source>
            <translation>plaintext_chars</translation>
        </message>
        <message>
            <source>plaintext_words</source>
            <translation>plaintext_words</translation>
        </message>
        <message>
            <source>h1_count</source>
            <translation>h1_count</translation>
        </message>
        <message>
            <source>h2_count</source>
            <translation>h2_count</translation>
        </message>
        <message>
            <source>h3_count</source>
            <translation>h3_count</translation>
        </message>
        <message>
            <source>h4_count</source>
            <translation>h4_count</translation>
        </message>
        <message>
            <source>h5_count</source>
            <translation>h5_count</translation>
        </message>
        <message>
            <source>h6_count</source>
            <translation>h6_count</translation>
        </message>
        <message>
            <source>SiteTitle_phrase</source>
            <translation>SiteTitle_phrase</translation>
        </message>
        <message>
            <source>sitemeta_descr_phrase</source>
            <translation>sitemeta_descr_phrase</translation>
        </message>
        <message>
            <source>h1_phrase</source>
            <translation>h1_phrase</translation>
        </message>
        <message>
            <source>plaintext_phrase</source>
            <translation>plaintext_phrase</translation>
        </message>
        <message>
            <source>plaintext_forms</source>
            <translation>plaintext_forms</translation>
        </message>
        <message>
            <source>SiteTitle_allwords</source>
            <translation>SiteTitle_allwords</translation>
        </message>
        <message>
            <source>Depth "%1": not a whole number of at least 1</source>
            <translation>Depth "%1": not a whole number of at least 1</translation>
        </message>
        <message>
            <source>ExcludeDomains "%1": not a host name</source>
            <translation>ExcludeDomains "%1": not a host name</translation>
        </message>
        <message>
            <source>no data</source>
            <translation>no data</translation>
        </message>
        <message>
            <source>add</source>
            <translation>add</translation>
        </message>
        <message>
            <source>cut</source>
            <translation>cut</translation>
        </message>
        <message>
            <source>ok</source>
            <translation>ok</translation>
        </message>
        <message>
            <source>price_count</source>
            <translation>price_count</translation>
        </message>
        <message>
            <source>cart</source>
            <translation>cart</translation>
        </message>
        <message>
            <source>html_bytes</source>
            <translation>html_bytes</translation>
        </message>
        <message>
            <source>response_ms</source>
            <translation>response_ms</translation>
        </message>
    </context>
    <context>
        <name>BriefReport</name>
        <message>
            <source>%1: brief on %2 pages, score %3</source>
            <translation>%1: brief on %2 pages, score %3</translation>
        </message>
        <message>
            <source>measure</source>
            <translation>measure</translation>
        </message>
        <message>
            <source>my page</source>
            <translation>my page</translation>
        </message>
        <message>
            <source>min</source>
            <translation>min</translation>
        </message>
        <message>
            <source>Q1</source>
            <translation>Q1</translation>
        </message>
        <message>
            <source>median</source>
            <translation>median</translation>
        </message>
        <message>
            <source>Q3</source>
            <translation>Q3</translation>
        </message>
        <message>
            <source>max</source>
            <translation>max</translation>
        </message>
        <message>
            <source>mean</source>
            <translation>mean</translation>
        </message>
        <message>
            <source>verdict</source>
            <translation>verdict</translation>
        </message>
        <message>
            <source>%1: terms on %2 pages</source>
            <translation>%1: terms on %2 pages</translation>
        </message>
        <message>
            <source>No terms.</source>
            <translation>No terms.</translation>
        </message>
        <message>
            <source>term</source>
            <translation>term</translation>
        </message>
        <message>
            <source>forms</source>
            <translation>forms</translation>
        </message>
        <message>
            <source>pages</source>
            <translation>pages</translation>
        </message>
        <message>
            <source>share</source>
            <translation>share</translation>
        </message>
        <message>
            <source>total</source>
            <translation>total</translation>
        </message>
        <message>
            <source>in titles</source>
            <translation>in titles</translation>
        </message>
        <message>
            <source>in headings</source>
            <translation>in headings</translation>
        </message>
        <message>
            <source>highlighted</source>
            <translation>highlighted</translation>
        </message>
        <message>
            <source>URL</source>
            <translation>URL</translation>
        </message>
        <message>
            <source>status</source>
            <translation>status</translation>
        </message>
        <message>
            <source>title words</source>
            <translation>title words</translation>
        </message>
        <message>
            <source>text words</source>
            <translation>text words</translation>
        </message>
        <message>
            <source>phrase in text</source>
            <translation>phrase in text</translation>
        </message>
        <message>
            <source>word forms in text</source>
            <translation>word forms in text</translation>
        </message>
        <message>
            <source>Brief report</source>
            <translation>Brief report</translation>
        </message>
        <message>
            <source>, without %1</source>
            <translation>, without %1</translation>
        </message>
        <message>
            <source>My page: %1 — failed: %2</source>
            <translation>My page: %1 — failed: %2</translation>
        </message>
        <message>
            <source>My page: %1</source>
            <translation>My page: %1</translation>
        </message>
        <message>
            <source>No results.</source>
            <translation>No results.</translation>
        </message>
        <message>
            <source>Visible text words by position</source>
            <translation>Visible text words by position</translation>
        </message>
        <message>
            <source>Top</source>
            <translation>Top</translation>
        </message>
        <message>
            <source>Cannot write the report "%1": %2</source>
            <translation>Cannot write the report "%1": %2</translation>
        </message>
        <message>
            <source>no file name</source>
            <translation>no file name</translation>
        </message>
        <message>
            <source>Above the first result: %1</source>
            <translation>Above the first result: %1</translation>
        </message>
        <message>
            <source>nothing</source>
            <translation>nothing</translation>
        </message>
        <message>
            <source>%1: terms on %2 pages, %3 of %4 terms and %5 of %6 pairs shown</source>
            <translation>%1: terms on %2 pages, %3 of %4 terms and %5 of %6 pairs shown</translation>
        </message>
        <message>
            <source>failed</source>
            <translation>failed</translation>
        </message>
        <message>
            <source>%1 failed</source>
            <translation>%1 failed</translation>
        </message>
        <message>
            <source>failed: %1</source>
            <translation>failed: %1</translation>
        </message>
        <message>
            <source>%1 failed: %2</source>
            <translation>%1 failed: %2</translation>
        </message>
        <message>
            <source>Competitor set: positions 1 to %1%2; failed pages and rows left out do not count. Verdicts: below Q1 add (the median is the target), above Q3 cut, otherwise ok; — where there is no page of one's own or too few pages to judge by. Terms: the first %3 terms and %4 pairs of each engine; the terms' CSV file and the workbook list them all.</source>
            <translation>Competitor set: positions 1 to %1%2; failed pages and rows left out do not count. Verdicts: below Q1 add (the median is the target), above Q3 cut, otherwise ok; — where there is no page of one's own or too few pages to judge by. Terms: the first %3 terms and %4 pairs of each engine; the terms' CSV file and the workbook list them all.</translation>
        </message>
        <message>
            <source>Brief report: run %1 of %2</source>
            <translation>Brief report: run %1 of %2</translation>
        </message>
        <message>
            <source>Brief report: run %1</source>
            <translation>Brief report: run %1</translation>
        </message>
        <message>
            <source>Brief report of %1</source>
            <translation>Brief report of %1</translation>
        </message>
        <message>
            <source>Kind of query:</source>
            <translation>Kind of query:</translation>
        </message>
    </context>
    <context>
        <name>BriefTables</name>
        <message>
            <source>%1 (%2): %3 pages</source>
            <translation>%1 (%2): %3 pages</translation>
        </message>
    </context>
    <context>
        <name>ClusterRun</name>
        <message>
            <source>both</source>
            <translation>both</translation>
        </message>
        <message>
            <source>hard</source>
            <translation>hard</translation>
        </message>
        <message>
            <source>soft</source>
            <translation>soft</translation>
        </message>
    </context>
    <context>
        <name>CommandLine</name>
        <message>
            <source>%1 cannot be combined</source>
            <translation>%1 cannot be combined</translation>
        </message>
        <message>
            <source>and</source>
            <translation>and</translation>
        </message>
        <message>
            <source>%1 takes no %2</source>
            <translation>%1 takes no %2</translation>
        </message>
        <message>
            <source>%1 belongs to %2</source>
            <translation>%1 belongs to %2</translation>
        </message>
        <message>
            <source>%1 without %2 needs %3</source>
            <translation>%1 without %2 needs %3</translation>
        </message>
        <message>
            <source>%1 belongs to %2, not to a worker</source>
            <translation>%1 belongs to %2, not to a worker</translation>
        </message>
        <message>
            <source>%1 exports CSV only</source>
            <translation>%1 exports CSV only</translation>
        </message>
        <message>
            <source>%1 takes one of the counts: %2</source>
            <translation>%1 takes one of the counts: %2</translation>
        </message>
        <message>
            <source>a run id is a positive number, as %1 lists it</source>
            <translation>a run id is a positive number, as %1 lists it</translation>
        </message>
        <message>
            <source>%1 takes a whole number of seconds</source>
            <translation>%1 takes a whole number of seconds</translation>
        </message>
        <message>
            <source>an empty file name was given</source>
            <translation>an empty file name was given</translation>
        </message>
        <message>
            <source>%1 needs %2</source>
            <translation>%1 needs %2</translation>
        </message>
        <message>
            <source>or</source>
            <translation>or</translation>
        </message>
        <message>
            <source>%1 belong to %2</source>
            <translation>%1 belong to %2</translation>
        </message>
        <message>
            <source>%1 is an option of the window</source>
            <translation>%1 is an option of the window</translation>
        </message>
        <message>
            <source>unknown argument "%1"</source>
            <translation>unknown argument "%1"</translation>
        </message>
        <message>
            <source>%1 needs a value</source>
            <translation>%1 needs a value</translation>
        </message>
        <message>
            <source>%1 is given twice</source>
            <translation>%1 is given twice</translation>
        </message>
        <message>
            <source>%1 needs two run ids</source>
            <translation>%1 needs two run ids</translation>
        </message>
        <message>
            <source>Usage:</source>
            <translation>Usage:</translation>
        </message>
        <message>
            <source>this text</source>
            <translation>this text</translation>
        </message>
        <message>
            <source>the search phrases</source>
            <translation>the search phrases</translation>
        </message>
        <message>
            <source>the CSV file to write (replaced if it exists); a name ending in
.xlsx writes an Excel workbook instead, with the sheet "All"
and one sheet per phrase</source>
            <translation>the CSV file to write (replaced if it exists); a name ending in
.xlsx writes an Excel workbook instead, with the sheet "All"
and one sheet per phrase</translation>
        </message>
        <message>
            <source>export the tab of this phrase instead of "All" (a workbook
opens on its sheet); the chart shows this tab too</source>
            <translation>export the tab of this phrase instead of "All" (a workbook
opens on its sheet); the chart shows this tab too</translation>
        </message>
        <message>
            <source>save the chart of the tab: COUNT by position, Google and Yandex
side by side with their averages (.svg gives a vector picture)</source>
            <translation>save the chart of the tab: COUNT by position, Google and Yandex
side by side with their averages (.svg gives a vector picture)</translation>
        </message>
        <message>
            <source>the chart's count (default plaintext_words): one of
title_chars, title_words, description_chars, description_words,
SiteTitle_chars, SiteTitle_words, sitemeta_keyword_chars,
sitemeta_keyword_words, sitemeta_descr_chars, sitemeta_descr_words,
plaintext_chars, plaintext_words, SiteTitle_phrase,
sitemeta_descr_phrase, h1_phrase, plaintext_phrase,
plaintext_forms, SiteTitle_allwords</source>
            <translation>the chart's count (default plaintext_words): one of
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
            <translation>the brief of every phrase and engine: per measure my page's value,
n, min, q1, median, q3, max, mean and the verdict, then the score</translation>
        </message>
        <message>
            <source>one self-contained HTML report: per phrase the brief, the chart
and the top list</source>
            <translation>one self-contained HTML report: per phrase the brief, the chart
and the top list</translation>
        </message>
        <message>
            <source>the terms of the top of every phrase and engine by the [Terms]
settings: keyword;engine;term;forms;pages;share;total;q1;
median;q3;in_titles;in_headings;highlighted;my;verdict;region</source>
            <translation>the terms of the top of every phrase and engine by the [Terms]
settings: keyword;engine;term;forms;pages;share;total;q1;
median;q3;in_titles;in_headings;highlighted;my;verdict;region</translation>
        </message>
        <message>
            <source>my page for every phrase (a URL, a file:// URL or a local file)</source>
            <translation>my page for every phrase (a URL, a file:// URL or a local file)</translation>
        </message>
        <message>
            <source>my page per phrase: UTF-8 lines PHRASE&lt;TAB&gt;URL</source>
            <translation>my page per phrase: UTF-8 lines PHRASE&lt;TAB&gt;URL</translation>
        </message>
        <message>
            <source>the settings file (default: config.ini beside the program if
there is one, else ~/.config/pellova-kwendari/config.ini)</source>
            <translation>the settings file (default: config.ini beside the program if
there is one, else ~/.config/pellova-kwendari/config.ini)</translation>
        </message>
        <message>
            <source>do not keep this run in the history database</source>
            <translation>do not keep this run in the history database</translation>
        </message>
        <message>
            <source>ask the search APIs anew instead of reusing cached answers</source>
            <translation>ask the search APIs anew instead of reusing cached answers</translation>
        </message>
        <message>
            <source>also write the phrases grouped by the results they share, by
the [Clusters] settings: cluster;head;keyword;common;engine
(a workbook export gets the sheet "Clusters" too)</source>
            <translation>also write the phrases grouped by the results they share, by
the [Clusters] settings: cluster;head;keyword;common;engine
(a workbook export gets the sheet "Clusters" too)</translation>
        </message>
        <message>
            <source>Every run is kept in the history database ([History] Database of the settings; by
default history.sqlite in the user's data folder; [History] Enabled=0 keeps none).
</source>
            <translation>Every run is kept in the history database ([History] Database of the settings; by
default history.sqlite in the user's data folder; [History] Enabled=0 keeps none).
</translation>
        </message>
        <message>
            <source>list the stored runs, one line each, oldest first: id, start,
state, phrases, results per engine, log rows</source>
            <translation>list the stored runs, one line each, oldest first: id, start,
state, phrases, results per engine, log rows</translation>
        </message>
        <message>
            <source>finish stopped or incomplete run ID in batch mode: with the
settings stored with it and today's keys, ask only the phrases
and engines without results (or with an error line), measure
the pages not yet measured, append to the same run and export
it whole as --batch would</source>
            <translation>finish stopped or incomplete run ID in batch mode: with the
settings stored with it and today's keys, ask only the phrases
and engines without results (or with an error line), measure
the pages not yet measured, append to the same run and export
it whole as --batch would</translation>
        </message>
        <message>
            <source>compare stored run A with the newer run B: each URL's
position in both and the change of its measures (with
--export)</source>
            <translation>compare stored run A with the newer run B: each URL's
position in both and the change of its measures (with
--export)</translation>
        </message>
        <message>
            <source>Runs spread over several machines, on a history in PostgreSQL ([History] Database=
postgresql://...):
</source>
            <translation>Runs spread over several machines, on a history in PostgreSQL ([History] Database=
postgresql://...):
</translation>
        </message>
        <message>
            <source>with --batch: work on the run of this name, creating it (from
PHRASES.txt) when none is open; each worker claims a few
phrases at a time until all are done ([Queue] LeaseSeconds:
how long a silent worker's claim holds); without --batch: wait
until the run is completed and export it (with --export)</source>
            <translation>with --batch: work on the run of this name, creating it (from
PHRASES.txt) when none is open; each worker claims a few
phrases at a time until all are done ([Queue] LeaseSeconds:
how long a silent worker's claim holds); without --batch: wait
until the run is completed and export it (with --export)</translation>
        </message>
        <message>
            <source>how long --queue NAME --export waits at most (exit status 1)</source>
            <translation>how long --queue NAME --export waits at most (exit status 1)</translation>
        </message>
        <message>
            <source>waiting, claimed, done and failed phrases, then per worker:
host, process id, phrases per minute</source>
            <translation>waiting, claimed, done and failed phrases, then per worker:
host, process id, phrases per minute</translation>
        </message>
        <message>
            <source>send the text to the text-semantic service and print its
five result lists</source>
            <translation>send the text to the text-semantic service and print its
five result lists</translation>
        </message>
        <message>
            <source>the program's file version</source>
            <translation>the program's file version</translation>
        </message>
        <message>
            <source>[Qt options: -platform NAME, -style NAME...]</source>
            <translation>[Qt options: -platform NAME, -style NAME...]</translation>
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
            <translation>Without arguments the window opens.

Batch mode runs a whole collection without a window or a display: it asks Google and
Yandex for every line of PHRASES.txt (UTF-8, one phrase per line; an empty line is a
phrase too; a tab and a number after a phrase give its frequency), measures every result page, waits until both engines have finished and
writes the "All" tab, or with --tab the tab of one phrase, to OUT.csv (".csv" is
added to a name without a dot). Every event log row goes to standard error as one line
of four tab-separated fields: time, Info or Error, message, exception.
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
            <translation>The file's encoding is the setting CsvEncoding of section [Export]: windows-1251 (the
default) or utf-8 (with a byte-order mark).

Exit status of batch mode: 0 when the run completed and the file was written, 1 when
the file could not be written, 2 for bad arguments or a missing file (or no such run
to resume, or one that cannot be resumed), 3 when the run was stopped by SIGINT or
SIGTERM (what was in is exported and the run is kept as stopped). An unknown
option or a missing value ends any mode with this text and status 2.
</translation>
        </message>
        <message>
            <source>the blocks of every results page beside its links (ads, answers,
AI overviews, questions, places...): keyword;engine;region;
feature;count;position;urls;texts (a workbook export gets the
sheet "Features" too)</source>
            <translation>the blocks of every results page beside its links (ads, answers,
AI overviews, questions, places...): keyword;engine;region;
feature;count;position;urls;texts (a workbook export gets the
sheet "Features" too)</translation>
        </message>
        <message>
            <source>export stored run ID as the window would (with --export), its
phrase clusters by today's settings (with --cluster), its
brief, report and terms (with --brief, --report, --terms) or
its results pages' features (with --features)</source>
            <translation>export stored run ID as the window would (with --export), its
phrase clusters by today's settings (with --cluster), its
brief, report and terms (with --brief, --report, --terms) or
its results pages' features (with --features)</translation>
        </message>
        <message>
            <source>what kind of query each phrase is, per engine and region:
keyword;engine;region;pages;commercial_pages;commercial_share;
commerciality;ads;intent;overlap;geo</source>
            <translation>what kind of query each phrase is, per engine and region:
keyword;engine;region;pages;commercial_pages;commercial_share;
commerciality;ads;intent;overlap;geo</translation>
        </message>
        <message>
            <source>%1 reads the history, which %2 keeps this run out of</source>
            <translation>%1 reads the history, which %2 keeps this run out of</translation>
        </message>
        <message>
            <source>the positions of my sites and competitors ([Sites] Mine and
Competitors) in every stored run, oldest first: keyword;engine;
region;device;domain;run;date;position;url;change;best;status;notes
(after --batch or --resume with this run, with --run up to that run,
alone every stored run or those of --runs)</source>
            <translation>the positions of my sites and competitors ([Sites] Mine and
Competitors) in every stored run, oldest first: keyword;engine;
region;device;domain;run;date;position;url;change;best;status;notes
(after --batch or --resume with this run, with --run up to that run,
alone every stored run or those of --runs)</translation>
        </message>
        <message>
            <source>the visibility of every domain of the top 10 per stored run and
engine by the [Sites] Curve: run;date;engine;region;domain;
visibility;top3;top10;mean_position;mine (the same runs as
--positions)</source>
            <translation>the visibility of every domain of the top 10 per stored run and
engine by the [Sites] Curve: run;date;engine;region;domain;
visibility;top3;top10;mean_position;mine (the same runs as
--positions)</translation>
        </message>
        <message>
            <source>the changes worth a look against the run before (drop,
left_top10, url_changed, competitor_top3): keyword;engine;region;
device;domain;kind;before;after;url_before;url_after</source>
            <translation>the changes worth a look against the run before (drop,
left_top10, url_changed, competitor_top3): keyword;engine;region;
device;domain;kind;before;after;url_before;url_after</translation>
        </message>
        <message>
            <source>the stored runs that --positions and --visibility read alone
(comma-separated ids: 3,5,8)</source>
            <translation>the stored runs that --positions and --visibility read alone
(comma-separated ids: 3,5,8)</translation>
        </message>
        <message>
            <source>ask the engines and keep their results with snippets without
fetching or measuring the result pages (as [General] FetchPages=0)</source>
            <translation>ask the engines and keep their results with snippets without
fetching or measuring the result pages (as [General] FetchPages=0)</translation>
        </message>
        <message>
            <source>when the run finds changes worth a look, say so in a desktop
notification (where a session bus is there)</source>
            <translation>when the run finds changes worth a look, say so in a desktop
notification (where a session bus is there)</translation>
        </message>
        <message>
            <source>Runs on their own, as systemd user timers (pellova-kwendari-NAME in
$XDG_CONFIG_HOME/systemd/user):
</source>
            <translation>Runs on their own, as systemd user timers (pellova-kwendari-NAME in
$XDG_CONFIG_HOME/systemd/user):
</translation>
        </message>
        <message>
            <source>run the batch run given beside it (--batch, its outputs and
settings, with --notify) on its own; NAME: letters A-Z and a-z,
digits, "_" and "-"; a schedule of that name is replaced</source>
            <translation>run the batch run given beside it (--batch, its outputs and
settings, with --notify) on its own; NAME: letters A-Z and a-z,
digits, "_" and "-"; a schedule of that name is replaced</translation>
        </message>
        <message>
            <source>daily, weekly (on Mondays), mon, tue, wed, thu, fri, sat or sun</source>
            <translation>daily, weekly (on Mondays), mon, tue, wed, thu, fri, sat or sun</translation>
        </message>
        <message>
            <source>the time of day of the scheduled run (default 06:00)</source>
            <translation>the time of day of the scheduled run (default 06:00)</translation>
        </message>
        <message>
            <source>list the schedules: name, calendar, next run</source>
            <translation>list the schedules: name, calendar, next run</translation>
        </message>
        <message>
            <source>remove the schedule NAME</source>
            <translation>remove the schedule NAME</translation>
        </message>
    </context>
    <context>
        <name>CostConfirm</name>
        <message>
            <source>The paid requests of this run may cost up to %1, more than ConfirmCost (%2). Start the run?</source>
            <translation>The paid requests of this run may cost up to %1, more than ConfirmCost (%2). Start the run?</translation>
        </message>
    </context>
    <context>
        <name>CsvExport</name>
        <message>
            <source>Cannot write the export: "%1" names no file</source>
            <translation>Cannot write the export: "%1" names no file</translation>
        </message>
        <message>
            <source>Cannot write the file "%1": %2</source>
            <translation>Cannot write the file "%1": %2</translation>
        </message>
    </context>
    <context>
        <name>DataForSeoSource</name>
        <message>
            <source>ApiLogin and ApiPassword must both be set</source>
            <translation>ApiLogin and ApiPassword must both be set</translation>
        </message>
        <message>
            <source>the answer holds no task</source>
            <translation>the answer holds no task</translation>
        </message>
    </context>
    <context>
        <name>DeferredRun</name>
        <message>
            <source>the provider gave the request no id</source>
            <translation>the provider gave the request no id</translation>
        </message>
        <message>
            <source>no answer within DeferredTimeout (%1 s); the request is kept for a resumed run</source>
            <translation>no answer within DeferredTimeout (%1 s); the request is kept for a resumed run</translation>
        </message>
    </context>
    <context>
        <name>DeferredSource</name>
        <message>
            <source>for Mode=%1 ApiUrl must end in "/%2"</source>
            <translation>for Mode=%1 ApiUrl must end in "/%2"</translation>
        </message>
        <message>
            <source>the provider's request id "%1" names no request; it is not polled</source>
            <translation>the provider's request id "%1" names no request; it is not polled</translation>
        </message>
    </context>
    <context>
        <name>EngineParser</name>
        <message>
            <source>The query mask "%1" does not fit its arguments</source>
            <translation>The query mask "%1" does not fit its arguments</translation>
        </message>
        <message>
            <source>the browser source needs the embedded browser, which this program does not have here</source>
            <translation>the browser source needs the embedded browser, which this program does not have here</translation>
        </message>
        <message>
            <source>HTTP status %1</source>
            <translation>HTTP status %1</translation>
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
            <translation>Yandex</translation>
        </message>
    </context>
    <context>
        <name>ExportActions</name>
        <message>
            <source>CSV Files (*.csv)</source>
            <translation>CSV Files (*.csv)</translation>
        </message>
        <message>
            <source>Excel workbook (*.xlsx)</source>
            <translation>Excel workbook (*.xlsx)</translation>
        </message>
        <message>
            <source>Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>Written to %1</source>
            <translation>Written to %1</translation>
        </message>
        <message>
            <source>Save report</source>
            <translation>Save report</translation>
        </message>
        <message>
            <source>HTML report (*.html)</source>
            <translation>HTML report (*.html)</translation>
        </message>
    </context>
    <context>
        <name>HistoryMode</name>
        <message>
            <source>the history is switched off ([History] Enabled=0)</source>
            <translation>the history is switched off ([History] Enabled=0)</translation>
        </message>
        <message>
            <source>run %1 has no phrase "%2", so there is no such tab</source>
            <translation>run %1 has no phrase "%2", so there is no such tab</translation>
        </message>
        <message>
            <source>%1 rows written to "%2"</source>
            <translation>%1 rows written to "%2"</translation>
        </message>
    </context>
    <context>
        <name>HistoryPostgres</name>
        <message>
            <source>the server took no rows</source>
            <translation>the server took no rows</translation>
        </message>
    </context>
    <context>
        <name>HistoryRecorder</name>
        <message>
            <source>The run is not kept in the history: </source>
            <translation>The run is not kept in the history: </translation>
        </message>
    </context>
    <context>
        <name>HistoryStore</name>
        <message>
            <source>completed</source>
            <translation>completed</translation>
        </message>
        <message>
            <source>stopped</source>
            <translation>stopped</translation>
        </message>
        <message>
            <source>incomplete</source>
            <translation>incomplete</translation>
        </message>
        <message>
            <source>failed</source>
            <translation>failed</translation>
        </message>
        <message>
            <source>running</source>
            <translation>running</translation>
        </message>
    </context>
    <context>
        <name>HttpClient</name>
        <message>
            <source>Unable to create an HTTP client</source>
            <translation>Unable to create an HTTP client</translation>
        </message>
        <message>
            <source>Redirect of a request with %1 to another origin (scheme, host or port) not followed: %2</source>
            <translation>Redirect of a request with %1 to another origin (scheme, host or port) not followed: %2</translation>
        </message>
        <message>
            <source>a form</source>
            <translation>a form</translation>
        </message>
        <message>
            <source>credentials</source>
            <translation>credentials</translation>
        </message>
        <message>
            <source>HTTP %1 received, then the transfer failed: %2</source>
            <translation>HTTP %1 received, then the transfer failed: %2</translation>
        </message>
        <message>
            <source>Response body larger than %1 bytes</source>
            <translation>Response body larger than %1 bytes</translation>
        </message>
        <message>
            <source>Response headers larger than %1 bytes</source>
            <translation>Response headers larger than %1 bytes</translation>
        </message>
        <message>
            <source>Operation aborted: the program is closing</source>
            <translation>Operation aborted: the program is closing</translation>
        </message>
        <message>
            <source>The page was not received within its time-out of %1 s</source>
            <translation>The page was not received within its time-out of %1 s</translation>
        </message>
        <message>
            <source>Read timed out: nothing came for %1 s</source>
            <translation>Read timed out: nothing came for %1 s</translation>
        </message>
        <message>
            <source>Read timed out: nothing came for %1 s (%2)</source>
            <translation>Read timed out: nothing came for %1 s (%2)</translation>
        </message>
    </context>
    <context>
        <name>IniFile</name>
        <message>
            <source>the file is not UTF-8 text (nor UTF-16 with a byte-order mark), so it is never rewritten; changed settings last until the program ends</source>
            <translation>the file is not UTF-8 text (nor UTF-16 with a byte-order mark), so it is never rewritten; changed settings last until the program ends</translation>
        </message>
        <message>
            <source>Unable to write to </source>
            <translation>Unable to write to </translation>
        </message>
        <message>
            <source>not a regular file</source>
            <translation>not a regular file</translation>
        </message>
    </context>
    <context>
        <name>LogMessages</name>
        <message>
            <source>%1. Ошибка при получении результатов выдачи по ключевому слову %2</source>
            <translation>%1. Error while getting the search results for the keyword %2</translation>
        </message>
        <message>
            <source>Сбор выдачи %1. Ключевое слово: %2</source>
            <translation>Collecting the %1 results. Keyword: %2</translation>
        </message>
        <message>
            <source>%1. Результаты выдачи получены. Количество: %2</source>
            <translation>%1. Search results received. Count: %2</translation>
        </message>
        <message>
            <source>%1. Результаты сверх NumResults (%2) не взяты. Количество: %3</source>
            <translation>%1. Results beyond NumResults (%2) left out. Count: %3</translation>
        </message>
        <message>
            <source>Парсинг результатов %1 завершен.</source>
            <translation>Parsing of the %1 results finished.</translation>
        </message>
        <message>
            <source>%1. Начинаем парсить сайт %2</source>
            <translation>%1. Starting to parse the site %2</translation>
        </message>
        <message>
            <source>%1. Парсинг сайта завершен: %2</source>
            <translation>%1. Site parsing finished: %2</translation>
        </message>
        <message>
            <source>%1. Страница не успокоилась за %2 с, измерено то, что было: %3</source>
            <translation>%1. The page did not settle within %2 s, measured as it stood: %3</translation>
        </message>
        <message>
            <source>Отрисовка страниц браузером недоступна, страницы измеряются без неё.</source>
            <translation>Rendering pages in the browser is not available; pages are measured without it.</translation>
        </message>
        <message>
            <source>%1. Разметка страницы выходит за пределы разбора, измерено то, что в них укладывается: %2</source>
            <translation>%1. The page markup goes beyond the parsing limits, measured what fits within them: %2</translation>
        </message>
        <message>
            <source>Ошибка парсинга. url: %1</source>
            <translation>Parse error. url: %1</translation>
        </message>
        <message>
            <source>%1. Ошибка выполнения запроса %2</source>
            <translation>%1. Request failed %2</translation>
        </message>
        <message>
            <source>Semantic analysis</source>
            <translation>Semantic analysis</translation>
        </message>
        <message>
            <source>Из ключевых слов удалены управляющие символы. Количество: %1</source>
            <translation>Control characters were removed from the keywords. Count: %1</translation>
        </message>
        <message>
            <source>Сбор остановлен пользователем.</source>
            <translation>Collection stopped by the user.</translation>
        </message>
        <message>
            <source>%1. Deferred answers awaited: %2</source>
            <translation>%1. Deferred answers awaited: %2</translation>
        </message>
        <message>
            <source>Posted requests left unread: %1. They are paid for; resuming the run reads them.</source>
            <translation>Posted requests left unread: %1. They are paid for; resuming the run reads them.</translation>
        </message>
        <message>
            <source>Left out: the markup beyond the first %1 MiB ([General] MaxPageMB), %2 MiB</source>
            <translation>Left out: the markup beyond the first %1 MiB ([General] MaxPageMB), %2 MiB</translation>
        </message>
        <message>
            <source>Left out: the markup beyond the first %1 MiB ([General] MaxPageMB); what came after it was not read</source>
            <translation>Left out: the markup beyond the first %1 MiB ([General] MaxPageMB); what came after it was not read</translation>
        </message>
    </context>
    <context>
        <name>Main</name>
        <message>
            <source>the program file has no version record</source>
            <translation>the program file has no version record</translation>
        </message>
        <message>
            <source>the settings file "%1" does not exist</source>
            <translation>the settings file "%1" does not exist</translation>
        </message>
        <message>
            <source>pellova-kwendari: no display found, so the window cannot open.
Run a collection without a window in batch mode instead:
  pellova-kwendari --batch PHRASES.txt --export OUT.csv
(pellova-kwendari --help explains it.)
</source>
            <translation>pellova-kwendari: no display found, so the window cannot open.
Run a collection without a window in batch mode instead:
  pellova-kwendari --batch PHRASES.txt --export OUT.csv
(pellova-kwendari --help explains it.)
</translation>
        </message>
    </context>
    <context>
        <name>MainPanels</name>
        <message>
            <source>name</source>
            <translation>name</translation>
        </message>
        <message>
            <source>Value</source>
            <translation>Value</translation>
        </message>
        <message>
            <source>Extras. Information</source>
            <translation>Extras. Information</translation>
        </message>
    </context>
    <context>
        <name>MainToolbar</name>
        <message>
            <source>Start</source>
            <translation>Start</translation>
        </message>
        <message>
            <source>Stop</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>Options</source>
            <translation>Options</translation>
        </message>
        <message>
            <source>Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>About</source>
            <translation>About</translation>
        </message>
        <message>
            <source>History</source>
            <translation>History</translation>
        </message>
        <message>
            <source>Clusters</source>
            <translation>Clusters</translation>
        </message>
        <message>
            <source>Save report…</source>
            <translation>Save report…</translation>
        </message>
        <message>
            <source>Main</source>
            <translation>Main</translation>
        </message>
        <message>
            <source>Reuse cached answers</source>
            <translation>Reuse cached answers</translation>
        </message>
        <message>
            <source>Queries</source>
            <translation>Queries</translation>
        </message>
    </context>
    <context>
        <name>MemTable</name>
        <message>
            <source>%1: format error in line %2 (%3 line(s) skipped)</source>
            <translation>%1: format error in line %2 (%3 line(s) skipped)</translation>
        </message>
    </context>
    <context>
        <name>MyPagesFile</name>
        <message>
            <source>line %1: %2</source>
            <translation>line %1: %2</translation>
        </message>
        <message>
            <source>not UTF-8 text</source>
            <translation>not UTF-8 text</translation>
        </message>
        <message>
            <source>no tab between the phrase and the URL</source>
            <translation>no tab between the phrase and the URL</translation>
        </message>
        <message>
            <source>no URL after the tab</source>
            <translation>no URL after the tab</translation>
        </message>
        <message>
            <source>the phrase "%1" is not in the run</source>
            <translation>the phrase "%1" is not in the run</translation>
        </message>
        <message>
            <source>the phrase "%1" is given twice</source>
            <translation>the phrase "%1" is given twice</translation>
        </message>
    </context>
    <context>
        <name>PaidMessages</name>
        <message>
            <source>%1. %2: from the cache, %3 h old</source>
            <translation>%1. %2: from the cache, %3 h old</translation>
        </message>
        <message>
            <source>%1. %2, HTTP %3: asked again in %4 s (%5 of %6)</source>
            <translation>%1. %2, HTTP %3: asked again in %4 s (%5 of %6)</translation>
        </message>
        <message>
            <source>%1. %2: paid requests at most: %3 (%4 without the cache)</source>
            <translation>%1. %2: paid requests at most: %3 (%4 without the cache)</translation>
        </message>
        <message>
            <source>, price: %1</source>
            <translation>, price: %1</translation>
        </message>
    </context>
    <context>
        <name>ParseSite</name>
        <message>
            <source>elements nested deeper than %1 levels</source>
            <translation>elements nested deeper than %1 levels</translation>
        </message>
        <message>
            <source>tags with more than %1 attributes</source>
            <translation>tags with more than %1 attributes</translation>
        </message>
        <message>
            <source>more than %1 formatting elements open at once</source>
            <translation>more than %1 formatting elements open at once</translation>
        </message>
        <message>
            <source>Left out: %1</source>
            <translation>Left out: %1</translation>
        </message>
        <message>
            <source>HTTP status %1</source>
            <translation>HTTP status %1</translation>
        </message>
    </context>
    <context>
        <name>PhraseClusters</name>
        <message>
            <source>[Clusters] %1=%2 is not allowed: %1 takes %3</source>
            <translation>[Clusters] %1=%2 is not allowed: %1 takes %3</translation>
        </message>
        <message>
            <source>a whole number from 1 to %1</source>
            <translation>a whole number from 1 to %1</translation>
        </message>
        <message>
            <source>a whole number from 1 to Depth (%1)</source>
            <translation>a whole number from 1 to Depth (%1)</translation>
        </message>
        <message>
            <source>a whole number from 1 to Depth</source>
            <translation>a whole number from 1 to Depth</translation>
        </message>
        <message>
            <source>yandex, google or both</source>
            <translation>yandex, google or both</translation>
        </message>
        <message>
            <source>soft or hard</source>
            <translation>soft or hard</translation>
        </message>
    </context>
    <context>
        <name>PositionWriters</name>
        <message>
            <source>this run is not kept in the history, so it has no positions across runs</source>
            <translation>this run is not kept in the history, so it has no positions across runs</translation>
        </message>
        <message>
            <source>not in the top</source>
            <translation>not in the top</translation>
        </message>
        <message>
            <source>failed</source>
            <translation>failed</translation>
        </message>
        <message>
            <source>%1 dropped from %2 to %3 for "%4" (%5)</source>
            <translation>%1 dropped from %2 to %3 for "%4" (%5)</translation>
        </message>
        <message>
            <source>%1 left the top 10 for "%2" (%3): %4 before, %5 now</source>
            <translation>%1 left the top 10 for "%2" (%3): %4 before, %5 now</translation>
        </message>
        <message>
            <source>%1 ranks another page for "%2" (%3): %4 instead of %5</source>
            <translation>%1 ranks another page for "%2" (%3): %4 instead of %5</translation>
        </message>
        <message>
            <source>competitor %1 entered the top 3 for "%2" (%3): %4 before, %5 now</source>
            <translation>competitor %1 entered the top 3 for "%2" (%3): %4 before, %5 now</translation>
        </message>
        <message>
            <source>the history is switched off ([History] Enabled=0)</source>
            <translation>the history is switched off ([History] Enabled=0)</translation>
        </message>
        <message>
            <source>%1 position rows written to "%2"</source>
            <translation>%1 position rows written to "%2"</translation>
        </message>
        <message>
            <source>%1 visibility rows written to "%2"</source>
            <translation>%1 visibility rows written to "%2"</translation>
        </message>
        <message>
            <source>%1 changes written to "%2"</source>
            <translation>%1 changes written to "%2"</translation>
        </message>
        <message>
            <source>Changes worth a look</source>
            <translation>Changes worth a look</translation>
        </message>
        <message>
            <source>No changes worth a look against the runs before</source>
            <translation>No changes worth a look against the runs before</translation>
        </message>
    </context>
    <context>
        <name>QueryKinds</name>
        <message>
            <source>informational</source>
            <translation>informational</translation>
        </message>
        <message>
            <source>mixed</source>
            <translation>mixed</translation>
        </message>
        <message>
            <source>commercial</source>
            <translation>commercial</translation>
        </message>
        <message>
            <source>local</source>
            <translation>local</translation>
        </message>
        <message>
            <source>navigational</source>
            <translation>navigational</translation>
        </message>
        <message>
            <source>transactional</source>
            <translation>transactional</translation>
        </message>
        <message>
            <source>dependent</source>
            <translation>dependent</translation>
        </message>
        <message>
            <source>independent</source>
            <translation>independent</translation>
        </message>
        <message>
            <source>commercial pages %1 of %2 (%3 %), %4</source>
            <translation>commercial pages %1 of %2 (%3 %), %4</translation>
        </message>
        <message>
            <source>commercial pages %1 of %2, too few to judge by</source>
            <translation>commercial pages %1 of %2, too few to judge by</translation>
        </message>
        <message>
            <source>ads %1</source>
            <translation>ads %1</translation>
        </message>
        <message>
            <source>ads not visible</source>
            <translation>ads not visible</translation>
        </message>
        <message>
            <source>intent: %1</source>
            <translation>intent: %1</translation>
        </message>
        <message>
            <source>overlap of the regions %1, %2</source>
            <translation>overlap of the regions %1, %2</translation>
        </message>
        <message>
            <source>depends on the region</source>
            <translation>depends on the region</translation>
        </message>
        <message>
            <source>the same in every region</source>
            <translation>the same in every region</translation>
        </message>
    </context>
    <context>
        <name>QuerySettings</name>
        <message>
            <source>[Yandex] Region: "%1" is not a region number; write the region codes as numbers separated by "|"</source>
            <translation>[Yandex] Region: "%1" is not a region number; write the region codes as numbers separated by "|"</translation>
        </message>
        <message>
            <source>[Query] GeoOverlap: "%1" is not a number from 0 to 1</source>
            <translation>[Query] GeoOverlap: "%1" is not a number from 0 to 1</translation>
        </message>
    </context>
    <context>
        <name>QueueMode</name>
        <message>
            <source>cannot read the phrase file "%1": %2</source>
            <translation>cannot read the phrase file "%1": %2</translation>
        </message>
        <message>
            <source>no such file</source>
            <translation>no such file</translation>
        </message>
        <message>
            <source>the phrase file "%1" is not UTF-8 text</source>
            <translation>the phrase file "%1" is not UTF-8 text</translation>
        </message>
        <message>
            <source>The queue cannot go on: </source>
            <translation>The queue cannot go on: </translation>
        </message>
        <message>
            <source>The queue "%1" was started with another phrase file; its phrases are collected, not those of "%2".</source>
            <translation>The queue "%1" was started with another phrase file; its phrases are collected, not those of "%2".</translation>
        </message>
        <message>
            <source>the run could not be started</source>
            <translation>the run could not be started</translation>
        </message>
        <message>
            <source>kept in the history as run %1</source>
            <translation>kept in the history as run %1</translation>
        </message>
        <message>
            <source>no run of the queue "%1" is in the history</source>
            <translation>no run of the queue "%1" is in the history</translation>
        </message>
        <message>
            <source>run %1 of the queue "%2" is not completed after %3 s: waiting %4, claimed %5, done %6, failed %7</source>
            <translation>run %1 of the queue "%2" is not completed after %3 s: waiting %4, claimed %5, done %6, failed %7</translation>
        </message>
        <message numerus="yes">
            <source>The claim of %n phrase(s) was lost (its lease ran out); they are left to the worker that holds them now</source>
            <translation>
                <numerusform>The claim of %n phrase was lost (its lease ran out); it is left to the worker that holds it now</numerusform>
                <numerusform>The claim of %n phrases was lost (its lease ran out); they are left to the worker that holds them now</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>RegularFile</name>
        <message>
            <source>not a regular file (a device, a pipe or a socket is not read)</source>
            <translation>not a regular file (a device, a pipe or a socket is not read)</translation>
        </message>
        <message>
            <source>the reading was stopped</source>
            <translation>the reading was stopped</translation>
        </message>
    </context>
    <context>
        <name>RenderJob</name>
        <message>
            <source>the page gave no answer in time</source>
            <translation>the page gave no answer in time</translation>
        </message>
    </context>
    <context>
        <name>RequestProfiles</name>
        <message>
            <source>More than %1 redirects, the page was not reached (last: %2)</source>
            <translation>More than %1 redirects, the page was not reached (last: %2)</translation>
        </message>
        <message>
            <source>The body is not text (binary data, Content-Type "%1"), nothing measured</source>
            <translation>The body is not text (binary data, Content-Type "%1"), nothing measured</translation>
        </message>
        <message>
            <source>Meta refresh without a target URL</source>
            <translation>Meta refresh without a target URL</translation>
        </message>
        <message>
            <source>Meta refresh to a %1: address not followed</source>
            <translation>Meta refresh to a %1: address not followed</translation>
        </message>
        <message>
            <source>Unknown error</source>
            <translation>Unknown error</translation>
        </message>
    </context>
    <context>
        <name>ResultsChart</name>
        <message>
            <source>All</source>
            <translation>All</translation>
        </message>
        <message>
            <source>%1 by position: %2</source>
            <translation>%1 by position: %2</translation>
        </message>
        <message>
            <source>position</source>
            <translation>position</translation>
        </message>
        <message>
            <source>%1 average</source>
            <translation>%1 average</translation>
        </message>
        <message>
            <source>Cannot write the file "%1": the picture could not be drawn</source>
            <translation>Cannot write the file "%1": the picture could not be drawn</translation>
        </message>
        <message>
            <source>Cannot write the file "%1": the picture could not be encoded</source>
            <translation>Cannot write the file "%1": the picture could not be encoded</translation>
        </message>
        <message>
            <source>Cannot write the file "%1": %2</source>
            <translation>Cannot write the file "%1": %2</translation>
        </message>
        <message>
            <source>Save picture…</source>
            <translation>Save picture…</translation>
        </message>
        <message>
            <source>Measure:</source>
            <translation>Measure:</translation>
        </message>
        <message>
            <source>My page</source>
            <translation>My page</translation>
        </message>
        <message>
            <source>%1, position %2</source>
            <translation>%1, position %2</translation>
        </message>
        <message>
            <source>no counted page</source>
            <translation>no counted page</translation>
        </message>
        <message>
            <source>%1: %2 (average of %3 pages)</source>
            <translation>%1: %2 (average of %3 pages)</translation>
        </message>
        <message>
            <source>Save chart</source>
            <translation>Save chart</translation>
        </message>
        <message>
            <source>PNG image (*.png)</source>
            <translation>PNG image (*.png)</translation>
        </message>
        <message>
            <source>SVG image (*.svg)</source>
            <translation>SVG image (*.svg)</translation>
        </message>
    </context>
    <context>
        <name>ResultsColumns</name>
        <message>
            <source>engine</source>
            <translation>engine</translation>
        </message>
        <message>
            <source>keyword</source>
            <translation>keyword</translation>
        </message>
        <message>
            <source>num</source>
            <translation>num</translation>
        </message>
        <message>
            <source>respcode</source>
            <translation>respcode</translation>
        </message>
        <message>
            <source>URL</source>
            <translation>URL</translation>
        </message>
        <message>
            <source>Snippet title</source>
            <translation>Snippet title</translation>
        </message>
        <message>
            <source>Snippet Description</source>
            <translation>Snippet Description</translation>
        </message>
        <message>
            <source>title chars</source>
            <translation>title chars</translation>
        </message>
        <message>
            <source>title words</source>
            <translation>title words</translation>
        </message>
        <message>
            <source>description chars</source>
            <translation>description chars</translation>
        </message>
        <message>
            <source>description words</source>
            <translation>description words</translation>
        </message>
        <message>
            <source>Site Title</source>
            <translation>Site Title</translation>
        </message>
        <message>
            <source>Site Title Chars</source>
            <translation>Site Title Chars</translation>
        </message>
        <message>
            <source>Site Title Words</source>
            <translation>Site Title Words</translation>
        </message>
        <message>
            <source>META Keywords</source>
            <translation>META Keywords</translation>
        </message>
        <message>
            <source>META Keywords Chars</source>
            <translation>META Keywords Chars</translation>
        </message>
        <message>
            <source>META Keywords Words</source>
            <translation>META Keywords Words</translation>
        </message>
        <message>
            <source>META Description</source>
            <translation>META Description</translation>
        </message>
        <message>
            <source>META Description Chars</source>
            <translation>META Description Chars</translation>
        </message>
        <message>
            <source>META Description Words</source>
            <translation>META Description Words</translation>
        </message>
        <message>
            <source>Content</source>
            <translation>Content</translation>
        </message>
        <message>
            <source>Content Chars</source>
            <translation>Content Chars</translation>
        </message>
        <message>
            <source>Content Words</source>
            <translation>Content Words</translation>
        </message>
        <message>
            <source>Phrase in Site Title</source>
            <translation>Phrase in Site Title</translation>
        </message>
        <message>
            <source>Phrase in META Description</source>
            <translation>Phrase in META Description</translation>
        </message>
        <message>
            <source>Phrase in H1</source>
            <translation>Phrase in H1</translation>
        </message>
        <message>
            <source>Phrase in Content</source>
            <translation>Phrase in Content</translation>
        </message>
        <message>
            <source>Phrase Word Forms in Content</source>
            <translation>Phrase Word Forms in Content</translation>
        </message>
        <message>
            <source>All Phrase Words in Site Title</source>
            <translation>All Phrase Words in Site Title</translation>
        </message>
        <message>
            <source>Region</source>
            <translation>Region</translation>
        </message>
        <message>
            <source>Schema Types</source>
            <translation>Schema Types</translation>
        </message>
        <message>
            <source>Prices</source>
            <translation>Prices</translation>
        </message>
        <message>
            <source>Cart</source>
            <translation>Cart</translation>
        </message>
        <message>
            <source>Date Modified</source>
            <translation>Date Modified</translation>
        </message>
        <message>
            <source>HTML Bytes</source>
            <translation>HTML Bytes</translation>
        </message>
        <message>
            <source>Response ms</source>
            <translation>Response ms</translation>
        </message>
    </context>
    <context>
        <name>ResumedRun</name>
        <message>
            <source>a run is going; resume run %1 once it has ended</source>
            <translation>a run is going; resume run %1 once it has ended</translation>
        </message>
        <message>
            <source>no history is kept ([History] Enabled=0), so there is no run %1 to resume</source>
            <translation>no history is kept ([History] Enabled=0), so there is no run %1 to resume</translation>
        </message>
        <message>
            <source>the history database "%1" holds no run %2</source>
            <translation>the history database "%1" holds no run %2</translation>
        </message>
        <message>
            <source>run %1 is %2; only a stopped or incomplete run can be resumed</source>
            <translation>run %1 is %2; only a stopped or incomplete run can be resumed</translation>
        </message>
        <message>
            <source>the run could not be resumed</source>
            <translation>the run could not be resumed</translation>
        </message>
    </context>
    <context>
        <name>RunOutputs</name>
        <message>
            <source>no clusters: [Clusters] in the settings is not valid</source>
            <translation>no clusters: [Clusters] in the settings is not valid</translation>
        </message>
        <message>
            <source>%1 names no file of a run</source>
            <translation>%1 names no file of a run</translation>
        </message>
        <message>
            <source>no brief, fewer than 3 pages: </source>
            <translation>no brief, fewer than 3 pages: </translation>
        </message>
        <message>
            <source>%1 rows written to "%2"</source>
            <translation>%1 rows written to "%2"</translation>
        </message>
        <message>
            <source>%1 phrases in clusters written to "%2"</source>
            <translation>%1 phrases in clusters written to "%2"</translation>
        </message>
        <message>
            <source>[Brief] in the settings: </source>
            <translation>[Brief] in the settings: </translation>
        </message>
        <message>
            <source>brief of %1 phrase and engine pairs written to "%2"</source>
            <translation>brief of %1 phrase and engine pairs written to "%2"</translation>
        </message>
        <message>
            <source>report written to "%1"</source>
            <translation>report written to "%1"</translation>
        </message>
        <message>
            <source>[Terms] in the settings: </source>
            <translation>[Terms] in the settings: </translation>
        </message>
        <message>
            <source>terms of %1 phrase and engine pairs written to "%2"</source>
            <translation>terms of %1 phrase and engine pairs written to "%2"</translation>
        </message>
        <message>
            <source>this program cannot draw charts</source>
            <translation>this program cannot draw charts</translation>
        </message>
        <message>
            <source>chart written to "%1"</source>
            <translation>chart written to "%1"</translation>
        </message>
        <message>
            <source>Cannot write the file "%1": its folder does not exist</source>
            <translation>Cannot write the file "%1": its folder does not exist</translation>
        </message>
        <message numerus="yes">
            <source>%n feature line(s) written to "%1"</source>
            <translation>
                <numerusform>%n feature line written to "%1"</numerusform>
                <numerusform>%n feature lines written to "%1"</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n query row(s) written to "%1"</source>
            <translation>
                <numerusform>%n query row(s) written to "%1"</numerusform>
                <numerusform>%n query row(s) written to "%1"</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>SafeFile</name>
        <message>
            <source>%1 bytes were written but the file holds %2</source>
            <translation>%1 bytes were written but the file holds %2</translation>
        </message>
    </context>
    <context>
        <name>Schedules</name>
        <message>
            <source>%1 did not finish in time</source>
            <translation>%1 did not finish in time</translation>
        </message>
        <message>
            <source>cannot write "%1": %2</source>
            <translation>cannot write "%1": %2</translation>
        </message>
        <message>
            <source>the schedule name "%1" may hold only the letters A-Z and a-z, digits, "_" and "-"</source>
            <translation>the schedule name "%1" may hold only the letters A-Z and a-z, digits, "_" and "-"</translation>
        </message>
        <message>
            <source>--every takes daily, weekly, mon, tue, wed, thu, fri, sat or sun and --at a time HH:MM, not "%1" at "%2"</source>
            <translation>--every takes daily, weekly, mon, tue, wed, thu, fri, sat or sun and --at a time HH:MM, not "%1" at "%2"</translation>
        </message>
        <message>
            <source>the phrase file "%1" does not exist</source>
            <translation>the phrase file "%1" does not exist</translation>
        </message>
        <message>
            <source>cannot make the folder "%1"</source>
            <translation>cannot make the folder "%1"</translation>
        </message>
        <message>
            <source>Warning: the schedule "%1" is replaced</source>
            <translation>Warning: the schedule "%1" is replaced</translation>
        </message>
        <message>
            <source>schedule "%1" written to "%2"</source>
            <translation>schedule "%1" written to "%2"</translation>
        </message>
        <message>
            <source>no user service manager answers, so the schedule is not enabled yet. Enable it in your login session with: systemctl --user daemon-reload; systemctl --user enable --now %1 (to run it while you are logged out too: loginctl enable-linger)</source>
            <translation>no user service manager answers, so the schedule is not enabled yet. Enable it in your login session with: systemctl --user daemon-reload; systemctl --user enable --now %1 (to run it while you are logged out too: loginctl enable-linger)</translation>
        </message>
        <message>
            <source>systemctl %1 failed: %2</source>
            <translation>systemctl %1 failed: %2</translation>
        </message>
        <message>
            <source>schedule "%1" enabled</source>
            <translation>schedule "%1" enabled</translation>
        </message>
        <message>
            <source>there is no schedule "%1"</source>
            <translation>there is no schedule "%1"</translation>
        </message>
        <message>
            <source>cannot remove "%1"</source>
            <translation>cannot remove "%1"</translation>
        </message>
        <message>
            <source>schedule "%1" removed</source>
            <translation>schedule "%1" removed</translation>
        </message>
    </context>
    <context>
        <name>SemanticClient</name>
        <message>
            <source>Начинаем анализировать текст</source>
            <translation>Starting to analyse the text</translation>
        </message>
        <message>
            <source>Ошибка при анализе текста</source>
            <translation>Error while analysing the text</translation>
        </message>
        <message>
            <source>Анализ текста завершен</source>
            <translation>Text analysis finished</translation>
        </message>
    </context>
    <context>
        <name>SemanticPos</name>
        <message>
            <source>Существительное</source>
            <translation>Noun</translation>
        </message>
        <message>
            <source>Прилагательное</source>
            <translation>Adjective</translation>
        </message>
        <message>
            <source>Глагол</source>
            <translation>Verb</translation>
        </message>
        <message>
            <source>Причастие</source>
            <translation>Participle</translation>
        </message>
        <message>
            <source>Деепричастие</source>
            <translation>Gerund</translation>
        </message>
        <message>
            <source>Наречие</source>
            <translation>Adverb</translation>
        </message>
        <message>
            <source>Числительное</source>
            <translation>Numeral</translation>
        </message>
        <message>
            <source>Местоимение</source>
            <translation>Pronoun</translation>
        </message>
        <message>
            <source>Артикль</source>
            <translation>Article</translation>
        </message>
        <message>
            <source>Предлог</source>
            <translation>Preposition</translation>
        </message>
        <message>
            <source>Союз</source>
            <translation>Conjunction</translation>
        </message>
        <message>
            <source>Частица</source>
            <translation>Particle</translation>
        </message>
        <message>
            <source>Междометие</source>
            <translation>Interjection</translation>
        </message>
    </context>
    <context>
        <name>SemanticReply</name>
        <message>
            <source>Общий анализ</source>
            <translation>General analysis</translation>
        </message>
        <message>
            <source>Показатель</source>
            <translation>Measure</translation>
        </message>
        <message>
            <source>Значение</source>
            <translation>Value</translation>
        </message>
        <message>
            <source>Символов с пробелами</source>
            <translation>Characters with spaces</translation>
        </message>
        <message>
            <source>все знаки текста, кроме переводов строк</source>
            <translation>every character of the text but the line breaks</translation>
        </message>
        <message>
            <source>Символов без пробелов</source>
            <translation>Characters without spaces</translation>
        </message>
        <message>
            <source>все знаки текста, кроме пробелов, табуляций и переводов строк</source>
            <translation>every character of the text but spaces, tabs and line breaks</translation>
        </message>
        <message>
            <source>Слов</source>
            <translation>Words</translation>
        </message>
        <message>
            <source>последовательности букв, в которых допускаются цифры, а между буквами — дефисы и апострофы</source>
            <translation>runs of letters that may hold digits, and hyphens and apostrophes between letters</translation>
        </message>
        <message>
            <source>Уникальных слов</source>
            <translation>Unique words</translation>
        </message>
        <message>
            <source>разные слова; все формы одного слова считаются одним словом</source>
            <translation>different words; all forms of a word count as one word</translation>
        </message>
        <message>
            <source>Значимых слов</source>
            <translation>Significant words</translation>
        </message>
        <message>
            <source>слова, не являющиеся стоп-словами</source>
            <translation>words that are not stop words</translation>
        </message>
        <message>
            <source>Стоп-слов</source>
            <translation>Stop words</translation>
        </message>
        <message>
            <source>предлоги, союзы, частицы, местоимения, вспомогательные глаголы и другие служебные слова</source>
            <translation>prepositions, conjunctions, particles, pronouns, auxiliary verbs and other function words</translation>
        </message>
        <message>
            <source>Вода</source>
            <translation>Water</translation>
        </message>
        <message>
            <source>доля стоп-слов среди всех слов текста, %</source>
            <translation>the share of stop words among all words of the text, %</translation>
        </message>
        <message>
            <source>Классическая тошнота</source>
            <translation>Classic nausea</translation>
        </message>
        <message>
            <source>квадратный корень из числа употреблений самого частого значимого слова</source>
            <translation>the square root of the uses of the most frequent significant word</translation>
        </message>
        <message>
            <source>Академическая тошнота</source>
            <translation>Academic nausea</translation>
        </message>
        <message>
            <source>доля употреблений слов семантического ядра среди всех слов текста, %</source>
            <translation>the share of the semantic core's uses among all words of the text, %</translation>
        </message>
        <message>
            <source>Семантическое ядро</source>
            <translation>Semantic core</translation>
        </message>
        <message>
            <source>до %1 самых частых значимых слов, употреблённых не менее %2 раз</source>
            <translation>up to %1 of the most frequent significant words used at least %2 times</translation>
        </message>
        <message>
            <source>Показаны не все строки</source>
            <translation>Not every row shown</translation>
        </message>
        <message>
            <source>таблицы показывают не больше %1 строк, словарь — не больше %1 слов; все показатели посчитаны по всему тексту</source>
            <translation>the tables show at most %1 rows and the dictionary at most %1 words; every measure is counted over the whole text</translation>
        </message>
    </context>
    <context>
        <name>SemanticService</name>
        <message>
            <source>cannot read %1: %2</source>
            <translation>cannot read %1: %2</translation>
        </message>
        <message>
            <source>The Pellova Kwendari text-semantic service.</source>
            <translation>The Pellova Kwendari text-semantic service.</translation>
        </message>
        <message>
            <source>Port to listen on.</source>
            <translation>Port to listen on.</translation>
        </message>
        <message>
            <source>Address to listen on (default 127.0.0.1; 0.0.0.0 serves every network).</source>
            <translation>Address to listen on (default 127.0.0.1; 0.0.0.0 serves every network).</translation>
        </message>
        <message>
            <source>Settings file with section Semantic (default: config.ini beside the program if there is one, else ~/.config/pellova-kwendari/config.ini).</source>
            <translation>Settings file with section Semantic (default: config.ini beside the program if there is one, else ~/.config/pellova-kwendari/config.ini).</translation>
        </message>
        <message>
            <source>Measure the part-of-speech rules on the gold-tagged CoNLL-U files given as arguments.</source>
            <translation>Measure the part-of-speech rules on the gold-tagged CoNLL-U files given as arguments.</translation>
        </message>
        <message>
            <source>CoNLL-U files for --pos-accuracy.</source>
            <translation>CoNLL-U files for --pos-accuracy.</translation>
        </message>
        <message>
            <source>give the port with --port N (1 to 65535)</source>
            <translation>give the port with --port N (1 to 65535)</translation>
        </message>
        <message>
            <source>Digest pieces: keys CrcPrefix and CrcSuffix of section Semantic in %1</source>
            <translation>Digest pieces: keys CrcPrefix and CrcSuffix of section Semantic in %1</translation>
        </message>
        <message>
            <source>Serving %1</source>
            <translation>Serving %1</translation>
        </message>
        <message>
            <source>cannot listen on %1 port %2</source>
            <translation>cannot listen on %1 port %2</translation>
        </message>
    </context>
    <context>
        <name>SemanticSettings</name>
        <message>
            <source>%1 of section %2 in %3 holds a character that is not ASCII; the digest pieces must be ASCII (letters A-Z and a-z, digits, punctuation)</source>
            <translation>%1 of section %2 in %3 holds a character that is not ASCII; the digest pieces must be ASCII (letters A-Z and a-z, digits, punctuation)</translation>
        </message>
        <message>
            <source>the digest pieces %1 and %2 of section %3 cannot be written: %4</source>
            <translation>the digest pieces %1 and %2 of section %3 cannot be written: %4</translation>
        </message>
    </context>
    <context>
        <name>SerpFeatures</name>
        <message>
            <source>AI overview</source>
            <translation>AI overview</translation>
        </message>
        <message>
            <source>featured snippet</source>
            <translation>featured snippet</translation>
        </message>
        <message>
            <source>quick answer</source>
            <translation>quick answer</translation>
        </message>
        <message>
            <source>ads above</source>
            <translation>ads above</translation>
        </message>
        <message>
            <source>ads below</source>
            <translation>ads below</translation>
        </message>
        <message>
            <source>shopping</source>
            <translation>shopping</translation>
        </message>
        <message>
            <source>local pack</source>
            <translation>local pack</translation>
        </message>
        <message>
            <source>people also ask</source>
            <translation>people also ask</translation>
        </message>
        <message>
            <source>top stories</source>
            <translation>top stories</translation>
        </message>
        <message>
            <source>videos</source>
            <translation>videos</translation>
        </message>
        <message>
            <source>images</source>
            <translation>images</translation>
        </message>
        <message>
            <source>knowledge panel</source>
            <translation>knowledge panel</translation>
        </message>
        <message>
            <source>wizards</source>
            <translation>wizards</translation>
        </message>
        <message>
            <source>sitelinks</source>
            <translation>sitelinks</translation>
        </message>
        <message>
            <source>related searches</source>
            <translation>related searches</translation>
        </message>
        <message>
            <source>not visible to this source</source>
            <translation>not visible to this source</translation>
        </message>
        <message>
            <source>AI</source>
            <translation>AI</translation>
        </message>
        <message>
            <source>Snippet</source>
            <translation>Snippet</translation>
        </message>
        <message>
            <source>Answer</source>
            <translation>Answer</translation>
        </message>
        <message>
            <source>Ads↑</source>
            <translation>Ads↑</translation>
        </message>
        <message>
            <source>Ads↓</source>
            <translation>Ads↓</translation>
        </message>
        <message>
            <source>Shop</source>
            <translation>Shop</translation>
        </message>
        <message>
            <source>Map</source>
            <translation>Map</translation>
        </message>
        <message>
            <source>PAA</source>
            <translation>PAA</translation>
        </message>
        <message>
            <source>News</source>
            <translation>News</translation>
        </message>
        <message>
            <source>Video</source>
            <translation>Video</translation>
        </message>
        <message>
            <source>Images</source>
            <translation>Images</translation>
        </message>
        <message>
            <source>Panel</source>
            <translation>Panel</translation>
        </message>
        <message>
            <source>Wizard</source>
            <translation>Wizard</translation>
        </message>
        <message>
            <source>Sitelinks</source>
            <translation>Sitelinks</translation>
        </message>
        <message>
            <source>Related</source>
            <translation>Related</translation>
        </message>
        <message>
            <source>not visible</source>
            <translation>not visible</translation>
        </message>
        <message>
            <source>ads</source>
            <translation>ads</translation>
        </message>
        <message>
            <source>products</source>
            <translation>products</translation>
        </message>
        <message>
            <source>places</source>
            <translation>places</translation>
        </message>
        <message>
            <source>questions</source>
            <translation>questions</translation>
        </message>
        <message>
            <source>news</source>
            <translation>news</translation>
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
            <translation>Settings file: </translation>
        </message>
        <message>
            <source>Settings file %1: %2</source>
            <translation>Settings file %1: %2</translation>
        </message>
    </context>
    <context>
        <name>SettleWatch</name>
        <message>
            <source>the page did not load (error %1)</source>
            <translation>the page did not load (error %1)</translation>
        </message>
        <message>
            <source>no answer before the time-out</source>
            <translation>no answer before the time-out</translation>
        </message>
    </context>
    <context>
        <name>SitesSettings</name>
        <message>
            <source>[Sites] Curve "%1" is not one of weights, ctr-2019, custom</source>
            <translation>[Sites] Curve "%1" is not one of weights, ctr-2019, custom</translation>
        </message>
        <message>
            <source>[Sites] Weights: "%1" is not a weight (a number, 0 or more)</source>
            <translation>[Sites] Weights: "%1" is not a weight (a number, 0 or more)</translation>
        </message>
        <message>
            <source>[Sites] Weights is empty, but [Sites] Curve is custom</source>
            <translation>[Sites] Weights is empty, but [Sites] Curve is custom</translation>
        </message>
        <message>
            <source>[Sites] AlertDrop "%1" is not a whole number of 1 or more</source>
            <translation>[Sites] AlertDrop "%1" is not a whole number of 1 or more</translation>
        </message>
    </context>
    <context>
        <name>SourceSettings</name>
        <message>
            <source>html</source>
            <translation>html</translation>
        </message>
        <message>
            <source>yandex-cloud</source>
            <translation>yandex-cloud</translation>
        </message>
        <message>
            <source>xml</source>
            <translation>xml</translation>
        </message>
        <message>
            <source>serpapi</source>
            <translation>serpapi</translation>
        </message>
        <message>
            <source>dataforseo</source>
            <translation>dataforseo</translation>
        </message>
        <message>
            <source>browser</source>
            <translation>browser</translation>
        </message>
        <message>
            <source>desktop</source>
            <translation>desktop</translation>
        </message>
        <message>
            <source>mobile</source>
            <translation>mobile</translation>
        </message>
        <message>
            <source>sync</source>
            <translation>sync</translation>
        </message>
        <message>
            <source>deferred</source>
            <translation>deferred</translation>
        </message>
        <message>
            <source>live</source>
            <translation>live</translation>
        </message>
        <message>
            <source>standard</source>
            <translation>standard</translation>
        </message>
    </context>
    <context>
        <name>StartChecks</name>
        <message>
            <source>API key</source>
            <translation>API key</translation>
        </message>
        <message>
            <source>Folder ID</source>
            <translation>Folder ID</translation>
        </message>
        <message>
            <source>API URL</source>
            <translation>API URL</translation>
        </message>
        <message>
            <source>Login</source>
            <translation>Login</translation>
        </message>
        <message>
            <source>Password</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>The "Requests" list is empty: write one phrase per line, then press Start.</source>
            <translation>The "Requests" list is empty: write one phrase per line, then press Start.</translation>
        </message>
        <message>
            <source>Yandex</source>
            <translation>Yandex</translation>
        </message>
        <message>
            <source>%1: the result source "%2" needs "%3". Fill it in Options, "Result source", tab "%4", field "%3".</source>
            <translation>%1: the result source "%2" needs "%3". Fill it in Options, "Result source", tab "%4", field "%3".</translation>
        </message>
    </context>
    <context>
        <name>StoredRunSettings</name>
        <message>
            <source>Resumed run: [%1] %2 was "%3" when the run was made; today's "%4" is used</source>
            <translation>Resumed run: [%1] %2 was "%3" when the run was made; today's "%4" is used</translation>
        </message>
    </context>
    <context>
        <name>TAboutForm</name>
        <message>
            <source>О программе</source>
            <translation>About</translation>
        </message>
        <message>
            <source>Author: Pellova team</source>
            <translation>Author: Pellova team</translation>
        </message>
        <message>
            <source>Web: %1</source>
            <translation>Web: %1</translation>
        </message>
        <message>
            <source>E-mail: написать сообщение...</source>
            <translation>E-mail: write a message...</translation>
        </message>
        <message>
            <source>Copyright © Pellova Kwendari.</source>
            <translation>Copyright © Pellova Kwendari.</translation>
        </message>
        <message>
            <source>All rights reserved.</source>
            <translation>All rights reserved.</translation>
        </message>
        <message>
            <source>Программа для анализа сайтов из ТОП-10</source>
            <translation>A program for analysing the sites of the TOP 10</translation>
        </message>
        <message>
            <source>выдачи Яндекс и Google.</source>
            <translation>of the Yandex and Google results.</translation>
        </message>
        <message>
            <source>Version: %1</source>
            <translation>Version: %1</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>TBlockPageWindow</name>
        <message>
            <source>%1 asks for a check</source>
            <translation>%1 asks for a check</translation>
        </message>
        <message>
            <source>Skip</source>
            <translation>Skip</translation>
        </message>
        <message>
            <source>The engine asks for a check. Solve it here; the run goes on when the results appear.</source>
            <translation>The engine asks for a check. Solve it here; the run goes on when the results appear.</translation>
        </message>
    </context>
    <context>
        <name>TBriefPanel</name>
        <message>
            <source>measure</source>
            <translation>measure</translation>
        </message>
        <message>
            <source>my page</source>
            <translation>my page</translation>
        </message>
        <message>
            <source>min</source>
            <translation>min</translation>
        </message>
        <message>
            <source>Q1</source>
            <translation>Q1</translation>
        </message>
        <message>
            <source>median</source>
            <translation>median</translation>
        </message>
        <message>
            <source>Q3</source>
            <translation>Q3</translation>
        </message>
        <message>
            <source>max</source>
            <translation>max</translation>
        </message>
        <message>
            <source>mean</source>
            <translation>mean</translation>
        </message>
        <message>
            <source>verdict</source>
            <translation>verdict</translation>
        </message>
        <message>
            <source>, score %1</source>
            <translation>, score %1</translation>
        </message>
        <message>
            <source>%1: %2 pages%3</source>
            <translation>%1: %2 pages%3</translation>
        </message>
        <message>
            <source>%1 (%2 pages%3)</source>
            <translation>%1 (%2 pages%3)</translation>
        </message>
        <message>
            <source>My page (URL or file)</source>
            <translation>My page (URL or file)</translation>
        </message>
        <message>
            <source>Brief: open a phrase's tab</source>
            <translation>Brief: open a phrase's tab</translation>
        </message>
        <message>
            <source>Brief: no pages yet</source>
            <translation>Brief: no pages yet</translation>
        </message>
        <message>
            <source>Brief on %1</source>
            <translation>Brief on %1</translation>
        </message>
        <message>
            <source>My page</source>
            <translation>My page</translation>
        </message>
        <message>
            <source>measuring…</source>
            <translation>measuring…</translation>
        </message>
        <message>
            <source>Above the first result: %1</source>
            <translation>Above the first result: %1</translation>
        </message>
        <message>
            <source>nothing</source>
            <translation>nothing</translation>
        </message>
        <message>
            <source>H%1 headings</source>
            <translation>H%1 headings</translation>
        </message>
        <message>
            <source>No data: my page has no snippet, so its title and description are never judged.</source>
            <translation>No data: my page has no snippet, so its title and description are never judged.</translation>
        </message>
        <message>
            <source>No data: the brief stands on %1 pages here, fewer than %2; only their number is given.</source>
            <translation>No data: the brief stands on %1 pages here, fewer than %2; only their number is given.</translation>
        </message>
        <message>
            <source>No data: no page of my own measured for this phrase ("My page (URL or file)").</source>
            <translation>No data: no page of my own measured for this phrase ("My page (URL or file)").</translation>
        </message>
    </context>
    <context>
        <name>TClusterSettingsBox</name>
        <message>
            <source>Clusters</source>
            <translation>Clusters</translation>
        </message>
        <message>
            <source>Depth :</source>
            <translation>Depth :</translation>
        </message>
        <message>
            <source>Strength :</source>
            <translation>Strength :</translation>
        </message>
        <message>
            <source>Engine :</source>
            <translation>Engine :</translation>
        </message>
        <message>
            <source>Mode :</source>
            <translation>Mode :</translation>
        </message>
        <message>
            <source>Exclude :</source>
            <translation>Exclude :</translation>
        </message>
    </context>
    <context>
        <name>TClustersForm</name>
        <message numerus="yes">
            <source>%n phrase</source>
            <translation>
                <numerusform>%n phrase</numerusform>
                <numerusform>%n phrase</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n phrases</source>
            <translation>
                <numerusform>%n phrases</numerusform>
                <numerusform>%n phrases</numerusform>
            </translation>
        </message>
        <message>
            <source>Clusters</source>
            <translation>Clusters</translation>
        </message>
        <message>
            <source>Cluster / phrase</source>
            <translation>Cluster / phrase</translation>
        </message>
        <message>
            <source>Shared URLs</source>
            <translation>Shared URLs</translation>
        </message>
        <message>
            <source>URLs common to the whole cluster</source>
            <translation>URLs common to the whole cluster</translation>
        </message>
        <message>
            <source>Brief for this cluster</source>
            <translation>Brief for this cluster</translation>
        </message>
        <message>
            <source>%1 phrases in %2 clusters (%3, %4, Strength %5 of Depth %6)</source>
            <translation>%1 phrases in %2 clusters (%3, %4, Strength %5 of Depth %6)</translation>
        </message>
        <message>
            <source>Brief for cluster %1: %2</source>
            <translation>Brief for cluster %1: %2</translation>
        </message>
        <message>
            <source>Cluster %1 (%2): no pages</source>
            <translation>Cluster %1 (%2): no pages</translation>
        </message>
        <message>
            <source>Cluster %1 (%2, head "%3") on %4</source>
            <translation>Cluster %1 (%2, head "%3") on %4</translation>
        </message>
        <message>
            <source>Kind of query</source>
            <translation>Kind of query</translation>
        </message>
        <message>
            <source>%1 — informational and commercial phrases: likely two pages</source>
            <translation>%1 — informational and commercial phrases: likely two pages</translation>
        </message>
        <message>
            <source>The phrases of this cluster disagree: one top informs, another sells. One page will hardly serve both.</source>
            <translation>The phrases of this cluster disagree: one top informs, another sells. One page will hardly serve both.</translation>
        </message>
    </context>
    <context>
        <name>TCompareForm</name>
        <message>
            <source>★ new</source>
            <translation>★ new</translation>
        </message>
        <message>
            <source>✖ lost</source>
            <translation>✖ lost</translation>
        </message>
        <message>
            <source>= same</source>
            <translation>= same</translation>
        </message>
        <message>
            <source>%1: run %2 of %3</source>
            <translation>%1: run %2 of %3</translation>
        </message>
        <message>
            <source>Compare</source>
            <translation>Compare</translation>
        </message>
        <message>
            <source>All phrases</source>
            <translation>All phrases</translation>
        </message>
        <message>
            <source>Phrase</source>
            <translation>Phrase</translation>
        </message>
        <message>
            <source>Engine</source>
            <translation>Engine</translation>
        </message>
        <message>
            <source>URL</source>
            <translation>URL</translation>
        </message>
        <message>
            <source>A</source>
            <translation>A</translation>
        </message>
        <message>
            <source>B</source>
            <translation>B</translation>
        </message>
        <message>
            <source>Change</source>
            <translation>Change</translation>
        </message>
        <message>
            <source>Title words</source>
            <translation>Title words</translation>
        </message>
        <message>
            <source>Text words</source>
            <translation>Text words</translation>
        </message>
        <message>
            <source>Response</source>
            <translation>Response</translation>
        </message>
        <message>
            <source>Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>CSV Files (*.csv)</source>
            <translation>CSV Files (*.csv)</translation>
        </message>
        <message>
            <source>Block of the results page</source>
            <translation>Block of the results page</translation>
        </message>
        <message>
            <source>%1 (%2)</source>
            <translation>%1 (%2)</translation>
        </message>
        <message>
            <source>★ came in B</source>
            <translation>★ came in B</translation>
        </message>
        <message>
            <source>✖ went in B</source>
            <translation>✖ went in B</translation>
        </message>
        <message>
            <source>not collected</source>
            <translation>not collected</translation>
        </message>
        <message>
            <source>failed</source>
            <translation>failed</translation>
        </message>
    </context>
    <context>
        <name>TFeaturesStrip</name>
        <message>
            <source>result %1</source>
            <translation>result %1</translation>
        </message>
        <message>
            <source>beside the results</source>
            <translation>beside the results</translation>
        </message>
        <message>
            <source>above the first result</source>
            <translation>above the first result</translation>
        </message>
        <message>
            <source>before result %1</source>
            <translation>before result %1</translation>
        </message>
        <message>
            <source>%1: the blocks beside the results are not visible with this source</source>
            <translation>%1: the blocks beside the results are not visible with this source</translation>
        </message>
        <message>
            <source>%1 %2</source>
            <translation>%1 %2</translation>
        </message>
        <message>
            <source>my page is cited</source>
            <translation>my page is cited</translation>
        </message>
        <message>
            <source>%1: no blocks beside the results</source>
            <translation>%1: no blocks beside the results</translation>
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
                <numerusform>and %n more</numerusform>
                <numerusform>and %n more</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>TGroupByBox</name>
        <message>
            <source>Drag the "Content" column header here to group by page text</source>
            <translation>Drag the "Content" column header here to group by page text</translation>
        </message>
        <message>
            <source>Stop grouping by page text</source>
            <translation>Stop grouping by page text</translation>
        </message>
    </context>
    <context>
        <name>THistoryActions</name>
        <message>
            <source>The history is switched off ([History] Enabled=0).</source>
            <translation>The history is switched off ([History] Enabled=0).</translation>
        </message>
        <message>
            <source>No history is kept, so no run can be resumed.</source>
            <translation>No history is kept, so no run can be resumed.</translation>
        </message>
        <message>
            <source>A stored run can be opened once the current run has finished.</source>
            <translation>A stored run can be opened once the current run has finished.</translation>
        </message>
        <message>
            <source>My page was not kept with run %1: %2</source>
            <translation>My page was not kept with run %1: %2</translation>
        </message>
    </context>
    <context>
        <name>THistoryForm</name>
        <message>
            <source>none</source>
            <translation>none</translation>
        </message>
        <message>
            <source>History</source>
            <translation>History</translation>
        </message>
        <message>
            <source>Run</source>
            <translation>Run</translation>
        </message>
        <message>
            <source>Started</source>
            <translation>Started</translation>
        </message>
        <message>
            <source>Phrases</source>
            <translation>Phrases</translation>
        </message>
        <message>
            <source>Results per engine</source>
            <translation>Results per engine</translation>
        </message>
        <message>
            <source>State</source>
            <translation>State</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Open</translation>
        </message>
        <message>
            <source>Resume</source>
            <translation>Resume</translation>
        </message>
        <message>
            <source>Finish a stopped or incomplete run: ask what it lacks and append to it</source>
            <translation>Finish a stopped or incomplete run: ask what it lacks and append to it</translation>
        </message>
        <message>
            <source>Compare</source>
            <translation>Compare</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Delete</translation>
        </message>
        <message numerus="yes">
            <source>Delete %n stored run(s) from the history?</source>
            <translation>
                <numerusform>Delete %n stored run from the history?</numerusform>
                <numerusform>Delete %n stored runs from the history?</numerusform>
            </translation>
        </message>
        <message>
            <source>%1, every page failed</source>
            <translation>%1, every page failed</translation>
        </message>
        <message>
            <source>Errors</source>
            <translation>Errors</translation>
        </message>
        <message>
            <source>Positions</source>
            <translation>Positions</translation>
        </message>
        <message>
            <source>Where my sites and competitors stand across the stored runs</source>
            <translation>Where my sites and competitors stand across the stored runs</translation>
        </message>
    </context>
    <context>
        <name>THistoryStore</name>
        <message>
            <source>run %1 is running in another program</source>
            <translation>run %1 is running in another program</translation>
        </message>
        <message>
            <source>the history database "%1" has schema version %2, newer than this program's %3</source>
            <translation>the history database "%1" has schema version %2, newer than this program's %3</translation>
        </message>
        <message>
            <source>not a valid PostgreSQL URI</source>
            <translation>not a valid PostgreSQL URI</translation>
        </message>
        <message>
            <source>the URI option "%1" is not supported</source>
            <translation>the URI option "%1" is not supported</translation>
        </message>
        <message>
            <source>cannot open the history database "%1"</source>
            <translation>cannot open the history database "%1"</translation>
        </message>
        <message>
            <source>cannot read the history database "%1"</source>
            <translation>cannot read the history database "%1"</translation>
        </message>
        <message>
            <source>cannot write the history database "%1"</source>
            <translation>cannot write the history database "%1"</translation>
        </message>
        <message>
            <source>cannot use the history database "%1"</source>
            <translation>cannot use the history database "%1"</translation>
        </message>
        <message>
            <source>the history database "%1" holds no run %2</source>
            <translation>the history database "%1" holds no run %2</translation>
        </message>
        <message>
            <source>the SQLite driver of Qt (libqt6sql6-sqlite) is not installed</source>
            <translation>the SQLite driver of Qt (libqt6sql6-sqlite) is not installed</translation>
        </message>
        <message>
            <source>the PostgreSQL driver of Qt (libqt6sql6-psql) is not installed</source>
            <translation>the PostgreSQL driver of Qt (libqt6sql6-psql) is not installed</translation>
        </message>
        <message>
            <source>the connection gives no SQLite handle</source>
            <translation>the connection gives no SQLite handle</translation>
        </message>
    </context>
    <context>
        <name>TLogModel</name>
        <message>
            <source>Info</source>
            <translation>Info</translation>
        </message>
        <message>
            <source>Error</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>Message</source>
            <translation>Message</translation>
        </message>
        <message>
            <source>Exception</source>
            <translation>Exception</translation>
        </message>
    </context>
    <context>
        <name>TMainForm</name>
        <message>
            <source>Requests</source>
            <translation>Requests</translation>
        </message>
        <message>
            <source>These engines have no options.</source>
            <translation>These engines have no options.</translation>
        </message>
        <message>
            <source>A run is going on. Stop it and quit?</source>
            <translation>A run is going on. Stop it and quit?</translation>
        </message>
        <message>
            <source>One search phrase per line, for example:
buy an elephant
rent a bike

Then press Start.</source>
            <translation>One search phrase per line, for example:
buy an elephant
rent a bike

Then press Start.</translation>
        </message>
        <message>
            <source>The engines' own result pages are read: live engines often block automated requests. A search API can be chosen in Options, "Result source".</source>
            <translation>The engines' own result pages are read: live engines often block automated requests. A search API can be chosen in Options, "Result source".</translation>
        </message>
        <message>
            <source>the window is closing</source>
            <translation>the window is closing</translation>
        </message>
        <message>
            <source>the run's estimated price was not confirmed</source>
            <translation>the run's estimated price was not confirmed</translation>
        </message>
        <message>
            <source>the run could not be started</source>
            <translation>the run could not be started</translation>
        </message>
        <message>
            <source>Start did nothing: %1</source>
            <translation>Start did nothing: %1</translation>
        </message>
    </context>
    <context>
        <name>TMoreSettings</name>
        <message>
            <source>Pages</source>
            <translation>Pages</translation>
        </message>
        <message>
            <source> s</source>
            <translation> s</translation>
        </message>
        <message>
            <source>[General] PageTimeout: the most a page may take in all, redirects included</source>
            <translation>[General] PageTimeout: the most a page may take in all, redirects included</translation>
        </message>
        <message>
            <source>[General] ReadTimeout: how long a page may send nothing before it fails (at most the page time-out)</source>
            <translation>[General] ReadTimeout: how long a page may send nothing before it fails (at most the page time-out)</translation>
        </message>
        <message>
            <source>Page time-out :</source>
            <translation>Page time-out :</translation>
        </message>
        <message>
            <source>Read time-out :</source>
            <translation>Read time-out :</translation>
        </message>
        <message>
            <source>Cache and files</source>
            <translation>Cache and files</translation>
        </message>
        <message>
            <source> h</source>
            <translation> h</translation>
        </message>
        <message>
            <source>[Cache] Hours: search API answers younger than this are reused; 0 reuses none</source>
            <translation>[Cache] Hours: search API answers younger than this are reused; 0 reuses none</translation>
        </message>
        <message>
            <source>[Export] CsvEncoding of every CSV file the program writes</source>
            <translation>[Export] CsvEncoding of every CSV file the program writes</translation>
        </message>
        <message>
            <source>Reuse answers for :</source>
            <translation>Reuse answers for :</translation>
        </message>
        <message>
            <source>CSV encoding :</source>
            <translation>CSV encoding :</translation>
        </message>
        <message>
            <source>Brief and terms</source>
            <translation>Brief and terms</translation>
        </message>
        <message>
            <source>[Brief] Depth: the brief and the terms stand on positions 1 to this</source>
            <translation>[Brief] Depth: the brief and the terms stand on positions 1 to this</translation>
        </message>
        <message>
            <source>[Brief] ExcludeDomains: hosts (and their subdomains) left out of the brief</source>
            <translation>[Brief] ExcludeDomains: hosts (and their subdomains) left out of the brief</translation>
        </message>
        <message>
            <source>[Terms] MinShare: a term is listed when at least this share of the pages uses it</source>
            <translation>[Terms] MinShare: a term is listed when at least this share of the pages uses it</translation>
        </message>
        <message>
            <source>[Terms] MaxTerms: the most terms, and the most pairs, per phrase and engine</source>
            <translation>[Terms] MaxTerms: the most terms, and the most pairs, per phrase and engine</translation>
        </message>
        <message>
            <source>Depth :</source>
            <translation>Depth :</translation>
        </message>
        <message>
            <source>Leave out :</source>
            <translation>Leave out :</translation>
        </message>
        <message>
            <source>Terms' least share :</source>
            <translation>Terms' least share :</translation>
        </message>
        <message>
            <source>Most terms :</source>
            <translation>Most terms :</translation>
        </message>
        <message>
            <source>Look</source>
            <translation>Look</translation>
        </message>
        <message>
            <source>as the desktop</source>
            <translation>as the desktop</translation>
        </message>
        <message>
            <source>light</source>
            <translation>light</translation>
        </message>
        <message>
            <source>dark</source>
            <translation>dark</translation>
        </message>
        <message>
            <source>[General] ColorScheme: the desktop's colour scheme, or always light or dark</source>
            <translation>[General] ColorScheme: the desktop's colour scheme, or always light or dark</translation>
        </message>
        <message>
            <source>Colours :</source>
            <translation>Colours :</translation>
        </message>
    </context>
    <context>
        <name>TOptionsForm</name>
        <message>
            <source>Options</source>
            <translation>Options</translation>
        </message>
        <message>
            <source>General</source>
            <translation>General</translation>
        </message>
        <message>
            <source>Number of results :</source>
            <translation>Number of results :</translation>
        </message>
        <message>
            <source>Google</source>
            <translation>Google</translation>
        </message>
        <message>
            <source>Domain :</source>
            <translation>Domain :</translation>
        </message>
        <message>
            <source>Yandex</source>
            <translation>Yandex</translation>
        </message>
        <message>
            <source>Region :</source>
            <translation>Region :</translation>
        </message>
        <message>
            <source>Result source</source>
            <translation>Result source</translation>
        </message>
        <message>
            <source>System language</source>
            <translation>System language</translation>
        </message>
        <message>
            <source>Russian</source>
            <translation>Russian</translation>
        </message>
        <message>
            <source>English</source>
            <translation>English</translation>
        </message>
        <message>
            <source>Language :</source>
            <translation>Language :</translation>
        </message>
        <message>
            <source>applies at the next start</source>
            <translation>applies at the next start</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>Thread Count : %1</source>
            <translation>Thread Count : %1</translation>
        </message>
        <message>
            <source> s</source>
            <translation> s</translation>
        </message>
        <message>
            <source>[General] FreqRequests: the pause between two phrases, in seconds</source>
            <translation>[General] FreqRequests: the pause between two phrases, in seconds</translation>
        </message>
        <message>
            <source>Pause between phrases :</source>
            <translation>Pause between phrases :</translation>
        </message>
        <message>
            <source>Save the changes?</source>
            <translation>Save the changes?</translation>
        </message>
    </context>
    <context>
        <name>TPositionsForm</name>
        <message>
            <source>Positions</source>
            <translation>Positions</translation>
        </message>
        <message>
            <source>Reading the history…</source>
            <translation>Reading the history…</translation>
        </message>
        <message>
            <source>Engine</source>
            <translation>Engine</translation>
        </message>
        <message>
            <source>Domain</source>
            <translation>Domain</translation>
        </message>
        <message>
            <source>Visibility</source>
            <translation>Visibility</translation>
        </message>
        <message>
            <source>Top 3</source>
            <translation>Top 3</translation>
        </message>
        <message>
            <source>Top 10</source>
            <translation>Top 10</translation>
        </message>
        <message>
            <source>Mean position</source>
            <translation>Mean position</translation>
        </message>
        <message>
            <source>Run:</source>
            <translation>Run:</translation>
        </message>
        <message>
            <source>The domains of the top</source>
            <translation>The domains of the top</translation>
        </message>
        <message>
            <source>Changes worth a look</source>
            <translation>Changes worth a look</translation>
        </message>
        <message>
            <source>Name your sites and competitors in the Options ([Sites] Mine, Competitors) to follow their positions</source>
            <translation>Name your sites and competitors in the Options ([Sites] Mine, Competitors) to follow their positions</translation>
        </message>
        <message numerus="yes">
            <source>%n stored runs</source>
            <translation>
                <numerusform>%n stored run</numerusform>
                <numerusform>%n stored runs</numerusform>
            </translation>
        </message>
        <message>
            <source>Run %1, %2</source>
            <translation>Run %1, %2</translation>
        </message>
        <message>
            <source>Run %1
%2</source>
            <translation>Run %1
%2</translation>
        </message>
        <message>
            <source>change: %1</source>
            <translation>change: %1</translation>
        </message>
        <message>
            <source>the ranking URL changed</source>
            <translation>the ranking URL changed</translation>
        </message>
        <message>
            <source>two pages of the site in the top 10</source>
            <translation>two pages of the site in the top 10</translation>
        </message>
        <message>
            <source>another page than mine ranks</source>
            <translation>another page than mine ranks</translation>
        </message>
        <message>
            <source>best %1, worst %2</source>
            <translation>best %1, worst %2</translation>
        </message>
        <message>
            <source>Run</source>
            <translation>Run</translation>
        </message>
        <message>
            <source>Position</source>
            <translation>Position</translation>
        </message>
        <message>
            <source>%1 (mine)</source>
            <translation>%1 (mine)</translation>
        </message>
        <message>
            <source>No changes worth a look against the runs before</source>
            <translation>No changes worth a look against the runs before</translation>
        </message>
    </context>
    <context>
        <name>TQueriesForm</name>
        <message>
            <source>Queries</source>
            <translation>Queries</translation>
        </message>
        <message>
            <source>Every intent</source>
            <translation>Every intent</translation>
        </message>
        <message>
            <source>No intent (too few pages)</source>
            <translation>No intent (too few pages)</translation>
        </message>
        <message>
            <source>Phrase</source>
            <translation>Phrase</translation>
        </message>
        <message>
            <source>Engine</source>
            <translation>Engine</translation>
        </message>
        <message>
            <source>Pages</source>
            <translation>Pages</translation>
        </message>
        <message>
            <source>Commercial pages</source>
            <translation>Commercial pages</translation>
        </message>
        <message>
            <source>Commercial share, %</source>
            <translation>Commercial share, %</translation>
        </message>
        <message>
            <source>Commerciality</source>
            <translation>Commerciality</translation>
        </message>
        <message>
            <source>Ads</source>
            <translation>Ads</translation>
        </message>
        <message>
            <source>Intent</source>
            <translation>Intent</translation>
        </message>
        <message>
            <source>Overlap of regions</source>
            <translation>Overlap of regions</translation>
        </message>
        <message>
            <source>Region dependence</source>
            <translation>Region dependence</translation>
        </message>
        <message>
            <source>Intent:</source>
            <translation>Intent:</translation>
        </message>
        <message>
            <source>%1 of %2 rows</source>
            <translation>%1 of %2 rows</translation>
        </message>
    </context>
    <context>
        <name>TResultsModel</name>
        <message>
            <source>Average Values Google</source>
            <translation>Average Values Google</translation>
        </message>
        <message>
            <source>Average Values Яндекс</source>
            <translation>Average Values Yandex</translation>
        </message>
        <message>
            <source>Average Values All SE</source>
            <translation>Average Values All SE</translation>
        </message>
        <message>
            <source>Content</source>
            <translation>Content</translation>
        </message>
        <message>
            <source>(no text)</source>
            <translation>(no text)</translation>
        </message>
        <message>
            <source>Cited by the AI overview or the featured snippet of this results page</source>
            <translation>Cited by the AI overview or the featured snippet of this results page</translation>
        </message>
        <message>
            <source>Failed: %1</source>
            <translation>Failed: %1</translation>
        </message>
        <message>
            <source>Failed: HTTP status %1</source>
            <translation>Failed: HTTP status %1</translation>
        </message>
        <message>
            <source>Failed: no answer</source>
            <translation>Failed: no answer</translation>
        </message>
    </context>
    <context>
        <name>TResultsPanel</name>
        <message>
            <source>Content analyze</source>
            <translation>Content analyze</translation>
        </message>
        <message>
            <source>Leave out of the brief</source>
            <translation>Leave out of the brief</translation>
        </message>
        <message>
            <source>All</source>
            <translation>All</translation>
        </message>
        <message>
            <source>Chart</source>
            <translation>Chart</translation>
        </message>
        <message>
            <source>Features: not visible with this source</source>
            <translation>Features: not visible with this source</translation>
        </message>
        <message>
            <source>%1 %2</source>
            <translation>%1 %2</translation>
        </message>
        <message numerus="yes">
            <source>Features: none on %n page(s)</source>
            <translation>
                <numerusform>Features: none on %n page</numerusform>
                <numerusform>Features: none on %n pages</numerusform>
            </translation>
        </message>
        <message>
            <source>Features, pages with each of %1: %2</source>
            <translation>Features, pages with each of %1: %2</translation>
        </message>
    </context>
    <context>
        <name>TRunController</name>
        <message>
            <source>HTTP status %1</source>
            <translation>HTTP status %1</translation>
        </message>
        <message>
            <source>no answer</source>
            <translation>no answer</translation>
        </message>
        <message>
            <source>My page "%1" for "%2" failed</source>
            <translation>My page "%1" for "%2" failed</translation>
        </message>
        <message>
            <source>only http, https and local files are read</source>
            <translation>only http, https and local files are read</translation>
        </message>
        <message>
            <source>[Brief] in the settings: </source>
            <translation>[Brief] in the settings: </translation>
        </message>
        <message>
            <source>the program is closing</source>
            <translation>the program is closing</translation>
        </message>
        <message>
            <source>a run is going on; stop it first</source>
            <translation>a run is going on; stop it first</translation>
        </message>
        <message>
            <source>the stopped run is still ending; start again in a moment</source>
            <translation>the stopped run is still ending; start again in a moment</translation>
        </message>
    </context>
    <context>
        <name>TRunSummaryLabel</name>
        <message numerus="yes">
            <source>%n page</source>
            <translation>
                <numerusform>%n page</numerusform>
                <numerusform>%n page</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n pages</source>
            <translation>
                <numerusform>%n pages</numerusform>
                <numerusform>%n pages</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n error</source>
            <translation>
                <numerusform>%n error</numerusform>
                <numerusform>%n error</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n errors</source>
            <translation>
                <numerusform>%n errors</numerusform>
                <numerusform>%n errors</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%1 of %n phrase</source>
            <translation>
                <numerusform>%1 of %n phrase</numerusform>
                <numerusform>%1 of %n phrase</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%1 of %n phrases</source>
            <translation>
                <numerusform>%1 of %n phrases</numerusform>
                <numerusform>%1 of %n phrases</numerusform>
            </translation>
        </message>
        <message>
            <source> — stopped</source>
            <translation> — stopped</translation>
        </message>
        <message>
            <source> — failed</source>
            <translation> — failed</translation>
        </message>
        <message>
            <source> — failed: %1</source>
            <translation> — failed: %1</translation>
        </message>
        <message>
            <source>(&lt;a href="all"&gt;show all&lt;/a&gt;)</source>
            <translation>(&lt;a href="all"&gt;show all&lt;/a&gt;)</translation>
        </message>
        <message>
            <source>%1 / %2 pages, %3 / %4 phrases</source>
            <translation>%1 / %2 pages, %3 / %4 phrases</translation>
        </message>
        <message>
            <source>Stopped</source>
            <translation>Stopped</translation>
        </message>
        <message>
            <source>Failed</source>
            <translation>Failed</translation>
        </message>
        <message>
            <source>Finished</source>
            <translation>Finished</translation>
        </message>
        <message>
            <source>%1, %2 answers awaited</source>
            <translation>%1, %2 answers awaited</translation>
        </message>
    </context>
    <context>
        <name>TScheduleForm</name>
        <message>
            <source>Results only</source>
            <translation>Results only</translation>
        </message>
        <message>
            <source>Keep the results with their snippets for tracking positions, without fetching or measuring pages</source>
            <translation>Keep the results with their snippets for tracking positions, without fetching or measuring pages</translation>
        </message>
        <message>
            <source>Schedule this list…</source>
            <translation>Schedule this list…</translation>
        </message>
        <message>
            <source>Schedule this list</source>
            <translation>Schedule this list</translation>
        </message>
        <message>
            <source>Letters A-Z and a-z, digits, "_" and "-"</source>
            <translation>Letters A-Z and a-z, digits, "_" and "-"</translation>
        </message>
        <message>
            <source>Every day</source>
            <translation>Every day</translation>
        </message>
        <message>
            <source>Every week (Monday)</source>
            <translation>Every week (Monday)</translation>
        </message>
        <message>
            <source>Mondays</source>
            <translation>Mondays</translation>
        </message>
        <message>
            <source>Tuesdays</source>
            <translation>Tuesdays</translation>
        </message>
        <message>
            <source>Wednesdays</source>
            <translation>Wednesdays</translation>
        </message>
        <message>
            <source>Thursdays</source>
            <translation>Thursdays</translation>
        </message>
        <message>
            <source>Fridays</source>
            <translation>Fridays</translation>
        </message>
        <message>
            <source>Saturdays</source>
            <translation>Saturdays</translation>
        </message>
        <message>
            <source>Sundays</source>
            <translation>Sundays</translation>
        </message>
        <message>
            <source>Results only: do not fetch the result pages</source>
            <translation>Results only: do not fetch the result pages</translation>
        </message>
        <message>
            <source>Schedule</source>
            <translation>Schedule</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>Name:</translation>
        </message>
        <message>
            <source>When:</source>
            <translation>When:</translation>
        </message>
        <message>
            <source>At:</source>
            <translation>At:</translation>
        </message>
        <message>
            <source>cannot write "%1": %2</source>
            <translation>cannot write "%1": %2</translation>
        </message>
    </context>
    <context>
        <name>TSemanticForm</name>
        <message>
            <source>Content analyze</source>
            <translation>Content analyze</translation>
        </message>
        <message>
            <source>Result</source>
            <translation>Result</translation>
        </message>
        <message>
            <source>Content</source>
            <translation>Content</translation>
        </message>
        <message>
            <source>Слово</source>
            <translation>Word</translation>
        </message>
        <message>
            <source>Кол-во</source>
            <translation>Count</translation>
        </message>
        <message>
            <source>Рел-ть</source>
            <translation>Relevance</translation>
        </message>
        <message>
            <source>% в ядре</source>
            <translation>% of core</translation>
        </message>
        <message>
            <source>% в тексте</source>
            <translation>% of text</translation>
        </message>
        <message>
            <source>Количество употреблений слова в тексте</source>
            <translation>How often the word is used in the text</translation>
        </message>
        <message>
            <source>Релевантность слова, т.е. то, насколько это слово отражает содержание текста</source>
            <translation>The relevance of the word, i.e. how well the word reflects what the text is about</translation>
        </message>
        <message>
            <source>Показывает каков процент составляет это слово среди всех ЗНАЧИМЫХ слов</source>
            <translation>The share of this word among all SIGNIFICANT words, in per cent</translation>
        </message>
        <message>
            <source>Показывает каков процент составляет это слово среди ВСЕХ слов, включая и незначащие</source>
            <translation>The share of this word among ALL words, the insignificant ones included, in per cent</translation>
        </message>
        <message>
            <source>Без стоп-слов</source>
            <translation>Without stop words</translation>
        </message>
        <message>
            <source>Со стоп-словами</source>
            <translation>With stop words</translation>
        </message>
        <message>
            <source>Части речи</source>
            <translation>Parts of speech</translation>
        </message>
        <message>
            <source>Часть речи</source>
            <translation>Part of speech</translation>
        </message>
        <message>
            <source>Словарь</source>
            <translation>Dictionary</translation>
        </message>
        <message>
            <source>Список слов в тексте, за исключением стоп-слов</source>
            <translation>The words of the text, without the stop words</translation>
        </message>
        <message>
            <source>Ошибка формата данных: строка результата анализа не совпадает с заголовком своей таблицы и не загружена.</source>
            <translation>Data format error: a line of the analysis result does not match the header of its table and was not loaded.</translation>
        </message>
        <message>
            <source>Количество: %1</source>
            <translation>Count: %1</translation>
        </message>
    </context>
    <context>
        <name>TSemanticGridView</name>
        <message>
            <source>&lt;Нет данных&gt;</source>
            <translation>&lt;No data&gt;</translation>
        </message>
    </context>
    <context>
        <name>TSitesSettingsBox</name>
        <message>
            <source>My sites</source>
            <translation>My sites</translation>
        </message>
        <message>
            <source>My domains, comma-separated; each gathers its subdomains</source>
            <translation>My domains, comma-separated; each gathers its subdomains</translation>
        </message>
        <message>
            <source>The competitors' domains, comma-separated</source>
            <translation>The competitors' domains, comma-separated</translation>
        </message>
        <message>
            <source>Weights by position</source>
            <translation>Weights by position</translation>
        </message>
        <message>
            <source>Click-through study, 2019</source>
            <translation>Click-through study, 2019</translation>
        </message>
        <message>
            <source>My own weights</source>
            <translation>My own weights</translation>
        </message>
        <message>
            <source>Weights of positions 1, 2, ..., comma-separated; 0 beyond the list</source>
            <translation>Weights of positions 1, 2, ..., comma-separated; 0 beyond the list</translation>
        </message>
        <message>
            <source>Results only: do not fetch the result pages</source>
            <translation>Results only: do not fetch the result pages</translation>
        </message>
        <message>
            <source>Keep the results with their snippets for tracking positions, without fetching or measuring pages</source>
            <translation>Keep the results with their snippets for tracking positions, without fetching or measuring pages</translation>
        </message>
        <message>
            <source>Mine:</source>
            <translation>Mine:</translation>
        </message>
        <message>
            <source>Competitors:</source>
            <translation>Competitors:</translation>
        </message>
        <message>
            <source>Visibility:</source>
            <translation>Visibility:</translation>
        </message>
        <message>
            <source>Weights:</source>
            <translation>Weights:</translation>
        </message>
        <message>
            <source>A drop of:</source>
            <translation>A drop of:</translation>
        </message>
    </context>
    <context>
        <name>TSourceFields</name>
        <message>
            <source>the provider's URL with {query} {page} {key}</source>
            <translation>the provider's URL with {query} {page} {key}</translation>
        </message>
        <message>
            <source>Show keys</source>
            <translation>Show keys</translation>
        </message>
        <message>
            <source>code or name; empty: left out</source>
            <translation>code or name; empty: left out</translation>
        </message>
        <message>
            <source>e.g. ru; empty: left out</source>
            <translation>e.g. ru; empty: left out</translation>
        </message>
        <message>
            <source>size :</source>
            <translation>size :</translation>
        </message>
        <message>
            <source>deferred / standard: every page is submitted first and the answers are collected as they come, at a fraction of the price</source>
            <translation>deferred / standard: every page is submitted first and the answers are collected as they come, at a fraction of the price</translation>
        </message>
        <message>
            <source>Source :</source>
            <translation>Source :</translation>
        </message>
        <message>
            <source>API URL :</source>
            <translation>API URL :</translation>
        </message>
        <message>
            <source>API key :</source>
            <translation>API key :</translation>
        </message>
        <message>
            <source>IAM token :</source>
            <translation>IAM token :</translation>
        </message>
        <message>
            <source>Folder ID :</source>
            <translation>Folder ID :</translation>
        </message>
        <message>
            <source>Search type :</source>
            <translation>Search type :</translation>
        </message>
        <message>
            <source>Login :</source>
            <translation>Login :</translation>
        </message>
        <message>
            <source>Password :</source>
            <translation>Password :</translation>
        </message>
        <message>
            <source>Location :</source>
            <translation>Location :</translation>
        </message>
        <message>
            <source>Language :</source>
            <translation>Language :</translation>
        </message>
        <message>
            <source>First page :</source>
            <translation>First page :</translation>
        </message>
        <message>
            <source>Device :</source>
            <translation>Device :</translation>
        </message>
        <message>
            <source>Mode :</source>
            <translation>Mode :</translation>
        </message>
    </context>
    <context>
        <name>TStoredRunBar</name>
        <message>
            <source>Run %1 of %2, stored — </source>
            <translation>Run %1 of %2, stored — </translation>
        </message>
        <message>
            <source>Back to the current run</source>
            <translation>Back to the current run</translation>
        </message>
    </context>
    <context>
        <name>TTermsPanel</name>
        <message>
            <source>engine</source>
            <translation>engine</translation>
        </message>
        <message>
            <source>term</source>
            <translation>term</translation>
        </message>
        <message>
            <source>forms</source>
            <translation>forms</translation>
        </message>
        <message>
            <source>pages</source>
            <translation>pages</translation>
        </message>
        <message>
            <source>share</source>
            <translation>share</translation>
        </message>
        <message>
            <source>total</source>
            <translation>total</translation>
        </message>
        <message>
            <source>Q1</source>
            <translation>Q1</translation>
        </message>
        <message>
            <source>median</source>
            <translation>median</translation>
        </message>
        <message>
            <source>Q3</source>
            <translation>Q3</translation>
        </message>
        <message>
            <source>in titles</source>
            <translation>in titles</translation>
        </message>
        <message>
            <source>in headings</source>
            <translation>in headings</translation>
        </message>
        <message>
            <source>highlighted</source>
            <translation>highlighted</translation>
        </message>
        <message>
            <source>my page</source>
            <translation>my page</translation>
        </message>
        <message>
            <source>verdict</source>
            <translation>verdict</translation>
        </message>
        <message>
            <source>Zone</source>
            <translation>Zone</translation>
        </message>
        <message>
            <source>all zones</source>
            <translation>all zones</translation>
        </message>
        <message>
            <source>title</source>
            <translation>title</translation>
        </message>
        <message>
            <source>description</source>
            <translation>description</translation>
        </message>
        <message>
            <source>headings</source>
            <translation>headings</translation>
        </message>
        <message>
            <source>text</source>
            <translation>text</translation>
        </message>
        <message>
            <source>Terms: open a phrase's tab</source>
            <translation>Terms: open a phrase's tab</translation>
        </message>
        <message>
            <source>%1: %2 pages</source>
            <translation>%1: %2 pages</translation>
        </message>
        <message>
            <source>Terms: no pages yet</source>
            <translation>Terms: no pages yet</translation>
        </message>
        <message>
            <source>Terms on %1</source>
            <translation>Terms on %1</translation>
        </message>
    </context>
    <context>
        <name>TTickTrackBar</name>
        <message>
            <source>Decrease</source>
            <translation>Decrease</translation>
        </message>
        <message>
            <source>Increase</source>
            <translation>Increase</translation>
        </message>
    </context>
    <context>
        <name>Terms</name>
        <message>
            <source>MinShare "%1": not a number from 0 to 1</source>
            <translation>MinShare "%1": not a number from 0 to 1</translation>
        </message>
        <message>
            <source>MaxTerms "%1": not a whole number of at least 1</source>
            <translation>MaxTerms "%1": not a whole number of at least 1</translation>
        </message>
        <message>
            <source>Terms of the top: the page %1 has more distinct words than are counted; its first %2 word forms and %3 pairs of words are counted</source>
            <translation>Terms of the top: the page %1 has more distinct words than are counted; its first %2 word forms and %3 pairs of words are counted</translation>
        </message>
    </context>
    <context>
        <name>ThreadPool</name>
        <message>
            <source>unknown failure</source>
            <translation>unknown failure</translation>
        </message>
    </context>
    <context>
        <name>WorkQueue</name>
        <message>
            <source>a queue needs a history on PostgreSQL ([History] Database=postgresql://...); workers on several machines cannot share a file</source>
            <translation>a queue needs a history on PostgreSQL ([History] Database=postgresql://...); workers on several machines cannot share a file</translation>
        </message>
        <message>
            <source>the queue in the history database "%1": %2</source>
            <translation>the queue in the history database "%1": %2</translation>
        </message>
        <message>
            <source>The rows of the phrase "%1" could not be stored in the history; the phrase is failed</source>
            <translation>The rows of the phrase "%1" could not be stored in the history; the phrase is failed</translation>
        </message>
    </context>
    <context>
        <name>WorkbookExport</name>
        <message>
            <source>Cannot write the file "%1": %2</source>
            <translation>Cannot write the file "%1": %2</translation>
        </message>
        <message>
            <source>Cannot write the export: "%1" names no file</source>
            <translation>Cannot write the export: "%1" names no file</translation>
        </message>
        <message>
            <source>the workbook could not be started</source>
            <translation>the workbook could not be started</translation>
        </message>
    </context>
    <context>
        <name>XmlSource</name>
        <message>
            <source>no ApiUrl is set: paste the request URL that the provider gives into config.ini (section %1)</source>
            <translation>no ApiUrl is set: paste the request URL that the provider gives into config.ini (section %1)</translation>
        </message>
    </context>
    <context>
        <name>YandexCloudSource</name>
        <message>
            <source>this source serves Yandex results only: choose another Source in section [Google]</source>
            <translation>this source serves Yandex results only: choose another Source in section [Google]</translation>
        </message>
        <message>
            <source>neither ApiKey nor IamToken is set</source>
            <translation>neither ApiKey nor IamToken is set</translation>
        </message>
        <message>
            <source>the answer has no rawData</source>
            <translation>the answer has no rawData</translation>
        </message>
        <message>
            <source>the answer's rawData is not valid base64</source>
            <translation>the answer's rawData is not valid base64</translation>
        </message>
    </context>
    <context>
        <name>YandexDeferredSource</name>
        <message>
            <source>the answer names no operation</source>
            <translation>the answer names no operation</translation>
        </message>
        <message>
            <source>operation error %1: %2</source>
            <translation>operation error %1: %2</translation>
        </message>
    </context>
    <context>
        <name>YandexXmlAnswer</name>
        <message>
            <source>the answer is not a yandexsearch document</source>
            <translation>the answer is not a yandexsearch document</translation>
        </message>
        <message>
            <source>the answer is empty</source>
            <translation>the answer is empty</translation>
        </message>
    </context>
</TS>
