// The registry wrapper on the prefix's real registry, redirected to a
// sandbox: each open asks for the rights its use needs and no more, so a key
// that may be read but not written is still read.

#include "platform/Registry.h"

#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::wstring kBranch = L"Software\\Layer";
const std::wstring kKey = kBranch + L"\\Key";

class RegistryRights : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetString(HKEY_CURRENT_USER, kKey, L"Name", L"text");
        CreateKey(HKEY_CURRENT_USER, kKey + L"\\Sub");
    }
    RegistrySandbox m_registry;
};

TEST_F(RegistryRights, AReadOnlyKeyOpensForReadingAndRefusesWriting)
{
    const ReadOnlyBranch readOnly(HKEY_CURRENT_USER, kBranch);

    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KeyAccess::Read), ERROR_SUCCESS);
    std::wstring name;
    EXPECT_EQ(key.EnumSubkey(0, name), ERROR_SUCCESS);
    EXPECT_EQ(name, L"Sub");
    EXPECT_EQ(key.EnumValue(0, name), ERROR_SUCCESS);
    EXPECT_EQ(name, L"Name");
    std::wstring text;
    EXPECT_TRUE(ReadStringValue(key, L"Name", text));
    EXPECT_EQ(text, L"text");

    const struct {
        const char* what;
        LONG (*open)(CRegKey&);
    } opens[] = {
        {"Open for writing",
         [](CRegKey& k) { return k.Open(HKEY_CURRENT_USER, kKey, KeyAccess::Write); }},
        {"Create of the existing key", [](CRegKey& k) { return k.Create(HKEY_CURRENT_USER, kKey); }},
    };
    for (const auto& o : opens) {
        SCOPED_TRACE(o.what);
        CRegKey writable;
        EXPECT_EQ(o.open(writable), ERROR_ACCESS_DENIED);
        EXPECT_NE(writable.SetDword(L"Written", 1), ERROR_SUCCESS)
            << "a failed open leaves no key to write";
    }
}

// A key opened for reading holds no right to change it, whatever its security.
TEST_F(RegistryRights, AKeyOpenedForReadingCannotChangeIt)
{
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KeyAccess::Read), ERROR_SUCCESS);
    EXPECT_EQ(key.SetDword(L"Written", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(key.SetString(L"Name", L"changed"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(key.DeleteValue(L"Name"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kKey, L"Name").text, L"text");
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kKey, L"Written"));
}

// Writing takes reading too: a flush and a read-back need it.
TEST_F(RegistryRights, AKeyOpenedForWritingReadsSetsDeletesAndFlushes)
{
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create ? "Create" : "Open for writing");
        CRegKey key;
        ASSERT_EQ(create ? key.Create(HKEY_CURRENT_USER, kKey)
                         : key.Open(HKEY_CURRENT_USER, kKey, KeyAccess::Write),
                  ERROR_SUCCESS);
        EXPECT_EQ(key.SetDword(L"Number", 7), ERROR_SUCCESS);
        DWORD number = 0, bytes = sizeof number;
        EXPECT_EQ(key.QueryValue(L"Number", &number, bytes), ERROR_SUCCESS);
        EXPECT_EQ(number, 7u);
        EXPECT_EQ(key.DeleteValue(L"Number"), ERROR_SUCCESS);
        EXPECT_EQ(key.Flush(), ERROR_SUCCESS);
        EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kKey, L"Number"));
    }
}

TEST_F(RegistryRights, CreateMakesTheMissingKeysAboveAndAFailedOpenHoldsNothing)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kBranch + L"\\New\\Deeper"), ERROR_SUCCESS);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kBranch + L"\\New\\Deeper"));

    // A failed open closes the key held before and holds none.
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, kBranch + L"\\Missing", KeyAccess::Read),
              ERROR_FILE_NOT_FOUND);
    std::wstring name;
    EXPECT_NE(key.EnumValue(0, name), ERROR_SUCCESS);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kBranch + L"\\Missing"));
}

// A key that is a registry link is never gone through: an open or a create
// of it, for reading or for writing, is refused, from a path or from its
// parent; a deletion of it, or of a tree that holds it, deletes the link
// itself; and what it leads to stays as it was.
TEST_F(RegistryRights, ALinkIsRefusedAndDeletedAsItselfNeverGoneThrough)
{
    const std::wstring target = L"Software\\Target";
    SetString(HKEY_CURRENT_USER, target, L"Kept", L"theirs");
    CreateKey(HKEY_CURRENT_USER, target + L"\\Sub");
    const auto targetIsWhole = [&target] {
        return ReadValue(HKEY_CURRENT_USER, target, L"Kept").text == L"theirs" &&
               KeyExists(HKEY_CURRENT_USER, target + L"\\Sub");
    };
    const std::wstring link = kKey + L"\\Link";
    const struct {
        const char* what;
        std::function<LONG()> call;
    } cases[] = {
        {"open for reading",
         [&] {
             CRegKey key;
             return key.Open(HKEY_CURRENT_USER, link, KeyAccess::Read);
         }},
        {"open for writing",
         [&] {
             CRegKey key;
             return key.Open(HKEY_CURRENT_USER, link, KeyAccess::Write);
         }},
        {"create",
         [&] {
             CRegKey key;
             return key.Create(HKEY_CURRENT_USER, link);
         }},
        {"open from the parent",
         [] {
             CRegKey parent, key;
             parent.Open(HKEY_CURRENT_USER, kKey, KeyAccess::Read);
             return key.Open(parent, L"Link", KeyAccess::Read);
         }},
        {"create from the parent",
         [] {
             CRegKey parent, key;
             parent.Open(HKEY_CURRENT_USER, kKey, KeyAccess::Write);
             return key.Create(parent, L"Link");
         }},
    };
    {
        const RegistryLink made(HKEY_CURRENT_USER, link, HKEY_CURRENT_USER, target);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(c.call(), kKeyIsLink);
            EXPECT_TRUE(targetIsWhole());
        }
        EXPECT_EQ(DeleteKey(HKEY_CURRENT_USER, link), ERROR_SUCCESS);
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, link));
        EXPECT_TRUE(targetIsWhole());
    }
    {
        const RegistryLink made(HKEY_CURRENT_USER, link, HKEY_CURRENT_USER, target);
        EXPECT_EQ(DeleteKeyTree(HKEY_CURRENT_USER, kBranch), ERROR_SUCCESS);
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kBranch));
        EXPECT_TRUE(targetIsWhole());
    }
}

// A DWORD is read as the Today screen reads "Enabled" and "Order": four bytes
// of any type; a value of another size, or none, is absent.
TEST_F(RegistryRights, ADwordValueIsExactlyFourBytesOfAnyType)
{
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> data;
        std::optional<DWORD> read;
    };
    const Case cases[] = {
        {"a DWORD", REG_DWORD, {1, 0, 0, 0}, 1},
        {"a DWORD of four bytes in use", REG_DWORD, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
        {"four bytes of binary", REG_BINARY, {7, 0, 0, 0}, 7},
        {"a string of four bytes", REG_SZ, {'1', 0, 0, 0}, 0x31},
        {"two bytes", REG_BINARY, {1, 0}, std::nullopt},
        {"eight bytes", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
        {"no bytes", REG_DWORD, {}, std::nullopt},
    };
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KeyAccess::Write), ERROR_SUCCESS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(key.SetValue(L"Value", c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS);
        EXPECT_EQ(ReadDwordValue(key, L"Value"), c.read);
    }
    EXPECT_EQ(ReadDwordValue(key, L"Missing"), std::nullopt);
}

// A key opened below an open one is that key, with the rights asked for; a
// missing one, or an open below a parent that holds no key, holds nothing.
TEST_F(RegistryRights, AKeyOpensBelowAnOpenOne)
{
    CRegKey branch;
    ASSERT_EQ(branch.Open(HKEY_CURRENT_USER, kBranch, KeyAccess::Read), ERROR_SUCCESS);
    CRegKey key;
    ASSERT_EQ(key.Open(branch, L"Key", KeyAccess::Write), ERROR_SUCCESS);
    std::wstring text;
    EXPECT_TRUE(ReadStringValue(key, L"Name", text));
    EXPECT_EQ(text, L"text");
    EXPECT_EQ(key.SetString(L"Written", L"below"), ERROR_SUCCESS);
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kKey, L"Written").text, L"below");

    CRegKey sub;
    EXPECT_EQ(sub.Open(key, L"Sub", KeyAccess::Read), ERROR_SUCCESS);
    EXPECT_EQ(sub.Open(branch, L"Missing", KeyAccess::Read), ERROR_FILE_NOT_FOUND);
    std::wstring name;
    EXPECT_NE(sub.EnumValue(0, name), ERROR_SUCCESS);
    const CRegKey none;
    EXPECT_NE(sub.Open(none, L"Key", KeyAccess::Read), ERROR_SUCCESS);
}

} // namespace
