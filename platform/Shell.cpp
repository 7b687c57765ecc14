#include "platform/Shell.h"

#include "platform/Files.h"
#include "platform/Handle.h"
#include "platform/Library.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The COM functions of ole32, which is loaded when the first link is written,
// not at every start.
struct ComFunctions {
    using Initialize = HRESULT(WINAPI*)(LPVOID, DWORD);
    using Uninitialize = void(WINAPI*)();
    using CreateInstance = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);

    Initialize initialize = LibraryFunction<Initialize>(L"ole32.dll", "CoInitializeEx");
    Uninitialize uninitialize = LibraryFunction<Uninitialize>(L"ole32.dll", "CoUninitialize");
    CreateInstance createInstance =
        LibraryFunction<CreateInstance>(L"ole32.dll", "CoCreateInstance");

    bool Loaded() const { return initialize && uninitialize && createInstance; }
};

const ComFunctions& Com()
{
    static const ComFunctions functions;
    return functions;
}

// COM on the calling thread for the lifetime of the object. A thread that
// already runs COM in another apartment keeps it, and can use it as it is.
class CComApartment {
public:
    CComApartment()
        : m_result(Com().Loaded() ? Com().initialize(nullptr, COINIT_APARTMENTTHREADED)
                                  : E_FAIL)
    {
    }
    ~CComApartment()
    {
        if (SUCCEEDED(m_result))
            Com().uninitialize();
    }
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;

    bool Usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

// Owns one reference to a COM object and releases it once.
template <class Interface>
class CComRef {
public:
    CComRef() = default;
    ~CComRef()
    {
        if (m_object)
            m_object->Release();
    }
    CComRef(CComRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;

    Interface* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Where a call that hands out a reference puts it; only while empty.
    void** Out() { return reinterpret_cast<void**>(&m_object); }

private:
    Interface* m_object = nullptr;
};

CComRef<IShellLinkW> NewShellLink()
{
    CComRef<IShellLinkW> link;
    if (FAILED(Com().createInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IShellLinkW, link.Out())))
        return {};
    return link;
}

// The forms of the program's path that a link is written with, best first:
// the path itself, then its short form, which names the same file. The shell
// keeps a path only in the system's ANSI code page and with fewer than
// MAX_PATH characters, yet answers success for any other; a longer one is not
// even tried.
std::vector<std::wstring> ProgramPathForms(const std::wstring& program)
{
    std::vector<std::wstring> forms;
    if (program.size() < MAX_PATH)
        forms.push_back(program);
    std::wstring shortPath(::GetShortPathNameW(program.c_str(), nullptr, 0), L'\0');
    const DWORD length = ::GetShortPathNameW(program.c_str(), shortPath.data(),
                                             static_cast<DWORD>(shortPath.size()));
    shortPath.resize(length < shortPath.size() ? length : 0);
    if (!shortPath.empty() && shortPath.size() < MAX_PATH && shortPath != program)
        forms.push_back(shortPath);
    return forms;
}

bool WriteLink(const std::wstring& path, const std::wstring& program,
               const std::wstring& arguments)
{
    const CComRef<IShellLinkW> link = NewShellLink();
    CComRef<IPersistFile> file;
    return link && SUCCEEDED(link->SetPath(program.c_str())) &&
           SUCCEEDED(link->SetArguments(arguments.c_str())) &&
           SUCCEEDED(link->SetIconLocation(program.c_str(), 0)) &&
           SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.Out())) &&
           SUCCEEDED(file->Save(path.c_str(), TRUE));
}

// The shell's saving answers success even when parts of the link were not
// written (a path it could not keep, a write that failed), so the written file
// is read back through the shell as a launcher would read it.
bool LinkStarts(const std::wstring& path, const std::wstring& program,
                const std::wstring& arguments)
{
    const CComRef<IShellLinkW> link = NewShellLink();
    CComRef<IPersistFile> file;
    if (!link || FAILED(link->QueryInterface(IID_IPersistFile, file.Out())) ||
        FAILED(file->Load(path.c_str(), STGM_READ)))
        return false;
    std::wstring text(INFOTIPSIZE, L'\0');
    if (link->GetPath(text.data(), INFOTIPSIZE, nullptr, SLGP_RAWPATH) != S_OK ||
        text.c_str() != program)
        return false;
    if (FAILED(link->GetArguments(text.data(), INFOTIPSIZE)) || text.c_str() != arguments)
        return false;
    int icon = -1;
    return SUCCEEDED(link->GetIconLocation(text.data(), INFOTIPSIZE, &icon)) &&
           text.c_str() == program && icon == 0;
}

// A name of the process's own for the new link beside the old one. It has at
// most 13 characters, so that a folder whose path leaves room for a link's
// longer name leaves room for it too.
std::wstring TemporaryLinkName()
{
    wchar_t name[16] = L"";
    ::wsprintfW(name, L"~%lx.tmp", ::GetCurrentProcessId());
    return name;
}

} // namespace

BOOL SHDoneButton(HWND, DWORD)
{
    return TRUE;
}

BOOL SHFullScreen(HWND, DWORD)
{
    return TRUE;
}

std::wstring SpecialFolderPath(int csidl)
{
    using LookupFunction = BOOL(WINAPI*)(HWND, LPWSTR, int, BOOL);
    static const auto lookup =
        LibraryFunction<LookupFunction>(L"shell32.dll", "SHGetSpecialFolderPathW");
    wchar_t path[MAX_PATH] = L"";
    if (!lookup || !lookup(nullptr, path, csidl, FALSE))
        return {};
    std::wstring folder = path;
    while (folder.size() > 3 && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

std::optional<ShortcutTarget> SplitShortcutTarget(const std::wstring& target)
{
    if (target.size() < 3 || target[0] != L'"')
        return std::nullopt;
    const size_t close = target.find(L'"', 1);
    if (close == std::wstring::npos || close == 1)
        return std::nullopt;
    ShortcutTarget parts{target.substr(1, close - 1), {}};
    if (close + 1 == target.size())
        return parts;
    if (target[close + 1] != L' ')
        return std::nullopt;
    parts.arguments = target.substr(close + 2);
    return parts;
}

bool WriteShortcutFile(const std::wstring& path, const std::wstring& target)
{
    const std::optional<ShortcutTarget> parts = SplitShortcutTarget(target);
    if (!parts)
        return false;
    const std::vector<std::wstring> programs = ProgramPathForms(ResolveDevicePath(parts->program));
    if (programs.empty())
        return false;

    const std::wstring linkPath = ResolveDevicePath(path);
    const std::wstring newPath =
        linkPath.substr(0, linkPath.find_last_of(L"\\/:") + 1) + TemporaryLinkName();
    // Claimed first, so that a file of that name that is not ours is never overwritten.
    if (!CHandle(::CreateFileW(newPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr)))
        return false;

    const CComApartment com;
    const bool written =
        com.Usable() && std::any_of(programs.begin(), programs.end(), [&](const auto& program) {
            return WriteLink(newPath, program, parts->arguments) &&
                   LinkStarts(newPath, program, parts->arguments);
        });
    if (written && ::MoveFileExW(newPath.c_str(), linkPath.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    ::DeleteFileW(newPath.c_str());
    return false;
}
