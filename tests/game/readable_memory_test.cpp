// Readability asked of the system at the moment of each question, against pages with real protections.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "game/image.hpp"
#include "game/readable_memory.hpp"
#include "tests/support/mappings.hpp"
#include "tests/support/pages.hpp"

namespace {

using testing_support::Access;
using testing_support::OpenMappings;
using testing_support::Pages;

// Pages 0 and 5 readable and writable, 1 without access, 2 read-only, 3 readable and writable, 4 given
// back to the system.
class Protected : public ::testing::Test {
protected:
    Protected() {
        pages_.protect(1, Access::None);
        pages_.protect(2, Access::Read);
        pages_.release(4);
    }
    std::uintptr_t at(std::size_t page, std::size_t offset) const { return pages_.address(page) + offset; }

    Pages pages_{6};
};

struct Question {
    std::size_t page;
    std::size_t offset;
    std::size_t size;
    // Where the readable bytes from there stop.
    std::size_t stopPage;
    std::size_t stopOffset;
};

TEST_F(Protected, ALiveAnswerStopsAtTheFirstByteThatCannotBeRead) {
    const std::size_t page = Pages::PageSize();
    const std::vector<Question> questions = {
        {0, 8, 16, 0, 24},        // inside a readable page
        {1, 0, 8, 1, 0},          // no access
        {1, 100, 1, 1, 100},      // no access, inside the page
        {4, 100, 8, 4, 100},      // nothing there
        {0, page - 8, 32, 1, 0},  // from a readable page into one without access
        {2, 16, 3 * page, 4, 0},  // read-only, then writable, then nothing
        {3, page - 4, 4, 4, 0},   // up to the page's last byte
        {5, 0, page, 5, page},    // a whole page
        {3, 0, page + 1, 4, 0},   // one byte past into nothing
        {0, 0, 0, 0, 0},          // nothing asked
    };
    // Through the open view and through one never opened, which asks page by page instead. Each
    // question to a fresh instance, and all of them in a row to one that keeps what it found.
    const game::MappingView closed;
    for (const game::MappingView* mappings : {&OpenMappings(), &closed}) {
        SCOPED_TRACE(mappings == &closed ? "closed view" : "open view");
        const game::ReadableMemory kept = game::ReadableMemory::Live(*mappings);
        for (const Question& q : questions) {
            const std::uintptr_t address = at(q.page, q.offset);
            const std::size_t expected = at(q.stopPage, q.stopOffset) - address;
            SCOPED_TRACE(testing::Message()
                         << "page " << q.page << " offset " << q.offset << " size " << q.size);
            EXPECT_EQ(game::ReadableMemory::Live(*mappings).readableFrom(address, q.size), expected);
            EXPECT_EQ(kept.readableFrom(address, q.size), expected);
            EXPECT_EQ(kept.holds(address, q.size), expected == q.size);
        }
        EXPECT_FALSE(kept.holds(std::numeric_limits<std::uintptr_t>::max() - 3, 8));
    }
}

// A table's data may begin at the first byte of a readable range, the first or a later one: readable
// to that range's end, whichever range the view answered from before, in a listed view, in a live one
// that knows the ranges, and in a live one that asks the system.
TEST_F(Protected, AnAddressAtTheFirstByteOfALaterRangeIsReadableToItsEnd) {
    const std::size_t page = Pages::PageSize();
    const std::vector<game::AddressRange> ranges = {
        {at(0, 0), at(1, 0)}, {at(2, 0), at(4, 0)}, {at(5, 0), at(5, page)}};
    struct View {
        const char* what;
        game::ReadableMemory memory;
    };
    View views[] = {{"listed", game::ReadableMemory(ranges)},
                    {"live, knowing the ranges", game::ReadableMemory::Live(OpenMappings(), ranges)},
                    {"live, asking", game::ReadableMemory::Live(OpenMappings())}};
    // In this order: each question after an answer from another range.
    const std::vector<Question> questions = {
        {0, 8, 8, 0, 16},            // inside the first range
        {2, 0, 2 * page, 4, 0},      // the whole second range from its first byte
        {5, 0, page, 5, page},       // the whole third range from its first byte
        {2, 0, 2 * page + 1, 4, 0},  // one byte past the second
        {5, 0, 8, 5, 8},
        {0, 0, page, 1, 0},  // the whole first range from its first byte
    };
    for (View& view : views) {
        for (const Question& q : questions) {
            SCOPED_TRACE(testing::Message()
                         << view.what << ": page " << q.page << " offset " << q.offset << " size " << q.size);
            const std::uintptr_t address = at(q.page, q.offset);
            EXPECT_EQ(view.memory.readableFrom(address, q.size), at(q.stopPage, q.stopOffset) - address);
        }
    }
}

TEST_F(Protected, ARunIsAskedOfTheSystemAtEachNewInstance) {
    const game::ReadableMemory before = game::ReadableMemory::Live(OpenMappings());
    ASSERT_TRUE(before.holds(at(3, 0), 64));
    pages_.protect(3, Access::None);
    EXPECT_FALSE(game::ReadableMemory::Live(OpenMappings()).holds(at(3, 0), 64));
    EXPECT_EQ(game::ReadableMemory::Live(OpenMappings()).readableFrom(at(2, 0), 2 * Pages::PageSize()),
              Pages::PageSize());
    pages_.protect(1, Access::Read);
    EXPECT_EQ(game::ReadableMemory::Live(OpenMappings()).readableFrom(at(0, 0), 4 * Pages::PageSize()),
              3 * Pages::PageSize());
}

TEST_F(Protected, TheRunHoldsTheAddressAndEndsBeforeTheFirstUnreadablePage) {
    const game::MappingView closed;
    for (const game::MappingView* mappings : {&OpenMappings(), &closed}) {
        SCOPED_TRACE(mappings == &closed ? "closed view" : "open view");
        EXPECT_EQ(game::ReadableRunAt(*mappings, at(2, 16), at(4, 100)),
                  (game::AddressRange{at(2, 0), at(4, 0)}));
        // Memory mapped before the pages may belong to the same run.
        const game::AddressRange first = game::ReadableRunAt(*mappings, at(0, 16), at(0, 17));
        EXPECT_LE(first.begin, at(0, 0));
        EXPECT_EQ(first.end, at(1, 0));
        const game::AddressRange none = game::ReadableRunAt(*mappings, at(1, 16), at(2, 0));
        EXPECT_EQ(none.begin, none.end);
        const game::AddressRange unmapped = game::ReadableRunAt(*mappings, at(4, 0), at(5, 0));
        EXPECT_EQ(unmapped.begin, unmapped.end);
    }
}

}  // namespace
