#pragma once
// Where the game's main image lies and which parts of memory may be read: the only platform code of
// the game-access layer. Everything else works on plain byte ranges.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

struct AddressRange {
    std::uintptr_t begin;
    std::uintptr_t end;  // one past the last byte
    friend bool operator==(const AddressRange&, const AddressRange&) = default;
};

// The main executable's base address (its module handle), or 0 when there is none.
std::uintptr_t MainModuleBase();

// Size of the loaded image of the module based at `moduleBase`, up to the end of its highest part.
// 0 when no module is based there.
std::size_t ModuleImageSize(std::uintptr_t moduleBase);

// The readable, committed parts of [begin, end) in ascending order, adjacent parts merged.
// Empty where the system lists none.
std::vector<AddressRange> ReadableRanges(std::uintptr_t begin, std::uintptr_t end);

// The system's view of this process's mappings that ReadableRunAt asks, kept open from the load on.
// Made closed; a closed or unopenable view still answers ReadableRunAt, more slowly.
class MappingView {
public:
    MappingView() = default;
    ~MappingView();
    MappingView(const MappingView&) = delete;
    MappingView& operator=(const MappingView&) = delete;

    // Opens the view unless it is open; stays closed where the system refuses.
    void open();
    // The system's handle of the open view, -1 while closed.
    std::intptr_t handle() const { return handle_; }

private:
    std::intptr_t handle_ = -1;
};

// The readable run from `address`'s page, mapping or region on, asked now, looked for up to `end`.
// Empty when the byte at `address` cannot be read.
AddressRange ReadableRunAt(const MappingView& mappings, std::uintptr_t address, std::uintptr_t end);

// For the platform files: adds a readable part above those in `ranges`, merged with the last where they
// touch.
inline void AddReadable(std::vector<AddressRange>& ranges, AddressRange part) {
    if (!ranges.empty() && ranges.back().end == part.begin) {
        ranges.back().end = part.end;
    } else {
        ranges.push_back(part);
    }
}

}  // namespace game
