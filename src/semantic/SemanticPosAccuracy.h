#pragma once

#include <QMap>
#include <QString>

// How well the analysis's part-of-speech rules agree with a gold-tagged CoNLL-U file
// (Universal Dependencies: form in column 2, UPOS in column 4, features in column 6).
// Only tokens that the analysis counts as words (those with a letter) take part.
struct TPosAccuracy {
    int words = 0;
    int uposHits = 0;     // our tag mapped to UPOS equals the gold UPOS
    int groupHits = 0;    // the part of speech shown on the page equals the gold one's
    int nounBaseline = 0; // words whose gold UPOS is NOUN: "everything is a noun"
    // Per gold UPOS: words, and how many of them got that UPOS from us.
    QMap<QString, QPair<int, int>> perTag;
};

// Empty `error` on success.
TPosAccuracy MeasurePosAccuracy(const QString& conlluPath, QString& error);

// A few lines of plain text for the report.
QString FormatPosAccuracy(const QString& name, const TPosAccuracy& accuracy);
