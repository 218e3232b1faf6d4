// Readability on Windows: VirtualQuery's view of no-access and guard pages. Touching a guard page
// raises an exception once and clears the flag, so a scan that leaves the flag set never read it.

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "game/image.hpp"
#include "game/image_scan.hpp"
#include "game/readable_memory.hpp"
#include "tests/support/mappings.hpp"
#include "tests/support/pages.hpp"
#include "tests/support/plant_pattern.hpp"

namespace {

using testing_support::Access;
using testing_support::Pages;

DWORD ProtectionOf(const void* page) {
    MEMORY_BASIC_INFORMATION region{};
    EXPECT_NE(VirtualQuery(page, &region, sizeof region), 0u);
    return region.Protect;
}

void SetProtection(void* page, DWORD protection) {
    DWORD previous = 0;
    ASSERT_TRUE(VirtualProtect(page, Pages::PageSize(), protection, &previous));
}

TEST(WindowsImage, ScanSkipsNoAccessAndGuardPagesAndLeavesTheGuardInPlace) {
    // Headers on the two forbidden pages would be found first if the scan read them.
    Pages pages(5);
    testing_support::PlantPattern(pages.page(1) + 64, game::ObjectTablePattern);
    testing_support::PlantPattern(pages.page(3) + 64, game::ObjectTablePattern);
    testing_support::PlantPattern(pages.page(4) + 32, game::ObjectTablePattern);
    pages.protect(1, Access::None);
    SetProtection(pages.page(3), PAGE_READWRITE | PAGE_GUARD);

    EXPECT_EQ(game::ReadableRanges(pages.address(0), pages.address(0) + pages.size()),
              (std::vector<game::AddressRange>{{pages.address(0), pages.address(1)},
                                               {pages.address(2), pages.address(3)},
                                               {pages.address(4), pages.address(0) + pages.size()}}));
    EXPECT_EQ(game::ScanRegion(pages.address(0), pages.size(), game::ObjectTablePattern),
              pages.address(4) + 32);

    EXPECT_EQ(ProtectionOf(pages.page(1)), static_cast<DWORD>(PAGE_NOACCESS));
    EXPECT_EQ(ProtectionOf(pages.page(3)), static_cast<DWORD>(PAGE_READWRITE | PAGE_GUARD));
    // Let the pages go back to the system as they came.
    SetProtection(pages.page(3), PAGE_READWRITE);
}

TEST(WindowsImage, ALiveAnswerStopsBeforeAGuardPageAndLeavesTheGuardInPlace) {
    Pages pages(3);
    SetProtection(pages.page(1), PAGE_READWRITE | PAGE_GUARD);
    const std::size_t page = Pages::PageSize();

    EXPECT_EQ(
        game::ReadableRunAt(testing_support::OpenMappings(), pages.address(0) + 16, pages.address(2) + 1),
        (game::AddressRange{pages.address(0), pages.address(1)}));
    const game::ReadableMemory live = game::ReadableMemory::Live(testing_support::OpenMappings());
    EXPECT_EQ(live.readableFrom(pages.address(0) + 16, 3 * page), page - 16);
    EXPECT_FALSE(live.holds(pages.address(1) + 8, 8));
    EXPECT_TRUE(live.holds(pages.address(2), page));

    EXPECT_EQ(ProtectionOf(pages.page(1)), static_cast<DWORD>(PAGE_READWRITE | PAGE_GUARD));
    SetProtection(pages.page(1), PAGE_READWRITE);
}

TEST(WindowsImage, TheMainImageIsThisProgramsModuleAndItsDataIsReadable) {
    const std::uintptr_t base = game::MainModuleBase();
    EXPECT_EQ(base, reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)));
    const std::size_t size = game::ModuleImageSize(base);
    ASSERT_GT(size, 0u);
    // Every section of the image (headers, code, read-only and writable data) is readable, .data
    // included, which Wine shows as copy-on-write.
    EXPECT_EQ(game::ReadableRanges(base, base + size),
              (std::vector<game::AddressRange>{{base, base + size}}));
}

}  // namespace
