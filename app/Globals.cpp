#include "app/SwitcherApp.h"
#include "engine/Profiles.h"

// The process-wide objects are constructed before start-up runs in the order
// theApp, g_barProfiles, g_version, g_appKey, g_itemCatalogue, g_editProfiles,
// and destroyed in the reverse order at exit. Each is defined in its own layer
// (the others in engine/Profiles.cpp), and C++ leaves the order of objects in
// different files open; GCC's init_priority fixes it whatever the link order:
// lower numbers are constructed first, all before objects without a number,
// and each destructor is registered as its object is constructed. theApp takes
// 101, the lowest number a program may use; the engine's objects take
// kProfileObjectsPriority and the four numbers after it.
constexpr int kAppObjectPriority = 101;
static_assert(kAppObjectPriority < kProfileObjectsPriority);

CSwitcherApp theApp [[gnu::init_priority(kAppObjectPriority)]];
