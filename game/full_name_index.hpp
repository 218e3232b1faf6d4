#pragma once
// The full names of the script-function candidates as they read when the first lookup took them,
// searched by hash without reading the game's memory again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/table_locator.hpp"

namespace game {

// A candidate as the table walk read it.
struct FunctionCandidate {
    std::uintptr_t object;
    std::uintptr_t outer;
    std::int32_t ownName;    // name index
    std::int32_t className;  // name index of its class
};

class FullNameIndex {
public:
    FullNameIndex() = default;
    // Reads every name that the candidates' full names are made of, as it is now.
    FullNameIndex(const LocatedTables& tables, std::span<const FunctionCandidate> candidates);

    // The position of the latest candidate whose full name was `fullName`, or none. The first search
    // makes the index it searches; findInOnePass answers the same without one.
    std::optional<std::size_t> find(std::string_view fullName);
    // find, by one pass over the texts and the candidates: for the lookup that takes the names, which
    // is mostly the only one, so that it does not pay for an index.
    std::optional<std::size_t> findInOnePass(std::string_view fullName) const;
    // Makes the index now, where a search is known to follow; once.
    void makeIndex();

private:
    // A polynomial hash and the base raised to the length hashed, so that the hashes of parts compose
    // into the hash of the parts put together.
    struct Hashed {
        std::uint64_t hash = 0;
        std::uint64_t power = 1;
    };
    struct Text {
        std::uint32_t offset;
        std::uint32_t length;
        Hashed hashed;
    };
    // "Outer.Inner.": its texts, outermost first, in pathTexts.
    struct Path {
        std::uint32_t first;
        std::uint32_t count;
        std::uint32_t length;
        Hashed hashed;
    };
    struct Parts {
        std::uint32_t classText;
        std::uint32_t path;
        std::uint32_t ownText;
    };

    static Hashed Then(Hashed first, Hashed second);
    std::string_view textOf(std::uint32_t text) const;
    bool spells(const Parts& candidate, std::string_view fullName) const;

    std::string characters;  // every text, back to back
    std::vector<Text> texts;
    std::vector<std::uint32_t> pathTexts;
    std::vector<Path> paths;   // path 0: no container
    std::vector<Parts> parts;  // by candidate, in table order
    // The index below, made once by makeIndex.
    bool indexed = false;
    std::vector<std::uint64_t> hashes;  // of each candidate's full name
    // The candidates by the top bits of their full name's hash, in table order within each bucket:
    // bucket b holds byBucket[bucketStarts[b], bucketStarts[b + 1]).
    std::vector<std::uint32_t> byBucket;
    std::vector<std::uint32_t> bucketStarts;
    unsigned bucketBits = 0;
};

}  // namespace game
