// The bounds of the image's initialiser tables, atexit and the variables every image of MSVC's own
// runtime carries.

#include "runtime.hpp"

extern "C" {
// The linker sorts .CRT$X?? sections by name: these bound what the compiler put between them.
#pragma section(".CRT$XIA", long, read)
#pragma section(".CRT$XIZ", long, read)
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)
__declspec(allocate(".CRT$XIA")) _PIFV __xi_a[] = {nullptr};
__declspec(allocate(".CRT$XIZ")) _PIFV __xi_z[] = {nullptr};
__declspec(allocate(".CRT$XCA")) _PVFV __xc_a[] = {nullptr};
__declspec(allocate(".CRT$XCZ")) _PVFV __xc_z[] = {nullptr};
#pragma comment(linker, "/merge:.CRT=.rdata")

// Head of the list of undecorated type names that type_info::name() makes, freed at unload.
struct __type_info_node {
    alignas(16) unsigned long long _Header[2];
};
__type_info_node __type_info_root_node;
// The compiler references _fltused from every object that uses floating point.
int _fltused = 0x9875;
// What vcruntime's own CPU probe would set; SSE2 keeps its string routines on their baseline paths.
// The module's AVX2 choice does not read it.
int __isa_available = 1;
int __favor = 0;

bool __brawlmix_runtime_in_dll;
_onexit_table_t __brawlmix_runtime_dll_onexit;

_onexit_t __cdecl _onexit(_onexit_t function) {
    if (__brawlmix_runtime_in_dll) {
        return _register_onexit_function(&__brawlmix_runtime_dll_onexit, function) == 0 ? function : nullptr;
    }
    return _crt_atexit(reinterpret_cast<_PVFV>(function)) == 0 ? function : nullptr;
}
int __cdecl atexit(_PVFV function) {
    return _onexit(reinterpret_cast<_onexit_t>(function)) ? 0 : -1;
}
}
