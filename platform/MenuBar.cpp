#include "platform/MenuBar.h"

#include <commctrl.h>

namespace {

const wchar_t kMenuBarClass[] = L"PivoraMenuBar";

// The device's menu bar is 26 pixels high at 96 dots per inch.
constexpr int kBarHeight = 26;

void RegisterMenuBarClass(WNDPROC proc)
{
    WNDCLASSW windowClass{};
    if (::GetClassInfoW(::GetModuleHandleW(nullptr), kMenuBarClass, &windowClass))
        return;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kMenuBarClass;
    ::RegisterClassW(&windowClass);
}

} // namespace

bool CMenuBar::Create(HWND dialog, const RECT& area)
{
    RegisterMenuBarClass(WindowProc);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    m_dialog = dialog;
    m_hWnd = ::CreateWindowExW(0, kMenuBarClass, L"", WS_POPUP | WS_VISIBLE | WS_BORDER,
                               area.left, area.bottom - kBarHeight, area.right - area.left,
                               kBarHeight, dialog, nullptr, ::GetModuleHandleW(nullptr), this);
    if (!m_hWnd)
        return false;
    m_toolbar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                                  WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST |
                                      CCS_NORESIZE | CCS_NODIVIDER,
                                  0, 0, area.right - area.left, kBarHeight, m_hWnd, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(m_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return true;
}

int CMenuBar::Height() const
{
    return m_hWnd ? kBarHeight : 0;
}

LRESULT CALLBACK CMenuBar::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* bar = reinterpret_cast<CMenuBar*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (bar && message == WM_NCDESTROY) {
        bar->m_hWnd = nullptr;
        bar->m_toolbar = nullptr;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}
