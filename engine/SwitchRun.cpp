#include "engine/SwitchRun.h"

#include <utility>

CSwitchRun::CSwitchRun(std::function<SwitchOutcome()> doSwitch) : m_doSwitch(std::move(doSwitch))
{
}

CSwitchRun::~CSwitchRun() = default;

// A switch that failed part-way (out of memory) leaves the items as far as
// it got, which the next switch sets whole. Its outcome takes no memory.
void CSwitchRun::Switch()
{
    try {
        m_outcome = m_doSwitch();
    } catch (...) {
        m_outcome = FailedSwitch();
    }
}

bool CSwitchRun::Start(HWND window, UINT endedMessage)
{
    m_endedWindow = window;
    m_endedMessage = endedMessage;
    m_worker.emplace([this] {
        Switch();
        ::PostMessageW(m_endedWindow, m_endedMessage, 0, 0);
    });
    if (m_worker->Started())
        return true;
    m_worker.reset();
    return false;
}

SwitchOutcome CSwitchRun::Finish()
{
    if (m_worker)
        m_worker.reset();
    else
        RunWaitingForWorker([this] { Switch(); });
    return std::move(m_outcome);
}
