// The module as the host first meets it: the export record, the export table, getPlugin and deleteMe.

#include <gtest/gtest.h>

#include <cstring>

#include "host/export_record.hpp"
#include "plugin/brawlmix1.hpp"
#include "sandbox/pluginsdk/host.hpp"
#include "tests/support/opened_module.hpp"

namespace {

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::ExportRecord;
using PluginHandle = std::shared_ptr<BakkesModPlugin>;

// Opens the module for each test and reaches its two entry points by exported name, through
// function pointers, as a host would. Tests may leave a plugin alive, because the teardown calls
// deleteMe.
class Module : public testing_support::OpenedModule {
protected:
    void SetUp() override {
        // A fatal failure inside a called function only returns from that function. Without this
        // wrapper the set-up would go on to look up symbols in a module that failed to open.
        ASSERT_NO_FATAL_FAILURE(OpenedModule::SetUp());
        getPlugin_ = reinterpret_cast<PluginHandle* (*)()>(symbol("getPlugin"));
        deleteMe_ = reinterpret_cast<void (*)()>(symbol("deleteMe"));
        ASSERT_NE(getPlugin_, nullptr);
        ASSERT_NE(deleteMe_, nullptr);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a failed SetUp, so the pointer may still be null
        // here.
        if (deleteMe_ != nullptr) {
            deleteMe_();
        }
        // The base is torn down last, in the reverse order of SetUp, because deleteMe and the
        // plugin's destructor are code inside the module.
        OpenedModule::TearDown();
    }

    PluginHandle* (*getPlugin_)() = nullptr;
    void (*deleteMe_)() = nullptr;
};

// Copying the bytes avoids reading through a pointer of another type; T must be trivially
// copyable.
template <typename T>
T BytesAt(const unsigned char* bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

// The offsets are written out instead of taken from the record's type, so a reordered or resized
// member fails here even though the code would still compile. The zeros at 4 and 44 fill the gaps
// after 32-bit values, which puts the next pointers at 8 and 48, both multiples of 8.
TEST_F(Module, ExportRecordBytes) {
    const auto* bytes = static_cast<const unsigned char*>(symbol("exports"));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(BytesAt<std::int32_t>(bytes, 0), 95);
    EXPECT_EQ(BytesAt<std::uint32_t>(bytes, 4), 0u);
    EXPECT_STREQ(BytesAt<const char*>(bytes, 8), "plugin/brawlmix1.cpp");
    EXPECT_STREQ(BytesAt<const char*>(bytes, 16), "Brawlmix1");
    EXPECT_STREQ(BytesAt<const char*>(bytes, 24), "Brawl mix");
    EXPECT_STREQ(BytesAt<const char*>(bytes, 32), "1.2.0.81");
    EXPECT_EQ(BytesAt<std::int32_t>(bytes, 40), 1);
    EXPECT_EQ(BytesAt<std::uint32_t>(bytes, 44), 0u);
    // The record must hold the same addresses that a lookup in the export table gives.
    EXPECT_EQ(BytesAt<void*>(bytes, 48), symbol("getPlugin"));
    EXPECT_EQ(BytesAt<void*>(bytes, 56), symbol("deleteMe"));
}

// The plugin base's members and the plugin's own names under the module's C++ ABI: MSVC's decorations
// in the MSVC-ABI builds (as the host looks them up), g++'s in the others.
struct ExportedNames {
    // Both tables below fill these fields by position, and all have the same type, so a field
    // added or moved here must be added or moved in both; a mix-up would compile without a word.
    const char* construct;
    const char* copyConstruct;
    const char* moveConstruct;
    const char* destroy;
    const char* copyAssign;
    const char* moveAssign;
    const char* onLoad;
    const char* onUnload;
    const char* virtualTable;
    const char* typeInfo;  // MSVC exports no type information
    const char* pluginConstruct;
    const char* pluginOnLoad;
    const char* imguiSetCurrentContext;
    const char* imguiContext;
};
#ifdef _MSC_VER
constexpr ExportedNames Names{
    "??0BakkesModPlugin@Plugin@BakkesMod@@QEAA@XZ",
    "??0BakkesModPlugin@Plugin@BakkesMod@@QEAA@AEBV012@@Z",
    "??0BakkesModPlugin@Plugin@BakkesMod@@QEAA@$$QEAV012@@Z",
    "??1BakkesModPlugin@Plugin@BakkesMod@@QEAA@XZ",
    "??4BakkesModPlugin@Plugin@BakkesMod@@QEAAAEAV012@AEBV012@@Z",
    "??4BakkesModPlugin@Plugin@BakkesMod@@QEAAAEAV012@$$QEAV012@@Z",
    "?onLoad@BakkesModPlugin@Plugin@BakkesMod@@UEAAXXZ",
    "?onUnload@BakkesModPlugin@Plugin@BakkesMod@@UEAAXXZ",
    "??_7BakkesModPlugin@Plugin@BakkesMod@@6B@",
    nullptr,
    "??0Brawlmix1@@QEAA@XZ",
    "?onLoad@Brawlmix1@@UEAAXXZ",
    "?SetCurrentContext@ImGui@@YAXPEAUImGuiContext@@@Z",
    "?GImGui@@3PEAUImGuiContext@@EA",
};
#else
// C1 and D1 mark the constructors and the destructor of a complete object, the variants that can
// be called on storage of its own, as the test of the moves does.
constexpr ExportedNames Names{
    "_ZN9BakkesMod6Plugin15BakkesModPluginC1Ev",
    "_ZN9BakkesMod6Plugin15BakkesModPluginC1ERKS1_",
    "_ZN9BakkesMod6Plugin15BakkesModPluginC1EOS1_",
    "_ZN9BakkesMod6Plugin15BakkesModPluginD1Ev",
    "_ZN9BakkesMod6Plugin15BakkesModPluginaSERKS1_",
    "_ZN9BakkesMod6Plugin15BakkesModPluginaSEOS1_",
    "_ZN9BakkesMod6Plugin15BakkesModPlugin6onLoadEv",
    "_ZN9BakkesMod6Plugin15BakkesModPlugin8onUnloadEv",
    "_ZTVN9BakkesMod6Plugin15BakkesModPluginE",
    "_ZTIN9BakkesMod6Plugin15BakkesModPluginE",
    "_ZN9Brawlmix1C1Ev",
    "_ZN9Brawlmix16onLoadEv",
    "_ZN5ImGui17SetCurrentContextEP12ImGuiContext",
    "GImGui",
};
#endif

TEST_F(Module, ExportsOnlyTheHostsEntryPointsAndPluginBase) {
    // Default, copy and move constructors, destructor, copy and move assignment, onLoad, onUnload,
    // virtual table, type.
    for (const char* name : {"exports", "getPlugin", "deleteMe", Names.construct, Names.copyConstruct,
                             Names.moveConstruct, Names.destroy, Names.copyAssign, Names.moveAssign,
                             Names.onLoad, Names.onUnload, Names.virtualTable, Names.typeInfo}) {
        // Null marks a name that the ABI in use does not export, here the type information under
        // MSVC.
        if (name != nullptr) {
            EXPECT_NE(symbol(name), nullptr) << name;
        }
    }
    // The plugin's own class and the Dear ImGui linked into it stay inside.
    for (const char* name :
         {Names.pluginConstruct, Names.pluginOnLoad, Names.imguiSetCurrentContext, Names.imguiContext}) {
        // On ELF platforms an exported symbol can be bound to one of the same name in another
        // module, so an exported ImGui context could get mixed up with a host's own.
        EXPECT_EQ(symbol(name), nullptr) << name;
    }
}

TEST_F(Module, GetPluginReturnsTheModulesOneHandle) {
    PluginHandle* first = getPlugin_();
    ASSERT_TRUE(*first);
    BakkesModPlugin* object = first->get();
    PluginHandle* second = getPlugin_();
    // The handle's own address is compared as well as the plugin's: callers receive a pointer to
    // the one handle, not a copy. That also explains the use count of 1, without which deleteMe
    // could not destroy the plugin by emptying the handle.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->get(), object);
    EXPECT_EQ(first->use_count(), 1);
}

TEST_F(Module, NewPluginIsFreshAndComplete) {
    // The static cast checks nothing at run time; it relies on getPlugin creating a Brawlmix1.
    auto* plugin = static_cast<Brawlmix1*>(getPlugin_()->get());
    EXPECT_FALSE(plugin->tablesVerified);
    EXPECT_EQ(plugin->randomGenerator, nullptr);
    EXPECT_EQ(plugin->managerHandle, nullptr);
    EXPECT_EQ(plugin->gameHandle, nullptr);
    // The catalogue is already filled although the test has not called onLoad.
    EXPECT_EQ(plugin->catalogue.internalNames[0], "BallSpring");
    EXPECT_EQ(plugin->catalogue.displayNames[10], "Tornado");
}

TEST_F(Module, DeleteMeWithoutAPluginDoesNothing) {
    deleteMe_();
    deleteMe_();
    PluginHandle* handle = getPlugin_();
    EXPECT_TRUE(*handle);
    deleteMe_();
    // The handle outlives the plugin: deleteMe empties it but leaves it in place, so the pointer
    // obtained earlier can still be read.
    EXPECT_FALSE(*handle);
    deleteMe_();
    EXPECT_FALSE(*handle);
}

TEST_F(Module, GetPluginAfterDeleteMeCreatesANewPlugin) {
    auto* first = static_cast<Brawlmix1*>(getPlugin_()->get());
    // Marks the first plugin, so that a reused object would show. Comparing addresses would prove
    // nothing, as the allocator may hand out the same memory again.
    first->tablesVerified = true;
    // A weak pointer watches the plugin without keeping it alive.
    std::weak_ptr<BakkesModPlugin> firstAlive = *getPlugin_();
    deleteMe_();
    EXPECT_TRUE(firstAlive.expired());

    auto* second = static_cast<Brawlmix1*>(getPlugin_()->get());
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->tablesVerified);
    EXPECT_EQ(second->randomGenerator, nullptr);
    EXPECT_EQ(second->catalogue.internalNames[6], "Powerhitter");
}

TEST_F(Module, ACopiedHandleKeepsThePluginPastDeleteMe) {
    PluginHandle* handle = getPlugin_();
    PluginHandle copy = *handle;
    auto* plugin = static_cast<Brawlmix1*>(copy.get());
    // Members only the complete type owns: they go only if the object dies as a Brawlmix1.
    plugin->randomGenerator = std::make_shared<std::mt19937>();
    std::weak_ptr<std::mt19937> generator = plugin->randomGenerator;
    auto manager = std::make_shared<int>(0);
    // This constructor shares ownership of the int but stores a null pointer, so the handle can be
    // counted without a real manager. The count is 2 while the plugin holds it and drops to 1 once
    // the plugin's members are destroyed.
    plugin->managerHandle = std::shared_ptr<CVarManagerWrapper>(manager, nullptr);

    deleteMe_();
    EXPECT_FALSE(*handle);
    EXPECT_FALSE(generator.expired());
    EXPECT_EQ(manager.use_count(), 2);

    // The last owner goes here, while the module that holds the destructor's code is still open.
    copy.reset();
    EXPECT_TRUE(generator.expired());
    EXPECT_EQ(manager.use_count(), 1);
}

// The plugin base's moves as the module exports them: the target takes both handles over, the source
// holds none, and an assigned-to target lets go of its own.
TEST_F(Module, TheBasesMovesTakeTheHandlesOverAndLeaveTheSourceEmpty) {
    using Construct = void (*)(void* object);
    using Move = void (*)(void* object, void* source);
    using MoveAssign = void* (*)(void* object, void* source);
    // The exported members are called as plain functions with the object's address as first
    // argument, which is how the 64-bit ABIs concerned pass it. Constructor results are ignored.
    const auto construct = reinterpret_cast<Construct>(symbol(Names.construct));
    const auto move = reinterpret_cast<Move>(symbol(Names.moveConstruct));
    const auto moveAssign = reinterpret_cast<MoveAssign>(symbol(Names.moveAssign));
    const auto destroy = reinterpret_cast<Construct>(symbol(Names.destroy));
    ASSERT_NE(construct, nullptr);
    ASSERT_NE(move, nullptr);
    ASSERT_NE(moveAssign, nullptr);
    ASSERT_NE(destroy, nullptr);

    // Raw, suitably aligned bytes keep the compiler from constructing or destroying the objects
    // itself, so only the module's exported functions do so.
    struct alignas(BakkesModPlugin) Storage {
        unsigned char bytes[sizeof(BakkesModPlugin)];
        BakkesModPlugin& plugin() { return *reinterpret_cast<BakkesModPlugin*>(bytes); }
    };
    Storage source;
    Storage moved;
    Storage assigned;
    // The third object, moved, is left unconstructed because the move constructor below creates
    // it.
    construct(source.bytes);
    construct(assigned.bytes);
    const auto manager = std::make_shared<int>(0);
    const auto game = std::make_shared<int>(0);
    const auto replaced = std::make_shared<int>(0);
    source.plugin().managerHandle = std::shared_ptr<CVarManagerWrapper>(manager, nullptr);
    source.plugin().gameHandle = std::shared_ptr<GameWrapper>(game, nullptr);
    assigned.plugin().gameHandle = std::shared_ptr<GameWrapper>(replaced, nullptr);

    move(moved.bytes, source.bytes);
    // The use count is checked because the stored pointers are null from the start; comparing the
    // handles with null would pass even if nothing had been moved.
    EXPECT_EQ(source.plugin().managerHandle.use_count(), 0);
    EXPECT_EQ(source.plugin().gameHandle.use_count(), 0);
    // The two owners are the local pointer and the moved-to object; a copy in place of a move
    // would make it 3.
    EXPECT_EQ(manager.use_count(), 2);
    EXPECT_EQ(game.use_count(), 2);

    // The reference that the assignment returns arrives as a pointer, which must be the target's
    // address.
    EXPECT_EQ(moveAssign(assigned.bytes, moved.bytes), assigned.bytes);
    EXPECT_EQ(moved.plugin().managerHandle.use_count(), 0);
    EXPECT_EQ(moved.plugin().gameHandle.use_count(), 0);
    EXPECT_EQ(manager.use_count(), 2);
    EXPECT_EQ(game.use_count(), 2);
    // Only the local pointer is left, so the target released its old game handle during the
    // assignment and not later, at its destruction.
    EXPECT_EQ(replaced.use_count(), 1);

    // Moved-from objects are still constructed objects and need their destructor too. Only the
    // last of the three still holds handles, and its end brings both counts back to 1.
    for (Storage* object : {&source, &moved, &assigned}) {
        destroy(object->bytes);
    }
    EXPECT_EQ(manager.use_count(), 1);
    EXPECT_EQ(game.use_count(), 1);
}

TEST(HostLoad, HandsThePluginItsHandlesAndFindsItsSettingsWindow) {
    sandbox::Host host;
    ASSERT_TRUE(host.loadPlugin(BRAWLMIX_MODULE_PATH));
    ASSERT_NE(host.plugin(), nullptr);
    EXPECT_NE(host.plugin()->managerHandle, nullptr);
    EXPECT_NE(host.plugin()->gameHandle, nullptr);
    // Through run-time type information, from the handle to the first base.
    auto* window = host.settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getSettingsTitle(), "Brawl Mix");
    // The host works through the module's own handle, not a copy of it, so a copy cannot keep the
    // plugin alive past unloading.
    EXPECT_EQ(host.pluginHandleAddress()->get(), host.plugin());
    // The window belongs to the plugin, so it must not be used from here on.
    host.unloadPlugin();
    EXPECT_FALSE(host.pluginLoaded());
    EXPECT_EQ(host.plugin(), nullptr);
}

TEST(HostLoad, RefusesAModuleThatIsNotAPlugin) {
    sandbox::Host host;
    EXPECT_FALSE(host.loadPlugin("/nonexistent/libbrawlmix.so"));
    EXPECT_FALSE(host.pluginLoaded());
    // On a fresh host, a count of 1 means that the refusal was reported, and reported once.
    EXPECT_EQ(host.consoleLineCount(), 1u);
}

}  // namespace
