#include "platform/MemoryPolicy.h"

#include <malloc.h>

void KeepLargeAllocationsApart() {
    // Setting the threshold also ends its automatic adjustment.
    mallopt(M_MMAP_THRESHOLD, kLargeAllocationBytes);
}

void ReturnFreeHeapPages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
