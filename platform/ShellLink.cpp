#include "platform/ShellLink.h"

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
    using CreateMemoryStream = HRESULT(WINAPI*)(HGLOBAL, BOOL, LPSTREAM*);
    using MemoryOfStream = HRESULT(WINAPI*)(LPSTREAM, HGLOBAL*);

    Initialize initialize = LibraryFunction<Initialize>(L"ole32.dll", "CoInitializeEx");
    Uninitialize uninitialize = LibraryFunction<Uninitialize>(L"ole32.dll", "CoUninitialize");
    CreateInstance createInstance =
        LibraryFunction<CreateInstance>(L"ole32.dll", "CoCreateInstance");
    CreateMemoryStream createMemoryStream =
        LibraryFunction<CreateMemoryStream>(L"ole32.dll", "CreateStreamOnHGlobal");
    MemoryOfStream memoryOfStream =
        LibraryFunction<MemoryOfStream>(L"ole32.dll", "GetHGlobalFromStream");

    bool Loaded() const
    {
        return initialize && uninitialize && createInstance && createMemoryStream &&
               memoryOfStream;
    }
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
    Interface* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Where a call that hands out a reference puts it; only while empty.
    void** Out() { return reinterpret_cast<void**>(&m_object); }

private:
    Interface* m_object = nullptr;
};

CComRef<IShellLinkW> NewShellLink()
{
    CComRef<IShellLinkW> link;
    if (FAILED(Com().createInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER,
                                    __uuidof(IShellLinkW), link.Out())))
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

// The link is made in memory and written through the handle that holds the
// new file, which thus stays open, and so never looks like a leftover, from
// its claim until it is in place.
bool WriteLink(HANDLE file, const std::wstring& program, const std::wstring& arguments)
{
    const CComRef<IShellLinkW> link = NewShellLink();
    CComRef<IPersistStream> persist;
    CComRef<IStream> memory;
    HGLOBAL bytes = nullptr;
    if (!link || FAILED(link->SetPath(program.c_str())) ||
        FAILED(link->SetArguments(arguments.c_str())) ||
        FAILED(link->SetIconLocation(program.c_str(), 0)) ||
        FAILED(link->QueryInterface(__uuidof(IPersistStream), persist.Out())) ||
        FAILED(Com().createMemoryStream(nullptr, TRUE,
                                        reinterpret_cast<LPSTREAM*>(memory.Out()))) ||
        FAILED(persist->Save(memory.Get(), TRUE)) ||
        FAILED(Com().memoryOfStream(memory.Get(), &bytes)))
        return false;
    ULARGE_INTEGER size{};
    if (FAILED(memory->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &size)) ||
        size.QuadPart > ::GlobalSize(bytes))
        return false;
    const void* data = ::GlobalLock(bytes);
    DWORD written = 0;
    const bool whole = data && ::SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 &&
                       ::SetEndOfFile(file) &&
                       ::WriteFile(file, data, static_cast<DWORD>(size.QuadPart), &written,
                                   nullptr) &&
                       written == size.QuadPart && ::FlushFileBuffers(file);
    ::GlobalUnlock(bytes);
    return whole;
}

// The shell's saving answers success even when parts of the link were not
// written (a path it could not keep, a write that failed), so the written file
// is read back through the shell as a launcher would read it.
bool LinkStarts(const std::wstring& path, const std::wstring& program,
                const std::wstring& arguments)
{
    const CComRef<IShellLinkW> link = NewShellLink();
    CComRef<IPersistFile> file;
    if (!link || FAILED(link->QueryInterface(__uuidof(IPersistFile), file.Out())) ||
        FAILED(file->Load(path.c_str(), STGM_READ | STGM_SHARE_DENY_NONE)))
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

// The names of new links beside the old ones: "~", eight hexadecimal digits
// and ".tmp". They have 13 characters, so that a folder whose path leaves
// room for a link's longer name leaves room for them too. Earlier writers
// named theirs by the process id, with fewer digits.
constexpr size_t kTemporaryNameLength = 13;
constexpr size_t kTemporaryNameEnd = 4;  // ".tmp"

std::wstring TemporaryLinkName(DWORD number)
{
    wchar_t name[kTemporaryNameLength + 1] = L"";
    ::wsprintfW(name, L"~%08lx.tmp", number);
    return name;
}

bool IsTemporaryLinkName(const std::wstring& name)
{
    return name.size() > kTemporaryNameEnd + 1 && name.size() <= kTemporaryNameLength &&
           name.front() == L'~' && name.ends_with(L".tmp") &&
           std::all_of(name.begin() + 1, name.end() - kTemporaryNameEnd, [](wchar_t c) {
               return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
           });
}

// What every shell link begins with: its header's size and the link class.
constexpr BYTE kShellLinkStart[] = {0x4C, 0x00, 0x00, 0x00, 0x01, 0x14, 0x02, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Removes the new links that writers before left behind in folder (which
// ends in a separator): a file is one when it has such a name, is empty (a
// name claimed and never written) or begins as a shell link does, and no one
// has it open, since a writer holds its new file open until it is in place.
void RemoveLeftoverLinks(const std::wstring& folder)
{
    CFileSearch search;
    if (!search.First(folder + L"~*.tmp"))
        return;
    do {
        const std::wstring name = search.Entry().cFileName;
        if ((search.Entry().dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            !IsTemporaryLinkName(name))
            continue;
        const CHandle file(::CreateFileW((folder + name).c_str(), GENERIC_READ | DELETE, 0,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            continue;
        BYTE start[sizeof kShellLinkStart] = {};
        DWORD read = 0;
        if (!::ReadFile(file.Get(), start, sizeof start, &read, nullptr))
            continue;
        const bool ours = read == 0 || (read == sizeof start &&
                                        std::equal(start, start + read, kShellLinkStart));
        FILE_DISPOSITION_INFO disposition{TRUE};
        if (ours)
            ::SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition,
                                         sizeof disposition);
    } while (search.Next());
}

// Claims a free name for the new link in folder: a file of that name that is
// not ours is never overwritten, and one that is taken never stops the write.
// The file stays open, shared for the shell's reading and for its move into
// place; without the right to delete it, which the shell's reading would not
// share.
CHandle ClaimNewLink(const std::wstring& folder, std::wstring& newPath)
{
    DWORD number = ::GetCurrentProcessId() * 0x9E3779B1u ^ static_cast<DWORD>(::GetTickCount64());
    for (int attempt = 0; attempt < 64; ++attempt, number = number * 1664525u + 1013904223u) {
        newPath = folder + TemporaryLinkName(number);
        CHandle file(::CreateFileW(newPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return {};
}

} // namespace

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
    const std::wstring folder = linkPath.substr(0, linkPath.find_last_of(L"\\/:") + 1);
    RemoveLeftoverLinks(folder);
    std::wstring newPath;
    CHandle file = ClaimNewLink(folder, newPath);
    if (!file)
        return false;

    const CComApartment com;
    const bool written =
        com.Usable() && std::any_of(programs.begin(), programs.end(), [&](const auto& program) {
            return WriteLink(file.Get(), program, parts->arguments) &&
                   LinkStarts(newPath, program, parts->arguments);
        });
    if (written && ::MoveFileExW(newPath.c_str(), linkPath.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    file.Reset();
    ::DeleteFileW(newPath.c_str());
    return false;
}
