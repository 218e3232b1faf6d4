// The module's entry points: the export record, getPlugin and deleteMe, and the plugin object's life.

#include "plugin/brawlmix1.hpp"

#include "host/export_record.hpp"

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::ExportRecord;

namespace {

// The module's one owner of the plugin object.
std::shared_ptr<BakkesModPlugin> pluginHandle;

}  // namespace

Brawlmix1::Brawlmix1() = default;
Brawlmix1::~Brawlmix1() = default;

void Brawlmix1::onUnload() {}

extern "C" {

BRAWLMIX_DLL_EXPORT std::shared_ptr<BakkesModPlugin>* getPlugin() {
    if (!pluginHandle) {
        // Made for the complete type: the host's base has no virtual destructor.
        pluginHandle = std::shared_ptr<Brawlmix1>(new Brawlmix1());
    }
    return &pluginHandle;
}

BRAWLMIX_DLL_EXPORT void deleteMe() {
    // Empty the module's handle before the object can go, so nothing finds a dying plugin there.
    std::shared_ptr<BakkesModPlugin> released;
    released.swap(pluginHandle);
}

BRAWLMIX_DLL_EXPORT extern const ExportRecord exports;
const ExportRecord exports = {
    95, 0, "plugin/brawlmix1.cpp", "Brawlmix1", "Brawl mix", "1.2.0.81", 1, 0, &getPlugin, &deleteMe,
};

}  // extern "C"
