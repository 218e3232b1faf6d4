// The main image from the executable's program headers, readability from the kernel's mappings.
// Sections: the main image; the map's lines; the pages probed; the view of the mappings; the run at an
// address.

#include <link.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <limits>
#include <string_view>

#include "game/image.hpp"

namespace game {

namespace {

// --- the main image ------------------------------------------------------------------------------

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

// --- the map's lines -----------------------------------------------------------------------------

namespace {

// Enough of a line of the kernel's map for its addresses and permissions.
constexpr std::size_t LineHeadBytes = 64;
// The kernel writes as many lines as a read asks for: a few at a time keep an early stop cheap.
constexpr std::size_t MapsReadBytes = 512;

// Adds the readable part of [begin, end) that a map line describes to `ranges`; false once the line
// lies past `end`. A line that does not parse is passed over.
bool TakeMapsLine(std::string_view line, std::uintptr_t begin, std::uintptr_t end,
                  std::vector<AddressRange>& ranges) {
    std::uintptr_t start = 0;
    std::uintptr_t stop = 0;
    const char* const last = line.data() + line.size();
    auto parsed = std::from_chars(line.data(), last, start, 16);
    if (parsed.ec != std::errc{} || parsed.ptr == last || *parsed.ptr != '-') {
        return true;
    }
    parsed = std::from_chars(parsed.ptr + 1, last, stop, 16);
    if (parsed.ec != std::errc{} || last - parsed.ptr < 2 || *parsed.ptr != ' ') {
        return true;
    }
    if (start >= end) {
        return false;
    }
    if (parsed.ptr[1] != 'r') {
        return true;
    }
    const std::uintptr_t from = std::max(start, begin);
    const std::uintptr_t to = std::min(stop, end);
    if (from >= to) {
        return true;
    }
    AddReadable(ranges, {from, to});
    return true;
}

}  // namespace

// Reading anywhere outside these parts (holes, no-access and guard pages) would take the process down.
std::vector<AddressRange> ReadableRanges(std::uintptr_t begin, std::uintptr_t end) {
    std::vector<AddressRange> ranges;
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) {
        return ranges;
    }
    // "start-end perms offset dev inode path"; the lines come in ascending address order. Read with
    // plain system calls and parsed in place: the kernel writes only as many lines as each read asks
    // for, so stopping early spares it the rest.
    char chunk[MapsReadBytes];
    std::array<char, LineHeadBytes> head;
    std::size_t headLength = 0;
    bool past = false;
    while (!past) {
        const ssize_t got = ::read(maps, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        const char* at = chunk;
        const char* const stop = chunk + got;
        while (at < stop && !past) {
            const char* const newline = std::find(at, stop, '\n');
            // Only the line's head is kept: a long path does not matter.
            const auto taken =
                std::min<std::size_t>(head.size() - headLength, static_cast<std::size_t>(newline - at));
            std::copy_n(at, taken, head.begin() + headLength);
            headLength += taken;
            if (newline == stop) {
                break;
            }
            past = !TakeMapsLine({head.data(), headLength}, begin, end, ranges);
            headLength = 0;
            at = newline + 1;
        }
    }
    if (!past && headLength > 0) {
        TakeMapsLine({head.data(), headLength}, begin, end, ranges);  // a last line without its newline
    }
    ::close(maps);
    return ranges;
}

// --- the pages probed ----------------------------------------------------------------------------

namespace {

// Pages asked about in one system call.
constexpr std::size_t ProbePages = 64;

std::uintptr_t PageSize() {
    static const auto size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

AddressRange ProbedRunAt(std::uintptr_t address, std::uintptr_t end) {
    const std::uintptr_t page = PageSize();
    const std::uintptr_t first = address & ~(page - 1);
    const std::uintptr_t last = std::max(end, address + 1) - 1;
    const std::uintptr_t pages = (std::max(last, first) - first) / page + 1;
    // One byte of each page, read through the kernel, which refuses an unreadable page where a plain
    // read would fault; it copies whole pieces in order and stops at the first it cannot.
    std::array<iovec, ProbePages> remote;
    std::array<char, ProbePages> bytes;
    std::uintptr_t readable = 0;
    while (readable < pages) {
        const std::size_t asked = std::min<std::uintptr_t>(pages - readable, ProbePages);
        for (std::size_t i = 0; i < asked; ++i) {
            remote[i] = {reinterpret_cast<void*>(first + (readable + i) * page), 1};
        }
        iovec local = {bytes.data(), asked};
        const ssize_t got = ::process_vm_readv(::getpid(), &local, 1, remote.data(), asked, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == ENOSYS || errno == EPERM)) {
            // Refused as a call (a filter of system calls, an old kernel): the mappings tell instead.
            const std::uintptr_t from = first + readable * page;
            const auto ranges = ReadableRanges(from, first + pages * page);
            if (!ranges.empty() && ranges.front().begin == from) {
                readable += (ranges.front().end - from + page - 1) / page;
            }
            break;
        }
        readable += got > 0 ? static_cast<std::uintptr_t>(got) : 0;
        if (got != static_cast<ssize_t>(asked)) {
            break;
        }
    }
    return readable == 0 ? AddressRange{address, address} : AddressRange{first, first + readable * page};
}

}  // namespace

// --- the view of the mappings --------------------------------------------------------------------

namespace {

// The kernel's query of the mapping that holds an address (Linux 6.11 on), laid out as its interface
// has it: older headers do not have it.
struct MappingQuery {
    std::uint64_t size = sizeof(MappingQuery);
    std::uint64_t queryFlags = 0;
    std::uint64_t queryAddress = 0;
    std::uint64_t mappingBegin = 0;
    std::uint64_t mappingEnd = 0;
    std::uint64_t mappingFlags = 0;
    std::uint64_t mappingPageSize = 0;
    std::uint64_t mappingOffset = 0;
    std::uint64_t inode = 0;
    std::uint32_t deviceMajor = 0;
    std::uint32_t deviceMinor = 0;
    std::uint32_t nameSize = 0;
    std::uint32_t buildIdSize = 0;
    std::uint64_t nameAddress = 0;
    std::uint64_t buildIdAddress = 0;
};
static_assert(sizeof(MappingQuery) == 104);
constexpr unsigned long MappingQueryRequest = _IOWR('f', 17, MappingQuery);
constexpr std::uint64_t MappingReadable = 0x01;

}  // namespace

// The process's map, kept open for queries: opening it costs more than a query.
MappingView::~MappingView() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
    }
}

void MappingView::open() {
    if (handle_ < 0) {
        handle_ = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    }
}

// --- the run at an address -----------------------------------------------------------------------

AddressRange ReadableRunAt(const MappingView& mappings, std::uintptr_t address, std::uintptr_t end) {
    AddressRange run = {address, address};
    std::uintptr_t cursor = address;
    do {
        MappingQuery query;
        query.queryAddress = cursor;
        // A closed view fails as an older kernel does (EBADF), and the pages are probed instead.
        if (::ioctl(static_cast<int>(mappings.handle()), MappingQueryRequest, &query) != 0) {
            if (errno == ENOENT) {
                break;  // nothing mapped there
            }
            // No such query (an older kernel, a filter of system calls): page by page.
            return run.begin == run.end ? ProbedRunAt(address, end) : run;
        }
        if ((query.mappingFlags & MappingReadable) == 0 || query.mappingEnd <= cursor) {
            break;
        }
        auto part = AddressRange{query.mappingBegin, query.mappingEnd};
        if (query.inode != 0) {
            // A file's pages past its end are mapped readable but cannot be read.
            part = ProbedRunAt(cursor, std::min<std::uintptr_t>(end, query.mappingEnd));
            if (part.begin == part.end) {
                break;
            }
        }
        if (run.begin == run.end) {
            run.begin = part.begin;
        }
        run.end = part.end;
        if (part.end < query.mappingEnd) {
            break;
        }
        cursor = part.end;
    } while (cursor < end);
    return run;
}

}  // namespace game
