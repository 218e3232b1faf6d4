/*
 * Pins two binary layouts by working on raw memory. A fake object whose virtual table is filled
 * with stubs shows which slot InvokeScriptFunction calls and with which arguments, and a
 * byte-filled pool entry shows which bytes a weight write touches.
 */
#include "game/layout.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "game/memory.hpp"

namespace {

struct Call {
    std::uintptr_t object = 0;
    std::uintptr_t function = 0;
    void* params = nullptr;
    int count = 0;
};
// Global because the slots hold plain function pointers, which cannot capture a test's local
// variables.
Call LastCall;

void RecordCall(std::uintptr_t object, std::uintptr_t function, void* params) {
    LastCall = {object, function, params, LastCall.count + 1};
}

void WrongSlot(std::uintptr_t, std::uintptr_t, void*) {
    ADD_FAILURE() << "a slot other than 67 was called";
}

TEST(InvokeScriptFunction, CallsSlot67WithTheObjectTheFunctionAndTheParameters) {
    std::array<game::ScriptCall, 80> virtualTable;
    // Each slot gets the failing stub first, so a call that is off by one is reported instead of
    // jumping to a stray address.
    virtualTable.fill(&WrongSlot);
    virtualTable[67] = &RecordCall;
    alignas(8) std::array<std::byte, 0x60> object{};
    const auto objectAddress = reinterpret_cast<std::uintptr_t>(object.data());
    game::Write(objectAddress, reinterpret_cast<std::uintptr_t>(virtualTable.data()));
    std::uint8_t params = 0;

    game::InvokeScriptFunction(objectAddress, 0x1234560, &params);

    EXPECT_EQ(LastCall.count, 1);
    EXPECT_EQ(LastCall.object, objectAddress);
    EXPECT_EQ(LastCall.function, 0x1234560u);
    EXPECT_EQ(LastCall.params, &params);
}

TEST(PoolEntry, WritingAWeightChangesBytes8To11Only) {
    std::array<std::uint8_t, sizeof(game::PoolEntry)> entry;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        entry[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    const auto before = entry;
    // 2.0f is 0x40000000, stored low byte first as 00 00 00 40. Bytes 8 to 11 held A8 to AB, so a
    // missed byte would show.
    game::Write(reinterpret_cast<std::uintptr_t>(entry.data()) + game::PoolEntryWeight, 2.0f);
    for (std::size_t i = 0; i < entry.size(); ++i) {
        if (i < 8 || i > 11) {
            EXPECT_EQ(entry[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_EQ((std::array<std::uint8_t, 4>{entry[8], entry[9], entry[10], entry[11]}),
              (std::array<std::uint8_t, 4>{0x00, 0x00, 0x00, 0x40}));
}

}  // namespace
