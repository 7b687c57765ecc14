// Item Order worked by the device's buttons (real keys through the system's
// input queue) and by the stylus (taps on its controls): what it lists, how
// Move Up and Move Down move the selected item, and what OK and Cancel give.

#include "editor/ItemOrderDlg.h"

#include "res/resource.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Names = std::vector<std::wstring>;

struct OrderRun {
    INT_PTR result = 0;
    Names items;
};

// Runs Item Order with these items; drive gets the shown dialog, in front,
// and must end it.
OrderRun RunItemOrder(const Names& items, const std::function<void(HWND dialog)>& drive)
{
    CItemOrderDlg dialog;
    dialog.m_items = ProfileList(items);
    OrderRun run;
    run.result = RunDialogInFront(dialog, drive);
    run.items = dialog.m_items;
    return run;
}

HWND ItemList(HWND dialog)
{
    return ::GetDlgItem(dialog, IDC_ITEM_ORDER_LIST);
}

// The list's entries as shown, in order.
Names ListedItems(HWND dialog)
{
    CListBox list;
    list.m_hWnd = ItemList(dialog);
    Names items;
    for (int at = 0; at < list.GetCount(); ++at)
        items.push_back(list.GetText(at));
    return items;
}

int Selected(HWND dialog)
{
    return static_cast<int>(::SendMessageW(ItemList(dialog), LB_GETCURSEL, 0, 0));
}

const Names kItems = {L"Calendar", L"Messaging", L"Date"};

TEST(ItemOrderDialogTest, OpensOnTheFirstItemWithTheFocusOnTheList)
{
    const OrderRun run = RunItemOrder(kItems, [](HWND dialog) {
        wchar_t title[64] = L"";
        ::GetWindowTextW(dialog, title, 64);
        EXPECT_STREQ(title, L"Item Order");
        EXPECT_EQ(ListedItems(dialog), kItems);
        EXPECT_EQ(Selected(dialog), 0);
        EXPECT_TRUE(WaitUntil([dialog] { return FocusedControl(dialog) == IDC_ITEM_ORDER_LIST; }));
        for (const int id : {IDC_ITEM_ORDER_MOVE_UP, IDC_ITEM_ORDER_MOVE_DOWN, IDOK, IDCANCEL})
            EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, id))) << id;
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(run.result, IDCANCEL);
}

// Up and Down move the selection, the soft keys move the selected item (F1
// up, F2 down), Tab reaches the buttons, Enter is OK or the focused button,
// Escape is Cancel.
TEST(ItemOrderDialogTest, TheDevicesButtonsMoveItemsAndEndIt)
{
    const struct {
        const char* what;
        std::vector<WORD> keys;
        INT_PTR result;
        Names items;  // after IDOK
    } cases[] = {
        {"Enter at once", {VK_RETURN}, IDOK, kItems},
        {"Down, F1", {VK_DOWN, VK_F1, VK_RETURN}, IDOK, {L"Messaging", L"Calendar", L"Date"}},
        {"F2 twice: the first to the end", {VK_F2, VK_F2, VK_RETURN}, IDOK,
         {L"Messaging", L"Date", L"Calendar"}},
        {"F2 past the end", {VK_F2, VK_F2, VK_F2, VK_RETURN}, IDOK,
         {L"Messaging", L"Date", L"Calendar"}},
        {"Up at the top, F1 there", {VK_UP, VK_F1, VK_RETURN}, IDOK, kItems},
        {"the last up twice", {VK_DOWN, VK_DOWN, VK_F1, VK_F1, VK_RETURN}, IDOK,
         {L"Date", L"Calendar", L"Messaging"}},
        {"Tab to Move Up, Enter", {VK_DOWN, VK_DOWN, VK_TAB, VK_RETURN, VK_RETURN, VK_ESCAPE},
         IDCANCEL, {}},
        {"Tab to Move Down, Enter, Tab to OK, Enter",
         {VK_TAB, VK_TAB, VK_RETURN, VK_TAB, VK_RETURN}, IDOK,
         {L"Messaging", L"Calendar", L"Date"}},
        {"Escape after moves", {VK_F2, VK_ESCAPE}, IDCANCEL, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OrderRun run = RunItemOrder(kItems, [&](HWND dialog) {
            ASSERT_TRUE(
                WaitUntil([dialog] { return FocusedControl(dialog) == IDC_ITEM_ORDER_LIST; }));
            for (const WORD key : c.keys)
                ASSERT_TRUE(PressKey(key));
            EXPECT_TRUE(WaitUntil([dialog] { return !::IsWindow(dialog); })) << "it stayed open";
        });
        EXPECT_EQ(run.result, c.result);
        if (c.result == IDOK) {
            EXPECT_EQ(run.items, c.items);
        }
    }
}

// Tab to Move Up and Enter there moves the item and keeps it selected, so
// that the list shows each step.
TEST(ItemOrderDialogTest, TheListShowsEachMoveWithTheItemStillSelected)
{
    const OrderRun run = RunItemOrder(kItems, [](HWND dialog) {
        ASSERT_TRUE(WaitUntil([dialog] { return FocusedControl(dialog) == IDC_ITEM_ORDER_LIST; }));
        ASSERT_TRUE(PressKey(VK_END));
        ASSERT_TRUE(PressKey(VK_TAB));
        ASSERT_TRUE(
            WaitUntil([dialog] { return FocusedControl(dialog) == IDC_ITEM_ORDER_MOVE_UP; }));
        ASSERT_TRUE(PressKey(VK_RETURN));
        EXPECT_TRUE(WaitUntil([dialog] {
            return ListedItems(dialog) == Names{L"Calendar", L"Date", L"Messaging"};
        }));
        EXPECT_EQ(Selected(dialog), 1);
        ASSERT_TRUE(PressKey(VK_ESCAPE));
    });
    EXPECT_EQ(run.result, IDCANCEL);
}

// A tap on an entry selects it; taps on Move Up, Move Down and OK do what
// they say.
TEST(ItemOrderDialogTest, TapsChooseAnItemMoveItAndEndIt)
{
    const auto tapButton = [](HWND dialog, int id) {
        const HWND button = ::GetDlgItem(dialog, id);
        ::PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        ::PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    };
    const OrderRun run = RunItemOrder(kItems, [&](HWND dialog) {
        RECT entry{};
        ::SendMessageW(ItemList(dialog), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&entry));
        const LPARAM at = MAKELPARAM((entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
        ::PostMessageW(ItemList(dialog), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(ItemList(dialog), WM_LBUTTONUP, 0, at);
        ASSERT_TRUE(WaitUntil([dialog] { return Selected(dialog) == 2; })) << "Date was not chosen";
        tapButton(dialog, IDC_ITEM_ORDER_MOVE_UP);
        tapButton(dialog, IDC_ITEM_ORDER_MOVE_UP);
        ASSERT_TRUE(WaitUntil([dialog] {
            return ListedItems(dialog) == Names{L"Date", L"Calendar", L"Messaging"};
        }));
        tapButton(dialog, IDC_ITEM_ORDER_MOVE_DOWN);
        ASSERT_TRUE(WaitUntil([dialog] {
            return ListedItems(dialog) == Names{L"Calendar", L"Date", L"Messaging"};
        }));
        tapButton(dialog, IDOK);
    });
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.items, (Names{L"Calendar", L"Date", L"Messaging"}));
}

// Nothing to order: the buttons move nothing, and OK still ends it.
TEST(ItemOrderDialogTest, AnEmptyListMovesNothing)
{
    const OrderRun run = RunItemOrder({}, [](HWND dialog) {
        EXPECT_EQ(ListedItems(dialog), Names{});
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_ITEM_ORDER_MOVE_DOWN, BN_CLICKED), 0);
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_ITEM_ORDER_MOVE_UP, BN_CLICKED), 0);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.items, Names{});
}

} // namespace
