#pragma once
// Stable sorting with one copy of the sort's code in the program: each
// std::stable_sort of a type and an order of its own links about 3 KB more.

#include <cstddef>
#include <utility>
#include <vector>

// True when place a goes before place b, in the order that context knows.
using PlaceBefore = bool (*)(const void* context, size_t a, size_t b);

// The places 0..count-1 in the order that before gives them; places of
// which neither goes before the other keep their own order.
std::vector<size_t> StableOrder(size_t count, PlaceBefore before, const void* context);

// The places of items in the order that before(a, b) gives them (true when
// a goes before b), equal ones in their own order.
template <class T, class Before>
std::vector<size_t> StableOrderOf(const std::vector<T>& items, const Before& before)
{
    struct Order {
        const std::vector<T>* items;
        const Before* before;
    };
    const Order order{&items, &before};
    return StableOrder(
        items.size(),
        [](const void* context, size_t a, size_t b) {
            const auto* known = static_cast<const Order*>(context);
            return (*known->before)((*known->items)[a], (*known->items)[b]);
        },
        &order);
}

// Sorts items in the order that before gives them, equal ones in their own
// order, as std::stable_sort does.
template <class T, class Before>
void StableSort(std::vector<T>& items, const Before& before)
{
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const size_t at : StableOrderOf(items, before))
        sorted.push_back(std::move(items[at]));
    items = std::move(sorted);
}
