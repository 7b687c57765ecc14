#pragma once
// The layer's one guard of a lock.

#include <windows.h>

// Holds a slim lock of the system's exclusively for its lifetime, on the
// thread that made it. A lock of the system's rather than std::mutex, which
// reports a failure by throwing std::system_error and so links the runtime's
// error categories into the program; this one cannot fail. A condition
// variable may sleep on the lock while it is held (SleepConditionVariableSRW).
class CExclusiveLock {
public:
    explicit CExclusiveLock(SRWLOCK& lock) : m_lock(lock) { ::AcquireSRWLockExclusive(&m_lock); }
    ~CExclusiveLock() { ::ReleaseSRWLockExclusive(&m_lock); }
    CExclusiveLock(const CExclusiveLock&) = delete;
    CExclusiveLock& operator=(const CExclusiveLock&) = delete;

private:
    SRWLOCK& m_lock;
};
