#include "app/Console.h"

#include <cstdio>

void Print(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

void PrintError(const QString& text) {
    std::fputs((QStringLiteral("pellova-kwendari: ") + text + u'\n').toUtf8().constData(), stderr);
}
