#pragma once
// Value types over the standard controls, sending their standard messages.

#include "platform/Wnd.h"

#include <commctrl.h>

#include <string>
#include <vector>

class CComboBox : public CWnd {
public:
    // The new entry's index, or CB_ERR.
    int AddString(const std::wstring& text) const
    {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    }
    // The selected index, or -1 when nothing is selected.
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // Sends no CBN_SELCHANGE.
    int SetCurSel(int index) const { return static_cast<int>(SendMessage(CB_SETCURSEL, index)); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    bool GetDroppedState() const { return SendMessage(CB_GETDROPPEDSTATE) != FALSE; }
    void ShowDropDown(bool show) const { SendMessage(CB_SHOWDROPDOWN, show); }
    // The entry's index, or CB_ERR; the entries after it move down one.
    int InsertString(int index, const std::wstring& text) const
    {
        return static_cast<int>(
            SendMessage(CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str())));
    }
    // The number of entries left, or CB_ERR.
    int DeleteString(int index) const { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    // The text of the entry at index; empty when there is none.
    std::wstring GetLBText(int index) const
    {
        const auto length = SendMessage(CB_GETLBTEXTLEN, index);
        if (length == CB_ERR)
            return {};
        std::vector<wchar_t> text(length + 1, L'\0');
        SendMessage(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        return text.data();
    }
};

class CButton : public CWnd {
public:
    // BST_CHECKED or BST_UNCHECKED for a check box.
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) const { SendMessage(BM_SETCHECK, check); }
};

// The date and time picker (DATETIMEPICK_CLASS); with DTS_TIMEFORMAT, a time.
class CDateTimeCtrl : public CWnd {
public:
    // False when the control holds no time.
    bool GetTime(SYSTEMTIME& time) const
    {
        return SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) == GDT_VALID;
    }
    BOOL SetTime(const SYSTEMTIME& time) const
    {
        return static_cast<BOOL>(
            SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time)));
    }
    // A format string of the picker's own; empty goes back to the locale's.
    BOOL SetFormat(const std::wstring& format) const
    {
        return static_cast<BOOL>(SendMessage(
            DTM_SETFORMATW, 0, format.empty() ? 0 : reinterpret_cast<LPARAM>(format.c_str())));
    }
};

class CListBox : public CWnd {
public:
    // The new entry's index, or LB_ERR.
    int AddString(const std::wstring& text) const
    {
        return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    }
    int InsertString(int index, const std::wstring& text) const
    {
        return static_cast<int>(
            SendMessage(LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str())));
    }
    int DeleteString(int index) const { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    // The selected index, or -1 when nothing is selected.
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // Sends no LBN_SELCHANGE.
    int SetCurSel(int index) const { return static_cast<int>(SendMessage(LB_SETCURSEL, index)); }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    // The text of the entry at index; empty when there is none.
    std::wstring GetText(int index) const
    {
        const auto length = SendMessage(LB_GETTEXTLEN, index);
        if (length == LB_ERR)
            return {};
        std::vector<wchar_t> text(length + 1, L'\0');
        SendMessage(LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        return text.data();
    }
};

class CEdit : public CWnd {
public:
    // At most `characters` can be typed or pasted.
    void LimitText(int characters) const { SendMessage(EM_LIMITTEXT, characters); }
    // Selects the characters from start up to end (-1: to the end of the text).
    void SetSel(int start, int end) const { SendMessage(EM_SETSEL, start, end); }
};

class CListView : public CWnd {
public:
    int InsertColumn(int column, const std::wstring& heading, int format = LVCFMT_LEFT,
                     int width = -1, int subItem = -1) const
    {
        LVCOLUMNW lvc{};
        lvc.mask = LVCF_TEXT | LVCF_FMT;
        lvc.fmt = format;
        lvc.pszText = const_cast<wchar_t*>(heading.c_str());
        if (width != -1) {
            lvc.mask |= LVCF_WIDTH;
            lvc.cx = width;
        }
        if (subItem != -1) {
            lvc.mask |= LVCF_SUBITEM;
            lvc.iSubItem = subItem;
        }
        return static_cast<int>(
            SendMessage(LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&lvc)));
    }
    // The new row's index (sorted lists put it in its place), or -1.
    int InsertItem(UINT mask, int item, const std::wstring& text, UINT state, UINT stateMask,
                   int image, LPARAM param) const
    {
        LVITEMW lvi{};
        lvi.mask = mask;
        lvi.iItem = item;
        lvi.pszText = const_cast<wchar_t*>(text.c_str());
        lvi.state = state;
        lvi.stateMask = stateMask;
        lvi.iImage = image;
        lvi.lParam = param;
        return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lvi)));
    }
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    std::wstring GetItemText(int item, int subItem) const
    {
        std::vector<wchar_t> text(256);
        for (;;) {
            LVITEMW lvi{};
            lvi.iSubItem = subItem;
            lvi.pszText = text.data();
            lvi.cchTextMax = static_cast<int>(text.size());
            const auto length = static_cast<size_t>(
                SendMessage(LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&lvi)));
            if (length + 1 < text.size())
                return std::wstring(text.data(), length);
            text.resize(text.size() * 2);
        }
    }
    BOOL GetCheck(int item) const
    {
        const auto state = SendMessage(LVM_GETITEMSTATE, item, LVIS_STATEIMAGEMASK);
        return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
    }
    // The first row after start (-1: from the top) that has every state that
    // flags names (LVNI_FOCUSED, LVNI_SELECTED); -1 when none has.
    int GetNextItem(int start, UINT flags) const
    {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
    }
    // The row that has the focus; -1 when none has.
    int GetFocusedItem() const { return GetNextItem(-1, LVNI_FOCUSED); }
    // Sets the states that mask names to those of state, on row item (-1:
    // on every row); the others stay as they are.
    BOOL SetItemState(int item, UINT state, UINT mask) const
    {
        LVITEMW lvi{};
        lvi.stateMask = mask;
        lvi.state = state;
        return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                                             reinterpret_cast<LPARAM>(&lvi)));
    }
    BOOL SetCheck(int item, BOOL checked) const
    {
        return SetItemState(item, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
    }
    // The row at point (the list's client coordinates); -1 where there is none.
    int HitTest(POINT point) const
    {
        LVHITTESTINFO hit{};
        hit.pt = point;
        return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    }
    // Sets exactly the given extended styles (mask 0: all of them).
    DWORD SetExtendedStyle(DWORD styles) const
    {
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, styles));
    }
    // The width travels in the low 16 bits; LVSCW_AUTOSIZE_USEHEADER is 0xFFFE there.
    BOOL SetColumnWidth(int column, int width) const
    {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, column,
                                             static_cast<LPARAM>(static_cast<WORD>(width))));
    }
    int GetColumnWidth(int column) const
    {
        return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, column));
    }
};
