// Declarations the UCRT's time.h has and Wine's lacks, inline over ucrtbase's 64-bit functions.
#pragma once
// Maps the standard time names onto 64-bit functions, which holds only while time_t is 64 bits
// wide.
#define TIME_UTC 1
#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP int __cdecl _timespec64_get(struct _timespec64* _Ts, int _Base);
static __inline int __cdecl timespec_get(struct timespec* _Ts, int _Base) {
    // The cast needs both structs to have the same layout, as the callee writes through it.
    return _timespec64_get((struct _timespec64*)_Ts, _Base);
}
#ifdef __cplusplus
}
#endif
#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP errno_t __cdecl _gmtime64_s(struct tm* _Tm, __time64_t const* _Time);
// The tm comes first here, the reverse of C11's localtime_s.
static __inline errno_t __cdecl localtime_s(struct tm* const _Tm, time_t const* const _Time) {
    return _localtime64_s(_Tm, _Time);
}
static __inline errno_t __cdecl gmtime_s(struct tm* const _Tm, time_t const* const _Time) {
    return _gmtime64_s(_Tm, _Time);
}
#ifdef __cplusplus
}
#endif
