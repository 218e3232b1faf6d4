// Declarations the UCRT's wchar.h has and Wine's lacks (inline, over ucrtbase's common functions).
#pragma once
#include <stdio.h>
#ifdef __cplusplus
extern "C" {
#endif
// Gives wide scanning the same shape as the narrow one, with vwscanf going through vfwscanf, and
// adds small helpers for stream orientation and conversion state.
_ACRTIMP int __cdecl __stdio_common_vfwscanf(unsigned __int64, FILE*, wchar_t const*, _locale_t, va_list);
_ACRTIMP int __cdecl __stdio_common_vswscanf(unsigned __int64, wchar_t const*, size_t, wchar_t const*,
                                             _locale_t, va_list);
_ACRTIMP long double __cdecl wcstold(wchar_t const*, wchar_t**);
static __inline int __cdecl fwide(FILE* _F, int _Mode) {
    (void)_F;
    // The stream is not consulted: the answer echoes the request, so a query with 0 returns 0.
    return _Mode;
}
static __inline int __cdecl mbsinit(mbstate_t const* _P) {
    // A null pointer counts as the initial state, and the test for it must come first to guard the
    // dereference.
    return _P == NULL || _P->_Wchar == 0;
}
static __inline int __cdecl vfwscanf(FILE* _File, wchar_t const* _Format, va_list _Args) {
    return __stdio_common_vfwscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _File, _Format, NULL, _Args);
}
static __inline int __cdecl vwscanf(wchar_t const* _Format, va_list _Args) {
    return vfwscanf(stdin, _Format, _Args);
}
static __inline int __cdecl vswscanf(wchar_t const* _Buffer, wchar_t const* _Format, va_list _Args) {
    // As no length is given, the scan relies on the wide null that ends _Buffer.
    return __stdio_common_vswscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _Buffer, (size_t)-1, _Format, NULL,
                                   _Args);
}
#ifdef __cplusplus
}
#endif
