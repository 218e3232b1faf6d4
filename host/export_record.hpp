#pragma once
// The description record a plugin module exports under the name `exports`: what the host reads
// before it creates the plugin.
//
//  0 interfaceRevision | 4 zero | 8 sourcePath | 16 classLabel | 24 displayLabel | 32 versionLabel
// 40 categoryValue     | 44 zero | 48 createEntry | 56 releaseEntry                  (64 bytes)

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/plugin.hpp"

namespace BakkesMod::Plugin {

struct ExportRecord {
    std::int32_t interfaceRevision;
    std::int32_t reserved0;
    const char* sourcePath;
    const char* classLabel;
    const char* displayLabel;
    const char* versionLabel;
    std::int32_t categoryValue;
    std::int32_t reserved1;
    std::shared_ptr<BakkesModPlugin>* (*createEntry)();
    void (*releaseEntry)();
};

static_assert(sizeof(void*) == 8, "the host and its plugins are 64-bit");
static_assert(offsetof(ExportRecord, interfaceRevision) == 0);
static_assert(offsetof(ExportRecord, reserved0) == 4);
static_assert(offsetof(ExportRecord, sourcePath) == 8);
static_assert(offsetof(ExportRecord, classLabel) == 16);
static_assert(offsetof(ExportRecord, displayLabel) == 24);
static_assert(offsetof(ExportRecord, versionLabel) == 32);
static_assert(offsetof(ExportRecord, categoryValue) == 40);
static_assert(offsetof(ExportRecord, reserved1) == 44);
static_assert(offsetof(ExportRecord, createEntry) == 48);
static_assert(offsetof(ExportRecord, releaseEntry) == 56);
static_assert(sizeof(ExportRecord) == 64);

}  // namespace BakkesMod::Plugin
