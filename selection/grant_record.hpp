#pragma once
// What the last item grant saw, kept by the grant handler for the settings page: none since the load,
// an online match, or the team and the item of an offline draw.

#include <atomic>
#include <cstdint>
#include <optional>

#include "selection/item_catalogue.hpp"

namespace selection {

struct GrantSeen {
    enum class Kind : std::uint8_t { None, Online, Drawn };
    Kind kind = Kind::None;
    // For a draw: the car's team number and the item drawn, none when the team had no item on.
    std::uint8_t team = 0;
    std::optional<ItemIndex> item;

    bool operator==(const GrantSeen&) const = default;
};

// One atomic word, so a reader on another thread never sees one grant's team with another's item,
// and the grant never waits for a lock.
class GrantRecord {
public:
    // Back to "none since the load".
    void clear();
    void recordOnline();
    void recordDraw(std::uint8_t team, std::optional<ItemIndex> item);
    GrantSeen last() const;

private:
    // Bits 0-7 the kind, 8-15 the team, 16-23 the item plus one (0: nothing).
    std::atomic<std::uint32_t> word{0};
};

}  // namespace selection
