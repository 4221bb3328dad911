#pragma once

#include "collect/sources/ApiSource.h"
#include "collect/sources/DeferredSource.h"
#include "settings/SourceSettings.h"

#include <memory>

// The source of a kind other than Html and Browser (nullptr for those two). The sources know
// nothing of this factory; it alone knows every source.
std::unique_ptr<TApiSource> MakeApiSource(TSourceKind kind);
// The deferred form of the source that `params` choose when its Mode asks for one
// (TSourceParams::Deferred), else nullptr.
std::unique_ptr<TDeferredSource> MakeDeferredSource(const TSourceParams& params);
