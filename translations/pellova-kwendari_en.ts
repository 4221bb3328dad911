<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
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
        <source>Read timed out.</source>
        <translation>Read timed out.</translation>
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
    <name>MemTable</name>
    <message>
        <source>%1: format error in line %2 (%3 line(s) skipped)</source>
        <translation>%1: format error in line %2 (%3 line(s) skipped)</translation>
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
    <name>ThreadPool</name>
    <message>
        <source>unknown failure</source>
        <translation>unknown failure</translation>
    </message>
</context>
</TS>
