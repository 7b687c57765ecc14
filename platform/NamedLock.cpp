#include "platform/NamedLock.h"

CNamedLock::CNamedLock(const std::wstring& name)
    : m_mutex(::CreateMutexW(nullptr, FALSE, name.c_str()))
{
    if (!m_mutex)
        return;
    const DWORD waited = ::WaitForSingleObject(m_mutex, INFINITE);
    m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

CNamedLock::~CNamedLock()
{
    if (m_held)
        ::ReleaseMutex(m_mutex);
    if (m_mutex)
        ::CloseHandle(m_mutex);
}
