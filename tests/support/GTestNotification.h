#pragma once
// GoogleTest's Notification for a runtime whose threads are the system's own
// (gcc's win32 thread model), which has no std::mutex or
// std::condition_variable for GoogleTest's. It is included before every
// GoogleTest header, which then leaves its own out (GTEST_HAS_NOTIFICATION_).
// Only GoogleTest's own thread helper waits on one, rarely and briefly.

#include <atomic>
#include <thread>

namespace testing::internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { m_notified = true; }
    void WaitForNotification() const
    {
        while (!m_notified)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> m_notified{false};
};

} // namespace testing::internal
