#include "platform/ToolTip.h"

#include "platform/CommonControls.h"
#include "platform/Metrics.h"

#include <commctrl.h>

#include <algorithm>

namespace {

constexpr UINT_PTR kToolId = 1;
// Between the window and the tip, in pixels at 96 dots per inch.
constexpr int kGapAt96Dpi = 2;

TOOLINFOW ToolInfo(HWND owner, const std::wstring& text)
{
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner;
    tool.uId = kToolId;
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    return tool;
}

} // namespace

void CTrackingToolTip::Show(HWND owner, const std::wstring& text, const RECT& beside)
{
    if (m_window && m_owner != owner)
        Destroy();
    TOOLINFOW tool = ToolInfo(owner, text);
    if (!m_window) {
        if (!InitCommonControlClasses(ICC_BAR_CLASSES))
            return;
        m_window = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                     nullptr, nullptr);
        if (!m_window)
            return;
        m_owner = owner;
        ::SendMessageW(m_window, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        ::SendMessageW(m_window, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }

    const LRESULT size = ::SendMessageW(m_window, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&tool));
    const int cx = LOWORD(size), cy = HIWORD(size);
    const RECT area = WorkAreaOf(owner);
    const int gap = ScaleToScreen(kGapAt96Dpi);
    int y = beside.bottom + gap;
    if (y + cy > area.bottom)
        y = beside.top - gap - cy;
    const int x = std::max<int>(area.left, std::min<int>(beside.left, area.right - cx));
    y = std::max<int>(area.top, std::min<int>(y, area.bottom - cy));
    ::SendMessageW(m_window, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
    ::SendMessageW(m_window, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void CTrackingToolTip::Hide() const
{
    if (!m_window)
        return;
    TOOLINFOW tool = ToolInfo(m_owner, {});
    ::SendMessageW(m_window, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void CTrackingToolTip::Destroy()
{
    if (m_window)
        ::DestroyWindow(m_window);
    m_window = nullptr;
    m_owner = nullptr;
}
