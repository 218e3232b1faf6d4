#include <dlfcn.h>

#include "sandbox/pluginsdk/module_loader.hpp"

namespace sandbox {

void* OpenModule(const std::string& path, std::string& error) {
    // RTLD_LOCAL: a plugin's symbols must not leak into the host or into other plugins.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "unknown error";
        // dlerror starts with the path, which the caller names already.
        if (error.rfind(path + ": ", 0) == 0) {
            error.erase(0, path.size() + 2);
        }
    }
    return module;
}

void* OpenModuleContaining(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return nullptr;
    }
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

void* ModuleSymbol(void* module, const char* name) {
    return dlsym(module, name);
}

void CloseModule(void* module) {
    dlclose(module);
}

}  // namespace sandbox
