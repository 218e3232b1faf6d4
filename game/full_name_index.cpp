// Sections: reading the names; composing hashes; building the index; searching it.

#include "game/full_name_index.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/object_names.hpp"

namespace game {

namespace {

// Odd, with its bits spread, so that the powers of it stay odd and the hashes spread over 64 bits.
constexpr std::uint64_t Base = 0x9E3779B97F4A7C15u;
// How far ahead the reads ask for memory: far enough to hide a miss, near enough to stay cached.
constexpr std::size_t Ahead = 16;

}  // namespace

// --- composing hashes -----------------------------------------------------------------------------

FullNameIndex::Hashed FullNameIndex::Then(Hashed first, Hashed second) {
    return {first.hash * second.power + second.hash, first.power * second.power};
}

// Each byte counts as its value plus one, so that a byte of value 0 still changes the hash.
FullNameIndex::Hashed FullNameIndex::HashOf(std::string_view text) {
    Hashed hashed;
    for (const char c : text) {
        hashed.hash = hashed.hash * Base + static_cast<unsigned char>(c) + 1;
        hashed.power *= Base;
    }
    return hashed;
}

std::size_t FullNameIndex::BucketOf(std::uint64_t hash, unsigned bits) {
    return static_cast<std::size_t>((hash * 0xBF58476D1CE4E5B9u) >> (64 - bits));
}

// --- reading the names ----------------------------------------------------------------------------

// Reads each name index and each chain of containers once, adding their texts to the index.
class FullNameIndex::Reader {
public:
    Reader(const LocatedTables& tables, FullNameIndex& index) : names_(tables), index_(index) {
        textOfName_.assign(static_cast<std::size_t>(names_.count()), Unread);
        index_.paths_.push_back({0, 0, 0, {}});  // path 0: no container
    }

    const NameView& names() const { return names_; }

    std::uint32_t text(std::int32_t nameIndex) {
        const bool inTable = nameIndex >= 0 && static_cast<std::size_t>(nameIndex) < textOfName_.size();
        std::uint32_t& text = inTable ? textOfName_[static_cast<std::size_t>(nameIndex)] : outsideTable_;
        if (text == Unread) {
            text = add(nameIndex);
        }
        return text;
    }

    // The path of the chain of containers that starts at `container` (0: none).
    std::uint32_t path(std::uintptr_t container) {
        // Containers are shared by many candidates, mostly neighbours in the table: one read each.
        auto& [cached, id] = pathOfContainer_[(container >> 4) % pathOfContainer_.size()];
        if (cached == container) {
            return id;
        }
        std::array<std::int32_t, MaxContainerDepth> chain;
        std::size_t depth = ContainerNames(container, chain);
        Path path{
            static_cast<std::uint32_t>(index_.pathTexts_.size()), static_cast<std::uint32_t>(depth), 0, {}};
        while (depth > 0) {
            const std::uint32_t name = text(chain[--depth]);
            index_.pathTexts_.push_back(name);
            path.length += index_.texts_[name].length + 1;
            path.hashed = Then(Then(path.hashed, index_.texts_[name].hashed), HashOf("."));
        }
        cached = container;
        id = static_cast<std::uint32_t>(index_.paths_.size());
        index_.paths_.push_back(path);
        return id;
    }

private:
    static constexpr std::uint32_t Unread = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t add(std::int32_t nameIndex) {
        const std::size_t offset = index_.characters_.size();
        names_.append(nameIndex, index_.characters_);
        const std::string_view added = std::string_view(index_.characters_).substr(offset);
        index_.texts_.push_back(
            {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(added.size()), HashOf(added)});
        return static_cast<std::uint32_t>(index_.texts_.size() - 1);
    }

    NameView names_;
    FullNameIndex& index_;
    std::vector<std::uint32_t> textOfName_;
    std::uint32_t outsideTable_ = Unread;  // every index outside the table reads "UnknownName"
    // Container 0 starts out in every slot, with path 0.
    std::array<std::pair<std::uintptr_t, std::uint32_t>, 4096> pathOfContainer_{};
};

// --- building the index ---------------------------------------------------------------------------

FullNameIndex::FullNameIndex(const LocatedTables& tables, std::span<const Candidate> candidates) {
    Reader reader(tables, *this);
    const std::size_t count = candidates.size();
    parts_.reserve(count);
    std::vector<std::uint64_t> hashes;
    hashes.reserve(count);
    const Hashed space = HashOf(" ");
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 2 * Ahead < count) {
            reader.names().prefetchSlot(candidates[i + 2 * Ahead].ownName);
        }
        if (i + Ahead < count) {
            reader.names().prefetchEntry(candidates[i + Ahead].ownName);
            Prefetch(candidates[i + Ahead].outer + GameObject::NameIndex);
        }
        const Candidate& candidate = candidates[i];
        const Parts parts{reader.text(candidate.className), reader.path(candidate.outer),
                          reader.text(candidate.ownName), 0};
        const Text& className = texts_[parts.classText];
        const Path& path = paths_[parts.path];
        const Text& ownName = texts_[parts.ownText];
        parts_.push_back(parts);
        parts_.back().length = className.length + 1 + path.length + ownName.length;
        hashes.push_back(Then(Then(Then(className.hashed, space), path.hashed), ownName.hashed).hash);
    }

    // A counting sort by bucket: there are at least as many buckets as candidates.
    bucketBits_ = std::max(1u, static_cast<unsigned>(std::bit_width(count)));
    const std::size_t buckets = std::size_t{1} << bucketBits_;
    bucketStarts_.assign(buckets + 1, 0);
    for (const std::uint64_t hash : hashes) {
        ++bucketStarts_[BucketOf(hash, bucketBits_) + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b) {
        bucketStarts_[b + 1] += bucketStarts_[b];
    }
    std::vector<std::uint32_t> next(bucketStarts_.begin(), bucketStarts_.end() - 1);
    keyed_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        keyed_[next[BucketOf(hashes[i], bucketBits_)]++] = {hashes[i], static_cast<std::uint32_t>(i)};
    }
}

// --- searching it ---------------------------------------------------------------------------------

std::string_view FullNameIndex::textOf(std::uint32_t text) const {
    return std::string_view(characters_).substr(texts_[text].offset, texts_[text].length);
}

// Whether the candidate's parts, put together, read `fullName`.
bool FullNameIndex::spells(const Parts& parts, std::string_view fullName) const {
    if (parts.length != fullName.size()) {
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
    if (!take(textOf(parts.classText)) || !take(" ")) {
        return false;
    }
    const Path& path = paths_[parts.path];
    for (std::uint32_t i = path.first; i < path.first + path.count; ++i) {
        if (!take(textOf(pathTexts_[i])) || !take(".")) {
            return false;
        }
    }
    return rest == textOf(parts.ownText);
}

std::optional<std::size_t> FullNameIndex::find(std::string_view fullName) const {
    if (keyed_.empty()) {
        return std::nullopt;
    }
    const std::uint64_t hash = HashOf(fullName).hash;
    const std::size_t bucket = BucketOf(hash, bucketBits_);
    // Latest first: where several candidates bear the name, the one later in the table stands.
    for (std::size_t i = bucketStarts_[bucket + 1]; i-- > bucketStarts_[bucket];) {
        if (keyed_[i].hash == hash && spells(parts_[keyed_[i].candidate], fullName)) {
            return keyed_[i].candidate;
        }
    }
    return std::nullopt;
}

}  // namespace game
