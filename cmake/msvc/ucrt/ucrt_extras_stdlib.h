// Declarations the UCRT's stdlib.h has and Wine's lacks.
#pragma once
#ifdef __cplusplus
extern "C" {
#endif
// Adds quick exit with its handler registration, abs overloads for the longer integers, and the
// abort behaviour switch.
_ACRTIMP __declspec(noreturn) void __cdecl quick_exit(int _Code);
_ACRTIMP int __cdecl _crt_at_quick_exit(void(__cdecl* _Func)(void));
static __inline int __cdecl at_quick_exit(void(__cdecl* _Func)(void)) {
    return _crt_at_quick_exit(_Func);
}
#ifdef __cplusplus
}
#endif
#include <errno.h>
#ifdef __cplusplus
extern "C++" {
inline long __cdecl abs(long const _X) noexcept {
    return labs(_X);
}
// With only abs(int) in scope, -4294967297 would narrow to -1 and give 1.
inline long long __cdecl abs(long long const _X) noexcept {
    return llabs(_X);
}
}
#endif
#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP unsigned int __cdecl _set_abort_behavior(unsigned int _Flags, unsigned int _Mask);
#ifdef __cplusplus
}
#endif
