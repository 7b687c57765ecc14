// The bar names a named profile: in a tooltip for the icon that has the
// focus, moved by the device's keys (real keys through the system's input
// queue), and for a tap and hold on its icon, which does not switch. A store
// without names shows no tooltip at all.

#include "tests/app/BarRun.h"

#include "app/ProfileBarDlg.h"
#include "res/resource.h"
#include "tests/support/Device.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const wchar_t* const kItemNames[] = {L"Calendar", L"Tasks", L"Messaging", L"Date"};

BOOL CALLBACK AddToolTip(HWND window, LPARAM found)
{
    wchar_t name[64] = L"";
    ::GetClassNameW(window, name, 64);
    if (::lstrcmpiW(name, TOOLTIPS_CLASSW) == 0)
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

// The tooltips that the bar's thread has made, shown or not.
std::vector<HWND> ToolTipsOf(DWORD thread)
{
    std::vector<HWND> tips;
    ::EnumThreadWindows(thread, AddToolTip, reinterpret_cast<LPARAM>(&tips));
    return tips;
}

// What a shown tooltip of the bar says, and where its text lies.
struct ShownTip {
    std::wstring text;
    RECT rect{};
};

std::optional<ShownTip> ShownToolTip(DWORD thread, HWND bar)
{
    for (const HWND tip : ToolTipsOf(thread)) {
        if (!::IsWindowVisible(tip))
            continue;
        wchar_t text[80] = L"";
        TOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = bar;
        tool.uId = 1;
        tool.lpszText = text;
        ::SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
        return ShownTip{text, ScreenClientRect(tip)};
    }
    return std::nullopt;
}

std::wstring ShownText(DWORD thread, HWND bar)
{
    const std::optional<ShownTip> tip = ShownToolTip(thread, bar);
    return tip ? tip->text : L"";
}

int FocusedIcon(DWORD thread)
{
    const HWND focus = FocusOf(thread);
    return focus ? ::GetDlgCtrlID(focus) : 0;
}

class BarNamesTest : public ::testing::Test {
protected:
    // Every item enabled: none of the profiles is on, and the focus starts
    // on Profile 1.
    void SetUp() override
    {
        for (const wchar_t* item : kItemNames)
            AddTodayItem(item, 1);
        StoreProfile(0, {L"Calendar"});
        StoreProfile(1, {L"Tasks"});
        StoreProfile(2, {L"Messaging", L"Date"});
    }

    static std::vector<DWORD> Enabled()
    {
        std::vector<DWORD> values;
        for (const wchar_t* item : kItemNames)
            values.push_back(ItemEnabled(item).value_or(2));
        return values;
    }

    RegistrySandbox m_registry;
};

TEST_F(BarNamesTest, TheFocusedIconOfANamedProfileShowsItsNameBelowTheBar)
{
    StoreProfileName(0, L"Work");
    StoreProfileName(2, L"Travel");
    const BarRunEnd end = RunOpenProfileBar([](DWORD thread, HWND bar) {
        const struct {
            int icon;
            const wchar_t* name;  // empty: no tooltip shows
        } steps[] = {
            {IDC_PROFILE_BAR_PROFILE_1, L"Work"},
            {IDC_PROFILE_BAR_PROFILE_2, L""},
            {IDC_PROFILE_BAR_PROFILE_3, L"Travel"},
            {IDC_PROFILE_BAR_SETTINGS, L""},
            {IDCANCEL, L""},
            {IDC_PROFILE_BAR_PROFILE_1, L"Work"},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE("icon " + std::to_string(step.icon));
            ASSERT_TRUE(WaitUntil([&] { return FocusedIcon(thread) == step.icon; }));
            EXPECT_TRUE(WaitUntil([&] { return ShownText(thread, bar) == step.name; }))
                << "the tooltip says " << testing::PrintToString(ShownText(thread, bar));
            if (const std::optional<ShownTip> tip = ShownToolTip(thread, bar)) {
                RECT barRect{}, icon{};
                ::GetWindowRect(bar, &barRect);
                ::GetWindowRect(::GetDlgItem(bar, step.icon), &icon);
                EXPECT_GE(tip->rect.top, barRect.bottom) << "below the bar";
                EXPECT_EQ(tip->rect.left, icon.left) << "from the icon's left edge";
            }
            ASSERT_TRUE(PressKey(VK_RIGHT));
        }
        ASSERT_TRUE(PressKey(VK_ESCAPE));
    });
    EXPECT_EQ(end.result, IDCANCEL);
    EXPECT_EQ(Enabled(), (std::vector<DWORD>{1, 1, 1, 1}));
}

// Profiles without names, as every store held them before: the bar makes
// no tooltip, whatever has the focus.
TEST_F(BarNamesTest, ABarWithoutNamesShowsNone)
{
    const BarRunEnd end = RunOpenProfileBar([](DWORD thread, HWND) {
        for (int step = 0; step < 5; ++step) {
            ASSERT_TRUE(PressKey(VK_RIGHT));
            ASSERT_TRUE(WaitUntil([&] {
                return FocusedIcon(thread) ==
                       CProfileBarDlg::kIconsOnScreen[static_cast<size_t>((step + 1) % 5)];
            }));
            EXPECT_TRUE(ToolTipsOf(thread).empty()) << "a tooltip was made";
        }
        ASSERT_TRUE(PressKey(VK_ESCAPE));
    });
    EXPECT_EQ(end.result, IDCANCEL);
}

// A stylus held on a named profile's icon focuses it and names it, without
// a switch; a tap on it switches as ever.
TEST_F(BarNamesTest, ATapAndHoldNamesTheProfileAndATapSwitches)
{
    StoreProfileName(1, L"Home");
    const BarRunEnd end = RunOpenProfileBar([&](DWORD thread, HWND bar) {
        const HWND icon = ::GetDlgItem(bar, IDC_PROFILE_BAR_PROFILE_2);
        ASSERT_EQ(ShownText(thread, bar), L"") << "profile 1 has no name";
        ::PostMessageW(icon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        EXPECT_TRUE(WaitUntil([&] { return ShownText(thread, bar) == L"Home"; }))
            << "the hold did not name the profile";
        ::PostMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        EXPECT_TRUE(WaitUntil([&] { return FocusedIcon(thread) == IDC_PROFILE_BAR_PROFILE_2; }));
        ::SendMessageW(bar, WM_NULL, 0, 0);
        EXPECT_TRUE(::IsWindowVisible(bar)) << "the hold switched";
        EXPECT_EQ(Enabled(), (std::vector<DWORD>{1, 1, 1, 1}));

        ::PostMessageW(icon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        ::PostMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        EXPECT_TRUE(WaitUntil([bar] { return !::IsWindowVisible(bar); })) << "the tap did not switch";
        EXPECT_EQ(ShownText(thread, bar), L"") << "the name stayed over the switch";
    });
    EXPECT_EQ(end.result, IDCANCEL);
    EXPECT_EQ(Enabled(), (std::vector<DWORD>{0, 1, 0, 0}));
}

} // namespace
