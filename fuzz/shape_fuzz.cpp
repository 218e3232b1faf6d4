// The search by shape over the fuzzer's bytes: its pass on each vector path this CPU runs against the
// plain model, over the input as it comes; then the input as memory of its own, the only memory the
// checks may read, where each word whose low 3 bits are 101 points into it (at 8 times the rest of
// the word, modulo its size), so that an input can describe tables, names and objects. The checks and
// the whole search must finish without reading anything else.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "game/table_shape.hpp"
#include "tests/support/shape_reference.hpp"

namespace {

constexpr std::uint64_t PointerTag = 0b101;

void ComparePass(std::span<const std::byte> bytes, const char* what) {
    const std::vector<std::size_t> expected = reference::ShapedHeaders(bytes);
    for (const game::ScanPath path : {game::ScanPath::Sse2, game::ScanPath::Avx2}) {
        if (!game::CpuSupports(path)) {
            continue;
        }
        std::vector<std::size_t> found;
        game::FindShapedHeaders(bytes, found, path);
        if (found != expected) {
            std::fprintf(stderr, "%s, %s: the pass finds %zu headers, the model %zu\n", what,
                         path == game::ScanPath::Avx2 ? "AVX2" : "SSE2", found.size(), expected.size());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ComparePass({reinterpret_cast<const std::byte*>(data), size}, "the input");

    const std::size_t words = size / 8;
    if (words < 2) {
        return 0;
    }
    std::vector<std::uint64_t> memory(words);
    std::memcpy(memory.data(), data, words * 8);
    const auto base = reinterpret_cast<std::uintptr_t>(memory.data());
    for (std::uint64_t& word : memory) {
        if ((word & 7) == PointerTag) {
            word = base + 8 * ((word >> 3) % words);
        }
    }
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(memory.data()), words * 8);
    ComparePass(bytes, "the input as memory");

    const game::AddressRange whole{base, base + words * 8};
    const auto readable =
        std::make_shared<const game::ReadableMemory>(std::vector<game::AddressRange>{whole});
    game::SearchByShape({&whole, 1}, 0, 0, readable);
    // Each candidate as an object table over the first one as the name table, whatever the search
    // made of them.
    std::vector<std::size_t> candidates;
    game::FindShapedHeaders(bytes, candidates);
    const auto headerAt = [&](std::size_t offset) {
        game::GameArray header;
        std::memcpy(&header, bytes.data() + offset, sizeof header);
        return header;
    };
    if (!candidates.empty()) {
        const game::GameArray names = headerAt(candidates.front());
        for (const std::size_t offset : candidates) {
            game::LooksLikeObjectTable(headerAt(offset), names, *readable);
        }
    }
    return 0;
}
