// Writes the seed corpus of the fuzz targets: make_fuzz_seeds <corpus folder>, which holds one
// folder per target (fuzz/corpus in the repository).

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/world_input.hpp"
#include "game/image_scan.hpp"
#include "tests/support/plant_pattern.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using fuzzing::Name;
using fuzzing::WorldPlan;

// A seed that cannot be written ends the program: a corpus with holes would pass unnoticed.
struct WriteFailure {
    std::string message;
};

void Save(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw WriteFailure{"cannot make " + folder.string() + ": " + error.message()};
    }
    const auto path = folder / name;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (file.fail()) {
        throw WriteFailure{"cannot write " + path.string() + ": " + std::strerror(errno)};
    }
}

// --- the scanner ------------------------------------------------------------------------------------

void ScannerSeeds(const std::filesystem::path& folder) {
    Bytes atStart(64, 0xCC);
    testing_support::PlantPattern(atStart.data(), game::ObjectTablePattern, 0x5A);
    Save(folder, "object-header-at-start", atStart);

    Bytes atEnd(64, 0xCC);
    testing_support::PlantPattern(atEnd.data() + 48, game::NameTablePattern, 0x00);
    Save(folder, "name-header-at-end", atEnd);

    // A candidate at 10 that fails at its byte 12; the header begins inside it, at 12.
    Bytes inside(64, 0x00);
    testing_support::PlantPattern(inside.data() + 12, game::ObjectTablePattern, 0x00);
    inside[20] = 0x02;
    Save(folder, "header-inside-a-failed-candidate", inside);

    // A made pattern, all bytes pinned, once whole and once with its last byte off.
    Bytes made = {0xFF, 0xFF};
    for (std::uint8_t i = 0; i < game::HeaderPattern::Length; ++i) {
        made.push_back(static_cast<std::uint8_t>('A' + i));
    }
    const Bytes pattern(made.begin() + 2, made.end());
    made.insert(made.end(), pattern.begin(), pattern.end() - 1);
    made.push_back('?');
    made.insert(made.end(), {0x46, 0xE5});
    made.insert(made.end(), pattern.begin(), pattern.end());
    Save(folder, "made-pattern-after-a-near-miss", made);
}

// --- names and lookup -------------------------------------------------------------------------------

// Config_ORS first, the Core classes, TAGame.ItemPoolCycle_TA with GiveItem and two RefillPools, a
// class whose name merely begins with "Function", and a null slot.
WorldPlan VerifiedWorld() {
    WorldPlan world;
    for (const char* name : {"None", "Core", "Class", "Config_ORS", "Package", "Function", "TAGame",
                             "ItemPoolCycle_TA", "RefillPool", "GiveItem", "FunctionTemplate", "Spawn"}) {
        world.names.push_back(Name(name));
    }
    world.names.back().units[0] = 0x4E53;  // only the low byte counts: "Spawn" again
    enum Object {
        ConfigOrs,
        Core,
        ClassClass,
        FunctionClass,
        PackageClass,
        TAGame,
        PoolCycle,
        Refill,
        GiveItem,
        LaterRefill,
        TemplateClass,
        Spawn
    };
    world.objects = {
        {Core, ClassClass, 3},         {-1, PackageClass, 1},         {Core, ClassClass, 2},
        {Core, ClassClass, 5},         {Core, ClassClass, 4},         {-1, PackageClass, 6},
        {TAGame, ClassClass, 7},       {PoolCycle, FunctionClass, 8}, {PoolCycle, FunctionClass, 9},
        {PoolCycle, FunctionClass, 8}, {Core, ClassClass, 10},        {PoolCycle, TemplateClass, 11},
    };
    world.nameTable = {true, false, 12, 20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
    world.objectTable = {
        true, false, 13, 16, {0, 1, 2, 3, 4, 5, 6, Refill, -1, GiveItem, LaterRefill, 10, 11}};
    return world;
}

void NamesSeeds(const std::filesystem::path& folder) {
    Save(folder, "verified", fuzzing::Encode(VerifiedWorld()));

    WorldPlan endless = VerifiedWorld();
    endless.objects[5].outer = 6;  // TAGame inside ItemPoolCycle_TA, inside TAGame, ...
    Save(folder, "endless-chain", fuzzing::Encode(endless));

    WorldPlan longNames = VerifiedWorld();
    longNames.names[9] = {std::u16string(1024, u'x'), false};
    longNames.names[11] = {std::u16string(1023, u'y'), true};
    Save(folder, "names-filling-their-entries", fuzzing::Encode(longNames));

    WorldPlan pastCapacity = VerifiedWorld();
    pastCapacity.nameTable.count = 40;
    pastCapacity.nameTable.capacity = 12;
    pastCapacity.objects[8].nameIndex = 30;
    Save(folder, "name-count-past-capacity", fuzzing::Encode(pastCapacity));

    WorldPlan nullSlots = VerifiedWorld();
    for (std::size_t slot = 1; slot < nullSlots.objectTable.slots.size(); ++slot) {
        nullSlots.objectTable.slots[slot] = -1;
    }
    Save(folder, "null-slots-but-element-0", fuzzing::Encode(nullSlots));

    WorldPlan missing = VerifiedWorld();
    missing.nameTable.located = false;
    missing.objectTable.dataNull = true;
    Save(folder, "no-name-table-and-no-object-data", fuzzing::Encode(missing));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    try {
        ScannerSeeds(corpus / "scanner_fuzz");
        NamesSeeds(corpus / "names_fuzz");
    } catch (const WriteFailure& failure) {
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.message.c_str());
        return 1;
    }
    return 0;
}
