#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

class ITextStore;
class TMemTable;

// The longest tag value the tag table keeps (longer ones are cut).
inline constexpr int kTagValueChars = 2048;

// The fields of the tag table (name, Value, parentid: the RecId of its result row) and of the
// event-log table (dt, type, Message, Exception), added to an empty closed table. The run
// controller builds its tables with them, and so does whoever reopens a stored run.
void AddTagFields(TMemTable& table);
void AddLogFields(TMemTable& table);

// Makes the result and tag tables of a run (fields added) keep their long texts in `store`: the
// page text (with its digest, which the grouping by "Content" reads), the meta texts and the
// tag values. What the grid shows of every row (counts, URL, titles, code) stays in memory.
void MoveRunTextsOut(ITextStore* store, TMemTable& mainTable, TMemTable& tagTable);
// The same for the event-log table's message and error texts (a page brings two rows or more).
void MoveLogTextsOut(ITextStore* store, TMemTable& logTable);
// Makes the result and tag tables of a run share the copies of the texts that repeat from row
// to row: the engine name and the phrase of every result row, the name of every tag row.
void ShareRepeatingTexts(TMemTable& mainTable, TMemTable& tagTable);

// The value of the first tag row named `name` of result row `recId`; empty when it has none. A
// run's tag rows follow their result rows (a stored run's too), so they are found by a binary
// search on parentid; a table out of that order is walked.
QString TagValueOf(const TMemTable& tagTable, qint32 recId, QStringView name);
