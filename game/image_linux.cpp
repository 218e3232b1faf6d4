// The main image from the executable's program headers, readability from the kernel's mappings.

#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "game/image.hpp"

namespace game {

namespace {

struct LoadedExtent {
    std::uintptr_t lowest = std::numeric_limits<std::uintptr_t>::max();
    std::uintptr_t highest = 0;
};

LoadedExtent ExtentOf(const dl_phdr_info& info) {
    LoadedExtent extent;
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info.dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        const std::uintptr_t begin = info.dlpi_addr + segment.p_vaddr;
        extent.lowest = std::min(extent.lowest, begin);
        extent.highest = std::max(extent.highest, begin + segment.p_memsz);
    }
    return extent;
}

struct ModuleQuery {
    std::uintptr_t base = 0;  // in: the base asked about (0: the main executable)
    LoadedExtent found;
    bool hit = false;
};

int VisitModule(dl_phdr_info* info, std::size_t, void* data) {
    auto& query = *static_cast<ModuleQuery*>(data);
    const LoadedExtent extent = ExtentOf(*info);
    if (extent.highest == 0) {
        return 0;
    }
    // The main executable comes first.
    if (query.base == 0 || extent.lowest == query.base) {
        query.found = extent;
        query.hit = true;
        return 1;
    }
    return 0;
}

ModuleQuery FindModule(std::uintptr_t base) {
    ModuleQuery query;
    query.base = base;
    dl_iterate_phdr(VisitModule, &query);
    return query;
}

}  // namespace

std::uintptr_t MainModuleBase() {
    const ModuleQuery query = FindModule(0);
    return query.hit ? query.found.lowest : 0;
}

std::size_t ModuleImageSize(std::uintptr_t moduleBase) {
    if (moduleBase == 0) {
        return 0;
    }
    const ModuleQuery query = FindModule(moduleBase);
    return query.hit ? query.found.highest - query.found.lowest : 0;
}

std::vector<AddressRange> ReadableRanges(std::uintptr_t begin, std::uintptr_t end) {
    std::vector<AddressRange> ranges;
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) {
        return ranges;
    }
    // "start-end perms offset dev inode path"; the lines come in ascending address order.
    char line[4096];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        // A path too long for the buffer: drop the rest of its line.
        if (std::strchr(line, '\n') == nullptr) {
            for (int c = std::fgetc(maps); c != EOF && c != '\n'; c = std::fgetc(maps)) {
            }
        }
        unsigned long start = 0;
        unsigned long stop = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &start, &stop, perms) != 3) {
            continue;
        }
        // The kernel writes the lines as they are read: stopping early spares it the rest.
        if (start >= end) {
            break;
        }
        if (perms[0] != 'r') {
            continue;
        }
        const std::uintptr_t from = std::max<std::uintptr_t>(start, begin);
        const std::uintptr_t to = std::min<std::uintptr_t>(stop, end);
        if (from >= to) {
            continue;
        }
        if (!ranges.empty() && ranges.back().end == from) {
            ranges.back().end = to;
        } else {
            ranges.push_back({from, to});
        }
    }
    std::fclose(maps);
    return ranges;
}

}  // namespace game
