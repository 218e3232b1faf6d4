// Functions this STL calls that Wine 8 has only as unimplemented stubs (left out of the import
// libraries, so their use fails at link time) or not at all, written from the STL's own definitions.

#include <windows.h>

#include <xthreads.h>
#include <functional>
#include <regex>
#include <system_error>

_STD_BEGIN
namespace {
constexpr const char* cpp_error_messages[] = {
    "device or resource busy",
    "invalid argument",
    "no such process",
    "not enough memory",
    "operation not permitted",
    "resource deadlock would occur",
    "resource unavailable try again",
};
constexpr errc cpp_error_codes[] = {
    errc::device_or_resource_busy,
    errc::invalid_argument,
    errc::no_such_process,
    errc::not_enough_memory,
    errc::operation_not_permitted,
    errc::resource_deadlock_would_occur,
    errc::resource_unavailable_try_again,
};
}  // namespace
[[noreturn]] void __cdecl _Throw_Cpp_error(int code) {
    throw system_error(static_cast<int>(cpp_error_codes[code]), _STD generic_category(),
                       cpp_error_messages[code]);
}
[[noreturn]] void __cdecl _Xbad_function_call() {
    throw bad_function_call{};
}
[[noreturn]] void __cdecl _Xregex_error(regex_constants::error_type code) {
    throw regex_error(code);
}
_STD_END

// Windows 11's GetTempPath2W, which the STL's filesystem calls: Wine 8's kernel32 lacks it.
static DWORD WINAPI TempPath2W(DWORD length, LPWSTR buffer) {
    return GetTempPathW(length, buffer);
}
extern "C" void* __imp_GetTempPath2W = reinterpret_cast<void*>(&TempPath2W);
