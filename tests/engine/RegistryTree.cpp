#include "tests/engine/RegistryTree.h"

namespace {

void ReadBranch(HKEY key, const std::wstring& relative, RegistryTree& tree)
{
    auto& values = tree[relative];
    std::vector<wchar_t> name(16384);
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        DWORD type = REG_NONE, bytes = 0;
        if (RegEnumValueW(key, index, name.data(), &length, nullptr, &type, nullptr, &bytes) !=
            ERROR_SUCCESS)
            break;
        RawValue value{type, std::vector<BYTE>(bytes)};
        const std::wstring valueName(name.data(), length);
        RegQueryValueExW(key, valueName.c_str(), nullptr, nullptr, value.data.data(), &bytes);
        values[valueName] = std::move(value);
    }
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        const std::wstring child(name.data(), length);
        HKEY sub = nullptr;
        if (RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, &sub) == ERROR_SUCCESS) {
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
