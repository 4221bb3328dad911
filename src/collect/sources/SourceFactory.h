#pragma once

#include "collect/sources/ApiSource.h"
#include "settings/SourceSettings.h"

#include <memory>

// The source of a kind other than Html and Browser (nullptr for those two). The sources know
// nothing of this factory; it alone knows every source.
std::unique_ptr<TApiSource> MakeApiSource(TSourceKind kind);
