// Sections: hashes; which names and containers there are; reading them; composing the containers'
// paths; the index; searching it.
//
// Each name is read from the game once and kept as text; each candidate is kept as the texts its full
// name is made of (class name, containers, own name), and found through the hash of that full name, in
// an index made at the first search that needs one. A search reads none of the game's memory, so a
// later rename or a freed object changes no answer.
//
// Every read of the game's memory happens in a pass of its own over a list known in advance, asking
// for memory a few elements ahead, so that many misses are in flight at once: the candidates' own
// names, class names and containers are first told apart without reading anything, then the
// containers' chains are read level by level, then every name once.

#include "game/full_name_index.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <span>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/object_names.hpp"

namespace game {

namespace {

// How far ahead the passes ask for memory: far enough to hide a miss, near enough to stay cached.
constexpr std::size_t Ahead = 32;
constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();

// --- hashes ---------------------------------------------------------------------------------------

// Odd, with its bits spread: its powers stay odd and the hashes spread over all 64 bits.
constexpr std::uint64_t Base = 0x9E3779B97F4A7C15u;

constexpr std::array<std::uint64_t, NameEntry::MaxUnits + 1> Powers = [] {
    std::array<std::uint64_t, NameEntry::MaxUnits + 1> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * Base;
    }
    return powers;
}();

std::uint64_t Unit(char c) {
    return static_cast<unsigned char>(c) + 1u;  // a byte of value 0 still changes the hash
}

// The sum of (byte + 1) * Base^(bytes after it), four bytes a step so that the steps' multiplications
// do not wait on one another.
std::uint64_t HashOf(std::string_view text) {
    std::uint64_t hash = 0;
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        hash = hash * Powers[4] + Unit(text[i]) * Powers[3] + Unit(text[i + 1]) * Powers[2] +
               Unit(text[i + 2]) * Base + Unit(text[i + 3]);
    }
    for (; i < text.size(); ++i) {
        hash = hash * Base + Unit(text[i]);
    }
    return hash;
}

std::size_t BucketOf(std::uint64_t hash, unsigned bits) {
    return static_cast<std::size_t>((hash * 0xBF58476D1CE4E5B9u) >> (64 - bits));
}

// --- which names and containers there are ---------------------------------------------------------

// Each name index gets a text number the first time it is met, in the order the texts will be read.
class NameNumbers {
public:
    explicit NameNumbers(const NameView& names)
        : numbers(static_cast<std::size_t>(names.count()), None), toRead(numbers.size() + 2) {}

    void prefetch(std::int32_t index) const {
        if (index >= 0 && static_cast<std::size_t>(index) < numbers.size()) {
            Prefetch(reinterpret_cast<std::uintptr_t>(&numbers[static_cast<std::size_t>(index)]));
        }
    }

    std::uint32_t of(std::int32_t index) {
        const bool inTable = index >= 0 && static_cast<std::size_t>(index) < numbers.size();
        // Every index outside the table reads "UnknownName": one text serves them all.
        std::uint32_t& number = inTable ? numbers[static_cast<std::size_t>(index)] : outsideTable;
        // Without a branch: whether a name is new is a coin toss to the predictor.
        const bool fresh = number == None;
        toRead[met] = index;
        number = fresh ? static_cast<std::uint32_t>(met) : number;
        met += fresh;
        return number;
    }

    // The names met, in the order of their numbers.
    std::span<const std::int32_t> toReadInOrder() const { return {toRead.data(), met}; }

private:
    std::vector<std::uint32_t> numbers;
    std::uint32_t outsideTable = None;
    // Room for every name in the table, the one outside it, and the write that a name met before makes
    // once all are met; the first `met` are the names met.
    std::vector<std::int32_t> toRead;
    std::size_t met = 0;
};

// A container of candidates, or of containers, met within MaxContainerDepth of a candidate.
struct Container {
    std::uintptr_t address;
    std::uint32_t text = None;
    std::uint32_t parent = None;  // its own container, None at the top or below the deepest level
};

// Each container address gets a number the first time it is met. The numbers sit in a small table by
// address: a container pushed out of it is numbered again if met again, which costs a read, not an
// answer.
class ContainerNumbers {
public:
    ContainerNumbers() { slots.fill({0, None}); }

    void prefetch(std::uintptr_t address) const {
        Prefetch(reinterpret_cast<std::uintptr_t>(&slots[(address >> 4) % slots.size()]));
    }

    std::uint32_t of(std::uintptr_t address) {
        if (address == 0) {
            return None;
        }
        auto& [held, number] = slots[(address >> 4) % slots.size()];
        if (held != address) {
            held = address;
            number = static_cast<std::uint32_t>(containers.size());
            containers.push_back({address});
        }
        return number;
    }

    std::vector<Container> containers;

private:
    std::array<std::pair<std::uintptr_t, std::uint32_t>, 8192> slots;
};

}  // namespace

FullNameIndex::Hashed FullNameIndex::Then(Hashed first, Hashed second) {
    return {first.hash * second.power + second.hash, first.power * second.power};
}

FullNameIndex::FullNameIndex(const LocatedTables& tables, std::span<const FunctionCandidate> candidates) {
    const NameView names(tables);
    const std::size_t count = candidates.size();
    NameNumbers textNumbers(names);
    ContainerNumbers containerNumbers;
    std::vector<Container>& containers = containerNumbers.containers;
    parts.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + Ahead < count) {
            textNumbers.prefetch(candidates[i + Ahead].ownName);
            containerNumbers.prefetch(candidates[i + Ahead].outer);
        }
        parts[i].classText = textNumbers.of(candidates[i].className);
        parts[i].ownText = textNumbers.of(candidates[i].ownName);
        // Path k + 1 is that of container k; path 0 that of no container.
        const std::uint32_t outer = containerNumbers.of(candidates[i].outer);
        parts[i].path = outer == None ? 0 : outer + 1;
    }
    const std::size_t outermost = containers.size();  // containers 0 to this - 1 hold candidates

    // --- reading them -----------------------------------------------------------------------------
    // Level by level: the containers met on one level are read before those they lead to.
    std::size_t level = 1;
    std::size_t levelEnd = containers.size();
    for (std::size_t i = 0; i < containers.size(); ++i) {
        if (i == levelEnd) {
            ++level;
            levelEnd = containers.size();
        }
        if (i + Ahead < containers.size()) {
            Prefetch(containers[i + Ahead].address + GameObject::Outer);
        }
        const std::uintptr_t address = containers[i].address;
        // As in ObjectFullName, a container that cannot be read shows as "UnknownName" and ends its chain.
        if (!names.canRead(address, ObjectReadBytes)) {
            containers[i].text = textNumbers.of(-1);
            continue;
        }
        containers[i].text = textNumbers.of(Read<std::int32_t>(address + GameObject::NameIndex));
        if (level < MaxContainerDepth) {
            const std::uint32_t parent =
                containerNumbers.of(Read<std::uintptr_t>(address + GameObject::Outer));
            containers[i].parent = parent;
        }
    }
    const std::span<const std::int32_t> toRead = textNumbers.toReadInOrder();
    texts.resize(toRead.size());
    // Each text is written in place, with room for the longest behind the last.
    std::size_t used = 0;
    characters.resize(toRead.size() * 16 + NameEntry::MaxUnits);
    // The entries of the next texts, read from their slots as their lines are asked for.
    std::array<std::uintptr_t, 2 * Ahead> entries{};
    for (std::size_t i = 0; i < std::min(Ahead, toRead.size()); ++i) {
        entries[i] = names.prefetchEntry(toRead[i]);
    }
    for (std::size_t i = 0; i < toRead.size(); ++i) {
        if (i + 2 * Ahead < toRead.size()) {
            names.prefetchSlot(toRead[i + 2 * Ahead]);
        }
        if (i + Ahead < toRead.size()) {
            entries[(i + Ahead) % entries.size()] = names.prefetchEntry(toRead[i + Ahead]);
        }
        if (characters.size() - used < NameEntry::MaxUnits) {
            characters.resize(2 * characters.size());
        }
        const std::size_t length = names.writeEntry(entries[i % entries.size()], characters.data() + used);
        const std::string_view text(characters.data() + used, length);
        texts[i] = {static_cast<std::uint32_t>(used),
                    static_cast<std::uint32_t>(length),
                    {HashOf(text), Powers[length]}};
        used += length;
    }
    characters.resize(used);

    // --- composing the containers' paths ------------------------------------------------------------
    // Path k + 1 is that of container k; as in ObjectFullName, at most MaxContainerDepth containers.
    const Hashed dot{Unit('.'), Base};
    paths.reserve(outermost + 1);
    paths.push_back({0, 0, 0, {}});
    std::array<std::uint32_t, MaxContainerDepth> chain;
    for (std::size_t k = 0; k < outermost; ++k) {
        std::size_t depth = 0;
        for (std::uint32_t at = static_cast<std::uint32_t>(k); at != None && depth < MaxContainerDepth;
             at = containers[at].parent) {
            chain[depth++] = containers[at].text;
        }
        Path path{static_cast<std::uint32_t>(pathTexts.size()), static_cast<std::uint32_t>(depth), 0, {}};
        while (depth > 0) {
            const Text& text = texts[chain[--depth]];
            pathTexts.push_back(chain[depth]);
            path.length += text.length + 1;
            path.hashed = Then(Then(path.hashed, text.hashed), dot);
        }
        paths.push_back(path);
    }
}

// --- the index --------------------------------------------------------------------------------

void FullNameIndex::makeIndex() {
    if (indexed) {
        return;
    }
    const Hashed space{Unit(' '), Base};
    const std::size_t count = parts.size();
    hashes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Parts& made = parts[i];
        hashes[i] = Then(Then(Then(texts[made.classText].hashed, space), paths[made.path].hashed),
                         texts[made.ownText].hashed)
                        .hash;
    }
    // A counting sort by bucket, about four candidates to a bucket.
    bucketBits = std::max(1u, static_cast<unsigned>(std::bit_width(count / 4)));
    const std::size_t buckets = std::size_t{1} << bucketBits;
    bucketStarts.assign(buckets + 1, 0);
    for (const std::uint64_t hash : hashes) {
        ++bucketStarts[BucketOf(hash, bucketBits) + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b) {
        bucketStarts[b + 1] += bucketStarts[b];
    }
    std::vector<std::uint32_t> next(bucketStarts.begin(), bucketStarts.end() - 1);
    byBucket.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        byBucket[next[BucketOf(hashes[i], bucketBits)]++] = static_cast<std::uint32_t>(i);
    }
    indexed = true;
}

// --- searching it ---------------------------------------------------------------------------------

std::string_view FullNameIndex::textOf(std::uint32_t text) const {
    return std::string_view(characters).substr(texts[text].offset, texts[text].length);
}

// Whether the candidate's parts, put together, read `fullName`.
bool FullNameIndex::spells(const Parts& candidate, std::string_view fullName) const {
    const std::size_t length = texts[candidate.classText].length + 1 + paths[candidate.path].length +
                               texts[candidate.ownText].length;
    if (length != fullName.size()) {
        return false;
    }
    std::string_view rest = fullName;
    const auto take = [&rest](std::string_view piece) {
        if (!rest.starts_with(piece)) {
            return false;
        }
        rest.remove_prefix(piece.size());
        return true;
    };
    if (!take(textOf(candidate.classText)) || !take(" ")) {
        return false;
    }
    const Path& path = paths[candidate.path];
    for (std::uint32_t i = path.first; i < path.first + path.count; ++i) {
        if (!take(textOf(pathTexts[i])) || !take(".")) {
            return false;
        }
    }
    return rest == textOf(candidate.ownText);
}

std::optional<std::size_t> FullNameIndex::findInOnePass(std::string_view fullName) const {
    // Only the texts that end the full name, after a '.' or the class name's ' ', can be an own name:
    // each text is tested once, then the candidates by the number of their own name's text.
    const std::size_t longest = std::min(fullName.size(), NameEntry::MaxUnits + 1);
    // suffixes[n]: the hash of the last n bytes, each a step from the one before.
    std::vector<std::uint64_t> suffixes(longest, 0);
    for (std::size_t n = 1; n < longest; ++n) {
        suffixes[n] = Unit(fullName[fullName.size() - n]) * Powers[n - 1] + suffixes[n - 1];
    }
    std::vector<std::uint8_t> ends(texts.size(), 0);
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const std::size_t length = texts[t].length;
        if (length >= longest) {
            continue;
        }
        const char before = fullName[fullName.size() - length - 1];
        ends[t] = (before == '.' || before == ' ') && texts[t].hashed.hash == suffixes[length] &&
                  textOf(static_cast<std::uint32_t>(t)) == fullName.substr(fullName.size() - length);
    }
    // Latest first, as in the index.
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (ends[parts[i].ownText] != 0 && spells(parts[i], fullName)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> FullNameIndex::find(std::string_view fullName) {
    makeIndex();
    if (byBucket.empty()) {
        return std::nullopt;
    }
    const std::uint64_t hash = HashOf(fullName);
    const std::size_t bucket = BucketOf(hash, bucketBits);
    // Latest first: where several candidates bear the name, the one later in the table stands.
    for (std::size_t i = bucketStarts[bucket + 1]; i-- > bucketStarts[bucket];) {
        const std::uint32_t candidate = byBucket[i];
        if (hashes[candidate] == hash && spells(parts[candidate], fullName)) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace game
