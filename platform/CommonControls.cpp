/*
 * Finds the library's registering function once, on the first call; a failed lookup is kept, and
 * every call answers false.
 */
#include "platform/CommonControls.h"

#include "platform/Library.h"

#include <commctrl.h>

bool InitCommonControlClasses(DWORD classes)
{
    using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    static const auto init = LibraryFunction<InitFunction>(L"comctl32.dll", "InitCommonControlsEx");
    INITCOMMONCONTROLSEX controls{sizeof controls, classes};
    return init && init(&controls);
}
