// Built into the sandbox program under AddressSanitizer only. The desktop's message bus library
// keeps its connection caches until the process ends; that is not this program's leak, and the
// count of the leaks left out is not a line for the program's user.

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "print_suppressions=0";
}
