#pragma once

#include <QStringList>

// The result of one content analysis: five lists of tab-separated lines, carried from the
// semantic client (which fills it on its worker thread) to the content analysis window
// (which loads and frees it). One owner at a time; the hand-over orders them.
class TSemantic final {
public:
    // General starts empty; the other four start with their header line, which names the
    // fields of the window's table for that list.
    TSemantic();
    Q_DISABLE_COPY_MOVE(TSemantic)

    QStringList General;      // caption, hint, value
    QStringList NonStopWords; // Num, word, WordCount, relevance, PercentCore, PercentText
    QStringList StopWords;    // the same six fields, counted with stop words
    QStringList Speech;       // name, Count, Percent
    QStringList Dict;         // name
};
