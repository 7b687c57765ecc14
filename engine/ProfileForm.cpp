#include "engine/ProfileForm.h"

#include "engine/AutoSwitch.h"
#include "engine/ProfileNames.h"
#include "platform/Decimal.h"
#include "platform/StableOrder.h"

#include <windows.h>

#include <algorithm>
#include <vector>

const wchar_t kKeepsOrderValue[] = L"KeepsOrder";
const wchar_t kNameValue[] = L"Name";

namespace {

bool HoldsZero(const std::wstring& name)
{
    return name.find(L'\0') != std::wstring::npos;
}

std::wstring ItemValueName(size_t position)
{
    return L"Today" + DecimalText(position + 1);
}

// The position (from 1) that a value named Today<n> holds in a list, or 0
// for any other name. The letters of "Today" in either case, then decimal
// digits without a leading zero, as the registry sees the names that the
// store writes.
size_t ItemPosition(const std::wstring& name)
{
    const wchar_t prefix[] = L"today";
    constexpr size_t prefixLength = 5;
    if (name.size() <= prefixLength || name.size() > prefixLength + 9 ||
        name[prefixLength] == L'0')
        return 0;
    for (size_t i = 0; i < prefixLength; ++i) {
        const wchar_t c = name[i];
        if ((c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c) != prefix[i])
            return 0;
    }
    size_t position = 0;
    for (size_t i = prefixLength; i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9')
            return 0;
        position = position * 10 + static_cast<size_t>(name[i] - L'0');
    }
    return position;
}

// The numbers 1..count in the order of their decimal digits, as a text of
// them sorts: 1, 10, 100, ..., 101, ..., 11, ..., 2, 20, ...
std::vector<size_t> ByDigits(size_t count)
{
    std::vector<size_t> order;
    order.reserve(count);
    for (size_t number = 1; order.size() < count;) {
        order.push_back(number);
        if (number * 10 <= count) {
            number *= 10;
        } else {
            while (number % 10 == 9 || number >= count)
                number /= 10;
            ++number;
        }
    }
    return order;
}

RegValue TextValue(std::wstring valueName, const std::wstring& text)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return {std::move(valueName), REG_SZ,
            std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

} // namespace

ProfileList ListOf(const ProfileImage& image)
{
    // No gapless run from 1 is longer than the number of values.
    std::vector<const RegValue*> byPosition(image.values.size() + 1, nullptr);
    const RegValue* mark = nullptr;
    const RegValue* switchAt = nullptr;
    const RegValue* switchDays = nullptr;
    const RegValue* switchOnPower = nullptr;
    const RegValue* name = nullptr;
    for (const RegValue& value : image.values) {
        if (const size_t position = ItemPosition(value.name);
            position != 0 && position < byPosition.size())
            byPosition[position] = &value;
        else if (CompareNames(value.name, kKeepsOrderValue) == 0)
            mark = &value;
        else if (CompareNames(value.name, kSwitchAtValue) == 0)
            switchAt = &value;
        else if (CompareNames(value.name, kSwitchDaysValue) == 0)
            switchDays = &value;
        else if (CompareNames(value.name, kSwitchOnPowerValue) == 0)
            switchOnPower = &value;
        else if (CompareNames(value.name, kNameValue) == 0)
            name = &value;
    }
    ProfileList list;
    for (size_t position = 1; position < byPosition.size() && byPosition[position]; ++position)
        if (std::wstring name = ValueText(byPosition[position]->data); !name.empty())
            list.push_back(std::move(name));
    DWORD one = 0;
    if (mark && mark->type == REG_DWORD && mark->data.size() == sizeof one)
        std::copy(mark->data.begin(), mark->data.end(), reinterpret_cast<BYTE*>(&one));
    list.keepsOrder = one == 1;
    list.autoSwitch = DecodeAutoSwitch(switchAt, switchDays, switchOnPower);
    if (name && name->type == REG_SZ)
        list.name = CleanProfileName(ValueText(name->data));
    return list;
}

// The item values go by name in the order of their numbers' digits:
// Today1, Today10, Today100, ..., Today101, ..., Today11, ... So a long list
// is put in that order at once, and only the few other values are sorted.
ProfileImage TargetImage(const ProfileList& list, const ProfileImage& before)
{
    Values others;
    for (const RegValue& value : before.values)
        if (HoldsZero(value.name))
            others.push_back(value);
    if (list.keepsOrder) {
        const DWORD one = 1;
        const auto* bytes = reinterpret_cast<const BYTE*>(&one);
        others.push_back({kKeepsOrderValue, REG_DWORD, {bytes, bytes + sizeof one}});
    }
    for (RegValue& value : EncodeAutoSwitch(list.autoSwitch))
        others.push_back(std::move(value));
    if (!list.name.empty())
        others.push_back(TextValue(kNameValue, list.name));
    StableSort(others, ByName);

    ProfileImage target{true, {}};
    target.values.reserve(list.size() + others.size());
    size_t other = 0;
    for (const size_t number : ByDigits(list.size())) {
        RegValue item = TextValue(ItemValueName(number - 1), list[number - 1]);
        for (; other < others.size() && ByName(others[other], item); ++other)
            target.values.push_back(std::move(others[other]));
        target.values.push_back(std::move(item));
    }
    for (; other < others.size(); ++other)
        target.values.push_back(std::move(others[other]));
    return target;
}

ProfileChange ChangeOf(ProfileImage before, ProfileImage target)
{
    ProfileChange change;
    change.createsKey = !before.exists;
    // One walk over both, in the order of their names.
    Values& olds = before.values;
    size_t at = 0;
    const auto drop = [&change](RegValue& old) {
        if (!HoldsZero(old.name)) {
            change.deletes.push_back(old.name);
            change.held.push_back(std::move(old));
        }
    };
    for (RegValue& value : target.values) {
        while (at < olds.size() && CompareNames(olds[at].name, value.name) < 0)
            drop(olds[at++]);
        RegValue* old =
            at < olds.size() && CompareNames(olds[at].name, value.name) == 0 ? &olds[at++] : nullptr;
        if (old && old->type == value.type && old->data == value.data)
            continue;
        if (old)
            change.held.push_back(std::move(*old));
        else
            change.added.push_back(value.name);
        change.sets.push_back(std::move(value));
    }
    while (at < olds.size())
        drop(olds[at++]);
    return change;
}
