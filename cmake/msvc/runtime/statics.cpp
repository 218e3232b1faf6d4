// Thread-safe initialisation of function-local statics: clang-cl calls these as cl.exe does, and
// MSVC links them into each image. One SRW lock and condition variable per image; the epoch lets a
// thread skip the lock once a static it has seen is made.
#include <limits.h>
#include <windows.h>
extern "C" {
int _Init_global_epoch = INT_MIN;
__declspec(thread) int _Init_thread_epoch = INT_MIN;
static SRWLOCK lock = SRWLOCK_INIT;
static CONDITION_VARIABLE cv = CONDITION_VARIABLE_INIT;
static int const uninitialized = 0;
static int const being_initialized = -1;

void __cdecl _Init_thread_header(int* const once) noexcept {
    AcquireSRWLockExclusive(&lock);
    if (*once == uninitialized) {
        *once = being_initialized;
    } else {
        while (*once == being_initialized) {
            SleepConditionVariableSRW(&cv, &lock, INFINITE, 0);
            if (*once == uninitialized) {
                *once = being_initialized;
                ReleaseSRWLockExclusive(&lock);
                return;
            }
        }
        _Init_thread_epoch = _Init_global_epoch;
    }
    ReleaseSRWLockExclusive(&lock);
}
void __cdecl _Init_thread_abort(int* const once) noexcept {
    AcquireSRWLockExclusive(&lock);
    *once = uninitialized;
    ReleaseSRWLockExclusive(&lock);
    WakeAllConditionVariable(&cv);
}
void __cdecl _Init_thread_footer(int* const once) noexcept {
    AcquireSRWLockExclusive(&lock);
    ++_Init_global_epoch;
    *once = _Init_global_epoch;
    _Init_thread_epoch = _Init_global_epoch;
    ReleaseSRWLockExclusive(&lock);
    WakeAllConditionVariable(&cv);
}
}
