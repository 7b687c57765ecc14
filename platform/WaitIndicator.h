#pragma once
// The wait cursor where the user looks. The device draws its wait cursor in
// the middle of the screen, over whatever window is there. On the host a
// cursor shows only while the pointer is over a window of the thread that set
// it, and during a switch the bar is hidden and the pointer rests over the
// Today screen. So the wait cursor also shows as a small picture of itself in
// the middle of the work area, in a window above every other that takes no
// activation and shows the wait cursor under the pointer too.

#include <windows.h>

#include <atomic>

// The class of the picture's window.
inline constexpr wchar_t kWaitIndicatorClass[] = L"PivoraWaitCursor";

class CWaitIndicator {
public:
    CWaitIndicator() = default;
    ~CWaitIndicator();
    CWaitIndicator(const CWaitIndicator&) = delete;
    CWaitIndicator& operator=(const CWaitIndicator&) = delete;

    // The indicator belongs to the thread that opens it, which handles
    // messages while a wait lasts: Open makes its own message-only window
    // there, which carries the wait state and the picture's delay, and Close
    // takes that window and the picture away. Open, Close, Show, ShowAfter
    // and Hide run on that thread; the last three open the indicator on the
    // calling thread when it is not open.
    void Open();
    void Close();

    // Show puts the picture up at once. ShowAfter puts it up only once the
    // thread has handled messages for delayMs, unless Hide came first: a wait
    // that ends sooner shows no picture, so that a quick one does not
    // flicker. Hide takes the picture away, shown or pending.
    void Show();
    void ShowAfter(UINT delayMs);
    void Hide();

    // Any thread: applies a wait's state on the indicator's thread, which
    // sets the cursor and puts the picture up after delayMs (waiting) or
    // takes it away: at once there, by a posted message from any other, in
    // the order of the calls. The state travels with the message, so that a
    // wait that has ended by the time its beginning arrives still shows,
    // until its end arrives. False when the indicator is not open.
    bool SetWaitState(bool waiting, UINT delayMs);

private:
    static LRESULT CALLBACK StateProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT HandlePictureMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void ApplyWaitState(bool waiting, UINT delayMs);

    // The message-only window; read by the threads that post the wait state.
    std::atomic<HWND> m_state{nullptr};
    HWND m_picture = nullptr;
    // Whether the delay's timer runs.
    bool m_delayPending = false;
};
