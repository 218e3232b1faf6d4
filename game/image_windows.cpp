// The main image from the process's module services, readability from VirtualQuery.

#include <windows.h>
// psapi.h needs the types of windows.h first.
#include <psapi.h>

#include <algorithm>

#include "game/image.hpp"

namespace game {

namespace {

// State is tested before Protect because VirtualQuery gives no meaningful protection for reserved
// or free pages.
bool Readable(const MEMORY_BASIC_INFORMATION& region) {
    if (region.State != MEM_COMMIT) {
        return false;
    }
    const DWORD protection = region.Protect;
    // PAGE_GUARD is a modifier added to a base protection: PAGE_READWRITE with it is 0x104, which
    // would pass the mask below although touching the page raises an exception.
    if ((protection & (PAGE_NOACCESS | PAGE_GUARD)) != 0) {
        return false;
    }
    constexpr DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                               PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (protection & readable) != 0;
}

}  // namespace

std::uintptr_t MainModuleBase() {
    // With a null name this is the executable that started the process, even when called from a
    // DLL, and the handle's value is its load address.
    return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
}

std::size_t ModuleImageSize(std::uintptr_t moduleBase) {
    if (moduleBase == 0) {
        return 0;
    }
    MODULEINFO info = {};
    static_assert(sizeof(MODULEINFO) == 24);
    // A failed call leaves SizeOfImage at 0, and then nothing is scanned.
    K32GetModuleInformation(GetCurrentProcess(), reinterpret_cast<HMODULE>(moduleBase), &info,
                            sizeof(MODULEINFO));
    return info.SizeOfImage;
}

std::vector<AddressRange> ReadableRanges(std::uintptr_t begin, std::uintptr_t end) {
    std::vector<AddressRange> ranges;
    std::uintptr_t cursor = begin;
    while (cursor < end) {
        MEMORY_BASIC_INFORMATION region = {};
        if (VirtualQuery(reinterpret_cast<const void*>(cursor), &region, sizeof region) == 0) {
            break;
        }
        const auto regionEnd = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
        // Without progress the loop would never end; this also stops it when the sum wraps around.
        if (regionEnd <= cursor) {
            break;
        }
        // The last region may reach past `end`, so it is clipped; starting from `cursor` likewise
        // leaves out the part of its page below `begin`.
        const std::uintptr_t to = std::min(regionEnd, end);
        if (Readable(region)) {
            AddReadable(ranges, {cursor, to});
        }
        cursor = to;
    }
    return ranges;
}

// VirtualQuery needs no view of its own.
MappingView::~MappingView() = default;

void MappingView::open() {}

// Unlike ReadableRanges, the run isn't clipped: it starts at the page holding `address` and may
// end past `end`, which only stops further queries. For 0x5123 in pages readable up to 0x7000 it
// is {0x5000, 0x7000}; an unreadable `address` gives an empty run.
AddressRange ReadableRunAt(const MappingView&, std::uintptr_t address, std::uintptr_t end) {
    AddressRange run = {address, address};
    std::uintptr_t cursor = address;
    do {
        MEMORY_BASIC_INFORMATION region = {};
        if (VirtualQuery(reinterpret_cast<const void*>(cursor), &region, sizeof region) == 0 ||
            !Readable(region)) {
            break;
        }
        const auto regionBegin = reinterpret_cast<std::uintptr_t>(region.BaseAddress);
        const auto regionEnd = regionBegin + region.RegionSize;
        if (regionEnd <= cursor) {
            break;
        }
        // Only the first region finds the run empty, so later ones just extend its end.
        if (run.begin == run.end) {
            run.begin = regionBegin;
        }
        run.end = regionEnd;
        cursor = regionEnd;
    } while (cursor < end);
    return run;
}

}  // namespace game
