/*
 * Turns the command line into a start mode by trimming it and comparing the whole rest with each
 * known argument.
 */
#include "app/StartMode.h"

#include "engine/Profiles.h"
#include "engine/SwitchPlan.h"

#include <cwctype>
#include <iterator>

namespace {

std::wstring Trimmed(const std::wstring& text)
{
    size_t first = 0, last = text.size();
    while (first < last && std::iswspace(text[first]))
        ++first;
    // Stopping at first makes text of white space alone an empty string.
    while (last > first && std::iswspace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

StartMode ParseStartMode(const std::wstring& arguments)
{
    if (arguments.empty())
        return kStartModeNone;
    const std::wstring argument = Trimmed(arguments);
    // An argument's place is its mode: "-p2", at index 2, gives 2, so the order matters.
    const wchar_t* const modes[] = {L"-p0", L"-p1", L"-p2", L"-p3"};
    for (StartMode mode = 0; mode < static_cast<StartMode>(std::size(modes)); ++mode)
        if (CompareNames(argument, modes[mode]) == 0)
            return mode;
    if (CompareNames(argument, kPlanArgument) == 0)
        return kStartModePlan;
    return kStartModeNone;
}
