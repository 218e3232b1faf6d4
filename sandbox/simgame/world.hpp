#pragma once
// The simulated game: a world of the supported build (or a variant) laid out in process memory the
// way the game lays out its own, with the two table headers as globals of the executable's image, so
// that the real scan finds them. One World at a time: the headers exist once per program.
//
// The world holds what a real one does (packages, classes, states, functions and properties inside
// them, default objects and instances), one item-pool-cycle object whose pool holds the eleven items'
// pickup components, and cars. Slot 67 of every object's virtual table runs the game's side of a
// script call; RefillPool rebuilds the pool the next grant draws from.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/layout.hpp"
#include "game/table_locator.hpp"
#include "sandbox/simgame/game_memory.hpp"

namespace sandbox {

enum class GameBuild {
    Supported,
    OtherBuild,        // both tables have other capacities: neither is found
    NoObjectTable,     // the object table's header is not in the image
    NoNameTable,       // the name table's header is not in the image
    WrongFirstObject,  // element 0 is "Class Core.Object"
    WrongFirstName,    // name 0 is "Nonesuch"
    // The supported build after a long session: 200,000 objects in a table grown to 260,945, names
    // grown past 140,597 the same way. Found by shape.
    Grown,
    Patched,        // another build of the same layout: other counts, capacities and header addresses
    PatchedLayout,  // as Patched, but the pool lies at another offset; byte 96 holds a count of 65
    Decoys,         // as Patched, with header-shaped arrays beside the tables that fail the checks
    Ambiguous,      // as Patched, with a full copy of both tables that passes every check
};

// Full: the supported build's size, some 185,000 objects, for the sandbox program, the benchmarks and
// the tests that need its realism. Small: the same kinds of objects in the same proportions, some 40
// times fewer, the tables filled up with empty slots to counts the supported build's headers can
// have; it shows the same faults and builds in a fraction of the time.
enum class WorldSize { Full, Small };

struct WorldOptions {
    GameBuild build = GameBuild::Supported;
    WorldSize size = WorldSize::Full;
    // Without it, "Function TAGame.ItemPoolCycle_TA.RefillPool" is not in the object table.
    bool withRefillPool = true;
    std::uint32_t grantSeed = 5489;
};

class World {
public:
    static constexpr std::size_t ItemCount = 11;
    // The game's pickup names, in the game's item order.
    static const std::array<std::string, ItemCount>& PickupNames();

    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- the tables -----------------------------------------------------------------------------
    // Addresses of the two header globals in the executable's image.
    static std::uintptr_t ObjectTableHeader();
    static std::uintptr_t NameTableHeader();
    // Both, as the plugin's table scan finds them in the supported build.
    static game::LocatedTables Tables() { return {ObjectTableHeader(), NameTableHeader(), nullptr}; }
    // Where this build keeps its headers in the image: the supported build's globals, or others.
    std::uintptr_t objectHeaderAddress() const { return objectHeader_; }
    std::uintptr_t nameHeaderAddress() const { return nameHeader_; }
    // The headers of the lookalike arrays of the Decoys and Ambiguous builds (none for the others).
    std::vector<game::GameArray> lookalikeHeaders() const;
    // Offset of the pool in the item-pool-cycle object: the supported layout's 96, or another.
    std::size_t poolOffset() const { return poolOffset_; }
    std::int32_t objectCount() const;
    std::int32_t nameCount() const;
    GameMemory& memory() { return *memory_; }

    // --- objects of interest --------------------------------------------------------------------
    std::uintptr_t poolCycle() const { return poolCycle_; }
    std::uintptr_t giveItemFunction() const { return giveItem_; }
    std::uintptr_t refillPoolFunction() const { return refillPool_; }  // 0 without it
    std::uintptr_t serverEvent() const { return serverEvent_; }
    std::uintptr_t pickupComponent(std::size_t item) const { return pickups_.at(item); }

    // --- cars -----------------------------------------------------------------------------------
    std::uintptr_t addCar(std::uint8_t team);

    // --- the item pool (pool of the item-pool-cycle object) -------------------------------------
    std::uintptr_t poolEntry(std::size_t index) const;
    float weight(std::size_t index) const;
    void setWeight(std::size_t index, float weight);
    void setPickupComponent(std::size_t index, std::uintptr_t pickup);  // 0: a null entry
    void setPoolCount(std::int32_t count);
    void setPoolData(std::uintptr_t data);

    // --- script calls and grants ----------------------------------------------------------------
    // Run by the game right before it grants, as the host's hook of
    // "Function TAGame.ItemPoolCycle_TA.GiveItem" would be: (caller, parameter block).
    using GrantEvent = std::function<void(std::uintptr_t poolCycle, game::ItemGrantParams* params)>;
    void onGrant(GrantEvent event) { grantEvent_ = std::move(event); }
    // Fires the grant event, then gives the car one item drawn with probability proportional to the
    // weights of the last rebuilt pool. Returns its pickup name; none when every weight is 0.
    std::optional<std::string> grantItem(std::uintptr_t car);
    // Grants whose pool left more than one item a chance: the game's own draw chose among them.
    std::uint64_t ownDraws() const { return ownDraws_; }
    // RefillPool calls on the item-pool-cycle object since construction.
    int refillCount() const { return refills_; }
    struct RecordedScriptCall {
        std::uintptr_t object;
        std::uintptr_t function;
        std::uint8_t firstParameterByte;  // of the parameter block, 0xFF for a null block
    };
    const std::vector<RecordedScriptCall>& scriptCalls() const { return calls_; }
    // Long runs forget the calls they have looked at, or the record grows by one call per grant.
    void clearScriptCalls() { calls_.clear(); }

private:
    struct DrawEntry {
        std::uintptr_t pickup;
        double weight;
    };
    static constexpr std::size_t VirtualSlots = 80;

    static void RunScriptFunction(std::uintptr_t object, std::uintptr_t function, void* params);
    void build(const WorldOptions& options);
    // The header-shaped arrays of the Decoys and Ambiguous builds.
    void addLookalikes(GameBuild build);
    // The pickups' names and the pool over them.
    void fillPool();
    void rebuildPool();
    std::string pickupName(std::uintptr_t pickup) const;

    std::unique_ptr<GameMemory> memory_;
    // [0] leads to this world; objects point at [1], so [1 + 67] is slot 67.
    std::array<std::uintptr_t, 1 + VirtualSlots> virtualTable_{};
    std::array<std::u16string, ItemCount> pickupNameUnits_;
    std::array<std::uintptr_t, ItemCount> pickups_{};
    std::vector<game::PoolEntry> pool_;
    std::vector<DrawEntry> rebuiltPool_;
    std::vector<std::unique_ptr<std::byte[]>> cars_;
    std::vector<std::vector<std::uintptr_t>> lookalikes_;
    std::unique_ptr<GameMemory> lookalikeMemory_;
    std::uintptr_t objectHeader_ = 0;
    std::uintptr_t nameHeader_ = 0;
    std::size_t poolOffset_ = game::ItemPoolCycle::Pool;
    std::uintptr_t poolCycle_ = 0;
    std::uintptr_t giveItem_ = 0;
    std::uintptr_t refillPool_ = 0;
    std::uintptr_t serverEvent_ = 0;
    GrantEvent grantEvent_;
    std::mt19937 random_;
    int refills_ = 0;
    std::uint64_t ownDraws_ = 0;
    std::vector<RecordedScriptCall> calls_;
};

}  // namespace sandbox
