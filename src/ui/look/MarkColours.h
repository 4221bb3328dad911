#pragma once

#include <QColor>
#include <QPalette>

// Colours of marked cells (a change in Compare, a failed response, a run's state) that stay
// readable in a light and in a dark palette: a cell that gets a background of its own gets a
// text colour chosen against that background, and a mark made by text colour alone is brightened
// or darkened until it stands out from the palette's base.

// WCAG contrast ratio of two colours, 1 (same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Black or white, whichever reads better on `background`.
QColor TextColourOn(const QColor& background);

// `mark` as a text colour on `palette`'s base: lightened on a dark base, darkened on a light one,
// until its contrast reaches 4.5.
QColor ReadableTextColour(const QColor& mark, const QPalette& palette);
