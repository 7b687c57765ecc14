// A real change of the display's mode, both of its dimensions at once, with
// the screen metrics and the work area as the system reports them. The mode
// belongs to the whole Wine session, so this test runs alone and puts the
// mode back. The test display has no portrait mode: a turn from portrait to
// landscape comes through the screen-metric source (SettingsLayoutTest).
// Another program of the session changes the mode, as on the device: under
// Wine's X11 driver, a thread of this process that changed the mode while
// the dialog's thread set its cursor would wait for that thread for good,
// each holding what the other needs (this Wine's lock of its displays).

#include "tests/editor/Layout.h"
#include "tests/editor/SettingsSession.h"

#include "tests/support/ProgramRun.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

DEVMODEW CurrentMode()
{
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    ::EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    return mode;
}

// A mode of the display's whose width and height both differ from the current ones.
std::optional<DEVMODEW> OtherMode()
{
    const DEVMODEW current = CurrentMode();
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    for (DWORD index = 0; ::EnumDisplaySettingsW(nullptr, index, &mode); ++index)
        if (mode.dmPelsWidth != current.dmPelsWidth && mode.dmPelsHeight != current.dmPelsHeight &&
            mode.dmBitsPerPel == current.dmBitsPerPel)
            return mode;
    return std::nullopt;
}

// Sets a display mode for its lifetime.
class DisplayMode {
public:
    explicit DisplayMode(const DEVMODEW& mode)
        : m_previous(CurrentMode()),
          m_changed(ChangeDisplayMode(mode.dmPelsWidth, mode.dmPelsHeight))
    {
    }
    ~DisplayMode()
    {
        if (m_changed)
            ChangeDisplayMode(m_previous.dmPelsWidth, m_previous.dmPelsHeight);
    }
    DisplayMode(const DisplayMode&) = delete;
    DisplayMode& operator=(const DisplayMode&) = delete;

    bool Changed() const { return m_changed; }

private:
    DEVMODEW m_previous;
    bool m_changed = false;
};

// The system tells every window of the change; the layer re-sizes the
// full-screen dialog and moves its menu bar, and the dialog lays itself out.
// Nothing here touches the dialog's window.
TEST(SettingsDisplayTest, DialogFollowsARealChangeOfBothScreenDimensions)
{
    const std::optional<DEVMODEW> other = OtherMode();
    if (!other)
        GTEST_SKIP() << "the display offers no mode that differs in both dimensions";

    RegistrySandbox registry;
    AddTodayItem(L"Calendar");
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    ExpectLaidOut(session);
    const RECT before = ClientRect(session.Dialog());

    {
        const DisplayMode changed(*other);
        ASSERT_TRUE(changed.Changed());
        ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), static_cast<int>(other->dmPelsWidth));
        const RECT area = WorkAreaOf(session.Dialog());
        ASSERT_EQ(area.right - area.left, static_cast<int>(other->dmPelsWidth));
        ASSERT_EQ(area.bottom - area.top, static_cast<int>(other->dmPelsHeight));
        ::SendMessageW(session.Dialog(), WM_NULL, 0, 0);
        SCOPED_TRACE("changed");
        EXPECT_NE(ClientRect(session.Dialog()), before);
        ExpectFillsTheWorkArea(session);
        ExpectLaidOut(session);
    }
    ::SendMessageW(session.Dialog(), WM_NULL, 0, 0);
    SCOPED_TRACE("changed back");
    EXPECT_EQ(ClientRect(session.Dialog()), before);
    ExpectFillsTheWorkArea(session);
    ExpectLaidOut(session);
}

// The screen stays as it is; the dialog and its menu bar follow the work
// area, and the dialog's controls fit the dialog's new size.
TEST(SettingsDisplayTest, DialogFollowsAChangeOfTheWorkArea)
{
    RegistrySandbox registry;
    AddTodayItem(L"Calendar");
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    const RECT before = WorkAreaOf(session.Dialog());
    const RECT smaller{before.left, before.top + 20, before.right - 40, before.bottom - 60};
    {
        const WorkAreaChange changed(smaller);
        ASSERT_TRUE(changed.Changed());
        ::SendMessageW(session.Dialog(), WM_NULL, 0, 0);
        ASSERT_EQ(WorkAreaOf(session.Dialog()), smaller);
        SCOPED_TRACE("smaller");
        ExpectFillsTheWorkArea(session);
        ExpectLaidOut(session);
    }
    ::SendMessageW(session.Dialog(), WM_NULL, 0, 0);
    ASSERT_EQ(WorkAreaOf(session.Dialog()), before);
    SCOPED_TRACE("as before");
    ExpectFillsTheWorkArea(session);
    ExpectLaidOut(session);
}

} // namespace
