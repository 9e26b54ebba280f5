// Stands in for a machine that runs out of memory at one chosen allocation. The test program
// defines operator new itself, so the library's allocations come here too.
#pragma once

namespace testsupport {

// From now on, the `count`-th allocation (1: the next one) throws std::bad_alloc; the others
// succeed.
void FailAllocation(int count);
// Ends it; whether the failing allocation came.
bool StopFailingAllocations();

}  // namespace testsupport
