#pragma once
// Which memory may be read, as the system listed it at one moment or as it answers when asked: for
// reads through addresses that the plugin has not recognised yet, which must never take the game down.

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
    // Asks `mappings` (outliving it) at each question about an address beyond `known`, and keeps the
    // runs it finds readable. `known`, ascending and apart, is readable without asking.
    static ReadableMemory Live(const MappingView& mappings, std::vector<AddressRange> known = {});

    // Whether all of [address, address + size) was readable; false for a range that wraps around.
    bool holds(std::uintptr_t address, std::size_t size) const { return readableFrom(address, size) == size; }
    // How many of the `size` bytes from `address` on could be read, in a row from `address`.
    std::size_t readableFrom(std::uintptr_t address, std::size_t size) const {
        if (lastHit_ < ranges_.size() && address >= ranges_[lastHit_].begin &&
            address < ranges_[lastHit_].end && ranges_[lastHit_].end - address >= size) {
            return size;
        }
        return readableFromAnother(address, size);
    }

    const std::vector<AddressRange>& ranges() const { return ranges_; }

private:
    // readableFrom where the last hit's range does not hold all of the bytes.
    std::size_t readableFromAnother(std::uintptr_t address, std::size_t size) const;
    // How many of the bytes lie in the known ranges; sets the last hit.
    std::size_t knownFrom(std::uintptr_t address, std::size_t size) const;
    // Adds a run found readable, merged with the known ranges it meets.
    void keep(AddressRange run) const;

    // Mutable in a live instance, which learns as it is asked.
    mutable std::vector<AddressRange> ranges_;
    // Set in a live instance: the view it asks.
    const MappingView* mappings_ = nullptr;
    // The range of the last hit: a walk's reads mostly fall in one range after another. Makes an
    // instance one thread's at a time.
    mutable std::size_t lastHit_ = 0;
};

}  // namespace game
