// The module's entry points (the export record, getPlugin and deleteMe), its state, and the plugin
// object's life. The plugin's members hand the module's state to the operations of selection/ and ui/.

#include "plugin/brawlmix1.hpp"

#include "host/export_record.hpp"
#include "plugin/guarded.hpp"
#include "plugin/module_state.hpp"
#include "selection/item_grant.hpp"
#include "ui/settings_page.hpp"

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::ExportRecord;
using plugin::guarded;
using plugin::moduleState;

plugin::ModuleState plugin::moduleState;

Brawlmix1::Brawlmix1() = default;
Brawlmix1::~Brawlmix1() = default;

void Brawlmix1::onUnload() {}

void Brawlmix1::onGiveItem(ActorWrapper caller, void* params) {
    // A load that could not make a generator hooks nothing, but a grant never draws without one.
    if (!randomGenerator) {
        return;
    }
    selection::onGiveItem(
        {*gameHandle, *managerHandle, *randomGenerator, catalogue, moduleState.grants, moduleState.game},
        caller, params);
}

void Brawlmix1::drawSettingsPage() {
    ui::PageStatus status;
    status.tables = moduleState.game.status;
    status.poolRefused = moduleState.grants.poolCheck.poolRefused.load();
    status.lastGrant = moduleState.grants.lastGrant.last();
    guarded([&] { ui::drawSettingsPage(*managerHandle, catalogue, tablesVerified, status); });
}

std::string Brawlmix1::getSettingsTitle() {
    std::string title;
    guarded([&] { title = ui::SettingsTitle; });
    return title;
}

void Brawlmix1::adoptUiContext(std::uintptr_t context) {
    guarded([&] { ui::adoptUiContext(context); });
}

extern "C" {

BRAWLMIX_DLL_EXPORT std::shared_ptr<BakkesModPlugin>* getPlugin() {
    if (!moduleState.pluginHandle) {
        // Made for the complete type: the host's base has no virtual destructor. Without memory for
        // it the handle stays empty.
        guarded([] { moduleState.pluginHandle = std::shared_ptr<Brawlmix1>(new Brawlmix1()); });
    }
    return &moduleState.pluginHandle;
}

BRAWLMIX_DLL_EXPORT void deleteMe() {
    // Empty the module's handle before the object can go, so nothing finds a dying plugin there.
    std::shared_ptr<BakkesModPlugin> released;
    released.swap(moduleState.pluginHandle);
}

BRAWLMIX_DLL_EXPORT extern const ExportRecord exports;
const ExportRecord exports = {
    .interfaceRevision = 95,
    .reserved0 = 0,
    .sourcePath = "plugin/brawlmix1.cpp",
    .classLabel = "Brawlmix1",
    .displayLabel = "Brawl mix",
    .versionLabel = BRAWLMIX_VERSION,
    .categoryValue = 1,
    .reserved1 = 0,
    .createEntry = &getPlugin,
    .releaseEntry = &deleteMe,
};

}  // extern "C"
