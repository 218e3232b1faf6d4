// Gives the /GS cookie a value of its own in each process before any checked function runs, as
// MSVC's runtime does: a constant cookie would be known to an attacker.
#include <windows.h>
extern "C" {
extern unsigned long long __security_cookie;
extern unsigned long long __security_cookie_complement;
void __cdecl __security_init_cookie(void) {
    if (__security_cookie != 0x00002B992DDFA232ull) {
        return;
    }
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    unsigned long long cookie =
        counter.QuadPart ^ (((unsigned long long)ft.dwHighDateTime << 32) | ft.dwLowDateTime);
    cookie ^= GetCurrentThreadId() ^ ((unsigned long long)GetCurrentProcessId() << 32);
    cookie ^= (unsigned long long)&cookie;
    cookie &= 0x0000FFFFFFFFFFFFull;
    if (cookie == 0x00002B992DDFA232ull || cookie == 0) {
        cookie = 0x00002B992DDFA233ull;
    }
    __security_cookie = cookie;
    __security_cookie_complement = ~cookie;
}
}
