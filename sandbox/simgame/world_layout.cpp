// Laying a planned world out in game memory.

#include <algorithm>
#include <numeric>

#include "sandbox/simgame/world_plan.hpp"

namespace sandbox::plan {

namespace {

// Every this many table slots one is empty.
constexpr std::size_t NullSlotEvery = 997;

std::size_t NameBytes(const Plan& plan) {
    std::size_t bytes = 0;
    for (const auto& name : plan.names) {
        bytes += GameMemory::NameEntryBytes(name.size());
    }
    return bytes;
}

std::size_t ObjectBytes(const Plan& plan) {
    std::size_t bytes = 0;
    for (const auto& node : plan.nodes) {
        // A planned size below ObjectSize is raised to it, then rounded up to the next multiple of
        // 16; a size of 296, if above that minimum, takes 304 bytes.
        bytes += (std::max(node.size, GameMemory::ObjectSize) + 15) / 16 * 16;
    }
    return bytes;
}

}  // namespace

LaidOutWorld LayOut(const Plan& plan, std::int32_t first, std::uintptr_t virtualTable, std::mt19937& random) {
    LaidOutWorld world{std::make_unique<GameMemory>(NameBytes(plan), ObjectBytes(plan)), {}};
    GameMemory& memory = *world.memory;
    memory.setVirtualTable(virtualTable);

    // Name 0 first, the rest in no particular order, as in a game that has run for a while.
    std::vector<std::size_t> placement(plan.names.size());
    std::iota(placement.begin(), placement.end(), std::size_t{0});
    std::shuffle(placement.begin() + 1, placement.end(), random);
    std::vector<std::uintptr_t> entries(plan.names.size());
    // Only the order of writing is shuffled. Each address is filed under the name's plan index, so
    // the loop below appends the names in plan order and the index a node carries stays its
    // element in the name table.
    for (const std::size_t index : placement) {
        entries[index] = memory.writeName(Units(plan.names[index]));
    }
    for (const std::uintptr_t entry : entries) {
        memory.appendName(entry);
    }

    world.address.resize(plan.nodes.size());
    const std::vector<std::int32_t> order = plan.tableOrder(first);
    // Every node gets its address before any object is filled in, because an outer or a class may
    // come later in the table order than the object that points at it.
    for (const std::int32_t node : order) {
        world.address[static_cast<std::size_t>(node)] =
            memory.newObject(plan.nodes[static_cast<std::size_t>(node)].size);
    }
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        const auto& node = plan.nodes[static_cast<std::size_t>(order[slot])];
        GameMemory::SetObject(world.at(order[slot]), node.name, world.at(node.outer),
                              world.at(node.objectClass));
        // The count is of objects, not of table elements: the first empty slot goes in before
        // object 996, counting from 0, so the object at the head of the order stays element 0.
        if (slot % NullSlotEvery == NullSlotEvery - 1) {
            memory.appendObject(0);
        }
        memory.appendObject(world.at(order[slot]));
    }
    return world;
}

}  // namespace sandbox::plan
