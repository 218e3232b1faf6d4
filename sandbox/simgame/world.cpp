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
// Where the other builds keep their headers, and the lookalikes beside them.
alignas(16) game::GameArray OtherHeaderGlobals[12];
constexpr std::size_t OtherNameSlot = 2;
constexpr std::size_t OtherObjectSlot = 7;
constexpr std::size_t LookalikeSlots[] = {0, 4, 9};
World* LiveWorld = nullptr;

// The tables' slots (0: as many as the world has) and capacities, and where the headers lie.
struct TableShape {
    std::size_t objectSlots;
    std::size_t nameSlots;
    std::int32_t objectCapacity;
    std::int32_t nameCapacity;
    bool otherAddresses;
};

// The table scan's patterns pin the counts to the supported build's range (the object table holds
// 131072 to 196607 elements, the name table 65536 to 131071): a small world fills up to these with
// empty slots. The other builds' capacities follow the game's growth rule, n + 3n/8 + 16, from one
// element past the supported capacities; a grown world fills up to counts past those.
TableShape ShapeOf(GameBuild build, WorldSize size) {
    const bool small = size == WorldSize::Small;
    switch (build) {
        case GameBuild::OtherBuild:
            return {small ? 0x21000u : 0u, small ? 0x11000u : 0u, 196000, 146000, false};
        case GameBuild::Grown:
            return {200000, 150000, 260945, 193338, false};
        case GameBuild::Patched:
        case GameBuild::PatchedLayout:
        case GameBuild::Decoys:
        case GameBuild::Ambiguous:
            return {170000, 110000, 233000, 151000, true};
        default:
            return {small ? 0x21000u : 0u, small ? 0x11000u : 0u, 189766, 140597, false};
    }
}

// Spreads the elements over `slots` with empty slots between them, the first ones in place, as a
// table looks after many objects or names have gone; returns where each element went.
std::vector<std::size_t> Spread(std::vector<std::uintptr_t>& elements, std::size_t slots) {
    constexpr std::size_t Kept = 256;
    const std::size_t count = elements.size();
    std::vector<std::size_t> moved(count);
    std::vector<std::uintptr_t> spread(std::max(slots, count), 0);
    for (std::size_t i = 0; i < count; ++i) {
        moved[i] = i < Kept || slots <= count ? i : Kept + (i - Kept) * (slots - Kept) / (count - Kept);
        spread[moved[i]] = elements[i];
    }
    elements.swap(spread);
    return moved;
}

// An address in the first 64 KiB, which no process maps.
constexpr std::uintptr_t UnmappedLow = 0x1000;
constexpr std::uintptr_t UnmappedLowEnd = 0x10000;
// The pool's offset in a build of another layout, and what that build keeps at the supported one.
constexpr std::size_t OtherPoolOffset = 0x70;
constexpr std::int32_t CountAtSupportedPool = 65;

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
    std::fill(std::begin(OtherHeaderGlobals), std::end(OtherHeaderGlobals), game::GameArray{});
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
    if (options.build == GameBuild::PatchedLayout) {
        poolOffset_ = OtherPoolOffset;
    }
    fillPool();
    if (options.build == GameBuild::PatchedLayout) {
        game::Write(poolCycle_ + game::ItemPoolCycle::Pool,
                    game::GameArray{reinterpret_cast<std::uint64_t>(pool_.data()), CountAtSupportedPool,
                                    CountAtSupportedPool});
    }

    const TableShape shape = ShapeOf(options.build, options.size);
    Spread(memory_->objectElements(), shape.objectSlots);
    const std::vector<std::size_t> names = Spread(memory_->nameElements(), shape.nameSlots);
    for (const std::uintptr_t object : memory_->objectElements()) {
        if (object != 0) {
            const auto index = game::Read<std::int32_t>(object + game::GameObject::NameIndex);
            game::Write(object + game::GameObject::NameIndex,
                        static_cast<std::int32_t>(names[static_cast<std::size_t>(index)]));
        }
    }
    game::GameArray* const objectHeader =
        shape.otherAddresses ? &OtherHeaderGlobals[OtherObjectSlot] : &ObjectTableHeaderGlobal;
    game::GameArray* const nameHeader =
        shape.otherAddresses ? &OtherHeaderGlobals[OtherNameSlot] : &NameTableHeaderGlobal;
    if (options.build != GameBuild::NoObjectTable) {
        *objectHeader = memory_->objectTable(shape.objectCapacity);
        objectHeader_ = reinterpret_cast<std::uintptr_t>(objectHeader);
    }
    if (options.build != GameBuild::NoNameTable) {
        *nameHeader = memory_->nameTable(shape.nameCapacity);
        nameHeader_ = reinterpret_cast<std::uintptr_t>(nameHeader);
    }
    addLookalikes(options.build);
}

std::vector<game::GameArray> World::lookalikeHeaders() const {
    std::vector<game::GameArray> headers;
    for (std::size_t i = 0; i < lookalikes_.size(); ++i) {
        headers.push_back(OtherHeaderGlobals[LookalikeSlots[i]]);
    }
    return headers;
}

void World::addLookalikes(GameBuild build) {
    const auto place = [&](std::size_t slot, std::vector<std::uintptr_t> elements, std::int32_t capacity) {
        lookalikes_.push_back(std::move(elements));
        OtherHeaderGlobals[LookalikeSlots[slot]] = {
            reinterpret_cast<std::uint64_t>(lookalikes_.back().data()),
            static_cast<std::int32_t>(lookalikes_.back().size()), capacity};
    };
    const auto& names = memory_->nameElements();
    const auto& objects = memory_->objectElements();
    if (build == GameBuild::Ambiguous) {
        place(0, names, static_cast<std::int32_t>(names.size() + 4096));
        place(1, objects, static_cast<std::int32_t>(objects.size() + 4096));
    }
    if (build != GameBuild::Decoys) {
        return;
    }
    // The first 1,000 names but "None".
    place(0, {names.begin() + 1, names.begin() + 1001}, 4096);
    // Objects with names and no class.
    constexpr std::size_t Classless = 2000;
    lookalikeMemory_ = std::make_unique<GameMemory>(0, Classless * GameMemory::ObjectSize);
    for (std::size_t i = 0; i < Classless; ++i) {
        lookalikeMemory_->addObject(static_cast<std::int32_t>(i % 1000), 0, 0);
    }
    place(1, lookalikeMemory_->objectElements(), 8192);
    // Pointers into pages no process maps.
    std::vector<std::uintptr_t> unmapped(5000);
    for (std::size_t i = 0; i < unmapped.size(); ++i) {
        unmapped[i] = UnmappedLow + (i * 8) % (UnmappedLowEnd - UnmappedLow);
    }
    place(2, std::move(unmapped), 6000);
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
    game::Write(poolCycle_ + poolOffset_, game::GameArray{reinterpret_cast<std::uint64_t>(pool_.data()),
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
    game::Write(poolCycle_ + poolOffset_ + offsetof(game::GameArray, count), count);
}

void World::setPoolData(std::uintptr_t data) {
    game::Write<std::uint64_t>(poolCycle_ + poolOffset_ + offsetof(game::GameArray, data), data);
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
    const auto pool = game::Read<game::GameArray>(poolCycle_ + poolOffset_);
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
    if (std::count_if(weights.begin(), weights.end(), [](double weight) { return weight != 0.0; }) > 1) {
        ++ownDraws_;
    }
    std::discrete_distribution<std::size_t> draw(weights.begin(), weights.end());
    return pickupName(rebuiltPool_[draw(random_)].pickup);
}

}  // namespace sandbox
