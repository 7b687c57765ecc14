// dialog_switch.exe: bare_switch.exe's calls after one hidden dialog with five
// icon controls has been made, the profile bar's template without WS_VISIBLE.
// That is the least a program must do that switches from the initialisation
// of such a dialog: the benchmark's floor for "pivora.exe -p2".

#include "bench/support/BareCalls.h"
#include "res/resource.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

INT_PTR CALLBACK HiddenDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    const HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(IDD_PROFILE_BAR), RT_DIALOG);
    if (!found)
        return 1;
    const DWORD size = ::SizeofResource(instance, found);
    const void* resource = ::LockResource(::LoadResource(instance, found));
    // A DIALOG template starts with its DLGTEMPLATE, style first.
    std::vector<BYTE> bytes(size);
    std::memcpy(bytes.data(), resource, size);
    auto* dialogTemplate = reinterpret_cast<DLGTEMPLATE*>(bytes.data());
    dialogTemplate->style &= ~WS_VISIBLE;
    const HWND dialog =
        ::CreateDialogIndirectParamW(instance, dialogTemplate, nullptr, HiddenDialogProc, 0);
    if (!dialog)
        return 1;

    std::vector<std::wstring> profiles[3];
    for (int number = 1; number <= 3; ++number)
        profiles[number - 1] = BareProfile(number);
    BareSwitch(profiles[1]);
    ::DestroyWindow(dialog);
    return 0;
}
