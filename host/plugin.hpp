#pragma once
// The host's two plugin interfaces: the plugin base that the host creates and loads, and the settings
// window that it draws.

#include <cstdint>
#include <memory>
#include <string>

#include "host/sdk_api.hpp"

class CVarManagerWrapper;
class GameWrapper;

namespace BakkesMod::Plugin {

// Non-virtual destructor by the host's design: plugins are always owned through a handle made for
// their complete type.
class BAKKESMOD_PLUGIN_API BakkesModPlugin {
public:
    BakkesModPlugin();
    BakkesModPlugin(const BakkesModPlugin& other);
    BakkesModPlugin(BakkesModPlugin&& other) noexcept;
    ~BakkesModPlugin();
    BakkesModPlugin& operator=(const BakkesModPlugin& other);
    BakkesModPlugin& operator=(BakkesModPlugin&& other) noexcept;

    virtual void onLoad();
    virtual void onUnload();

    // Filled by the host before it calls onLoad.
    std::shared_ptr<CVarManagerWrapper> managerHandle;
    std::shared_ptr<GameWrapper> gameHandle;
};

class PluginSettingsWindow {
public:
    virtual ~PluginSettingsWindow() = default;
    virtual void drawSettingsPage() = 0;
    virtual std::string getSettingsTitle() = 0;
    // The host's UI context, handed over as an address-sized value.
    virtual void adoptUiContext(std::uintptr_t context) = 0;
};

}  // namespace BakkesMod::Plugin
