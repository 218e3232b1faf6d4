#pragma once
// Which memory may be read, as the system listed it at one moment: for reads through addresses that
// the plugin has not recognised yet, which must never take the game down.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/image.hpp"

namespace game {

class ReadableMemory {
public:
    // Nothing readable.
    ReadableMemory() = default;
    // `ranges` ascending and apart, as ReadableRanges gives them.
    explicit ReadableMemory(std::vector<AddressRange> ranges) : ranges_(std::move(ranges)) {}

    // Every readable part of the address space, as it is now.
    static ReadableMemory Now();

    // Whether all of [address, address + size) was readable; false for a range that wraps around.
    bool holds(std::uintptr_t address, std::size_t size) const { return readableFrom(address, size) == size; }
    // How many of the `size` bytes from `address` on could be read, in a row from `address`.
    std::size_t readableFrom(std::uintptr_t address, std::size_t size) const {
        if (lastHit_ < ranges_.size() && address >= ranges_[lastHit_].begin &&
            address < ranges_[lastHit_].end) {
            return std::min<std::size_t>(ranges_[lastHit_].end - address, size);
        }
        return readableFromAnother(address, size);
    }

    const std::vector<AddressRange>& ranges() const { return ranges_; }

private:
    // readableFrom where the last hit's range does not hold `address`.
    std::size_t readableFromAnother(std::uintptr_t address, std::size_t size) const;

    std::vector<AddressRange> ranges_;
    // The range of the last hit: a walk's reads mostly fall in one range after another. Makes an
    // instance one thread's at a time.
    mutable std::size_t lastHit_ = 0;
};

}  // namespace game
