// brawlmix-sandbox: loads the built module the way the host does and shows what it declares.

#include <cstdio>
#include <cstring>
#include <string>

#include "plugin/item_catalogue.hpp"
#include "sandbox/pluginsdk/host.hpp"

#ifndef BRAWLMIX_DEFAULT_MODULE
#define BRAWLMIX_DEFAULT_MODULE "libbrawlmix.so"
#endif

int main(int argc, char** argv) {
    std::string modulePath = BRAWLMIX_DEFAULT_MODULE;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc) {
            modulePath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: brawlmix-sandbox [--module PATH]\n");
            return 2;
        }
    }
    sandbox::Host host;
    if (!host.loadPlugin(modulePath)) {
        for (const auto& line : host.consoleLines()) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        return 1;
    }
    const auto& record = *host.exportRecord();
    std::printf("Loaded %s\n", modulePath.c_str());
    std::printf("  interface revision %d, category %d\n", record.interfaceRevision, record.categoryValue);
    std::printf("  class %s, \"%s\" version %s, built from %s\n", record.classLabel, record.displayLabel,
                record.versionLabel, record.sourcePath);
    if (auto* window = host.settingsWindow()) {
        std::printf("  settings page \"%s\"\n", window->getSettingsTitle().c_str());
    }
    const ItemCatalogue catalogue;
    std::printf("\nItems and their console variables:\n");
    for (ItemIndex item = 0; item < ItemCount; ++item) {
        std::printf("  %2d  %-15s %-14s %s, %s\n", item,
                    catalogue.displayNames[static_cast<std::size_t>(item)].c_str(),
                    catalogue.internalNames[static_cast<std::size_t>(item)].c_str(),
                    catalogue.variableName(TeamSide::Blue, item).c_str(),
                    catalogue.variableName(TeamSide::Orange, item).c_str());
    }
    host.unloadPlugin();
    return 0;
}
