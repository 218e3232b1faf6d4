/*
 * Each store replaces the whole outcome of a grant, packed into one 32-bit word, and last() takes
 * a single load apart, so the kind, team and item it returns come from the same call.
 */
#include "selection/grant_record.hpp"

namespace selection {

namespace {

// Drawn with team 1 and item 3 gives 2 | 1 << 8 | 4 << 16 = 0x040102.
constexpr std::uint32_t packed(GrantSeen::Kind kind, std::uint8_t team, std::optional<ItemIndex> item) {
    // Adding one keeps item 0 apart from no item; positions up to 254 fit the byte.
    const auto itemPlusOne = static_cast<std::uint32_t>(item ? *item + 1 : 0);
    return static_cast<std::uint32_t>(kind) | std::uint32_t{team} << 8 | itemPlusOne << 16;
}

}  // namespace

void GrantRecord::clear() {
    word.store(packed(GrantSeen::Kind::None, 0, std::nullopt), std::memory_order_relaxed);
}

void GrantRecord::recordOnline() {
    // Relaxed: the word is all there is to see; nothing else is published with it.
    word.store(packed(GrantSeen::Kind::Online, 0, std::nullopt), std::memory_order_relaxed);
}

void GrantRecord::recordDraw(std::uint8_t team, std::optional<ItemIndex> item) {
    word.store(packed(GrantSeen::Kind::Drawn, team, item), std::memory_order_relaxed);
}

GrantSeen GrantRecord::last() const {
    const std::uint32_t value = word.load(std::memory_order_relaxed);
    GrantSeen seen;
    seen.kind = static_cast<GrantSeen::Kind>(value & 0xFFu);
    seen.team = static_cast<std::uint8_t>(value >> 8 & 0xFFu);
    // A zero byte leaves seen.item empty; 4 gives item 3.
    if (const std::uint32_t itemPlusOne = value >> 16 & 0xFFu; itemPlusOne != 0) {
        seen.item = static_cast<ItemIndex>(itemPlusOne - 1);
    }
    return seen;
}

}  // namespace selection
