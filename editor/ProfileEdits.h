#pragma once
// What the Settings editor does to the profiles, apart from its window: which
// rows a profile checks, which names and in what order a commit of the checks
// leaves in it, the order that Item Order shows and gives, and in which order
// the rows go into the sorted list fastest. A profile's name goes with it
// through every edit here.

#include "engine/Profiles.h"

#include <cstddef>
#include <string>
#include <vector>

// The positions of rows in the order in which the sorted list (which places
// a new row before the first that lstrcmpW does not place before it) takes
// them fastest; the rows end in the same places in any order.
std::vector<size_t> ListInsertionOrder(const ProfileList& rows);

// Which of the rows (in display order) the profile names at least once, by
// CompareNames.
std::vector<bool> RowsNamedBy(const ProfileList& rows, const ProfileList& profile);

// What a profile that held `held` becomes when the rows are committed with
// these checks (one per row): the texts of the checked rows, in the displayed
// order, each once, followed by the names it held that match no row, in
// their order. A profile that keeps an order keeps it: the names it held
// stay where they were (a checked row at its first name, in the row's
// spelling; a name without a row as it was), and the rows checked anew
// follow, in the displayed order. Its automatic switch stays as it was.
ProfileList CommittedProfile(const ProfileList& rows, const std::vector<bool>& checked,
                             const ProfileList& held);

// The profile taken from the Today screen, which shows `shown` in its order:
// the rows that it shows, in that order, each once, then the names that
// `held` holds without a row, in their order; it keeps that order. The
// checks are those a user would tick, so an item that has no row is not
// taken. Its automatic switch stays as it was.
ProfileList TakenProfile(const ProfileList& rows, const ProfileList& shown,
                         const ProfileList& held);

// Each profile as a commit of its own checks leaves it.
ProfileSet CommittedProfiles(const ProfileList& rows, const ProfileSet& profiles);

// What Item Order lists for a profile that held `held`, with these checks
// (one per row): the checked rows in the profile's order, each once in the
// row's spelling, then the rows checked since, in the displayed order. Names
// without a row are not listed.
ProfileList ItemOrderRows(const ProfileList& rows, const std::vector<bool>& checked,
                          const ProfileList& held);

// The profile that held `held` once Item Order has put its listed rows in
// the order `ordered`: those rows in that order, then the names it held
// without a row, in their order; it keeps that order.
ProfileList OrderedProfile(const ProfileList& rows, const ProfileList& ordered,
                           const ProfileList& held);

// Moves items[at] one place up (step < 0) or down, where there is a place to
// move to; answers where it is now. An `at` past the end moves nothing.
size_t MoveItem(std::vector<std::wstring>& items, size_t at, int step);
