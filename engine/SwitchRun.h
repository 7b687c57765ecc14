#pragma once
// A switch run off the window's thread: on a worker of its own, so that the
// window's thread goes on answering what is sent to it (the refresh reaches
// its windows too), under the wait cursor from the run's start until it is
// gone, however it ends. Settings and a shortcut's switch wait for the
// worker; the bar, which goes on with its run meanwhile, starts it and hears
// of its end by the message that the worker posts as its last act.

#include "engine/SwitchOutcome.h"
#include "platform/Thread.h"
#include "platform/WinApp.h"

#include <functional>
#include <optional>

class CSwitchRun {
public:
    // Begins the wait cursor on this thread, which shows it (and, when the
    // switch lasts, its picture) while it handles messages. doSwitch holds
    // its own copies of what it switches to, or outlives the run; a throw
    // from it is a switch that stopped part-way (FailedSwitch).
    explicit CSwitchRun(std::function<SwitchOutcome()> doSwitch);
    CSwitchRun(const CSwitchRun&) = delete;
    CSwitchRun& operator=(const CSwitchRun&) = delete;
    // Waits for a worker that Start started, handling the messages sent to
    // this thread meanwhile, then ends the wait cursor.
    ~CSwitchRun();

    // Starts the switch on a worker, whose last act posts endedMessage to
    // window, and answers whether it started; without a thread nothing has
    // run (Finish runs it). The worker touches no window: the message is
    // handled on the window's own thread.
    bool Start(HWND window, UINT endedMessage);

    // Brings the switch to its end and answers its outcome, once: waits for
    // the worker that Start started; otherwise runs the switch on a worker
    // and waits here until it has ended, this thread meanwhile handling the
    // messages sent to it and its timers (the wait picture's among them) but
    // taking no input, or without a thread runs it here.
    SwitchOutcome Finish();

private:
    void Switch();

    // First, so that it ends last, after the worker.
    const CWaitCursor m_wait;
    std::function<SwitchOutcome()> m_doSwitch;
    // Where the worker that Start started posts its end.
    HWND m_endedWindow = nullptr;
    UINT m_endedMessage = 0;
    // Written by the worker; read once it has ended.
    SwitchOutcome m_outcome = FailedSwitch();
    std::optional<CJoinedThread> m_worker;
};
