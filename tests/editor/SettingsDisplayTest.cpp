// A real change of the display's mode, both of its dimensions at once, with
// the screen metrics as the system reports them. The mode belongs to the
// whole Wine session, so this test runs alone and puts the mode back.

#include "tests/editor/Layout.h"
#include "tests/editor/SettingsSession.h"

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
    explicit DisplayMode(DEVMODEW mode) : m_previous(CurrentMode())
    {
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        m_changed = ::ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr) ==
                    DISP_CHANGE_SUCCESSFUL;
    }
    ~DisplayMode()
    {
        m_previous.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        if (m_changed)
            ::ChangeDisplaySettingsExW(nullptr, &m_previous, nullptr, 0, nullptr);
    }
    DisplayMode(const DisplayMode&) = delete;
    DisplayMode& operator=(const DisplayMode&) = delete;

    bool Changed() const { return m_changed; }

private:
    DEVMODEW m_previous;
    bool m_changed = false;
};

TEST(SettingsDisplayTest, ChangeOfBothScreenDimensionsLaysOutAgain)
{
    const std::optional<DEVMODEW> other = OtherMode();
    if (!other)
        GTEST_SKIP() << "the display offers no mode that differs in both dimensions";

    RegistrySandbox registry;
    AddTodayItem(L"Calendar");
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    ExpectLaidOut(session);

    const DisplayMode changed(*other);
    ASSERT_TRUE(changed.Changed());
    ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), static_cast<int>(other->dmPelsWidth));
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    ResizeDialog(session, area.right - area.left, area.bottom - area.top);
    ExpectLaidOut(session);
}

} // namespace
