#include "platform/NamedLock.h"

#include "platform/Thread.h"

CNamedLock::CNamedLock(const std::wstring& name, DWORD holderBoundMs)
    : m_mutex(::CreateMutexW(nullptr, FALSE, name.c_str()))
{
    if (!m_mutex)
        return;
    const std::wstring turnsName = name + L".Turns";
    m_turnsMapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          sizeof(LONG), turnsName.c_str());
    if (m_turnsMapping)
        m_turns = static_cast<volatile LONG*>(
            ::MapViewOfFile(m_turnsMapping, FILE_MAP_WRITE, 0, 0, sizeof(LONG)));

    LONG seen = m_turns ? ::InterlockedCompareExchange(m_turns, 0, 0) : 0;
    for (;;) {
        const DWORD waited = WaitHandlingSentMessages(m_mutex, holderBoundMs);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            m_held = true;
            if (m_turns)
                ::InterlockedIncrement(m_turns);
            return;
        }
        if (waited != WAIT_TIMEOUT || !m_turns)
            return;
        const LONG now = ::InterlockedCompareExchange(m_turns, 0, 0);
        if (now == seen)
            return;
        seen = now;
    }
}

CNamedLock::~CNamedLock()
{
    if (m_held)
        ::ReleaseMutex(m_mutex);
    if (m_turns)
        ::UnmapViewOfFile(const_cast<LONG*>(m_turns));
    if (m_turnsMapping)
        ::CloseHandle(m_turnsMapping);
    if (m_mutex)
        ::CloseHandle(m_mutex);
}
