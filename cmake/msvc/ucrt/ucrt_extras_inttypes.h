// Declarations the UCRT's inttypes.h has and Wine's lacks: imaxabs from ucrtbase, the others inline
// over what Wine's ucrtbase implements (intmax_t is 64 bits).
#pragma once
#include <stdlib.h>
#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP intmax_t __cdecl imaxabs(intmax_t _Number);
static __inline imaxdiv_t __cdecl imaxdiv(intmax_t _Numerator, intmax_t _Denominator) {
    imaxdiv_t _Result = {_Numerator / _Denominator, _Numerator % _Denominator};
    return _Result;
}
static __inline intmax_t __cdecl wcstoimax(wchar_t const* _String, wchar_t** _End, int _Radix) {
    return wcstoll(_String, _End, _Radix);
}
static __inline uintmax_t __cdecl wcstoumax(wchar_t const* _String, wchar_t** _End, int _Radix) {
    return wcstoull(_String, _End, _Radix);
}
#ifdef __cplusplus
}
#endif
