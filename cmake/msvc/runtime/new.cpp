// The replaceable allocation functions: MSVC links them into every image from its static runtime,
// so each module allocates through the one UCRT heap whatever the other images do.
#include <malloc.h>
#include <stdlib.h>
#include <new>
// Builds the whole new and delete family on two allocator pairs: malloc with free, and
// _aligned_malloc with _aligned_free. Array and nothrow forms of new forward to the throwing
// single-object forms, which hold the retry loops. _callnewh runs the installed new handler and
// returns 0 when there is no point in trying again.
extern "C" __declspec(dllimport) int __cdecl _callnewh(size_t);

void* __CRTDECL operator new(size_t size) {
    for (;;) {
        // A zero-byte request still has to yield a distinct non-null pointer, so it asks for one
        // byte.
        if (void* p = malloc(size ? size : 1)) {
            return p;
        }
        if (_callnewh(size) == 0) {
            // The compiler passes SIZE_MAX when an array's byte count overflows, as for 2^62
            // four-byte elements. The exception derives from bad_alloc, so handlers for that still
            // catch it.
            if (size == SIZE_MAX) {
                throw std::bad_array_new_length{};
            }
            throw std::bad_alloc{};
        }
    }
}
void* __CRTDECL operator new[](size_t size) {
    return operator new(size);
}
void* __CRTDECL operator new(size_t size, std::nothrow_t const&) noexcept {
    // Also catches whatever a new handler throws; letting it out of a noexcept function would end
    // the process.
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* __CRTDECL operator new[](size_t size, std::nothrow_t const& t) noexcept {
    return operator new(size, t);
}
void __CRTDECL operator delete(void* p) noexcept {
    // free accepts null, so deleting a null pointer does nothing.
    free(p);
}
void __CRTDECL operator delete[](void* p) noexcept {
    free(p);
}
void __CRTDECL operator delete(void* p, std::nothrow_t const&) noexcept {
    free(p);
}
void __CRTDECL operator delete[](void* p, std::nothrow_t const&) noexcept {
    free(p);
}
// The heap keeps track of block sizes itself, so the size is not needed.
void __CRTDECL operator delete(void* p, size_t) noexcept {
    free(p);
}
void __CRTDECL operator delete[](void* p, size_t) noexcept {
    free(p);
}

void* __CRTDECL operator new(size_t size, std::align_val_t al) {
    for (;;) {
        // The alignment must be a power of two. The result can lie inside a larger heap block, so
        // passing it to free would corrupt the heap.
        if (void* p = _aligned_malloc(size ? size : 1, static_cast<size_t>(al))) {
            return p;
        }
        if (_callnewh(size) == 0) {
            throw std::bad_alloc{};
        }
    }
}
void* __CRTDECL operator new[](size_t size, std::align_val_t al) {
    return operator new(size, al);
}
void* __CRTDECL operator new(size_t size, std::align_val_t al, std::nothrow_t const&) noexcept {
    try {
        return operator new(size, al);
    } catch (...) {
        return nullptr;
    }
}
void* __CRTDECL operator new[](size_t size, std::align_val_t al, std::nothrow_t const& t) noexcept {
    return operator new(size, al, t);
}
void __CRTDECL operator delete(void* p, std::align_val_t) noexcept {
    _aligned_free(p);
}
void __CRTDECL operator delete[](void* p, std::align_val_t) noexcept {
    _aligned_free(p);
}
void __CRTDECL operator delete(void* p, std::align_val_t, std::nothrow_t const&) noexcept {
    _aligned_free(p);
}
void __CRTDECL operator delete[](void* p, std::align_val_t, std::nothrow_t const&) noexcept {
    _aligned_free(p);
}
void __CRTDECL operator delete(void* p, size_t, std::align_val_t) noexcept {
    _aligned_free(p);
}
void __CRTDECL operator delete[](void* p, size_t, std::align_val_t) noexcept {
    _aligned_free(p);
}
