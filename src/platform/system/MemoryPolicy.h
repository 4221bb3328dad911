#pragma once

// Makes every allocation of kLargeAllocationBytes or more a mapping of its own, given back to
// the system when it is freed. glibc otherwise raises its mapping threshold after the first
// large block is freed (up to 32 MiB), so the buffers of a huge page (its body, its decoded
// text, the parser's chunks) come from the worker thread's heap and stay with that heap once
// freed: each worker that once analysed a huge page keeps hundreds of MiB. Smaller blocks, all
// an ordinary page needs, come from the heaps as before. Called once, first thing in main.
void KeepLargeAllocationsApart();

inline constexpr int kLargeAllocationBytes = 4 * 1024 * 1024;

// Gives the free pages inside every heap back to the system (glibc's malloc_trim), the pages
// between blocks still in use too; does nothing with another C library. The page workers free
// nearly all they allocate, but the blocks that outlive a page keep the heap around them from
// shrinking at its top, so its freed pages would otherwise stay resident for the rest of the
// run. Any thread; it takes each heap's lock in turn, so call it at a cadence, not per
// allocation.
void ReturnFreeHeapPages();
// The same on a thread of the shared pool, so that the caller (the GUI thread) does not wait;
// nothing when one is still under way.
void ReturnFreeHeapPagesAside();
