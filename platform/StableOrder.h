#pragma once
// Sorting with one copy of the sort's code in the program: each std::sort or
// std::stable_sort of a type and an order of its own links 1.5 to 3 KB more.
// Every list of the program is sorted here, stably.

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
// order, as std::stable_sort does. The items move in place, along each cycle
// of the order: no second list is made.
template <class T, class Before>
void StableSort(std::vector<T>& items, const Before& before)
{
    // order[i] is the place of the item that goes to place i; a place that
    // holds its item answers itself.
    std::vector<size_t> order = StableOrderOf(items, before);
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start)
            continue;
        T held = std::move(items[start]);
        size_t at = start;
        while (order[at] != start) {
            const size_t from = order[at];
            items[at] = std::move(items[from]);
            order[at] = at;
            at = from;
        }
        items[at] = std::move(held);
        order[at] = at;
    }
}
