// The simulated game. Sections: the header globals; the plan of a world (names and the tree of
// objects, generated from word lists); laying the plan out in memory; script calls and grants.

#include "sandbox/simgame/world.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "game/memory.hpp"
#include "sandbox/pluginsdk/sim_objects.hpp"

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

// --- the plan of a world --------------------------------------------------------------------------

constexpr std::string_view Words[] = {
    "Ball",     "Car",      "Boost",    "Team",     "Goal",   "Replay",   "Camera", "Input", "Player",
    "Vehicle",  "Pickup",   "Score",    "Match",    "Server", "Client",   "Online", "Menu",  "Save",
    "Load",     "Physics",  "Wheel",    "Jump",     "Dodge",  "Demolish", "Spawn",  "Touch", "Hit",
    "Rumble",   "Mutator",  "Stat",     "Event",    "Data",   "Config",   "Anim",   "Sound", "Effect",
    "Light",    "Mesh",     "Texture",  "Material", "Level",  "Arena",    "Crowd",  "Trail", "Decal",
    "Rank",     "Skill",    "Party",    "Chat",     "Voice",  "Friend",   "Shop",   "Trade", "Garage",
    "Paint",    "Title",    "Banner",   "Border",   "Queue",  "Region",   "Ping",   "Net",   "Packet",
    "Actor",    "Widget",   "Button",   "Slider",   "Option", "Setting",  "Key",    "Bind",  "Axis",
    "Rotation", "Location", "Velocity", "Force",    "Torque", "Mass",     "Speed",  "Time",  "Timer",
    "Delay",    "Count",    "Index",    "Value",    "Flag",   "Mode",     "Type",   "Info",  "Cache",
    "Stadium",  "Field",    "Wall",     "Ramp",     "Hoop",   "Dropshot", "Snow",   "Puck",  "Tile",
};
constexpr std::size_t WordCount = std::size(Words);
constexpr std::string_view Verbs[] = {"",       "On",    "Handle", "Update", "Get",    "Set",    "Is",
                                      "Can",    "Apply", "Reset",  "Init",   "Client", "Server", "Event",
                                      "Notify", "Begin", "End",    "Try",    "Should", "Clear"};
constexpr std::string_view PropertyPrefixes[] = {"",        "b",    "Max", "Min",   "Default",
                                                 "Current", "Last", "Num", "Cached"};
constexpr std::string_view StatePrefixes[] = {"Active",    "Inactive", "Pending",    "Running", "Waiting",
                                              "Countdown", "PostGoal", "Spectating", "Frozen",  "Paused"};
constexpr std::string_view ClassSuffixes[] = {"_TA", "_X", "", "_GFx_TA"};
constexpr std::string_view PackageSuffixes[] = {"_P", "_SF", "_Assets", "_Data"};
constexpr std::string_view PropertyClasses[] = {"IntProperty",    "FloatProperty",    "BoolProperty",
                                                "ByteProperty",   "NameProperty",     "StrProperty",
                                                "ObjectProperty", "StructProperty",   "ArrayProperty",
                                                "ClassProperty",  "DelegateProperty", "InterfaceProperty"};

// A different word sequence for every id.
std::string Noun(std::size_t id) {
    std::string noun(Words[id % WordCount]);
    noun += Words[(id / WordCount) % WordCount];
    if (id >= WordCount * WordCount) {
        noun += Words[(id / (WordCount * WordCount)) % WordCount];
    }
    return noun;
}

// The shape of the supported build's world, after a real one.
constexpr std::size_t GeneratedPackages = 290;
constexpr std::size_t GeneratedClasses = 8000;
constexpr std::size_t GeneratedStates = 2000;
constexpr std::size_t GeneratedFunctions = 40000;
constexpr std::size_t GeneratedProperties = 120000;
constexpr std::size_t GeneratedInstances = 7000;
constexpr std::size_t FunctionNamePool = 25000;
constexpr std::size_t PropertyNamePool = 55000;
constexpr std::size_t StateNamePool = 300;
// Every this many table slots one is empty.
constexpr std::size_t NullSlotEvery = 997;

constexpr std::size_t PoolCycleSize = 0x80;
constexpr std::size_t PickupSize = PickupNameOffset + sizeof(GameString);
constexpr std::size_t CarSize = 0x120;
static_assert(ActorTeamOffset < CarSize);

class Plan {
public:
    Plan() {
        nameIndex_.reserve(1 << 17);
        nodes.reserve(1 << 18);
    }

    struct Node {
        std::int32_t name;
        std::int32_t outer;        // node, -1 for none
        std::int32_t objectClass;  // node, -1 for none
        std::size_t size;
        std::vector<std::int32_t> children;
    };

    std::int32_t name(const std::string& text) {
        const auto [slot, added] = nameIndex_.try_emplace(text, static_cast<std::int32_t>(names.size()));
        if (added) {
            names.push_back(text);
        }
        return slot->second;
    }

    std::int32_t add(const std::string& text, std::int32_t outer, std::int32_t objectClass,
                     std::size_t size = GameMemory::ObjectSize) {
        nodes.push_back({name(text), outer, objectClass, size, {}});
        const auto node = static_cast<std::int32_t>(nodes.size() - 1);
        if (outer >= 0) {
            nodes[static_cast<std::size_t>(outer)].children.push_back(node);
        }
        return node;
    }

    // The n-th distinct name a container gives its members, from a pool shared by all containers.
    std::size_t nextMemberSlot(std::int32_t container, std::size_t pool) {
        const auto node = static_cast<std::size_t>(container);
        if (memberCount_.size() <= node) {
            memberCount_.resize(nodes.size());
        }
        return (node * 2654435761u % pool + memberCount_[node]++) % pool;
    }

    // Load order: each root, then its members depth first.
    std::vector<std::int32_t> tableOrder(std::int32_t first) const {
        std::vector<std::int32_t> order;
        std::vector<bool> placed(nodes.size(), false);
        std::vector<std::int32_t> stack;
        const auto place = [&](std::int32_t root) {
            stack.push_back(root);
            while (!stack.empty()) {
                const std::int32_t node = stack.back();
                stack.pop_back();
                if (placed[static_cast<std::size_t>(node)]) {
                    continue;
                }
                placed[static_cast<std::size_t>(node)] = true;
                order.push_back(node);
                const auto& children = nodes[static_cast<std::size_t>(node)].children;
                stack.insert(stack.end(), children.rbegin(), children.rend());
            }
        };
        place(first);
        for (std::size_t node = 0; node < nodes.size(); ++node) {
            if (nodes[node].outer < 0) {
                place(static_cast<std::int32_t>(node));
            }
        }
        return order;
    }

    std::vector<std::string> names;
    std::vector<Node> nodes;

private:
    std::unordered_map<std::string, std::int32_t> nameIndex_;
    std::vector<std::size_t> memberCount_;
};

template <typename T>
const T& Pick(std::mt19937& random, const std::vector<T>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
}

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
    Plan plan;
    plan.name(options.build == GameBuild::WrongFirstName ? "Nonesuch" : "None");

    // Core: the meta classes every object's class chain ends in.
    const std::int32_t core = plan.add("Core", -1, -1);
    const std::int32_t classClass = plan.add("Class", core, -1);
    plan.nodes[static_cast<std::size_t>(classClass)].objectClass = classClass;
    const std::int32_t packageClass = plan.add("Package", core, classClass);
    plan.nodes[static_cast<std::size_t>(core)].objectClass = packageClass;
    const std::int32_t functionClass = plan.add("Function", core, classClass);
    const std::int32_t stateClass = plan.add("State", core, classClass);
    plan.add("Object", core, classClass);
    plan.add("ScriptStruct", core, classClass);
    plan.add("Enum", core, classClass);
    std::vector<std::int32_t> propertyClasses;
    for (const auto name : PropertyClasses) {
        propertyClasses.push_back(plan.add(std::string(name), core, classClass));
    }
    const std::int32_t first =
        plan.add(options.build == GameBuild::WrongFirstObject ? "Object" : "Config_ORS", core, classClass);

    std::vector<std::int32_t> packages = {core};
    for (const auto name : {"Engine", "GameFramework", "TAGame", "ProjectX", "OnlineSubsystemEOS", "AkAudio",
                            "IpDrv", "WinDrv", "XAudio2", "TheWorld"}) {
        packages.push_back(plan.add(name, -1, packageClass));
    }
    const std::int32_t engine = packages[1];
    const std::int32_t taGame = packages[3];
    const std::int32_t theWorld = packages.back();
    packages.pop_back();  // levels hold instances, not classes
    for (std::size_t i = 0; i < GeneratedPackages; ++i) {
        packages.push_back(plan.add(Noun(i + 3000) + std::string(PackageSuffixes[i % 4]), -1, packageClass));
    }

    // The game's own classes and objects the plugin and the host reach.
    const std::int32_t levelClass = plan.add("Level", engine, classClass);
    const std::int32_t level = plan.add("PersistentLevel", theWorld, levelClass);
    const std::int32_t poolCycleClass = plan.add("ItemPoolCycle_TA", taGame, classClass);
    const std::int32_t giveItem = plan.add("GiveItem", poolCycleClass, functionClass);
    plan.add("Car", giveItem, propertyClasses[6]);
    const std::int32_t refillPool =
        options.withRefillPool ? plan.add("RefillPool", poolCycleClass, functionClass) : -1;
    plan.add("Pool", poolCycleClass, propertyClasses[8]);
    const std::int32_t poolCycle = plan.add("ItemPoolCycle_TA_0", level, poolCycleClass, PoolCycleSize);
    const std::int32_t serverEventClass = plan.add("GameEvent_Soccar_TA", taGame, classClass);
    const std::int32_t serverEvent = plan.add("GameEvent_Soccar_TA_0", level, serverEventClass);
    std::array<std::int32_t, ItemCount> pickups{};
    for (std::size_t item = 0; item < ItemCount; ++item) {
        const std::string className = "SpecialPickup_" + PickupNames()[item] + "_TA";
        pickups[item] =
            plan.add(className + "_0", level, plan.add(className, taGame, classClass), PickupSize);
    }

    // The generated rest, shaped like a real world.
    std::vector<std::int32_t> classes;
    for (std::size_t i = 0; i < GeneratedClasses; ++i) {
        const std::int32_t package = Pick(random, packages);
        classes.push_back(plan.add(Noun(i) + std::string(ClassSuffixes[i % 4]), package, classClass));
    }
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> statesOf;
    for (std::size_t i = 0; i < GeneratedStates; ++i) {
        const std::int32_t owner = Pick(random, classes);
        const std::size_t slot = plan.nextMemberSlot(owner, StateNamePool);
        statesOf[owner].push_back(
            plan.add(std::string(StatePrefixes[slot % 10]) + Noun(slot / 10 + 500), owner, stateClass));
    }
    std::vector<std::int32_t> functions;
    for (std::size_t i = 0; i < GeneratedFunctions; ++i) {
        std::int32_t owner = Pick(random, classes);
        const auto states = statesOf.find(owner);
        if (states != statesOf.end() && random() % 8 == 0) {
            owner = Pick(random, states->second);
        }
        const std::size_t slot = plan.nextMemberSlot(owner, FunctionNamePool);
        functions.push_back(plan.add(std::string(Verbs[slot % 20]) + Noun(slot / 20), owner, functionClass));
    }
    for (std::size_t i = 0; i < GeneratedProperties; ++i) {
        const std::int32_t owner = random() % 5 < 3 ? Pick(random, classes) : Pick(random, functions);
        const std::size_t slot = plan.nextMemberSlot(owner, PropertyNamePool);
        plan.add(std::string(PropertyPrefixes[slot % 9]) + Noun(slot / 9 + 700), owner,
                 Pick(random, propertyClasses));
    }
    for (const std::int32_t objectClass : classes) {
        const auto& node = plan.nodes[static_cast<std::size_t>(objectClass)];
        plan.add("Default__" + plan.names[static_cast<std::size_t>(node.name)], node.outer, objectClass);
    }
    for (std::size_t i = 0; i < GeneratedInstances; ++i) {
        const std::int32_t objectClass = Pick(random, classes);
        const auto& className =
            plan.names[static_cast<std::size_t>(plan.nodes[static_cast<std::size_t>(objectClass)].name)];
        plan.add(className + "_" + std::to_string(i), level, objectClass);
    }

    // --- laying the plan out ----------------------------------------------------------------------
    std::size_t nameBytes = 0;
    for (const auto& name : plan.names) {
        nameBytes += GameMemory::NameEntryBytes(name.size());
    }
    std::size_t objectBytes = 0;
    for (const auto& node : plan.nodes) {
        objectBytes += (std::max(node.size, GameMemory::ObjectSize) + 15) / 16 * 16;
    }
    memory_ = std::make_unique<GameMemory>(nameBytes, objectBytes);
    memory_->setVirtualTable(reinterpret_cast<std::uintptr_t>(&virtualTable_[1]));

    // Names lie in the arena in no particular order, as in a game that has run for a while.
    std::vector<std::size_t> placement(plan.names.size());
    std::iota(placement.begin(), placement.end(), std::size_t{0});
    std::shuffle(placement.begin() + 1, placement.end(), random);
    std::vector<std::uintptr_t> entries(plan.names.size());
    for (const std::size_t index : placement) {
        entries[index] = memory_->writeName(Units(plan.names[index]));
    }
    for (const std::uintptr_t entry : entries) {
        memory_->appendName(entry);
    }

    std::vector<std::uintptr_t> address(plan.nodes.size());
    const std::vector<std::int32_t> order = plan.tableOrder(first);
    for (const std::int32_t node : order) {
        address[static_cast<std::size_t>(node)] =
            memory_->newObject(plan.nodes[static_cast<std::size_t>(node)].size);
    }
    const auto at = [&](std::int32_t node) { return node < 0 ? 0 : address[static_cast<std::size_t>(node)]; };
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        const auto& node = plan.nodes[static_cast<std::size_t>(order[slot])];
        GameMemory::SetObject(at(order[slot]), node.name, at(node.outer), at(node.objectClass));
        if (slot % NullSlotEvery == NullSlotEvery - 1) {
            memory_->appendObject(0);
        }
        memory_->appendObject(at(order[slot]));
    }

    poolCycle_ = at(poolCycle);
    giveItem_ = at(giveItem);
    refillPool_ = at(refillPool);
    serverEvent_ = at(serverEvent);
    for (std::size_t item = 0; item < ItemCount; ++item) {
        pickups_[item] = at(pickups[item]);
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
    game::Write(poolCycle_ + game::GameObject::Pool,
                game::GameArray{reinterpret_cast<std::uint64_t>(pool_.data()),
                                static_cast<std::int32_t>(pool_.size()),
                                static_cast<std::int32_t>(pool_.capacity())});
    rebuildPool();

    const Capacities capacities = CapacitiesOf(options.build);
    if (options.build != GameBuild::NoObjectTable) {
        ObjectTableHeaderGlobal = memory_->objectTable(capacities.objects);
    }
    if (options.build != GameBuild::NoNameTable) {
        NameTableHeaderGlobal = memory_->nameTable(capacities.names);
    }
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
    game::Write(poolCycle_ + game::GameObject::Pool + offsetof(game::GameArray, count), count);
}

void World::setPoolData(std::uintptr_t data) {
    game::Write<std::uint64_t>(poolCycle_ + game::GameObject::Pool + offsetof(game::GameArray, data), data);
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
    const auto pool = game::Read<game::GameArray>(poolCycle_ + game::GameObject::Pool);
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
    const auto text = game::Read<GameString>(pickup + PickupNameOffset);
    std::string name;
    for (std::int32_t i = 0; i + 1 < text.count; ++i) {
        name.push_back(static_cast<char>(text.data[i] & 0xFF));
    }
    return name;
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
