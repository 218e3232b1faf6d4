#pragma once
// The plugin class: the host's plugin base first, its settings window second.

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "host/game.hpp"
#include "host/plugin.hpp"
#include "selection/item_catalogue.hpp"

class Brawlmix1 final : public BakkesMod::Plugin::BakkesModPlugin,
                        public BakkesMod::Plugin::PluginSettingsWindow {
public:
    Brawlmix1();
    ~Brawlmix1() override;

    void onLoad() override;
    void onUnload() override;

    void drawSettingsPage() override;
    std::string getSettingsTitle() override;
    void adoptUiContext(std::uintptr_t context) override;

    // The game is about to give the car in `params` an item from the caller's pool.
    void onGiveItem(ActorWrapper caller, void* params);

    bool tablesVerified = false;
    std::shared_ptr<std::mt19937> randomGenerator;
    selection::ItemCatalogue catalogue;
};
