#pragma once

#include <QString>

// The folder of the running program file, symbolic links resolved (as Qt's own
// applicationDirPath gives it on Linux). Read once; any thread may ask, with or without an
// application object.
QString ProgramFolder();
