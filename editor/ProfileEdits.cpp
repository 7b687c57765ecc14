#include "editor/ProfileEdits.h"

#include <windows.h>

#include <algorithm>
#include <numeric>

namespace {

bool NameBefore(const TodayItemName& a, const TodayItemName& b)
{
    return CompareNames(a, b) < 0;
}

} // namespace

// The list searches from the top: rows in catalogue order, which is nearly
// ascending, each search the whole list. In descending order each row stops
// at the top row at once. The rows end in the same places either way, rows
// that compare equal included: the stable sort keeps their catalogue order,
// and each goes above the others.
std::vector<size_t> ListInsertionOrder(const ProfileList& rows)
{
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
        return ::lstrcmpW(rows[a].c_str(), rows[b].c_str()) > 0;
    });
    return order;
}

std::vector<bool> RowsNamedBy(const ProfileList& rows, const ProfileList& profile)
{
    ProfileList names = profile;
    std::ranges::sort(names, NameBefore);
    std::vector<bool> named;
    for (const TodayItemName& row : rows)
        named.push_back(std::ranges::binary_search(names, row, NameBefore));
    return named;
}

// The names that match no row are items the user could not see, so could not
// uncheck: one not offered ("Pocket MSN"), not installed, or with its library
// away for now (on a storage card out of its slot).
ProfileList CommittedProfile(const ProfileList& rows, const std::vector<bool>& checked,
                             const ProfileList& held)
{
    ProfileList committed;
    for (size_t row = 0; row < rows.size(); ++row)
        if (checked[row])
            committed.push_back(rows[row]);
    ProfileList sortedRows = rows;
    std::ranges::sort(sortedRows, NameBefore);
    for (const TodayItemName& name : held)
        if (!std::ranges::binary_search(sortedRows, name, NameBefore))
            committed.push_back(name);
    return committed;
}

// A profile stored in another order, or with a name twice, is not changed by
// being shown: it is compared in the form a commit would give it.
ProfileSet CommittedProfiles(const ProfileList& rows, const ProfileSet& profiles)
{
    ProfileSet committed;
    for (int index = 0; index < kProfileCount; ++index)
        committed[index] =
            CommittedProfile(rows, RowsNamedBy(rows, profiles[index]), profiles[index]);
    return committed;
}
