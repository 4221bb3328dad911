#pragma once

#include <QString>

#include <cstdio>

// Text from outside (a phrase, a file name, a provider's message) that the program prints for a
// person to read: a control character in it would be obeyed by a terminal (ESC starts a command
// that can move the cursor, rewrite the screen or set the window's title; BEL rings), so each one
// is shown as an escape instead: C0 characters other than tab and line feed and DEL as "\xHH"
// (ESC as "\x1b"), C1 characters as "\u0085" and so on. Everything else stays as it is.
QString EscapedControls(const QString& text);

// `text` as it may be written to `stream`: escaped when the stream is a terminal, as it is
// otherwise (a file or a pipe gets the program's output byte for byte).
QString ForStream(std::FILE* stream, const QString& text);
