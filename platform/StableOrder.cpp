#include "platform/StableOrder.h"

#include <algorithm>
#include <utility>

// The library's stable sort links about 3 KB: its merges with a buffer, and
// again without one for when it gets none. This is a merge sort from the
// bottom up in a tenth of that: runs of 1, 2, 4, ... places merged in pairs,
// each pass into the other half of one allocation. A place of the right run
// goes first only when it goes before the left one's, so places of which
// neither goes first keep their own order, as in any stable sort.
std::vector<size_t> StableOrder(size_t count, PlaceBefore before, const void* context)
{
    std::vector<size_t> places(2 * count);
    size_t* from = places.data();
    size_t* to = from + count;
    for (size_t place = 0; place < count; ++place)
        from[place] = place;
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t start = 0; start < count; start += 2 * width) {
            const size_t middle = std::min(start + width, count);
            const size_t end = std::min(middle + width, count);
            size_t left = start, right = middle, out = start;
            while (left < middle && right < end)
                to[out++] = before(context, from[right], from[left]) ? from[right++] : from[left++];
            while (left < middle)
                to[out++] = from[left++];
            while (right < end)
                to[out++] = from[right++];
        }
        std::swap(from, to);
    }
    if (from != places.data())
        std::copy(from, from + count, places.data());
    places.resize(count);
    return places;
}
