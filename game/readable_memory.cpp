#include "game/readable_memory.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace game {

ReadableMemory ReadableMemory::Now() {
    return ReadableMemory(ReadableRanges(0, std::numeric_limits<std::uintptr_t>::max()));
}

// Exact at each question, cheap for a few reads close in time.
ReadableMemory ReadableMemory::Live(const MappingView& mappings, std::vector<AddressRange> known) {
    ReadableMemory live(std::move(known));
    live.mappings_ = &mappings;
    return live;
}

std::size_t ReadableMemory::knownFrom(std::uintptr_t address, std::size_t size) const {
    const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), address,
                                        [](std::uintptr_t a, const AddressRange& r) { return a < r.begin; });
    // Only the range before `after` can hold the address: with [10, 20) and [30, 40), address 25
    // steps back to [10, 20) and gives 0.
    if (after == ranges_.begin() || address >= (after - 1)->end) {
        return 0;
    }
    lastHit_ = static_cast<std::size_t>(after - 1 - ranges_.begin());
    // Adjacent parts are merged, so the range's end is where known readable memory stops.
    return std::min<std::size_t>(ranges_[lastHit_].end - address, size);
}

void ReadableMemory::keep(AddressRange run) const {
    // The first range that ends at or after the run's start, up to the first that starts past its end.
    auto first = std::lower_bound(ranges_.begin(), ranges_.end(), run.begin,
                                  [](const AddressRange& r, std::uintptr_t a) { return r.end < a; });
    // Ranges that merely touch are merged too: [20, 30) joins [10, 20) and [30, 40) into [10, 40).
    auto last = first;
    while (last != ranges_.end() && last->begin <= run.end) {
        run = {std::min(run.begin, last->begin), std::max(run.end, last->end)};
        ++last;
    }
    first = ranges_.insert(ranges_.erase(first, last), run);
    lastHit_ = static_cast<std::size_t>(first - ranges_.begin());
}

std::size_t ReadableMemory::readableFromAnother(std::uintptr_t address, std::size_t size) const {
    if (size == 0) {
        return 0;
    }
    const std::size_t known = knownFrom(address, size);
    const std::uintptr_t from = address + known;
    if (mappings_ == nullptr || known == size || from < address) {
        return known;
    }
    const std::uintptr_t end =
        address + size < address ? std::numeric_limits<std::uintptr_t>::max() : address + size;
    const AddressRange run = ReadableRunAt(*mappings_, from, end);
    if (run.begin == run.end || run.begin > from || run.end <= from) {
        return known;
    }
    keep(run);
    return std::min<std::size_t>(run.end - address, size);
}

}  // namespace game
