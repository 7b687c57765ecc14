#pragma once
// A lock that every process of the session shares by its name.

#include <windows.h>

#include <string>

// Takes the lock of this name on construction, waiting as long as another
// thread or process holds it, and gives it back on destruction, on the same
// thread. A holder that ended without giving it back leaves it to the next.
// When the lock cannot be made at all, the owner holds nothing and the caller
// goes on unguarded.
class CNamedLock {
public:
    explicit CNamedLock(const std::wstring& name);
    ~CNamedLock();
    CNamedLock(const CNamedLock&) = delete;
    CNamedLock& operator=(const CNamedLock&) = delete;

private:
    HANDLE m_mutex = nullptr;
    bool m_held = false;
};
