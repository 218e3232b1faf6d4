#pragma once
// Where the simulated game keeps the two things the host's wrappers read from game objects: a car's
// team number and a pickup component's name. The plugin reads neither itself; both are our choice.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sandbox {

// uint8 team number of an actor (a car).
inline constexpr std::size_t ActorTeamOffset = 0x110;
// A GameString with the pickup component's name.
inline constexpr std::size_t PickupNameOffset = 0x118;

// The game's string: UTF-16 units, `count` includes the terminating 0 unit (0 for an empty string).
struct GameString {
    const char16_t* data;
    std::int32_t count;
    std::int32_t capacity;
};
static_assert(sizeof(GameString) == 16);

// The string's text, each unit narrowed to its low byte; empty for a string without units memory.
inline std::string NarrowText(const GameString& text) {
    std::string narrow;
    for (std::int32_t i = 0; i + 1 < text.count && text.data != nullptr; ++i) {
        narrow.push_back(static_cast<char>(text.data[i] & 0xFF));
    }
    return narrow;
}

}  // namespace sandbox
