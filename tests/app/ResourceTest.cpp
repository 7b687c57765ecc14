// Reads the resources back from the built pivora.exe, as the device's loader
// and dialog manager would see them.

#include "res/resource.h"
#include "tests/support/HostPaths.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

// Each test maps the program afresh and unmaps it after, so no test sees another's state. The
// tests get raw bytes from Resource and hand them to a reader, or pass m_exe straight to a system
// call. Spans from Resource point into the mapping and are good only until TearDown.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Mapped as data and resources only: none of the program's code runs and its imports are
        // not resolved, so the host need not be able to start it.
        m_exe = ::LoadLibraryExW(HostPath(PIVORA_EXE).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        // A fatal failure here makes gtest skip the test body, so the tests use m_exe without a
        // check of their own.
        ASSERT_NE(m_exe, nullptr) << "cannot load pivora.exe";
    }
    void TearDown() override
    {
        // TearDown runs even after SetUp has failed, when there is no module to free.
        if (m_exe)
            ::FreeLibrary(m_exe);
    }

    // Gives a view of the resource's bytes, not a copy. Name and type are both strings or
    // MAKEINTRESOURCEW ids, and one id may be used under several types.
    std::span<const BYTE> Resource(const wchar_t* name, const wchar_t* type) const
    {
        const HRSRC found = ::FindResourceW(m_exe, name, type);
        // A resource that is not there comes back as an empty span, which callers tell by its
        // size.
        if (!found)
            return {};
        const auto* data = static_cast<const BYTE*>(::LockResource(::LoadResource(m_exe, found)));
        return {data, ::SizeofResource(m_exe, found)};
    }

    HMODULE m_exe = nullptr;
};

// Reads a DLGTEMPLATE and its items.
class TemplateReader {
public:
    // Keeps a view only, so the bytes must outlive the reader.
    explicit TemplateReader(std::span<const BYTE> data) : m_data(data) {}

    // Takes the next two bytes and steps past them. The other reads, bar Peek, are built on this
    // one, so m_at moves in one place. The copy by memcpy puts no demand on the alignment of the
    // bytes.
    WORD Word()
    {
        WORD value = 0;
        std::memcpy(&value, m_data.data() + m_at, 2);
        m_at += 2;
        return value;
    }
    DWORD Dword()
    {
        // The low half is stored first. It needs a statement of its own, as two calls within one
        // expression could run in either order. Words 0x0040 and 0x9080 give 0x90800040.
        const DWORD low = Word();
        return low | (static_cast<DWORD>(Word()) << 16);
    }
    // Coordinates are signed: the word 0xFFFF reads as -1.
    short Short() { return static_cast<short>(Word()); }
    // A string, or "#n" for an ordinal.
    std::wstring SzOrOrdinal()
    {
        // 0xFFFF in the first place marks an ordinal in the word after it. Peek leaves the
        // position alone, so that the first character of a real string is not lost. The words
        // 0xFFFF, 0x0082 give "#130".
        if (Peek() == 0xFFFF) {
            Word();
            return L"#" + std::to_wstring(Word());
        }
        std::wstring text;
        // The closing zero is consumed but not added, which leaves the position at the next field.
        // A lone zero word, as for a dialog without a menu, gives an empty string.
        for (WORD c = Word(); c != 0; c = Word())
            text += static_cast<wchar_t>(c);
        return text;
    }
    // Rounds up to a multiple of four, counted from the start of the template: 18 becomes 20, and
    // 20 stays.
    void AlignDword() { m_at = (m_at + 3) & ~size_t{3}; }
    WORD Peek() const
    {
        WORD value = 0;
        std::memcpy(&value, m_data.data() + m_at, 2);
        return value;
    }

private:
    std::span<const BYTE> m_data;
    // Offset in bytes of the next read.
    size_t m_at = 0;
};

// The dialog's own part of the template. Menu, class and title hold text or the "#n" form that
// SzOrOrdinal makes.
struct Header {
    DWORD style, exStyle;
    WORD count;
    short x, y, cx, cy;
    std::wstring menu, windowClass, title;
    WORD pointSize;
    std::wstring font;
};

// The expected tables fill this by position, so its fields must keep their order: x and y swapped
// here would still compile and change what each table means.
struct Item {
    DWORD style, exStyle;
    short x, y, cx, cy;
    WORD id;
    std::wstring windowClass, title;
};

struct Template {
    Header header;
    std::vector<Item> items;
};

// Reads front to back with one shared position, so the order of the statements is the layout of
// the template. A read left out or moved shifts everything after it.
Template ReadTemplate(std::span<const BYTE> data)
{
    TemplateReader r(data);
    Template t;
    Header& h = t.header;
    h.style = r.Dword();
    h.exStyle = r.Dword();
    h.count = r.Word();
    h.x = r.Short();
    h.y = r.Short();
    h.cx = r.Short();
    h.cy = r.Short();
    h.menu = r.SzOrOrdinal();
    h.windowClass = r.SzOrOrdinal();
    h.title = r.SzOrOrdinal();
    // Size and font are stored only under this style. Read without it, they would swallow the
    // start of the first control.
    if (h.style & DS_SETFONT) {
        h.pointSize = r.Word();
        h.font = r.SzOrOrdinal();
    }
    for (WORD i = 0; i < h.count; ++i) {
        // Each control starts on a four-byte boundary, while the strings before it may end on any
        // even offset. This holds for the first control too, which follows the header's strings.
        r.AlignDword();
        Item item;
        item.style = r.Dword();
        item.exStyle = r.Dword();
        item.x = r.Short();
        item.y = r.Short();
        item.cx = r.Short();
        item.cy = r.Short();
        item.id = r.Word();
        item.windowClass = r.SzOrOrdinal();
        item.title = r.SzOrOrdinal();
        // The count of creation data bytes that follow. They are skipped a word at a time: 0 skips
        // nothing, 3 skips two words.
        const WORD extra = r.Word();
        for (WORD b = 0; b < extra; b += 2)
            r.Word();
        t.items.push_back(item);
    }
    return t;
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
const std::wstring kStatic = L"STATIC", kButton = L"BUTTON", kEdit = L"EDIT", kCombo = L"COMBOBOX";

// A control's class as the dialog manager reads it: the predefined classes may
// be stored by ordinal or by name, and names compare without regard to case.
std::wstring ClassName(const std::wstring& stored)
{
    // Keyed by the decimal text that SzOrOrdinal makes, so ordinal 0x80 is looked up as "#128".
    const struct {
        const wchar_t* ordinal;
        const wchar_t* name;
    } predefined[] = {{L"#128", L"BUTTON"}, {L"#129", L"EDIT"}, {L"#130", L"STATIC"},
                      {L"#131", L"LISTBOX"}, {L"#132", L"SCROLLBAR"}, {L"#133", L"COMBOBOX"}};
    for (const auto& p : predefined)
        if (stored == p.ordinal)
            return p.name;
    // CharUpperW changes its text in place, hence the copy. "SysListView32" becomes
    // "SYSLISTVIEW32".
    std::wstring name = stored;
    ::CharUpperW(name.data());
    return name;
}

// Compares by position, so the order of the controls in the template counts as well as their
// values.
void ExpectItems(const std::vector<Item>& actual, const std::vector<Item>& expected)
{
    // Fatal, since the loop indexes both lists by the expected size. It leaves this function only;
    // the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i));
        EXPECT_EQ(actual[i].id, expected[i].id);
        EXPECT_EQ(actual[i].style, expected[i].style);
        EXPECT_EQ(actual[i].exStyle, expected[i].exStyle);
        EXPECT_EQ(actual[i].x, expected[i].x);
        EXPECT_EQ(actual[i].y, expected[i].y);
        EXPECT_EQ(actual[i].cx, expected[i].cx);
        EXPECT_EQ(actual[i].cy, expected[i].cy);
        // Both sides are normalized, so an expected table may use a name where the template has an
        // ordinal, or the other way round.
        EXPECT_EQ(ClassName(actual[i].windowClass), ClassName(expected[i].windowClass));
        EXPECT_EQ(actual[i].title, expected[i].title);
    }
}

TEST_F(ResourceTest, ProfileBarTemplateIsAStripOfFiveIcons)
{
    const Template t = ReadTemplate(Resource(MAKEINTRESOURCEW(IDD_PROFILE_BAR), RT_DIALOG));
    EXPECT_EQ(t.header.style, 0x90800040u);
    EXPECT_EQ(t.header.exStyle, 0x80040000u);
    EXPECT_EQ(t.header.x, 0);
    EXPECT_EQ(t.header.y, 0);
    EXPECT_EQ(t.header.cx, 110);
    EXPECT_EQ(t.header.cy, 25);
    EXPECT_EQ(t.header.menu, L"");
    EXPECT_EQ(t.header.title, L"");
    EXPECT_EQ(t.header.pointSize, 8);
    EXPECT_EQ(t.header.font, L"System");
    // The titles are ordinals: each static names its icon group by number, and
    // IconGroupsHoldTheirImages checks those same groups.
    ExpectItems(t.items, {
                             {0x50010103, 0, 2, 2, 20, 20, 1000, kStatic, L"#132"},
                             {0x50010103, 0, 25, 2, 20, 20, 1001, kStatic, L"#131"},
                             {0x50000103, 0, 69, 2, 20, 20, 1002, kStatic, L"#134"},
                             {0x50000103, 0, 90, 2, 20, 20, 2, kStatic, L"#136"},
                             {0x50000103, 0, 48, 2, 20, 20, 1006, kStatic, L"#144"},
                         });
}

TEST_F(ResourceTest, SettingsTemplateHoldsListLabelAndSelector)
{
    const Template t = ReadTemplate(Resource(MAKEINTRESOURCEW(IDD_SETTINGS), RT_DIALOG));
    // Compared whole, not bit by bit, so a style added to the dialog fails as surely as one
    // removed.
    EXPECT_EQ(t.header.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(t.header.cx, 142);
    EXPECT_EQ(t.header.cy, 126);
    EXPECT_EQ(t.header.title, L"Settings");
    EXPECT_EQ(t.header.menu, L"");
    EXPECT_EQ(t.header.font, L"System");
    EXPECT_EQ(t.header.pointSize, 8);
    const DWORD list = kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                       LVS_SORTASCENDING | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER;
    ExpectItems(t.items, {
                             {list, 0, 3, 17, 132, 100, 1004, L"SysListView32", L"List1"},
                             {kChild | WS_GROUP | SS_LEFT, 0, 3, 4, 45, 8, 0xFFFF, kStatic,
                              L"Select Profile:"},
                             {kChild | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 51, 2, 84, 43, 1005, kCombo,
                              L""},
                         });
}

TEST_F(ResourceTest, SaveShortcutTemplateHasNoTabStopsAndNoDefaultButton)
{
    const Template t = ReadTemplate(Resource(MAKEINTRESOURCEW(IDD_SAVE_SHORTCUT), RT_DIALOG));
    EXPECT_EQ(t.header.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(t.header.cx, 132);
    EXPECT_EQ(t.header.cy, 51);
    EXPECT_EQ(t.header.title, L"Save Shortcut");
    EXPECT_EQ(t.header.menu, L"");
    EXPECT_EQ(t.header.font, L"System");
    EXPECT_EQ(t.header.pointSize, 8);
    // The whole styles carry what the test's name claims: a WS_TABSTOP on any control, or
    // BS_DEFPUSHBUTTON in place of BS_PUSHBUTTON, would make a style differ.
    ExpectItems(t.items, {
                             {kChild | SS_LEFT, 0, 3, 4, 32, 8, 0xFFFF, kStatic, L"Filename:"},
                             {kChild | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 0, 35, 2, 94, 12,
                              32777, kEdit, L""},
                             {kChild | SS_LEFT, 0, 3, 21, 30, 8, 0xFFFF, kStatic, L"Location:"},
                             {kChild | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 35, 19, 94, 56, 32776, kCombo,
                              L""},
                             {kChild | BS_PUSHBUTTON, 0, 3, 35, 60, 14, IDOK, kButton, L"OK"},
                             {kChild | BS_PUSHBUTTON, 0, 69, 35, 60, 14, IDCANCEL, kButton, L"Cancel"},
                         });
}

TEST_F(ResourceTest, SettingsSelectorStringsComeFromDialogInitData)
{
    const std::span<const BYTE> data = Resource(MAKEINTRESOURCEW(IDD_SETTINGS), MAKEINTRESOURCEW(240));
    ASSERT_FALSE(data.empty());
    std::vector<std::string> strings;
    size_t at = 0;
    // Walks records of an id, a message and a length, eight bytes in all, then the string. An id
    // of zero ends the list, and is read alone because nothing need follow it.
    for (;;) {
        WORD id = 0, message = 0;
        DWORD length = 0;
        std::memcpy(&id, data.data() + at, 2);
        if (id == 0)
            break;
        std::memcpy(&message, data.data() + at + 2, 2);
        std::memcpy(&length, data.data() + at + 4, 4);
        EXPECT_EQ(id, IDC_SETTINGS_PROFILE);
        EXPECT_EQ(message, 0x0403);
        strings.emplace_back(reinterpret_cast<const char*>(data.data() + at + 8));
        // The length includes the closing zero: "Profile 1" has 9 characters and a length of 10,
        // so the next record begins 18 bytes on.
        EXPECT_EQ(length, strings.back().size() + 1);
        at += 8 + length;
    }
    EXPECT_EQ(strings, (std::vector<std::string>{"Profile 1", "Profile 2", "Profile 3"}));
}

TEST_F(ResourceTest, SettingsMenuAndMenuBar)
{
    const HMENU menu = ::LoadMenuW(m_exe, MAKEINTRESOURCEW(IDR_SETTINGS_MENU));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(::GetMenuItemCount(menu), 1);
    wchar_t text[64] = L"";
    ::GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"Menu");
    const HMENU popup = ::GetSubMenu(menu, 0);
    // In the menu's order; an id of 0 stands for a separator.
    const struct {
        UINT id;
        const wchar_t* text;
    } items[] = {{1006, L"Save Settings"},
                 {32778, L"Use Current Today Screen"},
                 {32780, L"Item Order"},
                 {32781, L"Rename Profile"},
                 {32790, L"Automatic Switch"},
                 {32792, L"Undo Last Switch"},
                 {0, L""},
                 {32776, L"Create Shortcut to Profile"},
                 {0, L""},
                 {32775, L"About"}};
    // Fatal, because the loop below reads the popup and the table by the same index.
    ASSERT_EQ(::GetMenuItemCount(popup), static_cast<int>(std::size(items)));
    for (int i = 0; i < static_cast<int>(std::size(items)); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        ::GetMenuItemInfoW(popup, i, TRUE, &info);
        // Cleared each time, so that an entry without text is not judged by the text of the one
        // before.
        text[0] = L'\0';
        ::GetMenuStringW(popup, i, text, 64, MF_BYPOSITION);
        EXPECT_EQ(info.wID, items[i].id) << i;
        EXPECT_STREQ(text, items[i].text) << i;
        // Holds both ways: entries with id 0 must be separators, and the others must not.
        EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, items[i].id == 0) << i;
    }
    ::DestroyMenu(menu);

    // The same id as the menu, but under another type, so a different resource.
    const std::span<const BYTE> bar = Resource(MAKEINTRESOURCEW(IDR_SETTINGS_MENU), RT_RCDATA);
    std::vector<WORD> words(bar.size() / 2);
    std::memcpy(words.data(), bar.data(), words.size() * 2);
    EXPECT_EQ(words, (std::vector<WORD>{139, 1, 0xFFFE, 32774, 4, 0x18, 32773, 0, 0}));

    wchar_t caption[16] = L"";
    ::LoadStringW(m_exe, IDS_MENU, caption, 16);
    EXPECT_STREQ(caption, L"Menu");
}

TEST_F(ResourceTest, IconGroupsHoldTheirImages)
{
    struct Image {
        int size;
        int bits;
    };
    // The images are listed in the order the group stores them, since they are compared by index.
    const struct {
        int group;
        std::vector<Image> images;
    } groups[] = {
        {128, {{64, 32}, {32, 32}, {16, 32}}},
        {131, {{64, 32}}},
        {132, {{64, 32}}},
        {134, {{64, 32}}},
        {136, {{64, 32}}},
        {144, {{64, 24}}},
    };
#pragma pack(push, 2)
    // Matches the stored entry, which takes 14 bytes. Without the packing the struct would be
    // padded to 16, and each entry after the first would be read from the wrong place.
    struct GroupEntry {
        BYTE width, height, colors, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        // Names the RT_ICON resource that holds this image's bits.
        WORD id;
    };
#pragma pack(pop)
    for (const auto& group : groups) {
        SCOPED_TRACE("icon group " + std::to_string(group.group));
        const std::span<const BYTE> data = Resource(MAKEINTRESOURCEW(group.group), RT_GROUP_ICON);
        ASSERT_GE(data.size(), 6u);
        WORD count = 0;
        // The count is the third word of the six-byte group header; the entries follow at 6, 20,
        // 34.
        std::memcpy(&count, data.data() + 4, 2);
        ASSERT_EQ(count, group.images.size());
        for (WORD i = 0; i < count; ++i) {
            GroupEntry entry{};
            std::memcpy(&entry, data.data() + 6 + i * sizeof entry, sizeof entry);
            EXPECT_EQ(entry.width, group.images[i].size);
            EXPECT_EQ(entry.height, group.images[i].size);
            EXPECT_EQ(entry.bitCount, group.images[i].bits);
            // The image itself: a bitmap whose header says the same.
            const std::span<const BYTE> image = Resource(MAKEINTRESOURCEW(entry.id), RT_ICON);
            BITMAPINFOHEADER header{};
            ASSERT_GE(image.size(), sizeof header);
            std::memcpy(&header, image.data(), sizeof header);
            EXPECT_EQ(header.biSize, sizeof header);
            EXPECT_EQ(header.biWidth, group.images[i].size);
            // An icon's bitmap stores its mask along with the picture, and the header counts both:
            // 128 for an image 64 high.
            EXPECT_EQ(header.biHeight, 2 * group.images[i].size);
            EXPECT_EQ(header.biBitCount, group.images[i].bits);
        }
    }
}

TEST_F(ResourceTest, DeclaresHighResolutionAwareness)
{
    const std::span<const BYTE> data = Resource(L"HI_RES_AWARE", L"CEUX");
    // Fatal, as the two bytes are indexed next. Together they are the word 1, low byte first.
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[1], 0);
}

TEST_F(ResourceTest, VersionBlockNamesTheProduct)
{
    // The version calls take a path and not a module, so this test does not use m_exe.
    const std::wstring path = HostPath(PIVORA_EXE);
    DWORD ignored = 0;
    // The size is 0 when there is no version block to be had, which leaves the vector empty and
    // stops the test at the next line.
    std::vector<BYTE> block(::GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));

    // VerQueryValueW gives pointers into the block, so they are not freed and last as long as it
    // does.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The high word is the major number and the low word the minor, so this is 0.2.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00000002u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00000002u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    WORD* translation = nullptr;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void**>(&translation), &length));
    // In bytes here: one pair of language and code page, and no second translation.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);  // U.S. English
    EXPECT_EQ(translation[1], 1200);    // Unicode

    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } strings[] = {{L"ProductName", L"Pivora"},
                   {L"FileDescription", L"Pivora"},
                   {L"InternalName", L"Pivora"},
                   {L"CompanyName", L"Quenlor"}};
    for (const auto& s : strings) {
        wchar_t* value = nullptr;
        // The table's name is the pair checked above in hex: language 0409, then code page 1200,
        // which is 04B0. A change of either must be made here too.
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + s.name;
        ASSERT_TRUE(::VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value),
                                     &length))
            << testing::PrintToString(std::wstring(s.name));
        EXPECT_STREQ(value, s.value);
    }
}

} // namespace
