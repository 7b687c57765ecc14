#pragma once
// Driving real windows from a test, the way a user's taps would: the dialog
// runs on a user-interface thread of its own, and the test sends it messages.

#include "platform/Thread.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Runs body on a new thread, the dialogs' user-interface thread; joins it.
// Throws when the thread cannot be started.
class UiThread {
public:
    explicit UiThread(std::function<void()> body);
    ~UiThread() { Join(); }
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    void Join();
    DWORD Id() const { return m_id; }

private:
    std::optional<CJoinedThread> m_thread;
    DWORD m_id = 0;
};

class CDialog;

// Runs dialog modally on a user-interface thread of its own; drive gets its
// window once it is shown and in front, and must end it. A run that drive
// leaves open is cancelled, so that a failing test reports instead of
// hanging. Answers the run's result.
INT_PTR RunDialogInFront(CDialog& dialog, const std::function<void(HWND)>& drive);

// Whether a process of the Wine session runs the program of this file name.
bool ProgramIsRunning(const std::wstring& fileName);

// Polls condition until it holds; false after timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Waits until window is the one in front, the system's foreground window;
// false after timeoutMs. The bound is as long as a whole program's, since a
// window of another process comes to the front once that process gets to it.
bool ComesToTheFront(HWND window, int timeoutMs = 20000);
// Asks for window to be put in front, as a tap on it does, and waits until it
// is, as ComesToTheFront.
bool BringToTheFront(HWND window, int timeoutMs = 20000);

// The first visible top-level window of a thread, of a process, or of any
// process, for which matches holds (any visible one without it); null when
// there is none.
using WindowMatch = std::function<bool(HWND)>;
HWND FindThreadWindow(DWORD threadId, const WindowMatch& matches = {});
HWND FindProcessWindow(DWORD processId, const WindowMatch& matches = {});
HWND FindAnyWindow(const WindowMatch& matches);
// Whether a process has made a top-level window, shown or not yet.
bool HasWindows(DWORD processId);
// The first visible top-level window of a thread with this class name.
HWND FindThreadWindow(DWORD threadId, const wchar_t* className);
// Matches a window by its exact title.
WindowMatch TitleIs(std::wstring title);

// Waits until find answers a window, then syncs with its thread (WM_NULL), so
// that its controls exist. Answers the window, or null after timeoutMs.
HWND WaitForWindow(const std::function<HWND()>& find, int timeoutMs = 10000);
// Waits until the window handle that *hwnd names is visible, then syncs with
// its thread. Answers the handle or null.
HWND WaitForVisible(HWND const volatile* hwnd, int timeoutMs = 10000);

// The message box that the given thread shows, or null after timeoutMs. A
// dialog of the program with a static label (id 0xFFFF) is not taken for one.
HWND WaitForMessageBox(DWORD threadId, int timeoutMs = 10000);
// The same, for a message box that any thread of the process shows.
HWND WaitForProcessMessageBox(DWORD processId, int timeoutMs = 10000);
std::wstring MessageBoxText(HWND box);
// True when the box shows an icon (type 0x40 shows one, type 0 none).
bool MessageBoxHasIcon(HWND box);
// Answers the box with its OK button, or with No where it asks a question.
void CloseMessageBox(HWND box);
// Answers the box with one of its buttons (IDYES, IDNO, IDCANCEL, IDOK).
void PressMessageBoxButton(HWND box, int button);

// A message box that the program showed, as a user read it.
struct ShownMessage {
    std::wstring text;  // empty when no box was shown
    bool icon = false;
};
// Reads the box, then answers it with its OK button.
ShownMessage AnswerMessageBox(HWND box);

// The centre of a toolbar's button for command, in screen coordinates.
POINT ToolbarButtonOnScreen(HWND toolbar, int command);
// A toolbar's button for command (a menu bar's), tapped: a press and a
// release on it, posted.
void TapToolbarButton(HWND toolbar, int command);
// What a menu bar's button shows and does.
struct ToolbarButton {
    const wchar_t* text;
    int command;
    BYTE style;
};
// The toolbar holds exactly these buttons, in this order, each enabled,
// captioned and without an image.
void ExpectToolbarButtons(HWND toolbar, const std::vector<ToolbarButton>& expected);
// Taps the drop-down button for command; its pop-up menu window once it is
// open, or null.
HWND OpenToolbarDropDown(HWND toolbar, int command);
// An open pop-up's items in order: their texts, a separator as "-".
std::vector<std::wstring> PopupMenuItems(HWND popup);
// Taps the open pop-up's item for command.
void ChoosePopupMenuItem(HWND popup, UINT command);

// Chooses entry index (-1: none) of the dialog's combo box as a tap in its
// drop-down list does: the selection, then CBN_SELCHANGE to the dialog.
void ChooseComboEntry(HWND dialog, int comboId, int index);

// Whether a row of a list view with check boxes shows its box checked.
bool RowIsChecked(HWND list, int row);
// The middle of a row's check box, in screen coordinates, found by the list's
// own hit test; a list of this process only. {-1, -1} when there is none.
POINT CheckBoxOnScreen(HWND list, int row);

// A stylus tap at a point of the screen, through the system's input queue:
// the pointer moves there, the button goes down and comes up. It reaches
// whatever window is there, disabled or covered windows as the system
// decides, as a user's tap would. False when the system refused the input.
bool TapScreen(POINT at);

// A press and release of a key, through the system's input queue, as a
// device button does: it reaches the thread that has the keyboard focus.
// With shift, Shift is held around it. False when the system refused it.
bool PressKey(WORD virtualKey, bool shift = false);
// Presses each key in turn, as PressKey does; one that the system refused
// fails the test.
void PressKeys(const std::vector<WORD>& keys);

// Counts the commands (WM_COMMAND) that the thread takes from its queue for
// dialog, from construction on; one count lives at a time.
class QueuedCommandCount {
public:
    QueuedCommandCount(HWND dialog, DWORD thread);
    ~QueuedCommandCount();
    QueuedCommandCount(const QueuedCommandCount&) = delete;
    QueuedCommandCount& operator=(const QueuedCommandCount&) = delete;

    bool IsCounting() const { return m_hook != nullptr; }
    int Count() const;
    void Reset();

private:
    HHOOK m_hook;
};
// The window that has the keyboard focus on a thread; null for none.
HWND FocusOf(DWORD threadId);
// The id of the control that has the keyboard focus on window's thread; 0 for
// none.
int FocusedControl(HWND window);

// The screen's dots per inch that this run of the test program was started
// for: its --screen-dpi=N argument, 96 without one.
int ExpectedScreenDpi();

// Rectangles of real windows: compared whole, and printed as {left, top, right, bottom}.
inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
void PrintTo(const RECT& rect, std::ostream* out);
// The outer rectangle, in screen coordinates.
RECT WindowRect(HWND window);
// The client area in its own coordinates, and in the screen's.
RECT ClientRect(HWND window);
RECT ScreenClientRect(HWND window);
// A control's outer rectangle in its dialog's client coordinates.
RECT ChildRect(HWND control);
// Whether inner lies wholly inside outer. IsInside, for EXPECT_PRED_FORMAT2,
// also prints both when it does not.
bool Inside(const RECT& inner, const RECT& outer);
::testing::AssertionResult IsInside(const char* innerText, const char* outerText,
                                    const RECT& inner, const RECT& outer);

// Sets the work area for its lifetime and tells every window, as the shell
// does when a panel of its own comes or goes. The work area belongs to the
// whole session: a test that changes it runs alone.
class WorkAreaChange {
public:
    explicit WorkAreaChange(RECT area);
    ~WorkAreaChange();
    WorkAreaChange(const WorkAreaChange&) = delete;
    WorkAreaChange& operator=(const WorkAreaChange&) = delete;

    bool Changed() const { return m_changed; }

private:
    RECT m_previous;
    bool m_changed = false;
};

// The device's screen of this run as a work area: 240x320 points, the menu
// bar's height left out, at ExpectedScreenDpi.
RECT DeviceScreenArea();

// The size that a text control's text takes as the control draws it,
// wrapped at the control's width.
SIZE DrawnTextSize(HWND text);

// What a user would see wrong with a message box (the text of `text`) on
// area: the box reaching out of it, its text cut or outside the box, its
// buttons outside the box, over the text or over one another.
void ExpectMessageBoxFits(HWND box, const RECT& area, const std::wstring& text);
