#include "platform/NamedLock.h"

#include "platform/Thread.h"

CNamedLock::CNamedLock(const std::wstring& name, DWORD holderBoundMs)
    : m_mutex(::CreateMutexW(nullptr, FALSE, name.c_str()))
{
    if (!m_mutex)
        return;
    const std::wstring turnsName = name + L".Turns";
    m_turnsMapping.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                              sizeof(LONG), turnsName.c_str()));
    if (m_turnsMapping)
        m_turnsView.Reset(
            ::MapViewOfFile(m_turnsMapping.Get(), FILE_MAP_WRITE, 0, 0, sizeof(LONG)));
    m_turns = static_cast<volatile LONG*>(m_turnsView.Get());

    LONG seen = m_turns ? ::InterlockedCompareExchange(m_turns, 0, 0) : 0;
    for (;;) {
        const DWORD waited = WaitHandlingSentMessages(m_mutex.Get(), holderBoundMs);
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
        ::ReleaseMutex(m_mutex.Get());
}
