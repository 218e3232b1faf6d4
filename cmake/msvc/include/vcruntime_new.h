// Our stand-in for MSVC's vcruntime_new.h: the replaceable allocation functions (defined by our
// support library, as MSVC's static runtime does), std::nothrow_t and std::align_val_t.
#pragma once
#include <vcruntime.h>
#pragma pack(push, _CRT_PACKING)
extern "C++" {
namespace std {
#ifndef __NOTHROW_T_DEFINED
#define __NOTHROW_T_DEFINED
struct nothrow_t {
    // Being explicit stops a bare {} from converting to nothrow_t, so it cannot select a nothrow
    // overload by accident.
    explicit nothrow_t() = default;
};
extern nothrow_t const nothrow;
#endif
// A scoped enum does not convert from size_t, which keeps the aligned overloads apart from the
// sized ones: delete(void*, size_t) and delete(void*, align_val_t) would otherwise clash.
enum class align_val_t : size_t {};
}  // namespace std
// Types aligned beyond this go to the align_val_t overloads: alignas(32) calls operator new(size,
// align_val_t{32}), while 16 or less uses the plain form.
#define __STDCPP_DEFAULT_NEW_ALIGNMENT__ 16ull
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new(size_t _Size);
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new(size_t _Size, std::nothrow_t const&) noexcept;
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new[](size_t _Size);
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new[](size_t _Size, std::nothrow_t const&) noexcept;
void __CRTDECL operator delete(void* _Block) noexcept;
// A delete expression does not pick this form; the compiler calls it when a constructor throws
// inside new (std::nothrow).
void __CRTDECL operator delete(void* _Block, std::nothrow_t const&) noexcept;
void __CRTDECL operator delete[](void* _Block) noexcept;
void __CRTDECL operator delete[](void* _Block, std::nothrow_t const&) noexcept;
void __CRTDECL operator delete(void* _Block, size_t _Size) noexcept;
void __CRTDECL operator delete[](void* _Block, size_t _Size) noexcept;
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new(size_t _Size, std::align_val_t _Al);
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new(size_t _Size, std::align_val_t _Al,
                                                           std::nothrow_t const&) noexcept;
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new[](size_t _Size, std::align_val_t _Al);
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new[](size_t _Size, std::align_val_t _Al,
                                                             std::nothrow_t const&) noexcept;
// Memory from an aligned new must come back through an aligned delete, because the two families
// use different allocators underneath.
void __CRTDECL operator delete(void* _Block, std::align_val_t _Al) noexcept;
void __CRTDECL operator delete(void* _Block, std::align_val_t _Al, std::nothrow_t const&) noexcept;
void __CRTDECL operator delete[](void* _Block, std::align_val_t _Al) noexcept;
void __CRTDECL operator delete[](void* _Block, std::align_val_t _Al, std::nothrow_t const&) noexcept;
void __CRTDECL operator delete(void* _Block, size_t _Size, std::align_val_t _Al) noexcept;
void __CRTDECL operator delete[](void* _Block, size_t _Size, std::align_val_t _Al) noexcept;
#ifndef __PLACEMENT_NEW_INLINE
#define __PLACEMENT_NEW_INLINE
// Allocates nothing and checks nothing: the caller supplies storage that is large enough and
// suitably aligned.
[[nodiscard]] inline void* __CRTDECL operator new(size_t _Size, void* _Where) noexcept {
    (void)_Size;
    return _Where;
}
// Called if a constructor throws during placement new. The storage belongs to the caller, so there
// is nothing to release.
inline void __CRTDECL operator delete(void*, void*) noexcept {}
#endif
#ifndef __PLACEMENT_VEC_NEW_INLINE
#define __PLACEMENT_VEC_NEW_INLINE
[[nodiscard]] inline void* __CRTDECL operator new[](size_t _Size, void* _Where) noexcept {
    (void)_Size;
    return _Where;
}
inline void __CRTDECL operator delete[](void*, void*) noexcept {}
#endif
}
#pragma pack(pop)
