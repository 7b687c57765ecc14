#include "platform/SharedMemory.h"

#include "platform/ObjectScope.h"

CSharedMemory::CSharedMemory(const std::wstring& name, DWORD bytes)
    : m_mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, bytes,
                                     ScopedObjectName(name).c_str()))
{
    if (m_mapping)
        m_view.Reset(::MapViewOfFile(m_mapping.Get(), FILE_MAP_WRITE, 0, 0, bytes));
}
