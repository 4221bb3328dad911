#pragma once

#include "app/outputs/RunOutputs.h"

#include <QList>

// pellova-kwendari --positions OUT.csv and/or --visibility OUT.csv without a run: every stored run
// (or those of --runs) read from the history. The [Sites] settings and the files are checked first
// (a bad value: 2, a file that cannot be made: 1); an unknown run id is 2, a database that fails 1.
int RunPositionsMode(const QList<qint64>& runIds, const TOutputFiles& outputs);
