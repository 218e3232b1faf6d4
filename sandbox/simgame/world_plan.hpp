#pragma once
// The plan of a simulated world before it is laid out in memory: its names and the tree of its
// objects, generated from word lists in the shape of a real world (world_plan.cpp), and its layout in
// game memory (world_layout.cpp). Only World uses these.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "sandbox/simgame/game_memory.hpp"
#include "sandbox/simgame/world.hpp"

namespace sandbox::plan {

class Plan {
public:
    // Room for about as many nodes and names as the world will have.
    Plan(std::size_t nodes, std::size_t names);

    struct Node {
        std::int32_t name;
        std::int32_t outer;        // node, -1 for none
        std::int32_t objectClass;  // node, -1 for none
        std::size_t size;
        std::vector<std::int32_t> children;
    };

    // The index of the name, added at the end of the names the first time.
    std::int32_t name(const std::string& text);
    // A new node named `text`; returns its index.
    std::int32_t add(const std::string& text, std::int32_t outer, std::int32_t objectClass,
                     std::size_t size = GameMemory::ObjectSize);
    // The n-th distinct name a container gives its members, from a pool shared by all containers.
    std::size_t nextMemberSlot(std::int32_t container, std::size_t pool);
    // Load order: `first`, then each root, each followed by its members depth first.
    std::vector<std::int32_t> tableOrder(std::int32_t first) const;

    std::vector<std::string> names;
    std::vector<Node> nodes;

private:
    std::unordered_map<std::string, std::int32_t> nameIndex_;
    std::vector<std::size_t> memberCount_;
};

// A planned world and its nodes of interest (-1 for one the world leaves out).
struct WorldPlan {
    Plan plan;
    std::int32_t first = -1;  // element 0 of the object table
    std::int32_t poolCycle = -1;
    std::int32_t giveItem = -1;
    std::int32_t refillPool = -1;
    std::int32_t serverEvent = -1;
    std::array<std::int32_t, World::ItemCount> pickups{};
};

// The world the options ask for; the same every time for the same options.
WorldPlan PlanWorld(const WorldOptions& options, std::mt19937& random);

// A plan in game memory, and each node's address.
struct LaidOutWorld {
    std::unique_ptr<GameMemory> memory;
    std::vector<std::uintptr_t> address;

    std::uintptr_t at(std::int32_t node) const {
        return node < 0 ? 0 : address[static_cast<std::size_t>(node)];
    }
};

// Lays the plan out, every object with `virtualTable`: the names in no particular order, as in a game
// that has run for a while, and the objects in table order with an empty slot now and then.
LaidOutWorld LayOut(const Plan& plan, std::int32_t first, std::uintptr_t virtualTable, std::mt19937& random);

}  // namespace sandbox::plan
