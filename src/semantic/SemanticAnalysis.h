#pragma once

#include "semantic/SemanticPos.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// One line of a word table: a word (the most frequent form of its group) and its uses.
struct TSemanticWordRow {
    QString word;
    int uses = 0;
    bool stop = false;
    // Uses relative to the most used significant word (1 for that word); 0 for stop words,
    // which say nothing about the content.
    double relevance = 0;
};

// Everything the text-semantic service reports about one text.
struct TSemanticAnalysis {
    qint64 charsWithSpaces = 0;    // every character but line breaks
    qint64 charsWithoutSpaces = 0; // every character but white space
    int words = 0;
    int uniqueWords = 0; // word groups: the forms of one word count once
    int significantWords = 0;
    int stopWords = 0;
    double water = 0;          // stop words among all words, %
    double classicNausea = 0;  // square root of the uses of the most used significant word
    double academicNausea = 0; // uses of the semantic core among all words, %
    QStringList core;          // the semantic core, most used first

    // Sorted by uses, most used first; equal counts keep the order of first appearance.
    std::vector<TSemanticWordRow> significant;
    std::vector<TSemanticWordRow> all;
    // Parts of speech met, in the order of TPosGroup, with their word counts.
    std::vector<std::pair<TPosGroup, int>> speech;
    // Every distinct significant word form, in alphabetical order.
    QStringList dictionary;
};

// Most words the semantic core holds, and the fewest uses that admit a word to it.
inline constexpr int kSemanticCoreSize = 10;
inline constexpr int kSemanticCoreMinUses = 2;

// Analyses a Russian or English text (or a mix). With `groupForms` the forms of one word
// (one Snowball stem) count as one word; without it every form counts on its own.
TSemanticAnalysis AnalyseText(const QString& text, bool groupForms = true);
