// Format gives the whole text however long, as printf would print it.

#include <gtest/gtest.h>

#include <string>

#include "sandbox/app/format.hpp"

namespace {

TEST(Format, GivesTheWholeTextAtAnyLength) {
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{254}, std::size_t{255},
                                     std::size_t{256}, std::size_t{5000}}) {
        SCOPED_TRACE(length);
        const std::string words(length, 'w');
        EXPECT_EQ(sandbox::Format("switch %s %d %llu", words.c_str(), -12, 18446744073709551615ull),
                  "switch " + words + " -12 18446744073709551615");
    }
    EXPECT_EQ(sandbox::Format("%s", ""), "");
}

}  // namespace
