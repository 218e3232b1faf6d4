#include "game/readable_memory.hpp"

#include <algorithm>
#include <limits>

namespace game {

ReadableMemory ReadableMemory::Now() {
    return ReadableMemory(ReadableRanges(0, std::numeric_limits<std::uintptr_t>::max()));
}

std::size_t ReadableMemory::readableFromAnother(std::uintptr_t address, std::size_t size) const {
    if (size == 0) {
        return 0;
    }
    const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), address,
                                        [](std::uintptr_t a, const AddressRange& r) { return a < r.begin; });
    if (after == ranges_.begin() || address >= (after - 1)->end) {
        return 0;
    }
    lastHit_ = static_cast<std::size_t>(after - 1 - ranges_.begin());
    // Adjacent parts are merged, so the range's end is where readable memory stops.
    return std::min<std::size_t>(ranges_[lastHit_].end - address, size);
}

}  // namespace game
