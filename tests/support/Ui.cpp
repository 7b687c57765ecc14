/*
 * Drives real windows from a test: runs a dialog on a thread of its own, finds windows by polling,
 * gives them input and reads back what they show. The window searches share one enumeration
 * callback, MatchWindow, and the waits share WaitUntil, which repeats a search until it answers or
 * time runs out. A wait for a window ends by sending it WM_NULL, so that its thread has caught up
 * before the test reads or taps its controls. Input goes either to a window as messages or through
 * the system's input queue, where the foreground window and the focus decide who gets it.
 */
#include "tests/support/Ui.h"

#include "platform/Dialog.h"
#include "platform/Metrics.h"
#include "platform/Wnd.h"

#include <commctrl.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <cwchar>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

UiThread::UiThread(std::function<void()> body)
{
    // The new thread writes to this local by reference, so the constructor must not return before
    // that write has happened.
    std::atomic<DWORD> id{0};
    m_thread.emplace([&id, body = std::move(body)] {
        // The id is stored before body runs, since body may be a modal loop that lasts as long as
        // the dialog.
        id = ::GetCurrentThreadId();
        body();
    });
    if (!m_thread->Started())
        throw std::runtime_error("cannot start a user-interface thread, error " +
                                 std::to_string(::GetLastError()));
    // No thread has the id 0, so 0 means that the thread has not stored its id yet. Once the loop
    // ends, the thread no longer touches the local id, and Id() is valid as soon as the object
    // exists.
    while (id == 0)
        std::this_thread::yield();
    m_id = id;
}

void UiThread::Join()
{
    // Destroying the thread object is what joins it. A second call finds the optional empty and
    // does nothing, so the destructor may follow an explicit Join.
    m_thread.reset();
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the clock, so it is tried at least once even with a timeout
    // of 0.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ::Sleep(5);
    }
    return true;
}

bool ComesToTheFront(HWND window, int timeoutMs)
{
    return WaitUntil([window] { return ::GetForegroundWindow() == window; }, timeoutMs);
}

bool BringToTheFront(HWND window, int timeoutMs)
{
    ::SetForegroundWindow(window);
    return ComesToTheFront(window, timeoutMs);
}

namespace {

// What one enumeration looks for and what it found; MatchWindow gets a pointer to it through its
// LPARAM.
struct WindowSearch {
    DWORD processId;  // 0: any process, or that of the thread enumerated
    // A reference, so the match must outlive the enumeration. An empty function accepts any
    // window.
    const WindowMatch& matches;
    HWND found;
    bool hiddenToo = false;
};

// Called for one window after another: TRUE goes on to the next, FALSE stops the enumeration, so
// found keeps the first match.
BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    if (search->processId != 0) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(hwnd, &owner);
        if (owner != search->processId)
            return TRUE;
    }
    // Visibility is tested first, so a hidden window reaches the match only when hiddenToo is set.
    if ((search->hiddenToo || ::IsWindowVisible(hwnd)) &&
        (!search->matches || search->matches(hwnd))) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[64] = L"";
    ::GetClassNameW(hwnd, name, 64);
    return name;
}

// The id of the static control that holds a message box's icon.
constexpr int kMessageBoxIconId = 0x0440;

} // namespace

HWND FindThreadWindow(DWORD threadId, const WindowMatch& matches)
{
    WindowSearch search{0, matches, nullptr};
    ::EnumThreadWindows(threadId, MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindProcessWindow(DWORD processId, const WindowMatch& matches)
{
    WindowSearch search{processId, matches, nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool HasWindows(DWORD processId)
{
    const WindowMatch any;
    // With an empty match and hiddenToo set, the first window that belongs to the process ends the
    // search.
    WindowSearch search{processId, any, nullptr, true};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
}

HWND FindAnyWindow(const WindowMatch& matches)
{
    WindowSearch search{0, matches, nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindThreadWindow(DWORD threadId, const wchar_t* className)
{
    // lstrcmpiW ignores case, as the system does when it looks up a class name.
    return FindThreadWindow(threadId,
                            [className](HWND hwnd) { return lstrcmpiW(ClassOf(hwnd).c_str(), className) == 0; });
}

WindowMatch TitleIs(std::wstring title)
{
    // The title is moved into the closure, so the match stays valid after the caller's string is
    // gone. The buffer holds 255 characters and the terminator; a longer caption is compared by
    // its first 255.
    return [title = std::move(title)](HWND hwnd) {
        wchar_t text[256] = L"";
        ::GetWindowTextW(hwnd, text, 256);
        return title == text;
    };
}

HWND WaitForWindow(const std::function<HWND()>& find, int timeoutMs)
{
    HWND window = nullptr;
    // The assignment inside the condition keeps the handle that the last poll found. The timeout
    // bounds this search, not the WM_NULL that follows, which waits for as long as the window's
    // thread takes to handle it.
    if (!WaitUntil([&] { return (window = find()) != nullptr; }, timeoutMs))
        return nullptr;
    ::SendMessageW(window, WM_NULL, 0, 0);
    return window;
}

HWND WaitForVisible(HWND const volatile* hwnd, int timeoutMs)
{
    // The handle is null until the dialog's thread has created the window. The pointer is to
    // volatile, so each poll reads the variable again instead of reusing an earlier value.
    return WaitForWindow(
        [hwnd]() -> HWND { return *hwnd && ::IsWindowVisible(*hwnd) ? *hwnd : nullptr; },
        timeoutMs);
}

namespace {

// A box is shown once its initialisation has set its text: before that its
// text control is there, empty.
bool IsMessageBox(HWND hwnd)
{
    // #32770 is the class of all standard dialogs, so the class alone does not tell a message box:
    // the text control and the icon control must both be there too.
    return ClassOf(hwnd) == L"#32770" && ::GetDlgItem(hwnd, 0xFFFF) &&
           ::GetDlgItem(hwnd, kMessageBoxIconId) && ::IsWindowVisible(hwnd);
}

} // namespace

HWND WaitForMessageBox(DWORD threadId, int timeoutMs)
{
    return WaitForWindow([threadId] { return FindThreadWindow(threadId, IsMessageBox); },
                         timeoutMs);
}

HWND WaitForProcessMessageBox(DWORD processId, int timeoutMs)
{
    return WaitForWindow([processId] { return FindProcessWindow(processId, IsMessageBox); },
                         timeoutMs);
}

std::wstring MessageBoxText(HWND box)
{
    wchar_t text[1024] = L"";
    ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
    return text;
}

bool MessageBoxHasIcon(HWND box)
{
    // Wine keeps the icon's control visible, empty, in a box without an icon.
    const HWND icon = ::GetDlgItem(box, kMessageBoxIconId);
    return icon && ::IsWindowVisible(icon) && ::SendMessageW(icon, STM_GETICON, 0, 0) != 0;
}

void CloseMessageBox(HWND box)
{
    ::PostMessageW(box, WM_COMMAND, ::GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
}

void PressMessageBoxButton(HWND box, int button)
{
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box, button)));
}

ShownMessage AnswerMessageBox(HWND box)
{
    // The text and the icon are read before the box is answered, because its controls go away with
    // it.
    ShownMessage shown{MessageBoxText(box), MessageBoxHasIcon(box)};
    CloseMessageBox(box);
    return shown;
}

void ChooseComboEntry(HWND dialog, int comboId, int index)
{
    // CB_SETCURSEL does not notify the dialog by itself, hence the CBN_SELCHANGE sent after it.
    // Both are sent, not posted, so the dialog's handler has run by the time this returns.
    const HWND combo = ::GetDlgItem(dialog, comboId);
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo));
}

bool RowIsChecked(HWND list, int row)
{
    const UINT state = static_cast<UINT>(
        ::SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK));
    // Bits 12 to 15 of the state hold the number of the state image: 1 is the empty box, 2 the
    // checked one. A state of 0x2000 gives 2, so the row is checked; 0x1000 gives 1.
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

POINT CheckBoxOnScreen(HWND list, int row)
{
    RECT bounds{};
    // LVM_GETITEMRECT reads from left which rectangle is wanted, and then overwrites the whole
    // structure with it.
    bounds.left = LVIR_BOUNDS;
    if (!::SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds)))
        return {-1, -1};
    const int middle = (bounds.top + bounds.bottom) / 2;
    int first = -1, last = -1;
    // Walks along the row's middle line one pixel at a time and notes where the hits on the box
    // start and end. If hits start at x = 4 and the first miss is x = 20, last is 19 and the
    // centre (4 + 19) / 2 = 11.
    for (int x = bounds.left; x < bounds.right; ++x) {
        LVHITTESTINFO hit{};
        hit.pt = {x, middle};
        const bool onBox = ::SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) ==
                               row &&
                           (hit.flags & LVHT_ONITEMSTATEICON);
        if (onBox && first < 0)
            first = x;
        else if (!onBox && first >= 0) {
            last = x - 1;
            break;
        }
    }
    if (first < 0)
        return {-1, -1};
    // last is still -1 when the box runs up to the row's right edge; the first hit then stands in
    // for the centre.
    POINT centre{(first + (last < 0 ? first : last)) / 2, middle};
    ::ClientToScreen(list, &centre);
    return centre;
}

bool TapScreen(POINT at)
{
    if (!::SetCursorPos(at.x, at.y))
        return false;
    // Press and release go in one SendInput call, so no other input can come between them.
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return ::SendInput(2, press, sizeof(INPUT)) == 2;
}

bool PressKey(WORD virtualKey, bool shift)
{
    std::vector<INPUT> keys;
    // Appends one event; the scan code is filled in as well, for programs that read it from the
    // message.
    const auto key = [&keys](WORD code, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        keys.push_back(input);
    };
    // The order is Shift down, key down, key up, Shift up: four events with shift, two without.
    // Shift must be released last, or it would stay down for later input.
    if (shift)
        key(VK_SHIFT, false);
    key(virtualKey, false);
    key(virtualKey, true);
    if (shift)
        key(VK_SHIFT, true);
    return ::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT)) == keys.size();
}

void PressKeys(const std::vector<WORD>& keys)
{
    // ASSERT_TRUE returns from this function at the first key that is refused, so the keys after
    // it are not pressed. The caller goes on.
    for (const WORD key : keys)
        ASSERT_TRUE(PressKey(key));
}

HWND FocusOf(DWORD threadId)
{
    GUITHREADINFO info{};
    // The call fails unless cbSize is set. It is used here because GetFocus answers only for the
    // calling thread's own queue.
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

int FocusedControl(HWND window)
{
    const HWND focus = FocusOf(::GetWindowThreadProcessId(window, nullptr));
    return focus ? ::GetDlgCtrlID(focus) : 0;
}

int ExpectedScreenDpi()
{
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    int dpi = 96;
    // std::size counts the terminator, so the prefix is std::size - 1 = 13 characters long, and
    // the number starts right behind it: "--screen-dpi=192" gives 192. When the option is
    // repeated, the last one counts.
    const wchar_t option[] = L"--screen-dpi=";
    for (int i = 1; arguments && i < count; ++i)
        if (std::wcsncmp(arguments[i], option, std::size(option) - 1) == 0)
            dpi = std::wcstol(arguments[i] + std::size(option) - 1, nullptr, 10);
    ::LocalFree(arguments);
    return dpi;
}

bool ProgramIsRunning(const std::wstring& fileName)
{
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot list the processes");
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless dwSize is set.
    entry.dwSize = sizeof entry;
    bool running = false;
    // Stops at the first match. The names are compared whole and without regard to case; szExeFile
    // is a file name without its directory.
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !running;
         more = ::Process32NextW(snapshot, &entry))
        running = ::CompareStringOrdinal(entry.szExeFile, -1, fileName.c_str(), -1, TRUE) ==
                  CSTR_EQUAL;
    ::CloseHandle(snapshot);
    return running;
}

void PrintTo(const RECT& rect, std::ostream* out)
{
    *out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom
         << "}";
}

RECT WindowRect(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

RECT ClientRect(HWND window)
{
    RECT rect{};
    ::GetClientRect(window, &rect);
    return rect;
}

RECT ScreenClientRect(HWND window)
{
    // A RECT is laid out as two POINTs, so both corners are mapped in one call with a count of 2.
    RECT rect = ClientRect(window);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT ChildRect(HWND control)
{
    RECT rect = WindowRect(control);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    // Equal edges count as inside, so a rectangle lies inside itself.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

::testing::AssertionResult IsInside(const char* innerText, const char* outerText,
                                    const RECT& inner, const RECT& outer)
{
    if (Inside(inner, outer))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << innerText << " {" << inner.left << ", " << inner.top << ", " << inner.right << ", "
           << inner.bottom << "} reaches out of " << outerText << " {" << outer.left << ", "
           << outer.top << ", " << outer.right << ", " << outer.bottom << "}";
}

namespace {

// Wine tells the windows only when the change is also to be stored.
bool SetWorkArea(RECT area)
{
    return ::SystemParametersInfoW(SPI_SETWORKAREA, 0, &area,
                                   SPIF_SENDCHANGE | SPIF_UPDATEINIFILE) != FALSE;
}

} // namespace

// The current work area is saved before the body changes it.
WorkAreaChange::WorkAreaChange(RECT area) : m_previous(WorkAreaOf(nullptr))
{
    m_changed = SetWorkArea(area);
}

WorkAreaChange::~WorkAreaChange()
{
    // A change that was refused left nothing to put back.
    if (m_changed)
        SetWorkArea(m_previous);
}

RECT DeviceScreenArea()
{
    // The division is in whole numbers: 192 dpi gives a scale of 2 and an area of 480 by 640.
    const int scale = ExpectedScreenDpi() / 96;
    return {0, 0, 240 * scale, 320 * scale};
}

SIZE DrawnTextSize(HWND text)
{
    const std::wstring content = CWnd(text).GetWindowText();
    RECT rect{};
    ::GetClientRect(text, &rect);
    // With DT_CALCRECT nothing is drawn. The rectangle's width sets where lines wrap, and its
    // height is replaced by the height needed; a single word wider than the control widens the
    // rectangle, which is how a cut at the right shows.
    UINT format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_CALCRECT;
    const LONG style = ::GetWindowLongW(text, GWL_STYLE);
    // The control's style changes how it wraps its text and whether "&" marks a shortcut, so the
    // measurement must follow it.
    if (style & SS_EDITCONTROL)
        format |= DT_EDITCONTROL;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    const HDC dc = ::GetDC(text);
    // A fresh DC has the system font, not the control's. The previous font is selected back before
    // the DC is released.
    const HGDIOBJ font =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(text, WM_GETFONT, 0, 0)));
    ::DrawTextW(dc, content.c_str(), -1, &rect, format);
    ::SelectObject(dc, font);
    ::ReleaseDC(text, dc);
    return {rect.right, rect.bottom};
}

void ExpectMessageBoxFits(HWND box, const RECT& area, const std::wstring& text)
{
    RECT window{}, client{};
    ::GetWindowRect(box, &window);
    ::GetClientRect(box, &client);
    EXPECT_TRUE(Inside(window, area)) << "the box lies at " << window.left << "," << window.top
                                      << " to " << window.right << "," << window.bottom;
    const HWND label = ::GetDlgItem(box, 0xFFFF);
    // Without the text control there is nothing to measure, so the checks end here.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(MessageBoxText(box), text);
    const RECT labelRect = ChildRect(label);
    EXPECT_TRUE(Inside(labelRect, client)) << "the text lies outside the box";
    RECT labelClient{};
    ::GetClientRect(label, &labelClient);
    const SIZE drawn = DrawnTextSize(label);
    EXPECT_LE(drawn.cx, labelClient.right) << "the text is cut at the right";
    EXPECT_LE(drawn.cy, labelClient.bottom) << "the text is cut at the bottom";

    std::vector<RECT> buttons;
    // Takes the direct children of the box in turn and keeps the rectangles of the buttons, in the
    // box's client coordinates, so that they compare with client and labelRect.
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = L"";
        ::GetClassNameW(child, className, 16);
        if (std::wstring(className) == L"Button")
            buttons.push_back(ChildRect(child));
    }
    ASSERT_FALSE(buttons.empty());
    for (size_t at = 0; at < buttons.size(); ++at) {
        EXPECT_TRUE(Inside(buttons[at], client)) << "button " << at << " lies outside the box";
        // A rectangle's bottom is exclusive, so a button may start exactly where the text ends.
        EXPECT_GE(buttons[at].top, labelRect.bottom) << "button " << at << " covers the text";
        // Starting at at + 1 compares each pair once: three buttons give 0-1, 0-2 and 1-2. Buttons
        // that only touch do not intersect.
        for (size_t other = at + 1; other < buttons.size(); ++other) {
            RECT overlap{};
            EXPECT_FALSE(::IntersectRect(&overlap, &buttons[at], &buttons[other]))
                << "buttons " << at << " and " << other << " overlap";
        }
    }
}

namespace {

// A toolbar takes a tap in its client coordinates.
LPARAM ButtonCentre(HWND toolbar, int command)
{
    // TB_GETRECT finds the button by its command, not its position. The message passes a bare
    // pointer that the system does not carry over to another process, so the toolbar must be one
    // of this process.
    RECT button{};
    ::SendMessageW(toolbar, TB_GETRECT, command, reinterpret_cast<LPARAM>(&button));
    return MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
}

HMENU PopupMenu(HWND popup)
{
    return reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
}

} // namespace

POINT ToolbarButtonOnScreen(HWND toolbar, int command)
{
    const LPARAM at = ButtonCentre(toolbar, command);
    POINT centre{LOWORD(at), HIWORD(at)};
    ::ClientToScreen(toolbar, &centre);
    return centre;
}

void TapToolbarButton(HWND toolbar, int command)
{
    // The tap is posted, so the test does not block while the toolbar's thread handles it, even if
    // the command opens a modal box.
    const LPARAM at = ButtonCentre(toolbar, command);
    ::PostMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(toolbar, WM_LBUTTONUP, 0, at);
}

void ExpectToolbarButtons(HWND toolbar, const std::vector<ToolbarButton>& expected)
{
    // Stops on a different count, so the loop below does not ask for positions that the toolbar
    // lacks.
    ASSERT_EQ(::SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0), static_cast<LRESULT>(expected.size()));
    for (size_t position = 0; position < expected.size(); ++position) {
        const ToolbarButton& button = expected[position];
        SCOPED_TRACE("position " + std::to_string(position));
        // The button is fetched by position, and its text by the command found there, so a wrong
        // order shows up in both.
        TBBUTTON shown{};
        ::SendMessageW(toolbar, TB_GETBUTTON, position, reinterpret_cast<LPARAM>(&shown));
        wchar_t text[64] = L"";
        ::SendMessageW(toolbar, TB_GETBUTTONTEXTW, shown.idCommand, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, button.text);
        EXPECT_EQ(shown.idCommand, button.command);
        EXPECT_EQ(shown.fsStyle, button.style);
        // Compared whole, so any further state bit, such as hidden or pressed, fails as well.
        EXPECT_EQ(shown.fsState, TBSTATE_ENABLED);
        EXPECT_EQ(shown.iBitmap, I_IMAGENONE);
    }
}

// A drop-down opens on the press, and its menu would drop a release that is
// already queued: the release follows once the menu runs.
HWND OpenToolbarDropDown(HWND toolbar, int command)
{
    const LPARAM at = ButtonCentre(toolbar, command);
    const DWORD thread = ::GetWindowThreadProcessId(toolbar, nullptr);
    ::PostMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    HWND popup = nullptr;
    // #32768 is the system's class for menu windows. The search is limited to the toolbar's
    // thread, so a menu open elsewhere is not taken for this one.
    if (!WaitUntil([&] { return (popup = FindThreadWindow(thread, L"#32768")) != nullptr; }))
        return nullptr;
    ::SendMessageW(popup, WM_NULL, 0, 0);
    ::PostMessageW(toolbar, WM_LBUTTONUP, 0, at);
    ::SendMessageW(popup, WM_NULL, 0, 0);
    return popup;
}

std::vector<std::wstring> PopupMenuItems(HWND popup)
{
    const HMENU menu = PopupMenu(popup);
    std::vector<std::wstring> items;
    // GetMenuItemCount answers -1 for an invalid menu; the loop then does not run and the list is
    // empty.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = L"";
        ::GetMenuStringW(menu, i, text, 128, MF_BYPOSITION);
        const bool separator = (::GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR) != 0;
        items.push_back(separator ? L"-" : text);
    }
    return items;
}

// A menu that tracks the mouse reads a tap's place from lParam, in screen
// coordinates.
void ChoosePopupMenuItem(HWND popup, UINT command)
{
    const HMENU menu = PopupMenu(popup);
    // Looks through the top level of this menu only; when no item has the command, nothing is
    // posted.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (::GetMenuItemID(menu, i) != command)
            continue;
        RECT item{};
        ::GetMenuItemRect(nullptr, menu, i, &item);
        const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        ::PostMessageW(popup, WM_MOUSEMOVE, 0, at);
        ::PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(popup, WM_LBUTTONUP, 0, at);
        return;
    }
}

namespace {

// A hook procedure is given no context of its own, so the dialog and the count are globals. They
// are atomic because the hook runs on the dialog's thread while the test reads the count from
// another.
std::atomic<HWND> g_countedDialog{nullptr};
std::atomic<int> g_queuedCommands{0};

LRESULT CALLBACK CountQueuedCommand(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // The hook also sees messages that are only peeked at and left in the queue; counting just
    // PM_REMOVE counts a command once. A WM_COMMAND that is sent does not pass through the queue
    // and is not counted.
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->hwnd == g_countedDialog &&
        msg->message == WM_COMMAND)
        ++g_queuedCommands;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

QueuedCommandCount::QueuedCommandCount(HWND dialog, DWORD thread)
{
    // Count and dialog are set before the hook is installed, so a command taken right after that
    // is counted. The module is null because the procedure and the thread belong to this process.
    g_queuedCommands = 0;
    g_countedDialog = dialog;
    m_hook = ::SetWindowsHookExW(WH_GETMESSAGE, CountQueuedCommand, nullptr, thread);
}

QueuedCommandCount::~QueuedCommandCount()
{
    // m_hook is null when the hook could not be installed; IsCounting tells a test so.
    if (m_hook)
        ::UnhookWindowsHookEx(m_hook);
    g_countedDialog = nullptr;
}

int QueuedCommandCount::Count() const
{
    return g_queuedCommands;
}

void QueuedCommandCount::Reset()
{
    g_queuedCommands = 0;
}

INT_PTR RunDialogInFront(CDialog& dialog, const std::function<void(HWND)>& drive)
{
    // Declared outside the block below: the UiThread's destructor joins the dialog's thread at the
    // end of the block, so DoModal's result has been written when it is returned.
    INT_PTR result = 0;
    {
        UiThread ui([&] { result = dialog.DoModal(); });
        const HWND shown = WaitForVisible(&dialog.m_hWnd);
        if (shown && ComesToTheFront(shown)) {
            drive(shown);
        } else {
            // Without the cancel, the join at the end of the block would wait for a dialog that
            // nobody ends.
            ADD_FAILURE() << "the dialog was never shown in front";
            if (dialog.m_hWnd)
                ::PostMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        }
        // The dialog counts as ended when its handle is null or no longer names a window. If drive
        // has left it open, it is cancelled after WaitUntil's default ten seconds.
        if (!WaitUntil([&dialog] { return !dialog.m_hWnd || !::IsWindow(dialog.m_hWnd); }))
            ::PostMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    }
    return result;
}
