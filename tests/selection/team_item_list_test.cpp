// The team item lists as the item variables' callbacks keep them, alone and while items are drawn.

#include "selection/team_item_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "sandbox/pluginsdk/host.hpp"
#include "selection/random_item_choice.hpp"
#include "tests/support/start_gate.hpp"

namespace {

constexpr selection::TeamSide Sides[] = {selection::TeamSide::Blue, selection::TeamSide::Orange};

// The 22 item variables registered with the stand-in host, each with its callback attached.
class ItemVariables {
public:
    explicit ItemVariables(selection::TeamItemLists& lists) {
        const std::shared_ptr<CVarManagerWrapper> manager = host.managerHandle();
        for (selection::TeamSide side : Sides) {
            for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
                CVarWrapper variable = manager->registerCvar(catalogue.variableName(side, item), "0",
                                                             catalogue.variableDescription(side, item), true,
                                                             true, 0, true, 1, true);
                variable.addOnValueChanged(selection::ItemVariableCallback{item, side, &lists});
            }
        }
    }

    void set(selection::TeamSide side, selection::ItemIndex item, const std::string& value) {
        ASSERT_TRUE(host.setVariable(catalogue.variableName(side, item), value));
    }
    bool enabled(selection::TeamSide side, selection::ItemIndex item) const {
        return host.variableValue(catalogue.variableName(side, item)) == "1";
    }

    sandbox::Host host;
    selection::ItemCatalogue catalogue;
};

// Each side's list holds, in any order, each item whose variable is on, once.
void ExpectListsAsTheVariablesSay(const selection::TeamItemLists& lists, const ItemVariables& variables) {
    for (selection::TeamSide side : Sides) {
        selection::TeamItemList expected;
        for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
            if (variables.enabled(side, item)) {
                expected.push_back(item);
            }
        }
        selection::TeamItemList held = lists.copy(side);
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, expected) << (side == selection::TeamSide::Blue ? "blue" : "orange");
    }
}

struct Report {
    selection::TeamSide side;
    selection::ItemIndex item;
    const char* value;
};

struct ListCase {
    const char* name;
    std::vector<Report> reports;
    selection::TeamItemList blue;
    selection::TeamItemList orange;
};

constexpr selection::TeamSide Blue = selection::TeamSide::Blue;
constexpr selection::TeamSide Orange = selection::TeamSide::Orange;

const ListCase ListCases[] = {
    {"order of insertion", {{Blue, 3, "1"}, {Blue, 0, "1"}, {Blue, 7, "1"}}, {3, 0, 7}, {}},
    {"removal keeps the order", {{Blue, 3, "1"}, {Blue, 0, "1"}, {Blue, 7, "1"}, {Blue, 0, "0"}}, {3, 7}, {}},
    // The second report's old text is already "1": the item is still held once.
    {"a repeated true report", {{Blue, 3, "1"}, {Blue, 3, "1"}}, {3}, {}},
    {"one false report removes it", {{Blue, 3, "1"}, {Blue, 3, "1"}, {Blue, 3, "0"}}, {}, {}},
    {"false for an absent item", {{Blue, 3, "1"}, {Blue, 5, "0"}}, {3}, {}},
    {"enabled again goes to the back",
     {{Blue, 3, "1"}, {Blue, 0, "1"}, {Blue, 3, "0"}, {Blue, 3, "1"}},
     {0, 3},
     {}},
    {"orange reports leave blue alone", {{Orange, 4, "1"}, {Orange, 10, "1"}}, {}, {4, 10}},
    {"each team its own list",
     {{Blue, 2, "1"}, {Orange, 2, "1"}, {Orange, 6, "1"}, {Blue, 2, "0"}, {Blue, 6, "1"}},
     {6},
     {2, 6}},
};

TEST(TeamItemLists, FollowTheReportsOfTheItemVariables) {
    for (const ListCase& listCase : ListCases) {
        SCOPED_TRACE(listCase.name);
        selection::TeamItemLists lists;
        ItemVariables variables(lists);
        for (const Report& report : listCase.reports) {
            variables.set(report.side, report.item, report.value);
        }
        EXPECT_EQ(lists.copy(Blue), listCase.blue);
        EXPECT_EQ(lists.copy(Orange), listCase.orange);
    }
}

TEST(TeamItemLists, TheCallbackReadsTheVariableNotTheText) {
    selection::TeamItemLists lists;
    sandbox::Host host;
    // No callback attached: the test runs it by hand, as a load does right after attaching.
    CVarWrapper variable = host.managerHandle()->registerCvar(
        "rumble_enable_blue_EnemySwapper", "0", "Enables Swapper for blue", true, true, 0, true, 1, true);
    const selection::ItemVariableCallback callback{3, Blue, &lists};

    host.setVariable("rumble_enable_blue_EnemySwapper", "1");
    for (const char* text : {"0", "", "1", "not a value"}) {
        callback(text, variable);
        EXPECT_EQ(lists.copy(Blue), selection::TeamItemList{3}) << text;
    }
    host.setVariable("rumble_enable_blue_EnemySwapper", "0");
    callback("1", variable);
    EXPECT_EQ(lists.copy(Blue), selection::TeamItemList{});
    EXPECT_EQ(lists.copy(Orange), selection::TeamItemList{});
}

// A settings click on the host's render thread while the game thread grants items: the lists end as
// the variables say, with no item twice. ThreadSanitizer (the tsan preset) is what catches a removed
// lock; run plainly, this test catches it only when the threads happen to collide.
TEST(TeamItemLists, StayWholeWhileItemsAreDrawnOnAnotherThread) {
    constexpr int Rounds = 4000;
    selection::TeamItemLists lists;
    ItemVariables variables(lists);
    const selection::ItemCatalogue catalogue;
    const std::shared_ptr<std::mt19937> generator = selection::createRandomGenerator().generator;

    testing_support::StartGate start(2);
    std::thread toggler([&] {
        std::mt19937 choices(7);
        start.arriveAndWait();
        for (int round = 0; round < Rounds; ++round) {
            const selection::TeamSide side = Sides[choices() % 2];
            const auto item = static_cast<selection::ItemIndex>(choices() % selection::ItemCount);
            variables.set(side, item, choices() % 2 == 0 ? "1" : "0");
        }
    });
    int unknownNames = 0;
    std::thread drawer([&] {
        const auto& names = catalogue.internalNames;
        start.arriveAndWait();
        for (int round = 0; round < Rounds; ++round) {
            const std::string name =
                selection::pickRandomItem(lists, *generator, catalogue, round % 2 == 0 ? 0 : 255);
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
                ++unknownNames;
            }
        }
    });
    toggler.join();
    drawer.join();

    EXPECT_EQ(unknownNames, 0);
    ExpectListsAsTheVariablesSay(lists, variables);
}

// The page's thread and the console's may both set item variables: two writers at once, on the same
// side's list. ThreadSanitizer (the tsan preset) catches a list searched outside the lock; run plainly,
// a stale search shows as an item held twice or lost when the threads happen to collide.
TEST(TeamItemLists, StayWholeWithTwoWritersAtOnce) {
    constexpr int Rounds = 4000;
    selection::TeamItemLists lists;
    ItemVariables variables(lists);
    testing_support::StartGate start(2);
    // Each writer its own items of both sides: the lists end as the variables say.
    const auto writer = [&](selection::ItemIndex first, selection::ItemIndex end, unsigned seed) {
        return std::thread([&, first, end, seed] {
            std::mt19937 choices(seed);
            start.arriveAndWait();
            for (int round = 0; round < Rounds; ++round) {
                const selection::TeamSide side = Sides[choices() % 2];
                const auto item = static_cast<selection::ItemIndex>(first + choices() % (end - first));
                variables.set(side, item, choices() % 2 == 0 ? "1" : "0");
            }
        });
    };
    std::thread page = writer(0, 6, 11);
    std::thread console = writer(6, selection::ItemCount, 12);
    page.join();
    console.join();

    ExpectListsAsTheVariablesSay(lists, variables);
}

}  // namespace
