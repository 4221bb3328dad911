#pragma once

#include <QString>
#include <QStringList>

class THtmlDocument;
class THtmlElement;

// The words an engine marks in a snippet (its title and its text), as the record keeps them.

// Adds one marked entry: its whitespace collapsed, lower-cased, "ё" folded to "е". An empty
// entry, or one `highlights` already holds, is left out, so the list keeps the first-seen order.
void AddHighlight(QStringList& highlights, const QString& marked);

// Adds the text of every emphasis element (B, EM, STRONG) inside `element`, an element of
// `document`: the outermost one of nested marks, in document order.
void AddMarkedTexts(QStringList& highlights, const THtmlDocument& document, const THtmlElement* element);
