#pragma once
// Allocations that fail as those of an exhausted heap do: operator new
// throws std::bad_alloc. The support's operator new serves the whole test
// program; it allocates as the runtime's does, except where a
// FailingAllocations, while it lives, makes it fail. One lives at a time.

#include <windows.h>

#include <cstddef>

class FailingAllocations {
public:
    enum class Threads {
        Calling,  // the thread that makes the object
        Others,   // every thread but that one and the spared one
    };

    // The allocations of the chosen threads of at least fromBytes each fail
    // from the (allowed + 1)-th on.
    explicit FailingAllocations(Threads threads, size_t allowed = 0, size_t fromBytes = 0,
                                DWORD spared = 0);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // How many allocations have failed so far.
    size_t Failures() const;
};
