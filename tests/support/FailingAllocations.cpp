#include "tests/support/FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Read by every allocation of every thread: plain atomics, set only while
// no allocation of the chosen threads is under way.
std::atomic<bool> g_armed{false};
std::atomic<bool> g_others{false};
std::atomic<DWORD> g_owner{0};
std::atomic<DWORD> g_spared{0};
std::atomic<size_t> g_fromBytes{0};
std::atomic<long long> g_allowed{0};
std::atomic<size_t> g_failures{0};

bool FailsNow(size_t size)
{
    if (!g_armed.load() || size < g_fromBytes.load())
        return false;
    const DWORD thread = ::GetCurrentThreadId();
    const bool chosen = g_others.load() ? thread != g_owner.load() && thread != g_spared.load()
                                        : thread == g_owner.load();
    if (!chosen || g_allowed.fetch_sub(1) > 0)
        return false;
    ++g_failures;
    return true;
}

// Unarmed, as the runtime's own: a heap that is really exhausted asks the
// new-handler to free memory, as long as there is one.
void* Allocate(size_t size)
{
    if (FailsNow(size))
        throw std::bad_alloc();
    for (;;) {
        if (void* block = std::malloc(size ? size : 1))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

} // namespace

FailingAllocations::FailingAllocations(Threads threads, size_t allowed, size_t fromBytes,
                                       DWORD spared)
{
    g_others = threads == Threads::Others;
    g_owner = ::GetCurrentThreadId();
    g_spared = spared;
    g_fromBytes = fromBytes;
    g_allowed = static_cast<long long>(allowed);
    g_failures = 0;
    g_armed = true;
}

FailingAllocations::~FailingAllocations()
{
    g_armed = false;
}

size_t FailingAllocations::Failures() const
{
    return g_failures.load();
}

void* operator new(size_t size)
{
    return Allocate(size);
}

void* operator new[](size_t size)
{
    return Allocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}
