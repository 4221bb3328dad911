#pragma once

#include <QString>
#include <QStringList>

class TSemantic;

// Reading the service's reply page into a TSemantic.

// The reply as lines, each ended by CR LF (a line list's text); empty for an empty reply.
QString ReplyAsLines(const QString& body);

// The General line of one row of "obshiy_analiz": caption, hint (the text inside the
// label's parentheses, empty when there are none) and value (its lines joined by ";").
// Always three fields, so the window never reads a field the line lacks.
QString GeneralLine(const QString& label, const QString& value);

// The words of the dictionary cell: one per line, blank lines and leading blanks skipped; a
// quote character opens a stretch that runs to the same quote, line breaks included.
QStringList SplitDictionary(const QString& text);

// Walks the "td" cells of the reply page and appends the rows of the five tables to
// `into`. A row that the page cuts short at its end stops the walk; the rows gathered
// before it stay.
void ReadSemanticReply(const QString& replyText, TSemantic& into);
