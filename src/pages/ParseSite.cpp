// TEMPORARY stand-in so that TParser links before the page analysis exists: it delivers the
// record untouched, as if the page had no content. The page-analysis developer replaces
// this whole file with the real ParseSite.
#include "collect/uParser.h"

#include "platform/Semaphore.h"

void TParser::ParseSite(TSiteInfo* Sender) {
    Host()->RecordLock().Acquire();
    Host()->SendRecord(Sender);
}
