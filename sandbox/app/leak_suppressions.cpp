// Built into the sandbox program under AddressSanitizer only. The desktop's message bus library
// keeps its connection caches until the process ends; that is not this program's leak.

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
