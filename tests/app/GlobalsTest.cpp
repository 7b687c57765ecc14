#include "app/SwitcherApp.h"
#include "engine/Profiles.h"

#include <gtest/gtest.h>

namespace {

// Constructed just before the engine's first process-wide object, and so
// destroyed just after its last: it sees whether the application object is
// already there. Destruction runs in the reverse order of construction, so the
// application object then also outlives the engine's objects.
struct ConstructionProbe {
    ConstructionProbe() : appObjectFirst(AfxGetApp() == &theApp) {}
    bool appObjectFirst;
};
const ConstructionProbe probe [[gnu::init_priority(kProfileObjectsPriority - 1)]];

TEST(GlobalsTest, ProcessWideObjectsStartWithTheirValues)
{
    EXPECT_EQ(AfxGetApp(), &theApp);
    EXPECT_EQ(g_version, L"0.2");
    EXPECT_EQ(g_appKey, L"Software\\Quenlor\\Pivora");
    EXPECT_TRUE(g_itemCatalogue.empty());
    for (const ProfileList& list : g_barProfiles)
        EXPECT_TRUE(list.empty());
    for (const ProfileList& list : g_editProfiles)
        EXPECT_TRUE(list.empty());
}

TEST(GlobalsTest, TheApplicationObjectIsConstructedBeforeTheEngineObjects)
{
    EXPECT_TRUE(probe.appObjectFirst);
}

} // namespace
