#include "platform/StableOrder.h"

#include <algorithm>
#include <numeric>

std::vector<size_t> StableOrder(size_t count, PlaceBefore before, const void* context)
{
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [before, context](size_t a, size_t b) { return before(context, a, b); });
    return order;
}
