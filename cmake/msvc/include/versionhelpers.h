// The Windows SDK's version tests, which Wine's headers lack (Google Benchmark asks one), over
// VerifyVersionInfoW as the SDK's own are.
#pragma once
#include <windows.h>

static __inline BOOL IsWindowsVersionOrGreater(WORD major, WORD minor, WORD servicePack) {
    OSVERSIONINFOEXW info = {sizeof(info), major, minor, 0, 0, {0}, servicePack, 0, 0, 0, 0};
    DWORDLONG const mask =
        VerSetConditionMask(VerSetConditionMask(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL),
                                                VER_MINORVERSION, VER_GREATER_EQUAL),
                            VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) !=
           FALSE;
}
static __inline BOOL IsWindowsXPOrGreater(void) {
    return IsWindowsVersionOrGreater(5, 1, 0);
}
