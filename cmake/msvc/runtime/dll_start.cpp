// A DLL's entry point: its own exit table, the initialisers at load, the exit functions at unload,
// and a DllMain of its own unless the image defines one.

#include "runtime.hpp"

extern "C" {
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID);
BOOL WINAPI __brawlmix_runtime_default_DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
#pragma comment(linker, "/alternatename:DllMain=__brawlmix_runtime_default_DllMain")

BOOL WINAPI _DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        __security_init_cookie();
        __brawlmix_runtime_in_dll = true;
        _initialize_onexit_table(&__brawlmix_runtime_dll_onexit);
        if (!RunImageInitialisers()) {
            return FALSE;
        }
    }
    const BOOL result = DllMain(instance, reason, reserved);
    if (reason == DLL_PROCESS_DETACH || (reason == DLL_PROCESS_ATTACH && !result)) {
        _execute_onexit_table(&__brawlmix_runtime_dll_onexit);
        __std_type_info_destroy_list(&__type_info_root_node);
    }
    return result;
}
}
