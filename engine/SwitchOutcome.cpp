#include "engine/SwitchOutcome.h"

#include "engine/ProfileLock.h"
#include "engine/ProfileStore.h"
#include "platform/Decimal.h"

#include <algorithm>

int SwitchExitCode(const SwitchOutcome& outcome)
{
    if (outcome.failed)
        return kExitPartlySwitched;
    if (!outcome.ran || outcome.nothingToUndo)
        return kExitNotSwitched;
    return outcome.refused.empty() ? kExitDone : kExitPartlySwitched;
}

// A switch that did not run was refused the lock, unless the profile that it
// was to switch to could not be read: then the read says why.
std::wstring SwitchOutcomeText(const SwitchOutcome& outcome, const StoreRead* read, int index)
{
    if (outcome.failed)
        return kSwitchFailedText;
    if (!outcome.ran)
        return !read || !IsProfileIndex(index) || read->Read(index)
                   ? std::wstring(kProfilesBusyText)
                   : StoreReadText(*read, index);
    if (outcome.nothingToUndo)
        return kNothingToUndoText;
    if (!outcome.refused.empty())
        return RefusedItemsText(outcome.refused);
    return {};
}

const wchar_t kNothingToUndoText[] = L"There is no switch to undo. Nothing was changed.";

// A message box names this many items at most; the rest it counts.
constexpr size_t kItemsNamedAtMost = 10;
// A name in a message shows this many characters at most: one line of the
// QVGA screen's message box holds them, so that ten names and the box's
// button fit on the screen.
constexpr size_t kNameShownAtMost = 16;

std::wstring NameAsShown(const TodayItemName& name)
{
    if (name.size() <= kNameShownAtMost)
        return name;
    return std::wstring(name, 0, kNameShownAtMost).append(1, L'\u2026');
}

// Built by appending in place, with no joined string made for each part.
std::wstring RefusedItemsText(const std::vector<TodayItemName>& items)
{
    std::wstring text = L"These Today items could not be changed: ";
    const size_t named = std::min(items.size(), kItemsNamedAtMost);
    for (size_t at = 0; at < named; ++at)
        text.append(at ? L", " : L"").append(NameAsShown(items[at]));
    if (named < items.size())
        text.append(L" and ").append(DecimalText(items.size() - named)).append(L" more");
    return text.append(1, L'.');
}

const wchar_t kSwitchFailedText[] =
    L"The Today screen could not be switched completely. Try again.";
