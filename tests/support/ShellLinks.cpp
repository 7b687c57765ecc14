/*
 * Loads a link file through the shell's own COM object and copies out its target, arguments and
 * icon. The result stays empty unless creating the object, getting its file interface and loading
 * the file all succeed.
 */
#include "tests/support/ShellLinks.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

std::optional<ShellLinkContent> ReadShellLink(const std::wstring& path)
{
    // Only a successful call, S_FALSE included, is paired with CoUninitialize below; the
    // interfaces are released before that.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::optional<ShellLinkContent> content;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IShellLinkW, reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
        std::wstring program(4096, L'\0'), arguments(4096, L'\0'), icon(4096, L'\0');
        int index = -1;
        // SLGP_RAWPATH gives the target as stored, with environment variables unexpanded.
        link->GetPath(program.data(), 4096, nullptr, SLGP_RAWPATH);
        link->GetArguments(arguments.data(), 4096);
        link->GetIconLocation(icon.data(), 4096, &index);
        // c_str() ends each text at its first zero; the buffers themselves are 4096 characters
        // long.
        content = ShellLinkContent{program.c_str(), arguments.c_str(), icon.c_str(), index};
    }
    if (file)
        file->Release();
    if (link)
        link->Release();
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return content;
}
