#include "app/Console.h"

#include "app/TerminalText.h"

#include <cstdio>

void Print(const QString& text) {
    std::fputs(ForStream(stdout, text).toUtf8().constData(), stdout);
}

// Messages are read by people, in a terminal or later from a file: their control characters
// are always shown escaped.
void PrintError(const QString& text) {
    std::fputs((QStringLiteral("pellova-kwendari: ") + EscapedControls(text) + u'\n').toUtf8().constData(),
               stderr);
}
