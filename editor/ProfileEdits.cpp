#include "editor/ProfileEdits.h"

#include "platform/StableOrder.h"

#include <windows.h>

#include <algorithm>

namespace {

bool NameBefore(const TodayItemName& a, const TodayItemName& b)
{
    return CompareNames(a, b) < 0;
}

// A list's names (the rows, or a profile's) by name, to find a name's place
// in the list (CompareNames) in one search.
class RowIndex {
public:
    explicit RowIndex(const ProfileList& rows)
        : m_rows(rows), m_sorted(StableOrderOf(rows, NameBefore))
    {
    }

    // The row that the name names, or rows.size() when none does.
    size_t Find(const TodayItemName& name) const
    {
        const auto at = std::ranges::lower_bound(
            m_sorted, name, NameBefore,
            [this](size_t row) -> const TodayItemName& { return m_rows[row]; });
        return at != m_sorted.end() && CompareNames(m_rows[*at], name) == 0 ? *at : m_rows.size();
    }

private:
    const ProfileList& m_rows;
    std::vector<size_t> m_sorted;
};

ProfileList CommittedInOrder(const ProfileList& rows, const std::vector<bool>& checked,
                             const ProfileList& held)
{
    const RowIndex index(rows);
    std::vector<bool> placed(rows.size(), false);
    ProfileList committed;
    committed.keepsOrder = true;
    committed.autoSwitch = held.autoSwitch;
    committed.name = held.name;
    for (const TodayItemName& name : held) {
        const size_t row = index.Find(name);
        if (row == rows.size())
            committed.push_back(name);
        else if (checked[row] && !placed[row]) {
            committed.push_back(rows[row]);
            placed[row] = true;
        }
    }
    for (size_t row = 0; row < rows.size(); ++row)
        if (checked[row] && !placed[row])
            committed.push_back(rows[row]);
    return committed;
}

} // namespace

// The list searches from the top: rows in catalogue order, which is nearly
// ascending, each search the whole list. In descending order each row stops
// at the top row at once. The rows end in the same places either way, rows
// that compare equal included: the stable sort keeps their catalogue order,
// and each goes above the others.
std::vector<size_t> ListInsertionOrder(const ProfileList& rows)
{
    return StableOrderOf(rows, [](const TodayItemName& a, const TodayItemName& b) {
        return ::lstrcmpW(a.c_str(), b.c_str()) > 0;
    });
}

std::vector<bool> RowsNamedBy(const ProfileList& rows, const ProfileList& profile)
{
    const RowIndex names(profile);
    std::vector<bool> named(rows.size());
    for (size_t row = 0; row < rows.size(); ++row)
        named[row] = names.Find(rows[row]) != profile.size();
    return named;
}

// The names that match no row are items the user could not see, so could not
// uncheck: one not offered ("Pocket MSN"), not installed, or with its library
// away for now (on a storage card out of its slot).
ProfileList CommittedProfile(const ProfileList& rows, const std::vector<bool>& checked,
                             const ProfileList& held)
{
    if (held.keepsOrder)
        return CommittedInOrder(rows, checked, held);
    ProfileList committed;
    committed.autoSwitch = held.autoSwitch;
    committed.name = held.name;
    for (size_t row = 0; row < rows.size(); ++row)
        if (checked[row])
            committed.push_back(rows[row]);
    const RowIndex index(rows);
    for (const TodayItemName& name : held)
        if (index.Find(name) == rows.size())
            committed.push_back(name);
    return committed;
}

ProfileList TakenProfile(const ProfileList& rows, const ProfileList& shown,
                         const ProfileList& held)
{
    const RowIndex index(rows);
    std::vector<bool> taken(rows.size(), false);
    ProfileList profile;
    profile.keepsOrder = true;
    profile.autoSwitch = held.autoSwitch;
    profile.name = held.name;
    for (const TodayItemName& name : shown)
        if (const size_t row = index.Find(name); row != rows.size() && !taken[row]) {
            profile.push_back(rows[row]);
            taken[row] = true;
        }
    for (const TodayItemName& name : held)
        if (index.Find(name) == rows.size())
            profile.push_back(name);
    return profile;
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

ProfileList ItemOrderRows(const ProfileList& rows, const std::vector<bool>& checked,
                          const ProfileList& held)
{
    ProfileList inOrder = held;
    inOrder.keepsOrder = true;
    const RowIndex index(rows);
    ProfileList listed;
    for (TodayItemName& name : CommittedProfile(rows, checked, inOrder))
        if (index.Find(name) != rows.size())
            listed.push_back(std::move(name));
    return listed;
}

ProfileList OrderedProfile(const ProfileList& rows, const ProfileList& ordered,
                           const ProfileList& held)
{
    const RowIndex index(rows);
    ProfileList profile = ordered;
    profile.keepsOrder = true;
    profile.autoSwitch = held.autoSwitch;
    profile.name = held.name;
    for (const TodayItemName& name : held)
        if (index.Find(name) == rows.size())
            profile.push_back(name);
    return profile;
}

size_t MoveItem(std::vector<std::wstring>& items, size_t at, int step)
{
    if (at >= items.size())
        return at;
    const size_t to = step < 0 ? (at == 0 ? at : at - 1) : (at + 1 < items.size() ? at + 1 : at);
    std::swap(items[at], items[to]);
    return to;
}
