// What the last grant saw, as the grant handler records it and the page reads it back.

#include <gtest/gtest.h>

#include "selection/grant_record.hpp"

namespace {

using selection::GrantRecord;
using selection::GrantSeen;
using selection::ItemCount;
using selection::ItemIndex;

TEST(GrantRecord, GivesBackTheLastRecordWhole) {
    GrantRecord record;
    EXPECT_EQ(record.last(), GrantSeen{});

    for (const int team : {0, 1, 254, 255}) {
        for (ItemIndex item = 0; item < ItemCount; ++item) {
            record.recordDraw(static_cast<std::uint8_t>(team), item);
            EXPECT_EQ(record.last(),
                      (GrantSeen{GrantSeen::Kind::Drawn, static_cast<std::uint8_t>(team), item}))
                << team << " " << item;
        }
        record.recordDraw(static_cast<std::uint8_t>(team), std::nullopt);
        EXPECT_EQ(record.last(),
                  (GrantSeen{GrantSeen::Kind::Drawn, static_cast<std::uint8_t>(team), std::nullopt}));
    }

    // An online grant keeps no team or item of the draw before it.
    record.recordOnline();
    EXPECT_EQ(record.last(), (GrantSeen{GrantSeen::Kind::Online, 0, std::nullopt}));
    record.recordDraw(1, 3);
    record.clear();
    EXPECT_EQ(record.last(), GrantSeen{});
}

}  // namespace
