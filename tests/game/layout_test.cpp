// The game's memory layout. The fixture below lays out a small game byte by byte at the offsets and
// widths of the supported build, written here as numbers: it never goes through the module's layout,
// so a wrong offset there reads other bytes than these and fails.

#include "game/layout.hpp"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/memory.hpp"
#include "game/object_names.hpp"
#include "game/script_functions.hpp"
#include "game/table_locator.hpp"
#include "sandbox/pluginsdk/host.hpp"
#include "sandbox/simgame/sim_objects.hpp"

namespace {

struct Call {
    std::uintptr_t object = 0;
    std::uintptr_t function = 0;
    void* params = nullptr;
    std::uint8_t firstParameterByte = 0xFF;
    int count = 0;
};
Call LastCall;

void RecordCall(std::uintptr_t object, std::uintptr_t function, void* params) {
    const std::uint8_t first = params == nullptr ? 0xFF : *static_cast<const std::uint8_t*>(params);
    LastCall = {object, function, params, first, LastCall.count + 1};
}

void WrongSlot(std::uintptr_t, std::uintptr_t, void*) {
    ADD_FAILURE() << "a slot other than 67 was called";
}

TEST(InvokeScriptFunction, CallsSlot67WithTheObjectTheFunctionAndTheParameters) {
    LastCall = {};
    std::array<game::ScriptCall, 80> virtualTable;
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

// A header's count and capacity as the game's memory may hold them, sound or not: never fewer than
// none, never more than the slots.
TEST(ReadableElements, TheCountBoundedByTheCapacityAndNeverBelowZero) {
    struct Case {
        std::int32_t count;
        std::int32_t capacity;
        std::int32_t readable;
    };
    const Case cases[] = {
        {5, 10, 5},  {10, 10, 10}, {10, 5, 5},       {0, 10, 0},      {-1, 10, 0},
        {-1, -1, 0}, {5, -3, 0},   {INT_MIN, 10, 0}, {INT_MAX, 7, 7}, {7, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::ReadableElements({0x10000, c.count, c.capacity}), c.readable)
            << "count " << c.count << ", capacity " << c.capacity;
    }
}

TEST(PoolEntry, WritingAWeightChangesBytes8To11Only) {
    std::array<std::uint8_t, sizeof(game::PoolEntry)> entry;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        entry[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    const auto before = entry;
    game::Write(reinterpret_cast<std::uintptr_t>(entry.data()) + game::PoolEntryWeight, 2.0f);
    for (std::size_t i = 0; i < entry.size(); ++i) {
        if (i < 8 || i > 11) {
            EXPECT_EQ(entry[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_EQ((std::array<std::uint8_t, 4>{entry[8], entry[9], entry[10], entry[11]}),
              (std::array<std::uint8_t, 4>{0x00, 0x00, 0x00, 0x40}));
}

// --- the supported build's layout, by number -------------------------------------------------------

template <typename T>
void Put(std::uintptr_t address, std::size_t offset, T value) {
    std::memcpy(reinterpret_cast<void*>(address + offset), &value, sizeof value);
}

template <typename T>
T Get(std::uintptr_t address, std::size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const void*>(address + offset), sizeof value);
    return value;
}

std::uintptr_t AddressOf(const void* object) {
    return reinterpret_cast<std::uintptr_t>(object);
}

// In this program's image, where the module's scan of the main image finds them; zero until a
// fixture writes them, so the image holds no header before.
alignas(16) std::byte ObjectTableHeader[16];
alignas(16) std::byte NameTableHeader[16];

constexpr const char* GiveItemEvent = "Function TAGame.ItemPoolCycle_TA.GiveItem";
constexpr const char* RefillPoolName = "Function TAGame.ItemPoolCycle_TA.RefillPool";
const std::array<std::string, 11> PickupNames = {"BallSpring", "CarSpring",     "BallMagnet",  "EnemySwapper",
                                                 "BallVelcro", "GrapplingHook", "Powerhitter", "BallLasso",
                                                 "BallFreeze", "EnemyBooster",  "Tornado"};
constexpr std::uint32_t Untouched = 0xA5A5A5A5u;

// Names, objects with classes and outers, an item-pool-cycle object with its pool, pickup components,
// a car, the grant's parameter block and the two table headers of the supported build.
class NumberedGame : public ::testing::Test {
protected:
    // Table sizes of the supported build: counts 0x20000 and 0x10000, capacities 189766 and 140597.
    static constexpr std::int32_t ObjectCount = 131072;
    static constexpr std::int32_t NameCount = 65536;

    NumberedGame() : objectSlots_(189766, 0), nameSlots_(140597, 0) {
        for (const char* text : {"None", "Core", "Config_ORS", "Class", "Package", "Function", "TAGame",
                                 "ItemPoolCycle_TA", "RefillPool", "GiveItem", "ItemPoolCycle_TA_0"}) {
            name(text);
        }
        // Past the count, inside the capacity: not a name of the table.
        nameSlots_[static_cast<std::size_t>(NameCount)] = nameEntry("Beyond");

        virtualTable_ = block(80 * 8);
        for (std::size_t slot = 0; slot < 80; ++slot) {
            Put(virtualTable_, slot * 8, &WrongSlot);
        }
        Put(virtualTable_, 536, &RecordCall);

        configOrs = object(0);
        classClass = object(1);
        core = object(2);
        packageClass = object(3);
        functionClass = object(4);
        taGame = object(5);
        poolCycleClass = object(6);
        giveItem = object(7);
        poolCycle = object(10);
        // The last object inside the count; a namesake past it is no object of the table.
        refillPool = object(ObjectCount - 1);
        beyondCount = object(ObjectCount);
        describe(configOrs, 2, core, classClass);
        describe(classClass, 3, core, classClass);
        describe(core, 1, 0, packageClass);
        describe(packageClass, 4, core, classClass);
        describe(functionClass, 5, core, classClass);
        describe(taGame, 6, 0, packageClass);
        describe(poolCycleClass, 7, taGame, classClass);
        describe(giveItem, 9, poolCycleClass, functionClass);
        describe(refillPool, 8, poolCycleClass, functionClass);
        describe(beyondCount, 8, poolCycleClass, functionClass);
        describe(poolCycle, 10, taGame, poolCycleClass);

        // The pool: 16-byte entries of a pickup component and a weight.
        poolEntries_ = block(16 * PickupNames.size());
        for (std::size_t i = 0; i < PickupNames.size(); ++i) {
            Put(poolEntries_, i * 16, pickup(PickupNames[i]));
            Put(poolEntries_, i * 16 + 8, 1.0F);
            Put(poolEntries_, i * 16 + 12, Untouched);
        }
        Put(poolCycle, 96, poolEntries_);
        Put(poolCycle, 104, static_cast<std::int32_t>(PickupNames.size()));
        Put(poolCycle, 108, static_cast<std::int32_t>(16));

        car = block(ObjectSize);
        Put(car, sandbox::ActorTeamOffset, std::uint8_t{0});
        params = block(16);
        Put(params, 0, car);
        Put(params, 8, Untouched);

        writeHeader(ObjectTableHeader, objectSlots_.data(), ObjectCount, 189766);
        writeHeader(NameTableHeader, nameSlots_.data(), NameCount, 140597);
    }

    ~NumberedGame() override {
        std::memset(ObjectTableHeader, 0, sizeof ObjectTableHeader);
        std::memset(NameTableHeader, 0, sizeof NameTableHeader);
    }

    void SetUp() override { LastCall = {}; }

    game::LocatedTables tables() const {
        return {AddressOf(ObjectTableHeader), AddressOf(NameTableHeader), nullptr};
    }
    std::uintptr_t poolEntry(std::size_t index) const { return poolEntries_ + index * 16; }

    std::uintptr_t configOrs, classClass, core, packageClass, functionClass, taGame, poolCycleClass;
    std::uintptr_t giveItem, refillPool, beyondCount, poolCycle, car, params;

private:
    // Large enough for the host's own fields of a car and a pickup component.
    static constexpr std::size_t ObjectSize = 0x200;

    std::uintptr_t block(std::size_t bytes) {
        blocks_.push_back(std::make_unique<std::byte[]>(bytes));
        return AddressOf(blocks_.back().get());
    }

    // A 2072-byte entry: 24 bytes not read, then the text as UTF-16 units and a 0 unit.
    std::uintptr_t nameEntry(const std::string& text) {
        const std::uintptr_t entry = block(2072);
        for (std::size_t i = 0; i < text.size(); ++i) {
            Put(entry, 24 + 2 * i, static_cast<char16_t>(text[i]));
        }
        return entry;
    }

    void name(const std::string& text) { nameSlots_[names_++] = nameEntry(text); }

    std::uintptr_t object(std::int32_t slot) {
        const std::uintptr_t at = block(ObjectSize);
        Put(at, 0, virtualTable_);
        objectSlots_[static_cast<std::size_t>(slot)] = at;
        return at;
    }

    static void describe(std::uintptr_t object, std::int32_t nameIndex, std::uintptr_t outer,
                         std::uintptr_t objectClass) {
        Put(object, 64, outer);
        Put(object, 72, nameIndex);
        Put(object, 80, objectClass);
    }

    // The host reads a pickup component's name from where the stand-in game keeps it.
    std::uintptr_t pickup(const std::string& pickupName) {
        std::u16string& units = pickupUnits_.emplace_back(pickupName.begin(), pickupName.end());
        const std::uintptr_t at = block(ObjectSize);
        const auto count = static_cast<std::int32_t>(units.size() + 1);
        Put(at, sandbox::PickupNameOffset, sandbox::GameString{units.c_str(), count, count});
        // Of a class, as every object is: the grant checks that before it writes.
        Put(at, 80, classClass);
        return at;
    }

    // Byte by byte through volatile stores: the compiler keeps no constant of the counts and
    // capacities in the image, where the scan would find it before the header.
    static void writeHeader(std::byte (&header)[16], const std::uintptr_t* slots, std::uint32_t count,
                            std::uint32_t capacity) {
        const auto put = [&header](std::size_t offset, std::uint64_t value, std::size_t width) {
            for (std::size_t i = 0; i < width; ++i) {
                static_cast<volatile std::byte*>(header)[offset + i] =
                    static_cast<std::byte>(value >> (8 * i));
            }
        };
        put(0, AddressOf(slots), 8);
        put(8, count, 4);
        put(12, capacity, 4);
    }

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::vector<std::u16string> pickupUnits_;
    std::vector<std::uintptr_t> objectSlots_;
    std::vector<std::uintptr_t> nameSlots_;
    std::size_t names_ = 0;
    std::uintptr_t virtualTable_ = 0;
    std::uintptr_t poolEntries_ = 0;
};

TEST_F(NumberedGame, NamesAndTheLookupReadTheGamesOffsets) {
    EXPECT_EQ(game::NameByIndex(tables(), 0), "None");
    EXPECT_EQ(game::NameByIndex(tables(), 10), "ItemPoolCycle_TA_0");
    EXPECT_EQ(game::NameByIndex(tables(), NameCount), "UnknownName");
    EXPECT_EQ(game::ObjectFullName(tables(), configOrs), "Class Core.Config_ORS");
    EXPECT_EQ(game::ObjectFullName(tables(), refillPool), RefillPoolName);
    EXPECT_EQ(game::ObjectFullName(tables(), poolCycle), "ItemPoolCycle_TA TAGame.ItemPoolCycle_TA_0");
    EXPECT_EQ(game::VerifyTables(tables()), game::TableStatus::Verified);

    game::ScriptFunctionMap functions;
    EXPECT_EQ(game::FindScriptFunction(functions, tables(), RefillPoolName), refillPool);
    EXPECT_EQ(game::FindScriptFunction(functions, tables(), GiveItemEvent), giveItem);
}

TEST_F(NumberedGame, TheModuleFindsTheTablesAndGrantsThroughTheGamesOffsets) {
    sandbox::Host host;
    host.setServerEvent(poolCycle);
    ASSERT_TRUE(host.loadPlugin(BRAWLMIX_MODULE_PATH));
    // Found in this program's image and verified: the grant event is hooked.
    ASSERT_EQ(host.hookCount(GiveItemEvent), 1u);
    ASSERT_TRUE(host.setVariable("rumble_enable_blue_BallFreeze", "1"));

    host.fireEvent(GiveItemEvent, poolCycle, reinterpret_cast<void*>(params));

    for (std::size_t i = 0; i < PickupNames.size(); ++i) {
        SCOPED_TRACE(PickupNames[i]);
        // 2.0 and 0.0 as single-precision bits; bytes 12 to 15 are not the plugin's.
        EXPECT_EQ(Get<std::uint32_t>(poolEntry(i), 8), i == 8 ? 0x40000000u : 0u);
        EXPECT_EQ(Get<std::uint32_t>(poolEntry(i), 12), Untouched);
    }
    EXPECT_EQ(host.consoleLines(), std::vector<std::string>(PickupNames.begin(), PickupNames.end()));
    EXPECT_EQ(LastCall.count, 1);
    EXPECT_EQ(LastCall.object, poolCycle);
    EXPECT_EQ(LastCall.function, refillPool);
    EXPECT_EQ(LastCall.firstParameterByte, 0);
    EXPECT_EQ(Get<std::uint32_t>(params, 8), Untouched);
    host.unloadPlugin();
}

}  // namespace
