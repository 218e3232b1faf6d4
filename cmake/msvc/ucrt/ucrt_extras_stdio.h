// Declarations the UCRT's stdio.h has and Wine's lacks (inline, over ucrtbase's common functions).
#pragma once
#ifdef __cplusplus
extern "C" {
#endif
// Wraps the va_list scanf calls around ucrtbase's common functions: vscanf reads stdin through
// vfscanf, while vsscanf scans a string, and each passes a NULL locale to use the current one.
static __inline int __cdecl vfscanf(FILE* _File, char const* _Format, va_list _Args) {
    return __stdio_common_vfscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _File, _Format, NULL, _Args);
}
static __inline int __cdecl vscanf(char const* _Format, va_list _Args) {
    return vfscanf(stdin, _Format, _Args);
}
static __inline int __cdecl vsscanf(char const* _Buffer, char const* _Format, va_list _Args) {
    // The count (size_t)-1 sets no length limit, so _Buffer must be null-terminated.
    return __stdio_common_vsscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _Buffer, (size_t)-1, _Format, NULL,
                                  _Args);
}
_ACRTIMP errno_t __cdecl _get_stream_buffer_pointers(FILE* _Stream, char*** _Base, char*** _Ptr,
                                                     int** _Count);
#ifdef __cplusplus
}
#endif
