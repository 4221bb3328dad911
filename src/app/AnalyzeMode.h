#pragma once

#include <QString>

// Batch content analysis: pellova-kwendari --analyze TEXT.txt. Runs the semantic client on
// the text of the file (UTF-8) against the configured or built-in service and prints the
// five result lists to standard output, each under a line with its name. Returns the exit
// code: 0 on success, 1 when the file cannot be read, the request failed or the reply could
// not be read. The caller has applied --config already.
int RunAnalyzeMode(const QString& textFile);
