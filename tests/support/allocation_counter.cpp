/*
 * Replaces the global new and delete operators so tests can count allocations, see how many blocks
 * are still held, and make one chosen allocation throw. Every form goes through allocate, which
 * numbers each request and then either throws bad_alloc when the armed number is reached or takes
 * memory from malloc. Every delete goes through release, which frees the block. failAfter arms
 * that number relative to the allocations made so far, and it disarms itself after firing once.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> allocationCount{0};
std::atomic<std::ptrdiff_t> liveCount{0};
// Zero means disarmed; otherwise this is the absolute allocation number that must fail, and that
// failing request is counted but never added to the live count.
std::atomic<std::size_t> failAt{0};

void* allocate(std::size_t size) {
  const std::size_t n = ++allocationCount;
  const std::size_t target = failAt.load();
  if (target != 0 && n == target) {
    failAt = 0;
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would read as failure, so a zero-size request asks for one
  // byte.
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  ++liveCount;
  return p;
}

void release(void* p) {
  if (!p) return;
  --liveCount;
  std::free(p);
}
}  // namespace

namespace allocation_counter {
std::size_t allocations() { return allocationCount.load(); }
std::ptrdiff_t live() { return liveCount.load(); }
// Example: with 10 allocations made so far, failAfter(3) makes the 13th throw, while failAfter(0)
// disarms.
void failAfter(std::size_t n) { failAt = n ? allocationCount.load() + n : 0; }
}  // namespace allocation_counter

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
// The no-throw forms are counted too, and a failure gives null as they promise.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
