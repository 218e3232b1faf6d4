// The plan of a world: its names and the tree of its objects, generated from word lists. Sections:
// the word lists; the world's parts (the core classes, what the plugin and host reach, the
// generated rest); the plan.

#include "sandbox/simgame/world_plan.hpp"

#include <string_view>

#include "sandbox/simgame/sim_objects.hpp"

namespace sandbox::plan {

namespace {

// --- the word lists -------------------------------------------------------------------------------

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
// Positions in PropertyClasses. PlanCore adds the classes in that same order, so these also index
// Core::propertyClasses and must move along with the list.
constexpr std::size_t ObjectPropertyClass = 6;
constexpr std::size_t ArrayPropertyClass = 8;

// A different word sequence for every id.
std::string Noun(std::size_t id) {
    // The id is read as digits in base WordCount (99), lowest first: 5 gives "ReplayBall", 100
    // gives "CarCar". A third word joins only from 99 * 99 = 9801 on, which no id made from the
    // two shapes below reaches.
    std::string noun(Words[id % WordCount]);
    noun += Words[(id / WordCount) % WordCount];
    if (id >= WordCount * WordCount) {
        noun += Words[(id / (WordCount * WordCount)) % WordCount];
    }
    return noun;
}

// How many of each the generated rest of a world holds.
struct Shape {
    std::size_t packages;
    std::size_t classes;
    std::size_t states;
    std::size_t functions;
    std::size_t properties;
    std::size_t instances;
    // The distinct member names each kind of container draws from.
    std::size_t functionNames;
    std::size_t propertyNames;
    std::size_t stateNames;
};

// The supported build's world, after a real one.
constexpr Shape FullShape{290, 8000, 2000, 40000, 120000, 7000, 25000, 55000, 300};
// The same kinds in the same proportions, some 40 times fewer: for tests that need a world, not its size.
constexpr Shape SmallShape{8, 200, 50, 1000, 3000, 180, 700, 1400, 30};

// Ends exactly behind a 16-byte array header at 0x70, where PatchedLayout keeps the pool; the
// supported offset, 96, fits as well.
constexpr std::size_t PoolCycleSize = 0x80;
constexpr std::size_t PickupSize = PickupNameOffset + sizeof(GameString);

template <typename T>
const T& Pick(std::mt19937& random, const std::vector<T>& from) {
    // Both bounds are inclusive, hence size() - 1; an empty vector would wrap that around, so
    // callers must pass one with elements. Each call draws from the shared generator, so adding or
    // moving a call changes everything planned after it.
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
}

// --- the world's parts ----------------------------------------------------------------------------

// The meta classes every object's class chain ends in, the packages, and the first object.
struct Core {
    std::int32_t classClass;
    std::int32_t packageClass;
    std::int32_t functionClass;
    std::int32_t stateClass;
    std::vector<std::int32_t> propertyClasses;
    // Becomes element 0 of the object table, though it is planned after the other core classes:
    // tableOrder starts from it.
    std::int32_t first;
    std::vector<std::int32_t> packages;  // those that hold classes
    std::int32_t engine;
    std::int32_t taGame;
    std::int32_t theWorld;
};

// Returns node indices into the plan, which stay good as the node vector grows, where pointers to
// nodes might not.
Core PlanCore(Plan& plan, GameBuild build, const Shape& shape) {
    Core core{};
    const std::int32_t corePackage = plan.add("Core", -1, -1);
    core.classClass = plan.add("Class", corePackage, -1);
    // The class chain has to end somewhere: Class is its own class. Its index is known only once
    // it has been added, so the link is set afterwards.
    plan.nodes[static_cast<std::size_t>(core.classClass)].objectClass = core.classClass;
    core.packageClass = plan.add("Package", corePackage, core.classClass);
    // The Core package had to exist before the Package class that lies in it, so its class is
    // filled in late too.
    plan.nodes[static_cast<std::size_t>(corePackage)].objectClass = core.packageClass;
    core.functionClass = plan.add("Function", corePackage, core.classClass);
    core.stateClass = plan.add("State", corePackage, core.classClass);
    for (const char* name : {"Object", "ScriptStruct", "Enum"}) {
        plan.add(name, corePackage, core.classClass);
    }
    for (const auto name : PropertyClasses) {
        core.propertyClasses.push_back(plan.add(std::string(name), corePackage, core.classClass));
    }
    core.first = plan.add(build == GameBuild::WrongFirstObject ? "Object" : "Config_ORS", corePackage,
                          core.classClass);

    core.packages = {corePackage};
    for (const auto name : {"Engine", "GameFramework", "TAGame", "ProjectX", "OnlineSubsystemEOS", "AkAudio",
                            "IpDrv", "WinDrv", "XAudio2"}) {
        core.packages.push_back(plan.add(name, -1, core.packageClass));
    }
    // Element 0 is Core, so the names listed above start at 1: Engine is 1 and TAGame is 3. A name
    // put in front of them shifts both.
    core.engine = core.packages[1];
    core.taGame = core.packages[3];
    // Levels hold instances, not classes.
    core.theWorld = plan.add("TheWorld", -1, core.packageClass);
    // The offset of 3000 starts the package names in another stretch of nouns than the class
    // names, which count from 0. For i = 0 the name is "EventEvent_P".
    for (std::size_t i = 0; i < shape.packages; ++i) {
        core.packages.push_back(
            plan.add(Noun(i + 3000) + std::string(PackageSuffixes[i % 4]), -1, core.packageClass));
    }
    return core;
}

// The game's own classes and objects the plugin and the host reach.
void PlanGameObjects(WorldPlan& world, const Core& core, const WorldOptions& options, std::int32_t& level) {
    Plan& plan = world.plan;
    const std::int32_t levelClass = plan.add("Level", core.engine, core.classClass);
    // Handed back through the reference, since the generated instances go into this same level.
    level = plan.add("PersistentLevel", core.theWorld, levelClass);
    const std::int32_t poolCycleClass = plan.add("ItemPoolCycle_TA", core.taGame, core.classClass);
    world.giveItem = plan.add("GiveItem", poolCycleClass, core.functionClass);
    plan.add("Car", world.giveItem, core.propertyClasses[ObjectPropertyClass]);
    // Without the function the node index is -1, the same mark that stands for no outer or no
    // class.
    world.refillPool =
        options.withRefillPool ? plan.add("RefillPool", poolCycleClass, core.functionClass) : -1;
    plan.add("Pool", poolCycleClass, core.propertyClasses[ArrayPropertyClass]);
    // The explicit size makes room for the pool array, which World writes into the object after
    // the layout.
    world.poolCycle = plan.add("ItemPoolCycle_TA_0", level, poolCycleClass, PoolCycleSize);
    const std::int32_t serverEventClass = plan.add("GameEvent_Soccar_TA", core.taGame, core.classClass);
    world.serverEvent = plan.add("GameEvent_Soccar_TA_0", level, serverEventClass);
    // The array position is the item number, in the order of PickupNames(), and World reads the
    // addresses back by it. The class is added inside the argument list, so it exists before its
    // instance, for example "SpecialPickup_BallSpring_TA" before "SpecialPickup_BallSpring_TA_0".
    for (std::size_t item = 0; item < World::ItemCount; ++item) {
        const std::string className = "SpecialPickup_" + World::PickupNames()[item] + "_TA";
        world.pickups[item] =
            plan.add(className + "_0", level, plan.add(className, core.taGame, core.classClass), PickupSize);
    }
}

// The generated rest, shaped like a real world: classes in packages, states in classes, functions in
// both, properties in classes and functions, a default object per class and instances in the level.
void PlanGeneratedRest(Plan& plan, const Core& core, std::int32_t level, const Shape& shape,
                       std::mt19937& random) {
    std::vector<std::int32_t> classes;
    for (std::size_t i = 0; i < shape.classes; ++i) {
        const std::int32_t package = Pick(random, core.packages);
        classes.push_back(plan.add(Noun(i) + std::string(ClassSuffixes[i % 4]), package, core.classClass));
    }
    // Holds only classes that own at least one state, so a list found here is never empty and Pick
    // may draw from it.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> statesOf;
    for (std::size_t i = 0; i < shape.states; ++i) {
        const std::int32_t owner = Pick(random, classes);
        // The slot picks both parts of the name: 123 gives prefix 3 and noun 12 + 500, together
        // "RunningSaveReplay". Functions and properties below split their slots the same way by 20
        // and by 9, so these divisors must match the lengths of the prefix lists.
        const std::size_t slot = plan.nextMemberSlot(owner, shape.stateNames);
        statesOf[owner].push_back(
            plan.add(std::string(StatePrefixes[slot % 10]) + Noun(slot / 10 + 500), owner, core.stateClass));
    }
    std::vector<std::int32_t> functions;
    for (std::size_t i = 0; i < shape.functions; ++i) {
        std::int32_t owner = Pick(random, classes);
        const auto states = statesOf.find(owner);
        // One function in eight of a class with states moves into one of those states. find()
        // leaves no empty list behind for the other classes, and the test order means that they
        // use up no random number here.
        if (states != statesOf.end() && random() % 8 == 0) {
            owner = Pick(random, states->second);
        }
        const std::size_t slot = plan.nextMemberSlot(owner, shape.functionNames);
        functions.push_back(
            plan.add(std::string(Verbs[slot % 20]) + Noun(slot / 20), owner, core.functionClass));
    }
    for (std::size_t i = 0; i < shape.properties; ++i) {
        // Three fifths of the properties go to classes, the rest to functions as their parameters
        // or locals would, so all functions must be planned by now.
        const std::int32_t owner = random() % 5 < 3 ? Pick(random, classes) : Pick(random, functions);
        const std::size_t slot = plan.nextMemberSlot(owner, shape.propertyNames);
        plan.add(std::string(PropertyPrefixes[slot % 9]) + Noun(slot / 9 + 700), owner,
                 Pick(random, core.propertyClasses));
    }
    const auto nameOf = [&](std::int32_t node) -> const std::string& {
        return plan.names[static_cast<std::size_t>(plan.nodes[static_cast<std::size_t>(node)].name)];
    };
    for (const std::int32_t objectClass : classes) {
        // The default object lies beside its class, in the same package, not inside it. The joined
        // text is a new string, so adding the name cannot disturb the reference nameOf returned.
        plan.add("Default__" + nameOf(objectClass), plan.nodes[static_cast<std::size_t>(objectClass)].outer,
                 objectClass);
    }
    for (std::size_t i = 0; i < shape.instances; ++i) {
        const std::int32_t objectClass = Pick(random, classes);
        // The running number keeps two instances of one class from sharing a name.
        plan.add(nameOf(objectClass) + "_" + std::to_string(i), level, objectClass);
    }
}

}  // namespace

// --- the plan -------------------------------------------------------------------------------------

Plan::Plan(std::size_t nodeCount, std::size_t nameCount) {
    // Only reservations: a plan that outgrows them still works, at the cost of reallocating.
    nameIndex_.reserve(nameCount);
    nodes.reserve(nodeCount);
}

// Returns the text's index in names, adding it only the first time, so nodes with equal names
// share one entry. The size before the insertion is the index a new text will get.
std::int32_t Plan::name(const std::string& text) {
    const auto [slot, added] = nameIndex_.try_emplace(text, static_cast<std::int32_t>(names.size()));
    if (added) {
        names.push_back(text);
    }
    return slot->second;
}

// The outer must already be in the plan, or be -1 for a root. Children are recorded in the order
// they are added, which tableOrder keeps.
std::int32_t Plan::add(const std::string& text, std::int32_t outer, std::int32_t objectClass,
                       std::size_t size) {
    nodes.push_back({name(text), outer, objectClass, size, {}});
    const auto node = static_cast<std::int32_t>(nodes.size() - 1);
    if (outer >= 0) {
        nodes[static_cast<std::size_t>(outer)].children.push_back(node);
    }
    return node;
}

// Multiplying the node index scatters the starting slots; from there each call moves one on and
// wraps at the pool's end. With a pool of 30, container 28 gets 28, 29, 0 and so on. Names of one
// kind repeat in a container only after the whole pool is used. The counter is shared by states,
// functions and properties, and the pool must not be 0.
std::size_t Plan::nextMemberSlot(std::int32_t container, std::size_t pool) {
    const auto node = static_cast<std::size_t>(container);
    if (memberCount_.size() <= node) {
        // Grows to the whole plan rather than to this one node, so that later calls for existing
        // nodes need no resize. New counters start at 0.
        memberCount_.resize(nodes.size());
    }
    return (node * 2654435761u % pool + memberCount_[node]++) % pool;
}

// Walks each tree with the container ahead of its contents, beginning at `first` and then going
// through the roots in plan order. As add() links each node with an outer to that outer, every
// node is placed once.
std::vector<std::int32_t> Plan::tableOrder(std::int32_t first) const {
    std::vector<std::int32_t> order;
    std::vector<bool> placed(nodes.size(), false);
    std::vector<std::int32_t> stack;
    const auto place = [&](std::int32_t root) {
        stack.push_back(root);
        while (!stack.empty()) {
            const std::int32_t node = stack.back();
            stack.pop_back();
            // The first object is met again as a child of its package, by which time it already
            // has its place.
            if (placed[static_cast<std::size_t>(node)]) {
                continue;
            }
            placed[static_cast<std::size_t>(node)] = true;
            order.push_back(node);
            const auto& children = nodes[static_cast<std::size_t>(node)].children;
            // Pushed in reverse, so the child added first is popped first.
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

WorldPlan PlanWorld(const WorldOptions& options, std::mt19937& random) {
    const Shape& shape = options.size == WorldSize::Small ? SmallShape : FullShape;
    // Classes come with a default object each; the names are fewer than the nodes.
    const std::size_t nodes = shape.packages + 2 * shape.classes + shape.states + shape.functions +
                              shape.properties + shape.instances + 100;
    // The 100 spare nodes cover the 63 planned by hand. A small world reserves 4738 nodes and 3553
    // names.
    WorldPlan world{.plan = Plan(nodes, nodes * 3 / 4)};
    // Must come before any node is added: the first text registered gets index 0, which would
    // otherwise go to "Core".
    world.plan.name(options.build == GameBuild::WrongFirstName ? "Nonesuch" : "None");
    const Core core = PlanCore(world.plan, options.build, shape);
    world.first = core.first;
    std::int32_t level = -1;
    // Sets `level`, which the generated instances need as their outer. It draws no random numbers,
    // so the generated rest starts from the generator as it was passed in.
    PlanGameObjects(world, core, options, level);
    PlanGeneratedRest(world.plan, core, level, shape, random);
    return world;
}

}  // namespace sandbox::plan
