#include "platform/Gesture.h"

#include <windowsx.h>

#include <cstdlib>

bool RecognizeTapAndHold(POINT at)
{
    const DWORD start = ::GetTickCount();
    const int slackX = ::GetSystemMetrics(SM_CXDRAG);
    const int slackY = ::GetSystemMetrics(SM_CYDRAG);
    for (;;) {
        MSG msg{};
        if (::PeekMessageW(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE))
            return false;
        while (::PeekMessageW(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
            POINT moved{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            ::ClientToScreen(msg.hwnd, &moved);
            if (std::abs(moved.x - at.x) > slackX || std::abs(moved.y - at.y) > slackY)
                return false;
        }
        const DWORD held = ::GetTickCount() - start;
        if (held >= kTapAndHoldMs)
            return true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kTapAndHoldMs - held,
                                    QS_MOUSE | QS_POSTMESSAGE);
    }
}
