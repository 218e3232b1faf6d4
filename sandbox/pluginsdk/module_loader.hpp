#pragma once
// Opening a module and finding its symbols: dlopen here, LoadLibrary on Windows.

#include <string>

namespace sandbox {

void* OpenModule(const std::string& path, std::string& error);
void* ModuleSymbol(void* module, const char* name);
void CloseModule(void* module);

}  // namespace sandbox
