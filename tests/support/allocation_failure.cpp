#include "tests/support/allocation_failure.h"

#include <cstdlib>
#include <new>

namespace {

int allocations_left = 0;  // 0: none fails
bool failed = false;

void *Allocate(std::size_t size) {
    if (allocations_left > 0 && --allocations_left == 0) {
        failed = true;
        throw std::bad_alloc();
    }
    void *memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

void *operator new(std::size_t size) { return Allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void *memory) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void *memory, const std::nothrow_t &) noexcept { std::free(memory); }

namespace testsupport {

void FailAllocation(int count) {
    failed = false;
    allocations_left = count;
}

bool StopFailingAllocations() {
    allocations_left = 0;
    return failed;
}

}  // namespace testsupport
