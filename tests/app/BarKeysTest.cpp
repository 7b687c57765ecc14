// The bar as a device's buttons work it and as it shows the active profile:
// real keys through the system's input queue, the marks read back from what
// the bar draws.

#include "tests/app/BarRun.h"

#include "app/ProfileBarDlg.h"
#include "app/SwitcherApp.h"
#include "platform/Metrics.h"
#include "res/resource.h"
#include "tests/support/Device.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const wchar_t* const kItemNames[] = {L"Calendar", L"Tasks", L"Messaging", L"Date"};

// What the bar drew, read back through its own drawing (WM_PRINT).
class BarPicture {
public:
    explicit BarPicture(HWND bar) : m_bar(bar)
    {
        RECT client{};
        ::GetClientRect(bar, &client);
        m_width = client.right;
        m_height = client.bottom;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        const HDC screen = ::GetDC(nullptr);
        const HDC dc = ::CreateCompatibleDC(screen);
        const HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ old = ::SelectObject(dc, bitmap);
        ::PrintWindow(bar, dc, PW_CLIENTONLY);
        // Each icon draws itself over the bar, as it paints: it erases nothing.
        for (const int icon : CProfileBarDlg::kIconsOnScreen) {
            const RECT at = IconRect(icon);
            POINT previous{};
            ::SetViewportOrgEx(dc, at.left, at.top, &previous);
            ::SendMessageW(::GetDlgItem(bar, icon), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                           PRF_CLIENT);
            ::SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
        }
        ::GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);
        m_pixels.assign(pixels, pixels + m_width * m_height);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        ::ReleaseDC(nullptr, screen);
    }

    // An icon's rectangle in the bar's client coordinates.
    RECT IconRect(int icon) const
    {
        RECT rect{};
        ::GetWindowRect(::GetDlgItem(m_bar, icon), &rect);
        ::MapWindowPoints(nullptr, m_bar, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    COLORREF At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return CLR_INVALID;
        const DWORD pixel = m_pixels[static_cast<size_t>(y * m_width + x)];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

    // Inside the icon, left of the head and above the shoulders, where the
    // person pictures are clear.
    COLORREF IconBackground(int icon) const
    {
        const RECT rect = IconRect(icon);
        return At(rect.left + (rect.right - rect.left) / 16, rect.top + (rect.bottom - rect.top) / 3);
    }

    // Above the middle of the icon, `distance` pixels out from its top edge.
    COLORREF AboveIcon(int icon, int distance) const
    {
        const RECT rect = IconRect(icon);
        return At((rect.left + rect.right) / 2, rect.top - distance);
    }

    // The bar's own face, below the icons' frames.
    COLORREF Face() const { return At(1, m_height - 1); }

private:
    HWND m_bar;
    int m_width = 0;
    int m_height = 0;
    std::vector<DWORD> m_pixels;
};

int ProfileIcon(int index)
{
    return CProfileBarDlg::kIconsOnScreen[static_cast<size_t>(index)];
}

class BarKeysTest : public ::testing::Test {
protected:
    // Every item enabled: none of the profiles is on.
    void SetUp() override
    {
        SetEnabled({1, 1, 1, 1});
        StoreProfile(0, {L"Calendar"});
        StoreProfile(1, {L"Tasks"});
        StoreProfile(2, {L"Messaging", L"Date"});
    }

    static void SetEnabled(const std::vector<DWORD>& enabled)
    {
        for (size_t at = 0; at < enabled.size(); ++at)
            AddTodayItem(kItemNames[at], enabled[at]);
    }

    // An item without "Enabled" reads as 2, which no switch writes.
    static std::vector<DWORD> Enabled()
    {
        std::vector<DWORD> values;
        for (const wchar_t* item : kItemNames)
            values.push_back(ItemEnabled(item).value_or(2));
        return values;
    }

    // Runs the open bar; act gets it once it is in front with the focus on an icon.
    INT_PTR RunOpenBar(const std::function<void(DWORD thread, HWND bar)>& act)
    {
        return RunOpenProfileBar(act).result;
    }

    RegistrySandbox m_registry;
};

// The icon that has the focus, by its id; 0 for none.
int FocusedIcon(DWORD thread)
{
    const HWND focus = FocusOf(thread);
    return focus ? ::GetDlgCtrlID(focus) : 0;
}

// The mark follows the Today items as they are now. A profile's names count
// up to its first gap, only those that are installed, compared as the
// program compares names; when two profiles match, the first is marked.
TEST_F(BarKeysTest, ActiveProfileIsMarkedAndHasTheFocusFirst)
{
    const struct {
        const char* what;
        std::vector<DWORD> enabled;  // Calendar, Tasks, Messaging, Date
        StoredNames profile2;
        StoredNames profile3;
        int active;  // index, -1 for none
    } cases[] = {
        {"profile 1 is on", {1, 0, 0, 0}, {L"Tasks"}, {L"Messaging", L"Date"}, 0},
        {"profile 2 is on", {0, 1, 0, 0}, {L"Tasks"}, {L"Messaging", L"Date"}, 1},
        {"profile 3 is on", {0, 0, 1, 1}, {L"Tasks"}, {L"Messaging", L"Date"}, 2},
        {"none is on", {1, 1, 1, 1}, {L"Tasks"}, {L"Messaging", L"Date"}, -1},
        {"nothing is on", {0, 0, 0, 0}, {L"Tasks"}, {L"Messaging", L"Date"}, -1},
        {"an item that is not installed", {0, 1, 0, 0}, {L"Missing", L"Tasks"}, {L"Date"}, 1},
        {"another letter case", {0, 0, 1, 1}, {L"Tasks"}, {L"MESSAGING", L"date"}, 2},
        {"names after a gap", {0, 0, 1, 0}, {L"Tasks"}, {L"Messaging", std::nullopt, L"Date"}, 2},
        {"two match", {1, 0, 0, 0}, {L"calendar"}, {L"Date"}, 0},
        {"one item short", {0, 0, 1, 1}, {L"Tasks"}, {L"Messaging"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kDeviceStoreKey);
        SetEnabled(c.enabled);
        StoreProfile(0, {L"Calendar"});
        StoreProfileWithGaps(1, c.profile2);
        StoreProfileWithGaps(2, c.profile3);
        const INT_PTR result = RunOpenBar([&](DWORD thread, HWND bar) {
            const int focused = c.active >= 0 ? ProfileIcon(c.active) : IDC_PROFILE_BAR_PROFILE_1;
            EXPECT_TRUE(WaitUntil([&] { return FocusedIcon(thread) == focused; }, 3000))
                << "the focus is on " << FocusedIcon(thread);
            const BarPicture picture(bar);
            for (int index = 0; index < 3; ++index) {
                const bool pressed = picture.IconBackground(ProfileIcon(index)) != picture.Face();
                EXPECT_EQ(pressed, index == c.active)
                    << "the pressed look of profile " << index + 1 << ": "
                    << picture.IconBackground(ProfileIcon(index)) << " on " << picture.Face();
            }
            EXPECT_EQ(picture.IconBackground(IDC_PROFILE_BAR_SETTINGS), picture.Face());
            TapIcon(bar, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(Enabled(), c.enabled) << "the mark changed the Today items";
    }
}

// The focus frame lies around the focused icon alone, as thick as the
// screen's dots per inch make it, and moves with the focus.
TEST_F(BarKeysTest, FocusFrameIsDrawnAtTheScreensDotsPerInch)
{
    const int thickness = CProfileBarDlg::kFocusFrameAt96Dpi * ExpectedScreenDpi() / 96;
    ASSERT_EQ(thickness, ScaleToScreen(CProfileBarDlg::kFocusFrameAt96Dpi));
    RunOpenBar([&](DWORD thread, HWND bar) {
        for (const int focused : {IDC_PROFILE_BAR_PROFILE_1, IDC_PROFILE_BAR_PROFILE_2}) {
            SCOPED_TRACE("focus on " + std::to_string(focused));
            ASSERT_TRUE(WaitUntil([&] { return FocusedIcon(thread) == focused; }));
            const BarPicture picture(bar);
            const COLORREF frame = ::GetSysColor(COLOR_HIGHLIGHT);
            ASSERT_GE(picture.IconRect(focused).top, thickness + 1) << "no room above the icons";
            EXPECT_EQ(picture.AboveIcon(focused, 1), frame);
            EXPECT_EQ(picture.AboveIcon(focused, thickness), frame);
            EXPECT_EQ(picture.AboveIcon(focused, thickness + 1), picture.Face());
            for (const int icon : CProfileBarDlg::kIconsOnScreen) {
                if (icon == focused)
                    continue;
                EXPECT_EQ(picture.AboveIcon(icon, 1), picture.Face()) << "icon " << icon;
            }
            ASSERT_TRUE(PressKey(VK_RIGHT));
        }
        TapIcon(bar, IDCANCEL);
    });
}

// Left, Right, Up, Down and Tab move along the icons in their order on the
// screen (Profile 3 stands third, though it is last in the template), round
// from one end to the other.
TEST_F(BarKeysTest, ArrowsAndTabMoveTheFocusInScreenOrder)
{
    const struct {
        const char* what;
        std::vector<std::pair<WORD, bool>> keys;  // key, with Shift
        int focused;
    } cases[] = {
        {"Right", {{VK_RIGHT, false}}, IDC_PROFILE_BAR_PROFILE_2},
        {"Right twice", {{VK_RIGHT, false}, {VK_RIGHT, false}}, IDC_PROFILE_BAR_PROFILE_3},
        {"Down three times", {{VK_DOWN, false}, {VK_DOWN, false}, {VK_DOWN, false}},
         IDC_PROFILE_BAR_SETTINGS},
        {"Tab four times", {{VK_TAB, false}, {VK_TAB, false}, {VK_TAB, false}, {VK_TAB, false}},
         IDCANCEL},
        {"Right five times, round",
         {{VK_RIGHT, false}, {VK_RIGHT, false}, {VK_RIGHT, false}, {VK_RIGHT, false},
          {VK_RIGHT, false}},
         IDC_PROFILE_BAR_PROFILE_1},
        {"Left, round", {{VK_LEFT, false}}, IDCANCEL},
        {"Up twice", {{VK_UP, false}, {VK_UP, false}}, IDC_PROFILE_BAR_SETTINGS},
        {"Shift+Tab", {{VK_TAB, true}}, IDCANCEL},
        {"Right, then Left", {{VK_RIGHT, false}, {VK_LEFT, false}}, IDC_PROFILE_BAR_PROFILE_1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const INT_PTR result = RunOpenBar([&](DWORD thread, HWND bar) {
            for (const auto& [key, shift] : c.keys)
                ASSERT_TRUE(PressKey(key, shift));
            EXPECT_TRUE(WaitUntil([&] { return FocusedIcon(thread) == c.focused; }, 3000))
                << "the focus is on " << FocusedIcon(thread);
            TapIcon(bar, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(Enabled(), (std::vector<DWORD>{1, 1, 1, 1})) << "a key switched a profile";
    }
}

// Enter picks the focused icon as a tap would; 1, 2 and 3 pick that profile;
// Escape ends the bar as Close does.
TEST_F(BarKeysTest, EnterDigitsAndEscapePickAsTapsWould)
{
    const struct {
        const char* what;
        std::vector<WORD> keys;
        std::vector<DWORD> enabled;  // afterwards
    } cases[] = {
        {"Enter on Profile 1", {VK_RETURN}, {1, 0, 0, 0}},
        {"Enter on Profile 3", {VK_RIGHT, VK_RIGHT, VK_RETURN}, {0, 0, 1, 1}},
        {"Enter on Close", {VK_LEFT, VK_RETURN}, {1, 1, 1, 1}},
        {"2", {'2'}, {0, 1, 0, 0}},
        {"3 with the focus elsewhere", {VK_RIGHT, '3'}, {0, 0, 1, 1}},
        {"1", {'1'}, {1, 0, 0, 0}},
        {"Escape", {VK_ESCAPE}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetEnabled({1, 1, 1, 1});
        const INT_PTR result = RunOpenBar([&](DWORD, HWND bar) {
            for (const WORD key : c.keys)
                ASSERT_TRUE(PressKey(key));
            EXPECT_TRUE(WaitUntil([bar] { return !::IsWindowVisible(bar); }))
                << "the bar stayed";
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(Enabled(), c.enabled);
    }
}

// 0 undoes the last switch, as a pick switches: every "Enabled" and "Order"
// as they were before it, then, with 0 again (the keypad's), as the switch
// left them. With nothing to undo it says so, changes nothing and ends with
// the exit code of a switch that did not run.
TEST_F(BarKeysTest, ZeroUndoesTheLastSwitchAndAgainGoesForward)
{
    const std::vector<DeviceItem> byHand = {
        {L"Calendar", 1, 2}, {L"Tasks", 0, 1}, {L"Messaging", 1, 0}, {L"Date", std::nullopt}};
    for (const DeviceItem& item : byHand)
        AddTodayItem(item);
    ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Date").c_str(), L"Enabled");
    MarkProfileKeepsOrder(1);
    const auto screen = [] {
        std::vector<std::optional<DWORD>> values;
        for (const wchar_t* item : kItemNames) {
            values.push_back(ItemEnabled(item));
            values.push_back(ItemOrder(item));
        }
        return values;
    };
    const auto before = screen();
    const decltype(before) profile2 = {0, 2, 1, 0, 0, 0, 0, std::nullopt};
    const struct {
        const char* what;
        WORD key;
        decltype(before) after;
        const wchar_t* message;
        int exitCode;
    } steps[] = {
        {"0 with nothing to undo", '0', before, kNothingToUndoText, kExitNotSwitched},
        {"2", '2', profile2, nullptr, kExitDone},
        {"0", '0', before, nullptr, kExitDone},
        {"the keypad's 0", VK_NUMPAD0, profile2, nullptr, kExitDone},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        std::wstring shown;
        const BarRunEnd end = RunOpenProfileBar([&](DWORD thread, HWND bar) {
            ASSERT_TRUE(PressKey(step.key));
            if (step.message) {
                const HWND box = WaitForMessageBox(thread);
                ASSERT_NE(box, nullptr) << "no message";
                shown = AnswerMessageBox(box).text;
            }
            EXPECT_TRUE(WaitUntil([bar] { return !::IsWindowVisible(bar); })) << "the bar stayed";
        });
        EXPECT_EQ(end.result, IDCANCEL);
        EXPECT_EQ(end.exitCode, step.exitCode);
        EXPECT_EQ(shown, step.message ? step.message : L"");
        EXPECT_EQ(screen(), step.after);
    }
}

// Enter on Settings opens it over the bar, as its tap does; afterwards the
// bar marks the profile that is on now.
TEST_F(BarKeysTest, EnterOnSettingsOpensItAndTheMarkFollowsWhatIsOn)
{
    RunOpenBar([&](DWORD thread, HWND bar) {
        for (const WORD key : {VK_LEFT, VK_LEFT, VK_RETURN})
            ASSERT_TRUE(PressKey(key));
        const HWND settings =
            WaitForWindow([thread] { return FindThreadWindow(thread, TitleIs(L"Settings")); });
        ASSERT_NE(settings, nullptr) << "Settings did not open";
        // Meanwhile profile 2 went on, as a switch by a shortcut would have left it.
        SetEnabled({0, 1, 0, 0});
        ::PostMessageW(settings, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        ASSERT_TRUE(WaitUntil([settings] { return !::IsWindow(settings); }));
        ASSERT_TRUE(ComesToTheFront(bar));
        ::SendMessageW(bar, WM_NULL, 0, 0);
        const BarPicture picture(bar);
        EXPECT_NE(picture.IconBackground(IDC_PROFILE_BAR_PROFILE_2), picture.Face());
        EXPECT_EQ(picture.IconBackground(IDC_PROFILE_BAR_PROFILE_1), picture.Face());
        EXPECT_EQ(FocusedIcon(thread), IDC_PROFILE_BAR_SETTINGS);
        TapIcon(bar, IDCANCEL);
    });
}

} // namespace
