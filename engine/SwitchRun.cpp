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

bool CSwitchRun::Start(std::function<void()> ended)
{
    m_ended = std::move(ended);
    m_worker.emplace([this] {
        Switch();
        m_ended();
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
