#pragma once

#include "analysis/Brief.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TMemTable;
class TRunTermCounts;

// Today's [Terms] settings checked before a run: each bad value is named on standard error, and
// false tells the caller to end with kBatchBadArguments rather than list terms on a guess.
bool CheckTermsSettings();

// Writes the terms of a run (RunTerms over today's [Brief] and [Terms], reading `termCounts`
// where they were kept) to `termsFile` as CSV. Returns one of the batch mode's exit codes.
int WriteTermsFile(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                   const QHash<QString, TMyPage>& myPages, const QString& termsFile,
                   const TRunTermCounts* termCounts = nullptr);
