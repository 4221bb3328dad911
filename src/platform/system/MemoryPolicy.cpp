#include "platform/system/MemoryPolicy.h"

#include <QThreadPool>

#include <malloc.h>

#include <atomic>

void KeepLargeAllocationsApart() {
    // Setting the threshold also ends its automatic adjustment.
    mallopt(M_MMAP_THRESHOLD, kLargeAllocationBytes);
}

void ReturnFreeHeapPages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void ReturnFreeHeapPagesAside() {
    // One at a time: a call while one is under way has nothing more to give back.
    static std::atomic<bool> underWay{false};
    if (underWay.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        ReturnFreeHeapPages();
        underWay.store(false);
    });
}
