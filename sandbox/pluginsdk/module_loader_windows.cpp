/*
 * Implements module loading on the Win32 loader, passing an HMODULE around as a plain pointer.
 * Both ways of opening a module add to its reference count, so each success needs its own
 * CloseModule. OpenModule alone turns a failure into text.
 */
#include <windows.h>

#include "sandbox/pluginsdk/module_loader.hpp"

namespace sandbox {

namespace {

// The system's text for an error number, its "%1" the path, e.g. "a.txt is not a valid Win32
// application. (error 193)".
std::string SystemMessage(DWORD code, const std::string& path) {
    char* buffer = nullptr;
    // The system allocates the buffer, hence the cast and the LocalFree. Ignoring inserts leaves
    // "%1" in the text for the replacement below. On failure the length is 0, which leads to the
    // fallback text.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text(buffer != nullptr ? buffer : "", length);
    LocalFree(buffer);
    // System messages end in a line break, which would split the console line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    if (const auto insert = text.find("%1"); insert != std::string::npos) {
        text.replace(insert, 2, path);
    }
    return (text.empty() ? "LoadLibrary failed" : text) + " (error " + std::to_string(code) + ")";
}

}  // namespace

void* OpenModule(const std::string& path, std::string& error) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error = SystemMessage(GetLastError(), path);
    }
    return reinterpret_cast<void*>(module);
}

void* OpenModuleContaining(const void* address) {
    HMODULE module = nullptr;
    // Counted like LoadLibrary, so CloseModule balances it.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, static_cast<LPCSTR>(address), &module)) {
        return nullptr;
    }
    return reinterpret_cast<void*>(module);
}

void* ModuleSymbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void CloseModule(void* module) {
    FreeLibrary(static_cast<HMODULE>(module));
}

}  // namespace sandbox
