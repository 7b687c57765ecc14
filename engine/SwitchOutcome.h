#pragma once
// What a switch under the lock of the profiles came to, and what follows from
// it for the user: the message that tells of a switch that did not go as
// asked, and the program's exit code. Every switch (the bar's, a shortcut's,
// Settings') is told by these, so that the same outcome reads the same
// wherever it came from.

#include "engine/Profiles.h"

#include <string>
#include <vector>

struct StoreRead;

struct SwitchOutcome {
    // False when the lock could not be had: nothing was changed. True also
    // for a switch that gave way to one asked after it (CSwitchRequest),
    // which changed nothing either: the later one decides the Today screen.
    bool ran = false;
    // The items that refused and are not as the profile says (SwitchToProfile).
    std::vector<TodayItemName> refused;
    // True when the switch stopped part-way (out of memory): the items are as
    // far as it got, which the next switch sets whole.
    bool failed = false;
    // True when an undo found no switch to undo: nothing was changed.
    bool nothingToUndo = false;
};

// What a switch that stopped part-way came to.
inline SwitchOutcome FailedSwitch()
{
    SwitchOutcome outcome;
    outcome.failed = true;
    return outcome;
}

// The program's exit codes for what a switch asked for (by -p1..-p3 or on
// the bar) came to, so that whatever started it can tell. A run that asked
// for no switch ends with kExitDone too.
enum : int {
    kExitDone = 0,            // switched as the profile says, or nothing asked
    kExitNotSwitched = 1,     // nothing was switched (the user was told why)
    kExitPartlySwitched = 2,  // switched, but not every item as the profile says
};

// The exit code of a switch that came to outcome.
int SwitchExitCode(const SwitchOutcome& outcome);

// What the user is told of a switch that did not go as asked: that it
// stopped part-way, could not run, found nothing to undo, or which items
// refused it; empty for one that went as asked. read is what the read of the
// profiles came to before a switch to profile index, which did not run when
// that profile could not be read; none (and index -1) for a switch that read
// no profile of the store (an undo, the profile that Settings has just saved).
std::wstring SwitchOutcomeText(const SwitchOutcome& outcome, const StoreRead* read = nullptr,
                               int index = -1);

// What the user is told when there is nothing to undo.
extern const wchar_t kNothingToUndoText[];
// What a message shows of a name: the name, or its first characters and an
// ellipsis where it is longer than a line of the smallest screen's message
// box holds.
std::wstring NameAsShown(const TodayItemName& name);
// What the user is told of the items that refused a switch: "These Today
// items could not be changed: ", ten of them by name (as shown) and the rest
// counted.
std::wstring RefusedItemsText(const std::vector<TodayItemName>& items);
// What the user is told of a switch that stopped part-way.
extern const wchar_t kSwitchFailedText[];
