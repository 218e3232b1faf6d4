// Our stand-in for MSVC's vcruntime.h: the macros and types that Microsoft's STL and the
// Wine UCRT headers expect. Layouts follow the documented MSVC x64 ABI.
#pragma once
#ifndef _VCRUNTIME_H
#define _VCRUNTIME_H
#include <sal.h>
#include <vadefs.h>

// Sets up the macros, basic types and /GS declarations that later headers build on. Most macros
// sit behind #ifndef, so a build flag or an earlier header can choose its own value first. The
// language version is worked out once in _STL_LANG, turned into the _HAS_CXX flags and then
// undefined, so later code should test the flags.
#define _VCRT_COMPILER_PREPROCESSOR 1
#ifndef _CRT_PACKING
#define _CRT_PACKING 8
#endif
#ifdef __cplusplus
#define _CRT_BEGIN_C_HEADER __pragma(pack(push, _CRT_PACKING)) extern "C" {
#define _CRT_END_C_HEADER \
    }                     \
    __pragma(pack(pop))
#else
#define _CRT_BEGIN_C_HEADER __pragma(pack(push, _CRT_PACKING))
#define _CRT_END_C_HEADER __pragma(pack(pop))
#endif
#ifndef _VCRTIMP
#define _VCRTIMP __declspec(dllimport)
#endif
#ifndef _CRTIMP
#define _CRTIMP __declspec(dllimport)
#endif
#ifndef _HAS_EXCEPTIONS
#define _HAS_EXCEPTIONS 1
#endif
#ifndef _CRTIMP2
#define _CRTIMP2
#endif
// Only native code is built here, so the names that would mean __clrcall in managed builds settle
// on the ordinary conventions.
#define __CLRCALL_PURE_OR_CDECL __cdecl
#define __CLRCALL_OR_CDECL __cdecl
#define __CLRCALL_PURE_OR_STDCALL __stdcall
#define __CLR_OR_THIS_CALL
#define __CRTDECL __cdecl
#define _CRT_STRINGIZE_(x) #x
// The second step lets the argument expand before # quotes it: _CRT_STRINGIZE(_CRT_PACKING) gives
// "8", while _CRT_STRINGIZE_(_CRT_PACKING) gives "_CRT_PACKING". The wide and concatenating pairs
// below work the same way.
#define _CRT_STRINGIZE(x) _CRT_STRINGIZE_(x)
#define _CRT_WIDE_(s) L##s
#define _CRT_WIDE(s) _CRT_WIDE_(s)
#define _CRT_CONCATENATE_(a, b) a##b
#define _CRT_CONCATENATE(a, b) _CRT_CONCATENATE_(a, b)
#define _CRT_UNPARENTHESIZE_(...) __VA_ARGS__
// Strips one pair of parentheses: _CRT_UNPARENTHESIZE((a, b)) becomes _CRT_UNPARENTHESIZE_ (a, b),
// which is scanned again and leaves a, b.
#define _CRT_UNPARENTHESIZE(...) _CRT_UNPARENTHESIZE_ __VA_ARGS__
#define _VCRT_ALIGN(x) __declspec(align(x))
#define _CRT_ALIGN(x) __declspec(align(x))
#define _CRTALLOCATOR __declspec(allocator)
#define _VCRT_ALLOCATOR __declspec(allocator)
#define _CRTRESTRICT __declspec(restrict)
#define _VCRT_NOALIAS __declspec(noalias)
#define _VCRT_RESTRICT __declspec(restrict)
#define _CRT_GUARDOVERFLOW
#define _CRT_JIT_INTRINSIC
#define _CRT_HYBRIDPATCHABLE
// The MSVC ABI does not fold several empty bases together by default, so class sizes depend on
// this attribute.
#define _CRT_EMPTY_BASES __declspec(empty_bases)
#define _CRT_DEPRECATE_TEXT(_Text) __declspec(deprecated(_Text))
// Expands to nothing, so functions declared with it raise no deprecation warning.
#define _CRT_INSECURE_DEPRECATE(_Replacement)
#define _CRT_INSECURE_DEPRECATE_MEMORY(_Replacement)
#define _CRT_SECURE_CPP_NOTHROW throw()
#define _CRT_NOPRAGMA_LIBS 1
#ifndef _CRT_DECLARE_NONSTDC_NAMES
#define _CRT_DECLARE_NONSTDC_NAMES 1
#endif
#define _CRT_BUILD_DESKTOP_APP 1
#define _CRT_FUNCTIONS_REQUIRED 1
#define _CRT_HAS_CXX17 (__cplusplus >= 201703L)

#ifndef _SIZE_T_DEFINED
#define _SIZE_T_DEFINED
// long is 32 bits on Windows x64, so the pointer-sized types must be spelled with __int64.
typedef unsigned __int64 size_t;
#endif
#ifndef _PTRDIFF_T_DEFINED
#define _PTRDIFF_T_DEFINED
typedef __int64 ptrdiff_t;
#endif
#ifndef _INTPTR_T_DEFINED
#define _INTPTR_T_DEFINED
typedef __int64 intptr_t;
#endif
#ifndef _UINTPTR_T_DEFINED
#define _UINTPTR_T_DEFINED
typedef unsigned __int64 uintptr_t;
#endif
#ifdef __cplusplus
typedef bool __vcrt_bool;
#else
typedef _Bool __vcrt_bool;
#endif
#ifndef NULL
#ifdef __cplusplus
// C++ does not convert void* to other pointer types, so the C form below would not compile there.
#define NULL 0
#else
#define NULL ((void*)0)
#endif
#endif
#ifdef __cplusplus
extern "C" {
#endif
extern uintptr_t __security_cookie;
// Must run before any cookie-checked function is entered: a frame that saved the old cookie would
// fail its check on return.
void __cdecl __security_init_cookie(void);
void __cdecl __security_check_cookie(uintptr_t _StackCookie);
__declspec(noreturn) void __cdecl __report_gsfailure(uintptr_t _StackCookie);
#ifdef __cplusplus
}
#endif
#endif
#ifndef _VCRUNTIME_NODISCARD
#define _VCRUNTIME_NODISCARD
#ifndef _HAS_NODISCARD
#if defined(__has_cpp_attribute)
#if __has_cpp_attribute(nodiscard) >= 201603L
#define _HAS_NODISCARD 1
#else
#define _HAS_NODISCARD 0
#endif
#else
#define _HAS_NODISCARD 0
#endif
#endif
#if _HAS_NODISCARD
#define _NODISCARD [[nodiscard]]
#else
#define _NODISCARD
#endif
#endif
#ifndef _VCRUNTIME_LANG
#define _VCRUNTIME_LANG
#if defined(_MSVC_LANG) && _MSVC_LANG > __cplusplus
// clang-cl, like cl, can leave __cplusplus at 199711L while _MSVC_LANG holds the real version, so
// the larger wins. With _MSVC_LANG at 202002L, _HAS_CXX17 and _HAS_CXX20 become 1 and _HAS_CXX23
// stays 0, as its test asks for more than 202002L.
#define _STL_LANG _MSVC_LANG
#elif defined(__cplusplus)
#define _STL_LANG __cplusplus
#else
#define _STL_LANG 0L
#endif
#ifndef _HAS_CXX17
#if _STL_LANG > 201402L
#define _HAS_CXX17 1
#else
#define _HAS_CXX17 0
#endif
#endif
#ifndef _HAS_CXX20
#if _HAS_CXX17 && _STL_LANG > 201703L
#define _HAS_CXX20 1
#else
#define _HAS_CXX20 0
#endif
#endif
#ifndef _HAS_CXX23
#if _HAS_CXX20 && _STL_LANG > 202002L
#define _HAS_CXX23 1
#else
#define _HAS_CXX23 0
#endif
#endif
#undef _STL_LANG
#endif
// Drops the expression unevaluated. The leading :: finds the global handler from inside any
// namespace, and makes the macro usable in C++ only.
#define _CRT_SECURE_INVALID_PARAMETER(expr) ::_invalid_parameter_noinfo_noreturn()
#ifndef _MSVC_CONSTEXPR
#define _MSVC_CONSTEXPR
#endif
#include <sal_extras.h>
#ifndef _CRT_SATELLITE_1
#ifdef _DLL
// _DLL is defined when building against the DLL runtime (/MD). Otherwise these expand to nothing
// and the symbols must be linked in statically.
#define _CRT_SATELLITE_1 __declspec(dllimport)
#define _CRT_SATELLITE_2 __declspec(dllimport)
#define _CRT_SATELLITE_CODECVT_IDS __declspec(dllimport)
#else
#define _CRT_SATELLITE_1
#define _CRT_SATELLITE_2
#define _CRT_SATELLITE_CODECVT_IDS
#endif
#endif
#ifndef _MRTIMP2
#ifdef _DLL
#define _MRTIMP2 __declspec(dllimport)
#else
#define _MRTIMP2
#endif
#endif
#ifndef _CRT_SATELLITE_CODECVT_IDS_NOIMPORT
#define _CRT_SATELLITE_CODECVT_IDS_NOIMPORT
#endif
#ifndef _PGLOBAL
#define _PGLOBAL
#endif
