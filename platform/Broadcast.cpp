#include "platform/Broadcast.h"

#include "platform/ExclusiveLock.h"
#include "platform/Handle.h"
#include "platform/Thread.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

// How soon a hung window's thread is tried again.
constexpr DWORD kHungRetryMs = 250;
// Sending takes little stack: the senders' stacks are reserved small, so that
// a full pool costs little memory.
constexpr SIZE_T kSenderStackBytes = 256 * 1024;

HANDLE StartSenderThread(LPTHREAD_START_ROUTINE routine, LPVOID param)
{
    return ::CreateThread(nullptr, kSenderStackBytes, routine, param,
                          STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
}

std::atomic<SenderThreadStart> g_senderThreadStart{StartSenderThread};

// One broadcast: what it sends, until when, and the caller's wait.
struct Delivery {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    ULONGLONG deadline;
    // Windows that have neither handled it nor been found hung; settled is
    // set once none is left.
    std::atomic<size_t> waitedFor;
    CHandle settled;

    Delivery(UINT msg, WPARAM wp, LPARAM lp, ULONGLONG end, size_t windows)
        : message(msg), wParam(wp), lParam(lp), deadline(end), waitedFor(windows),
          settled(::CreateEventW(nullptr, TRUE, windows == 0, nullptr))
    {
    }
};

// The windows of one thread that are still to get one broadcast, in the
// order of the enumeration. A thread handles one sent message at a time, so
// one sender serves all of them, one after another.
struct Errand {
    std::shared_ptr<Delivery> delivery;
    std::vector<HWND> windows;
    size_t next = 0;
    // Whether the caller no longer waits for these windows: the thread was found hung.
    bool released = false;
    ULONGLONG notBefore = 0;
};

// Errands in the order they were queued, taken from the front. The places of
// those taken are given back once the queue is empty, at the end of each
// broadcast's sends: a queue of the runtime's deque would link some 2 KB
// more into the program for the same.
class ErrandQueue {
public:
    bool empty() const { return m_front == m_errands.size(); }
    size_t size() const { return m_errands.size() - m_front; }
    Errand& front() { return m_errands[m_front]; }
    void push_back(Errand&& errand) { m_errands.push_back(std::move(errand)); }
    void pop_front()
    {
        if (++m_front == m_errands.size()) {
            m_errands.clear();
            m_front = 0;
        }
    }

private:
    std::vector<Errand> m_errands;
    size_t m_front = 0;
};

// The sends of every broadcast of the process: queues of errands that a
// bounded pool of sender threads shares. Senders start when there is work and
// none is free, and end when no errand is left.
class Senders {
public:
    // Queues the errands for the senders, starting those that they need, and
    // answers true; while no sender runs and none can be made, leaves the
    // errands with the caller and answers false. Senders end only once no
    // errand is left, so a queued errand always has one.
    bool Add(std::vector<Errand>& errands)
    {
        const CExclusiveLock lock(m_mutex);
        const size_t due = m_due.size() + errands.size();
        while (m_senders < kMaxBroadcastSenders && m_senders - m_busy < due) {
            const CHandle thread(g_senderThreadStart.load()(RunSender, this));
            if (!thread)
                break;
            ++m_senders;
        }
        if (m_senders == 0)
            return false;
        // Each errand counts once it is queued: out of memory part-way, the
        // errands queued still end the sends when they are done.
        for (Errand& errand : errands) {
            m_due.push_back(std::move(errand));
            ++m_outstanding;
            ::ResetEvent(m_idle.Get());
        }
        errands.clear();
        ::WakeAllConditionVariable(&m_workReady);
        return true;
    }

    HANDLE Idle() const { return m_idle.Get(); }

private:
    static DWORD CALLBACK RunSender(LPVOID param)
    {
        auto* senders = static_cast<Senders*>(param);
        while (std::optional<Errand> errand = senders->Take()) {
            try {
                senders->Finish(Serve(std::move(*errand)));
            } catch (...) {
                // An errand that could not be queued again (out of memory)
                // ends here: its remaining windows go without, and the pool
                // counts it done, so that the sends still end. Nothing
                // unwinds into the system's code.
                senders->Finish(std::nullopt);
            }
        }
        return 0;
    }

    // The next errand that is due, under the lock: a new one first, then the
    // longest waiting of those to be tried again. soonest is set to when the
    // next of those falls due when none is due yet, to 0 when none is left.
    std::optional<Errand> TakeDue(ULONGLONG& soonest)
    {
        ErrandQueue* queue = nullptr;
        if (!m_due.empty())
            queue = &m_due;
        else if (!m_retries.empty() && m_retries.front().notBefore <= ::GetTickCount64())
            queue = &m_retries;
        if (!queue) {
            soonest = m_retries.empty() ? 0 : m_retries.front().notBefore;
            return std::nullopt;
        }
        Errand errand = std::move(queue->front());
        queue->pop_front();
        return errand;
    }

    // The next errand for a sender, waiting for one that falls due later;
    // nothing once no errand is left, and the sender then ends.
    std::optional<Errand> Take()
    {
        const CExclusiveLock lock(m_mutex);
        for (;;) {
            ULONGLONG soonest = 0;
            if (std::optional<Errand> errand = TakeDue(soonest)) {
                ++m_busy;
                return errand;
            }
            if (soonest == 0) {
                --m_senders;
                return std::nullopt;
            }
            const ULONGLONG now = ::GetTickCount64();
            ::SleepConditionVariableSRW(&m_workReady, &m_mutex,
                                        soonest > now ? static_cast<DWORD>(soonest - now) : 0, 0);
        }
    }

    // An errand comes back from its sender either done or to be tried again.
    // Each errand is tried again after the same pause, so the retries fall
    // due in their queue's order. Only queueing the errand again may fail,
    // and then nothing has changed.
    void Finish(std::optional<Errand> again)
    {
        const CExclusiveLock lock(m_mutex);
        if (again)
            m_retries.push_back(std::move(*again));
        --m_busy;
        if (again) {
            ::WakeConditionVariable(&m_workReady);
            return;
        }
        if (--m_outstanding == 0)
            ::SetEvent(m_idle.Get());
    }

    // The caller no longer waits for that many of the delivery's windows.
    static void Release(Delivery& delivery, size_t windows)
    {
        if (windows > 0 && delivery.waitedFor.fetch_sub(windows) == windows && delivery.settled)
            ::SetEvent(delivery.settled.Get());
    }

    // Sends to the errand's windows in turn. Each send waits, until the
    // delivery's deadline, for the window to take and handle the message: a
    // send given up earlier would drop a message that a busy window has not
    // yet taken. A hung thread refuses the message at once without ever
    // queueing it, so it can be tried again later without a window getting
    // it twice. Answers the errand when it is to be tried again.
    static std::optional<Errand> Serve(Errand errand)
    {
        Delivery& delivery = *errand.delivery;
        while (errand.next < errand.windows.size()) {
            const HWND window = errand.windows[errand.next];
            const ULONGLONG now = ::GetTickCount64();
            if (now >= delivery.deadline)
                break;
            const bool handled =
                ::SendMessageTimeoutW(window, delivery.message, delivery.wParam, delivery.lParam,
                                      SMTO_ABORTIFHUNG,
                                      static_cast<UINT>(delivery.deadline - now), nullptr) != 0;
            const bool refused = !handled && ::IsWindow(window) &&
                                 ::GetTickCount64() < delivery.deadline;
            if (refused) {
                if (!errand.released) {
                    errand.released = true;
                    Release(delivery, errand.windows.size() - errand.next);
                }
                errand.notBefore = ::GetTickCount64() + kHungRetryMs;
                return errand;
            }
            ++errand.next;
            if (!errand.released)
                Release(delivery, 1);
        }
        if (!errand.released)
            Release(delivery, errand.windows.size() - errand.next);
        return std::nullopt;
    }

    SRWLOCK m_mutex = SRWLOCK_INIT;
    CONDITION_VARIABLE m_workReady = CONDITION_VARIABLE_INIT;
    ErrandQueue m_due;
    ErrandQueue m_retries;
    size_t m_senders = 0;
    size_t m_busy = 0;
    // Errands queued or being served; m_idle is set while there are none.
    size_t m_outstanding = 0;
    CHandle m_idle{::CreateEventW(nullptr, TRUE, TRUE, nullptr)};
};

// The pool lives as long as the process: its senders may still run while
// the process ends.
Senders& ProcessSenders()
{
    static Senders* const senders = new Senders;
    return *senders;
}

// The top-level windows found so far; failed once the list could not grow.
struct Collection {
    std::vector<HWND> windows;
    bool failed = false;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param)
{
    auto& collection = *reinterpret_cast<Collection*>(param);
    try {
        collection.windows.push_back(window);
        return TRUE;
    } catch (...) {
        // Out of memory: the enumeration stops, and nothing unwinds into the
        // system's code.
        collection.failed = true;
        return FALSE;
    }
}

// Every top-level window, grouped by the thread that owns it. A list that
// could not be made whole fails as the broadcast's other allocations do,
// before any window gets it, rather than reaching only some.
std::vector<std::vector<HWND>> TopLevelWindowsByThread(size_t& count)
{
    Collection collection;
    ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&collection));
    if (collection.failed)
        throw std::bad_alloc();
    const std::vector<HWND>& windows = collection.windows;
    count = windows.size();
    std::vector<std::vector<HWND>> groups;
    // Each thread's group, sorted by thread.
    std::vector<std::pair<DWORD, size_t>> groupOfThread;
    for (const HWND window : windows) {
        const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
        auto found = std::lower_bound(groupOfThread.begin(), groupOfThread.end(),
                                      std::pair<DWORD, size_t>(thread, 0));
        if (found == groupOfThread.end() || found->first != thread) {
            found = groupOfThread.insert(found, {thread, groups.size()});
            groups.emplace_back();
        }
        groups[found->second].push_back(window);
    }
    return groups;
}

// Sends to the windows one after another on the calling thread, each send
// bounded by what is left until deadline, for as long as there is: the
// broadcast of a process that can make no sending thread. A window that has
// not taken the message by then goes without.
void SendInTurn(const Delivery& delivery, const std::vector<Errand>& errands, ULONGLONG deadline)
{
    for (const Errand& errand : errands)
        for (const HWND window : errand.windows) {
            const ULONGLONG now = ::GetTickCount64();
            if (now >= deadline)
                return;
            ::SendMessageTimeoutW(window, delivery.message, delivery.wParam, delivery.lParam,
                                  SMTO_ABORTIFHUNG, static_cast<UINT>(deadline - now), nullptr);
        }
}

} // namespace

void BroadcastWithin(UINT message, WPARAM wParam, LPARAM lParam, DWORD waitMs, DWORD deliverMs)
{
    const ULONGLONG start = ::GetTickCount64();
    size_t count = 0;
    std::vector<std::vector<HWND>> groups = TopLevelWindowsByThread(count);
    // Not std::make_shared, which links the runtime's shared-pointer support.
    const auto delivery =
        std::shared_ptr<Delivery>(new Delivery(message, wParam, lParam, start + deliverMs, count));
    std::vector<Errand> errands;
    errands.reserve(groups.size());
    for (std::vector<HWND>& windows : groups)
        errands.push_back(Errand{delivery, std::move(windows)});
    if (!ProcessSenders().Add(errands)) {
        SendInTurn(*delivery, errands, start + waitMs);
        return;
    }
    const ULONGLONG waited = ::GetTickCount64() - start;
    WaitHandlingSentMessages(delivery->settled.Get(),
                             waited < waitMs ? static_cast<DWORD>(waitMs - waited) : 0);
}

void FinishBroadcasts()
{
    WaitHandlingSentMessages(ProcessSenders().Idle(), INFINITE);
}

SenderThreadStart ReplaceSenderThreadStart(SenderThreadStart start)
{
    return g_senderThreadStart.exchange(start);
}
