/*
 * Copies a branch of the registry into a map by walking it depth first, with the names supplied by
 * ValueNames and SubkeyNames and the data read raw.
 */
#include "tests/support/RegistryTree.h"

#include "tests/support/RegistrySandbox.h"

namespace {

void ReadBranch(HKEY key, const std::wstring& relative, RegistryTree& tree)
{
    // Made before the values are read, so a key without values still gets its entry.
    auto& values = tree[relative];
    for (const std::wstring& name : ValueNames(key, L"")) {
        DWORD type = REG_NONE, bytes = 0;
        RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes);
        RawValue value{type, std::vector<BYTE>(bytes)};
        RegQueryValueExW(key, name.c_str(), nullptr, nullptr, value.data.data(), &bytes);
        values[name] = std::move(value);
    }
    for (const std::wstring& child : SubkeyNames(key, L"")) {
        HKEY sub = nullptr;
        // A child that cannot be opened is left out with all that lies below it.
        if (RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            // Below the top, child C of relative A\B becomes A\B\C.
            ReadBranch(sub, relative.empty() ? child : relative + L"\\" + child, tree);
            RegCloseKey(sub);
        }
    }
}

} // namespace

void PrintTo(const RawValue& value, std::ostream* out)
{
    *out << "type " << value.type << ", " << value.data.size() << " bytes {";
    for (size_t i = 0; i < value.data.size(); ++i)
        *out << (i ? " " : "") << static_cast<int>(value.data[i]);
    *out << "}";
}

RegistryTree ReadTree(HKEY root, const std::wstring& path)
{
    RegistryTree tree;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return tree;
    ReadBranch(key, L"", tree);
    RegCloseKey(key);
    return tree;
}
