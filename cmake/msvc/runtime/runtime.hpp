#pragma once
// What the start-up files share: the UCRT's initialiser runners, the tables the linker gathers, the
// image's own exit table.

#include <corecrt_startup.h>
#include <process.h>
#include <stdlib.h>
#include <windows.h>

extern "C" {
__declspec(dllimport) void __cdecl __std_type_info_destroy_list(void*);
__declspec(dllimport) void __cdecl _initterm(_PVFV*, _PVFV*);
__declspec(dllimport) int __cdecl _initterm_e(_PIFV*, _PIFV*);
// C initialisers (.CRT$XI*) and C++ constructors of statics (.CRT$XC*), bounded in startup.cpp.
extern _PIFV __xi_a[], __xi_z[];
extern _PVFV __xc_a[], __xc_z[];
struct __type_info_node;
extern __type_info_node __type_info_root_node;
// A DLL runs its atexit functions when it is unloaded, not when the process ends.
extern bool __brawlmix_runtime_in_dll;
extern _onexit_table_t __brawlmix_runtime_dll_onexit;
void __cdecl __security_init_cookie(void);
}

// Runs the image's C initialisers, then its C++ constructors; false if a C initialiser failed.
inline bool RunImageInitialisers() {
    if (_initterm_e(__xi_a, __xi_z) != 0) {
        return false;
    }
    _initterm(__xc_a, __xc_z);
    return true;
}
