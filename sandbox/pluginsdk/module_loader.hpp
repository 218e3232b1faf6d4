#pragma once
// Opening a module and finding its symbols: dlopen here, LoadLibrary on Windows. Exported for the
// tests, which open the module the way the host does.

#include <string>

#include "host/sdk_api.hpp"

namespace sandbox {

// Null on failure, with the system's reason in `error`.
PLUGINSDK_API void* OpenModule(const std::string& path, std::string& error);
// The loaded module whose image holds `address`, opened once more; null when no module holds it.
PLUGINSDK_API void* OpenModuleContaining(const void* address);
// Null when the module exports no such name.
PLUGINSDK_API void* ModuleSymbol(void* module, const char* name);
PLUGINSDK_API void CloseModule(void* module);

}  // namespace sandbox
