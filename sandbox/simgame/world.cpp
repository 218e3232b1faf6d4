// The simulated game as it runs; its plan and its layout in memory are in world_plan.hpp. Sections:
// the header globals; the world (its objects of interest and cars); the item pool; script calls and
// grants.

#include "sandbox/simgame/world.hpp"

#include <algorithm>
#include <stdexcept>

#include "game/memory.hpp"
#include "sandbox/simgame/sim_objects.hpp"
#include "sandbox/simgame/world_plan.hpp"

namespace sandbox {

namespace {

// --- the header globals ---------------------------------------------------------------------------
// Zero until a World writes them at run time: the image holds no header, and no template of one,
// before a world exists.
alignas(16) game::GameArray ObjectTableHeaderGlobal;
alignas(16) game::GameArray NameTableHeaderGlobal;
World* LiveWorld = nullptr;

struct Capacities {
    std::int32_t objects;
    std::int32_t names;
};

Capacities CapacitiesOf(GameBuild build) {
    if (build == GameBuild::OtherBuild) {
        return {196000, 146000};
    }
    return {189766, 140597};
}

// The table scan's patterns pin the counts to the supported build's range (the object table holds
// 131072 to 196607 elements, the name table 65536 to 131071): a small world fills up to these with
// empty slots.
constexpr std::size_t SmallWorldObjectSlots = 0x20000 + 0x1000;
constexpr std::size_t SmallWorldNameSlots = 0x10000 + 0x1000;

constexpr std::size_t CarSize = 0x120;
static_assert(ActorTeamOffset < CarSize);

}  // namespace

// --- the world ------------------------------------------------------------------------------------

const std::array<std::string, World::ItemCount>& World::PickupNames() {
    static const std::array<std::string, ItemCount> names = {
        "BallSpring",  "CarSpring", "BallMagnet", "EnemySwapper", "BallVelcro", "GrapplingHook",
        "Powerhitter", "BallLasso", "BallFreeze", "EnemyBooster", "Tornado"};
    return names;
}

std::uintptr_t World::ObjectTableHeader() {
    return reinterpret_cast<std::uintptr_t>(&ObjectTableHeaderGlobal);
}

std::uintptr_t World::NameTableHeader() {
    return reinterpret_cast<std::uintptr_t>(&NameTableHeaderGlobal);
}

World::World(WorldOptions options) : random_(options.grantSeed) {
    if (LiveWorld != nullptr) {
        throw std::logic_error("one simulated World at a time: the table headers exist once");
    }
    virtualTable_[0] = reinterpret_cast<std::uintptr_t>(this);
    for (std::size_t slot = 1; slot < virtualTable_.size(); ++slot) {
        virtualTable_[slot] = 0;  // nothing but slot 67 is ever called
    }
    virtualTable_[1 + game::GameObject::InvokeScriptFunctionSlot] =
        reinterpret_cast<std::uintptr_t>(&World::RunScriptFunction);
    build(options);
    LiveWorld = this;
}

World::~World() {
    ObjectTableHeaderGlobal = {};
    NameTableHeaderGlobal = {};
    LiveWorld = nullptr;
}

std::int32_t World::objectCount() const {
    return static_cast<std::int32_t>(memory_->objectElements().size());
}

std::int32_t World::nameCount() const {
    return static_cast<std::int32_t>(memory_->nameElements().size());
}

void World::build(const WorldOptions& options) {
    // The same world every time: only the grants are seeded from outside.
    std::mt19937 random(20241218);
    const plan::WorldPlan planned = plan::PlanWorld(options, random);
    plan::LaidOutWorld laidOut = plan::LayOut(planned.plan, planned.first,
                                              reinterpret_cast<std::uintptr_t>(&virtualTable_[1]), random);
    memory_ = std::move(laidOut.memory);
    poolCycle_ = laidOut.at(planned.poolCycle);
    giveItem_ = laidOut.at(planned.giveItem);
    refillPool_ = laidOut.at(planned.refillPool);
    serverEvent_ = laidOut.at(planned.serverEvent);
    for (std::size_t item = 0; item < ItemCount; ++item) {
        pickups_[item] = laidOut.at(planned.pickups[item]);
    }
    fillPool();

    if (options.size == WorldSize::Small) {
        memory_->objectElements().resize(std::max(memory_->objectElements().size(), SmallWorldObjectSlots),
                                         0);
        memory_->nameElements().resize(std::max(memory_->nameElements().size(), SmallWorldNameSlots), 0);
    }
    const Capacities capacities = CapacitiesOf(options.build);
    if (options.build != GameBuild::NoObjectTable) {
        ObjectTableHeaderGlobal = memory_->objectTable(capacities.objects);
    }
    if (options.build != GameBuild::NoNameTable) {
        NameTableHeaderGlobal = memory_->nameTable(capacities.names);
    }
}

void World::fillPool() {
    for (std::size_t item = 0; item < ItemCount; ++item) {
        pickupNameUnits_[item] = Units(PickupNames()[item]);
        const auto count = static_cast<std::int32_t>(pickupNameUnits_[item].size() + 1);
        game::Write(pickups_[item] + PickupNameOffset,
                    GameString{pickupNameUnits_[item].c_str(), count, count});
    }
    // Every item has a chance in the game's own draw.
    constexpr float initialWeights[ItemCount] = {1.0f, 0.8f, 1.0f, 0.6f, 0.9f, 0.7f,
                                                 1.0f, 0.8f, 0.9f, 0.6f, 0.5f};
    for (std::size_t item = 0; item < ItemCount; ++item) {
        pool_.push_back({pickups_[item], initialWeights[item], 0});
    }
    game::Write(poolCycle_ + game::ItemPoolCycle::Pool,
                game::GameArray{reinterpret_cast<std::uint64_t>(pool_.data()),
                                static_cast<std::int32_t>(pool_.size()),
                                static_cast<std::int32_t>(pool_.capacity())});
    rebuildPool();
}

std::uintptr_t World::addCar(std::uint8_t team) {
    cars_.push_back(std::make_unique<std::byte[]>(CarSize));
    const auto car = reinterpret_cast<std::uintptr_t>(cars_.back().get());
    game::Write(car + game::GameObject::VirtualTable, reinterpret_cast<std::uintptr_t>(&virtualTable_[1]));
    game::Write(car + ActorTeamOffset, team);
    return car;
}

// --- the item pool --------------------------------------------------------------------------------

std::uintptr_t World::poolEntry(std::size_t index) const {
    return reinterpret_cast<std::uintptr_t>(&pool_.at(index));
}

float World::weight(std::size_t index) const {
    return game::Read<float>(poolEntry(index) + game::PoolEntryWeight);
}

void World::setWeight(std::size_t index, float weight) {
    game::Write(poolEntry(index) + game::PoolEntryWeight, weight);
}

void World::setPickupComponent(std::size_t index, std::uintptr_t pickup) {
    game::Write<std::uint64_t>(poolEntry(index), pickup);
}

void World::setPoolCount(std::int32_t count) {
    game::Write(poolCycle_ + game::ItemPoolCycle::Pool + offsetof(game::GameArray, count), count);
}

void World::setPoolData(std::uintptr_t data) {
    game::Write<std::uint64_t>(poolCycle_ + game::ItemPoolCycle::Pool + offsetof(game::GameArray, data),
                               data);
}

// --- script calls and grants ----------------------------------------------------------------------

void World::RunScriptFunction(std::uintptr_t object, std::uintptr_t function, void* params) {
    const auto virtualTable = game::Read<std::uintptr_t>(object + game::GameObject::VirtualTable);
    World& world = *game::Read<World*>(virtualTable - sizeof(std::uintptr_t));
    const std::uint8_t firstByte = params == nullptr ? 0xFF : *static_cast<const std::uint8_t*>(params);
    world.calls_.push_back({object, function, firstByte});
    if (function != 0 && function == world.refillPool_ && object == world.poolCycle_) {
        world.rebuildPool();
        ++world.refills_;
    }
}

void World::rebuildPool() {
    rebuiltPool_.clear();
    const auto pool = game::Read<game::GameArray>(poolCycle_ + game::ItemPoolCycle::Pool);
    if (pool.data == 0) {
        return;
    }
    for (std::int32_t i = 0; i < pool.count; ++i) {
        const auto entry =
            game::Read<game::PoolEntry>(pool.data + static_cast<std::uint64_t>(i) * sizeof(game::PoolEntry));
        if (entry.pickupComponent != 0) {
            // Negative or NaN weights give no chance.
            rebuiltPool_.push_back({entry.pickupComponent, entry.weight > 0.0f ? double{entry.weight} : 0.0});
        }
    }
}

std::string World::pickupName(std::uintptr_t pickup) const {
    return NarrowText(game::Read<GameString>(pickup + PickupNameOffset));
}

std::optional<std::string> World::grantItem(std::uintptr_t car) {
    game::ItemGrantParams params{car};
    if (grantEvent_) {
        grantEvent_(poolCycle_, &params);
    }
    std::vector<double> weights;
    for (const DrawEntry& entry : rebuiltPool_) {
        weights.push_back(entry.weight);
    }
    if (std::all_of(weights.begin(), weights.end(), [](double weight) { return weight == 0.0; })) {
        return std::nullopt;
    }
    std::discrete_distribution<std::size_t> draw(weights.begin(), weights.end());
    return pickupName(rebuiltPool_[draw(random_)].pickup);
}

}  // namespace sandbox
