#pragma once
// Memory that every process of the session shares by its name.

#include "platform/Handle.h"

#include <windows.h>

#include <string>

// A block of this name and size, mapped for the object's lifetime. The
// process that makes it finds it zeroed; it lasts as long as any process
// maps it, and is gone once none does.
class CSharedMemory {
public:
    CSharedMemory(const std::wstring& name, DWORD bytes);
    CSharedMemory(const CSharedMemory&) = delete;
    CSharedMemory& operator=(const CSharedMemory&) = delete;

    // Null when the block could not be made or mapped (its name belongs to
    // an object of another kind, say).
    void* Data() const { return m_view.Get(); }

private:
    CHandle m_mapping;
    CMappedView m_view;
};
