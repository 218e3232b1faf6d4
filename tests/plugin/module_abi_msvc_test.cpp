// What the host, built with MSVC, sees of the module in MSVC's C++ ABI: the DLLs it imports, the names
// it exports, the layouts of the standard types that cross between them and the virtual-table slots
// the host calls. Read from the loaded image and from memory, with the numbers written here.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/plugin.hpp"
#include "sandbox/pluginsdk/host.hpp"
#include "tests/support/opened_module.hpp"

namespace {

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::PluginSettingsWindow;

class ModuleAbi : public testing_support::OpenedModule {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenedModule::SetUp());
        image_ = static_cast<const unsigned char*>(module_);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image_);
        ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
        nt_ = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image_ + dos->e_lfanew);
        ASSERT_EQ(nt_->Signature, IMAGE_NT_SIGNATURE);
        ASSERT_EQ(nt_->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    }
    template <typename T>
    const T* at(DWORD rva) const {
        return reinterpret_cast<const T*>(image_ + rva);
    }
    const IMAGE_DATA_DIRECTORY& directory(int entry) const {
        return nt_->OptionalHeader.DataDirectory[entry];
    }

    const unsigned char* image_ = nullptr;
    const IMAGE_NT_HEADERS64* nt_ = nullptr;
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The standard library comes from Microsoft's DLLs as in the host, not as a copy linked in: its
// template code is compiled into the module, its compiled part (msvcp140) and the C runtime are
// shared. A cl.exe build names the C runtime by its API sets (api-ms-win-crt-*.dll), which Windows
// resolves to ucrtbase.dll.
TEST_F(ModuleAbi, ImportsTheStandInHostAndMicrosoftsRuntimeDlls) {
    std::vector<std::string> dlls;
    const auto& imports = directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE(imports.VirtualAddress, 0u);
    for (const auto* entry = at<IMAGE_IMPORT_DESCRIPTOR>(imports.VirtualAddress); entry->Name != 0; ++entry) {
        dlls.push_back(Lower(at<char>(entry->Name)));
    }
    std::sort(dlls.begin(), dlls.end());
    EXPECT_EQ(dlls, (std::vector<std::string>{"kernel32.dll", "msvcp140.dll", "pluginsdk.dll", "ucrtbase.dll",
                                              "vcruntime140.dll"}));
}

// Exactly the host's entry points and the plugin base's members: no type information, nothing of
// the plugin's own class or of its Dear ImGui.
TEST_F(ModuleAbi, ExportsExactlyTheEntryPointsAndThePluginBase) {
    const auto& exports = directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    ASSERT_NE(exports.VirtualAddress, 0u);
    const auto* table = at<IMAGE_EXPORT_DIRECTORY>(exports.VirtualAddress);
    const auto* names = at<DWORD>(table->AddressOfNames);
    std::vector<std::string> exported;
    for (DWORD i = 0; i < table->NumberOfNames; ++i) {
        exported.push_back(at<char>(names[i]));
    }
    std::sort(exported.begin(), exported.end());
    EXPECT_EQ(Lower(at<char>(table->Name)), "brawlmix-wine-test.dll");
    EXPECT_EQ(exported, (std::vector<std::string>{
                            "??0BakkesModPlugin@Plugin@BakkesMod@@QEAA@$$QEAV012@@Z",
                            "??0BakkesModPlugin@Plugin@BakkesMod@@QEAA@AEBV012@@Z",
                            "??0BakkesModPlugin@Plugin@BakkesMod@@QEAA@XZ",
                            "??1BakkesModPlugin@Plugin@BakkesMod@@QEAA@XZ",
                            "??4BakkesModPlugin@Plugin@BakkesMod@@QEAAAEAV012@$$QEAV012@@Z",
                            "??4BakkesModPlugin@Plugin@BakkesMod@@QEAAAEAV012@AEBV012@@Z",
                            "??_7BakkesModPlugin@Plugin@BakkesMod@@6B@",
                            "?onLoad@BakkesModPlugin@Plugin@BakkesMod@@UEAAXXZ",
                            "?onUnload@BakkesModPlugin@Plugin@BakkesMod@@UEAAXXZ",
                            "deleteMe",
                            "exports",
                            "getPlugin",
                        }));
    EXPECT_EQ(table->NumberOfFunctions, 12u);
}

// MSVC's x64 release layouts, which the host's own code was compiled with.
TEST(StandardTypesAcrossTheBoundary, HaveMsvcsX64ReleaseSizes) {
    EXPECT_EQ(sizeof(std::string), 32u);
    EXPECT_EQ(sizeof(std::shared_ptr<BakkesModPlugin>), 16u);
    EXPECT_EQ(sizeof(std::weak_ptr<BakkesModPlugin>), 16u);
    EXPECT_EQ(sizeof(std::function<void(std::string)>), 64u);
    EXPECT_EQ(sizeof(BakkesModPlugin), 40u);
}

// A plugin base made by the module's exported constructor, as the host makes one: the table's
// address, then the two handles, each its object's address and then its count block's.
TEST_F(ModuleAbi, ThePluginBaseIsItsTableThenTheTwoHandles) {
    using Construct = void (*)(void* object);
    const auto construct =
        reinterpret_cast<Construct>(symbol("??0BakkesModPlugin@Plugin@BakkesMod@@QEAA@XZ"));
    const auto destroy = reinterpret_cast<Construct>(symbol("??1BakkesModPlugin@Plugin@BakkesMod@@QEAA@XZ"));
    ASSERT_NE(construct, nullptr);
    ASSERT_NE(destroy, nullptr);
    alignas(BakkesModPlugin) unsigned char bytes[40];
    construct(bytes);
    auto& plugin = *reinterpret_cast<BakkesModPlugin*>(bytes);
    const auto manager = std::make_shared<int>(1);
    const auto game = std::make_shared<int>(2);
    plugin.managerHandle =
        std::shared_ptr<CVarManagerWrapper>(manager, reinterpret_cast<CVarManagerWrapper*>(8));
    plugin.gameHandle = std::shared_ptr<GameWrapper>(game, reinterpret_cast<GameWrapper*>(16));
    const auto word = [&bytes](std::size_t offset) {
        std::uintptr_t value = 0;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    };
    EXPECT_EQ(word(0), reinterpret_cast<std::uintptr_t>(symbol("??_7BakkesModPlugin@Plugin@BakkesMod@@6B@")));
    EXPECT_EQ(word(8), 8u);
    EXPECT_NE(word(16), 0u);
    EXPECT_EQ(word(24), 16u);
    EXPECT_NE(word(32), 0u);
    EXPECT_EQ(manager.use_count(), 2);
    destroy(bytes);
    EXPECT_EQ(manager.use_count(), 1);
    EXPECT_EQ(game.use_count(), 1);
}

// A string the module made, read as the host's code reads it: 16 bytes of inline text or a pointer,
// then the size and the capacity (15 while the text fits inline).
TEST(StandardTypesAcrossTheBoundary, AStringFromTheModuleHasMsvcsLayout) {
    sandbox::Host host;
    ASSERT_TRUE(host.loadPlugin(BRAWLMIX_MODULE_PATH));
    PluginSettingsWindow* window = host.settingsWindow();
    ASSERT_NE(window, nullptr);
    const std::string title = window->getSettingsTitle();
    unsigned char bytes[32];
    std::memcpy(bytes, &title, sizeof bytes);
    std::uint64_t size = 0;
    std::uint64_t capacity = 0;
    std::memcpy(&size, bytes + 16, 8);
    std::memcpy(&capacity, bytes + 24, 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 10), std::string("Brawl Mix\0", 10));
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(capacity, 15u);
    host.unloadPlugin();
}

// The plugin base has no virtual destructor: onLoad is slot 0, onUnload slot 1, and the slot before
// the table points at MSVC's x64 locator of the type (signature 1, its own address as an offset).
TEST_F(ModuleAbi, ThePluginBasesTableHoldsOnLoadThenOnUnload) {
    const auto* table = static_cast<void* const*>(symbol("??_7BakkesModPlugin@Plugin@BakkesMod@@6B@"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0], symbol("?onLoad@BakkesModPlugin@Plugin@BakkesMod@@UEAAXXZ"));
    EXPECT_EQ(table[1], symbol("?onUnload@BakkesModPlugin@Plugin@BakkesMod@@UEAAXXZ"));
    const auto* locator = static_cast<const unsigned char*>(table[-1]);
    std::uint32_t signature = 0;
    std::uint32_t self = 0;
    std::memcpy(&signature, locator, 4);
    std::memcpy(&self, locator + 20, 4);
    EXPECT_EQ(signature, 1u);
    EXPECT_EQ(image_ + self, locator);
}

// The settings window's one virtual destructor takes one slot (MSVC's deleting destructor; g++ gives
// two), so the page is slot 1, the title slot 2 and the context slot 3. The title is called through
// slot 2 as the host's code does: the object in rcx, the string to fill in rdx.
TEST(SettingsWindowTable, TheTitleIsSlotTwo) {
    sandbox::Host host;
    ASSERT_TRUE(host.loadPlugin(BRAWLMIX_MODULE_PATH));
    PluginSettingsWindow* window = host.settingsWindow();
    ASSERT_NE(window, nullptr);
    using Title = std::string* (*)(PluginSettingsWindow*, std::string*);
    const auto* table = *reinterpret_cast<void* const* const*>(window);
    alignas(std::string) unsigned char storage[sizeof(std::string)];
    auto* title = reinterpret_cast<Title>(table[2])(window, reinterpret_cast<std::string*>(storage));
    ASSERT_EQ(title, reinterpret_cast<std::string*>(storage));
    EXPECT_EQ(*title, "Brawl Mix");
    std::destroy_at(title);
    host.unloadPlugin();
}

}  // namespace
