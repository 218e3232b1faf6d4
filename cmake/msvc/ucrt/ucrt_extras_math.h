// long double functions of the UCRT math.h (long double is double on MSVC x64), as inline wrappers.
#pragma once
#ifdef __cplusplus
extern "C" {
#endif
// Fills in math functions by casting long double to double and calling the double version, which
// loses nothing as both have the same format here. Two macros generate the regular wrappers; those
// with other signatures are written out. The C++ part replaces the classification and comparison
// macros with overloads, all of the classification ones resting on a few imported functions that
// inspect the value's bits.
_ACRTIMP double __cdecl erfc(double);
_ACRTIMP float __cdecl erfcf(float);
_ACRTIMP double __cdecl fma(double, double, double);
_ACRTIMP float __cdecl fmaf(float, float, float);
_ACRTIMP double __cdecl nan(char const*);
_ACRTIMP float __cdecl nanf(char const*);
_ACRTIMP double __cdecl nexttoward(double, long double);
_ACRTIMP float __cdecl nexttowardf(float, long double);
// name##l over name, for the functions of one and of two arguments.
#define _UCRT_EXTRAS_LONG_DOUBLE_1(name)                          \
    static __inline long double __cdecl name##l(long double _X) { \
        return name((double)_X);                                  \
    }
// The casts matter in C++: they select the double function even where a long double overload of
// the same name is visible, which could otherwise call back into the wrapper.
#define _UCRT_EXTRAS_LONG_DOUBLE_2(name)                                          \
    static __inline long double __cdecl name##l(long double _X, long double _Y) { \
        return name((double)_X, (double)_Y);                                      \
    }
// Each use expands to a complete function definition, here acosl, so no semicolon follows.
_UCRT_EXTRAS_LONG_DOUBLE_1(acos)
_UCRT_EXTRAS_LONG_DOUBLE_1(asin)
_UCRT_EXTRAS_LONG_DOUBLE_1(atan)
_UCRT_EXTRAS_LONG_DOUBLE_1(ceil)
_UCRT_EXTRAS_LONG_DOUBLE_1(cos)
_UCRT_EXTRAS_LONG_DOUBLE_1(cosh)
_UCRT_EXTRAS_LONG_DOUBLE_1(exp)
_UCRT_EXTRAS_LONG_DOUBLE_1(fabs)
_UCRT_EXTRAS_LONG_DOUBLE_1(floor)
_UCRT_EXTRAS_LONG_DOUBLE_1(log)
_UCRT_EXTRAS_LONG_DOUBLE_1(log10)
_UCRT_EXTRAS_LONG_DOUBLE_1(sin)
_UCRT_EXTRAS_LONG_DOUBLE_1(sinh)
_UCRT_EXTRAS_LONG_DOUBLE_1(sqrt)
_UCRT_EXTRAS_LONG_DOUBLE_1(tan)
_UCRT_EXTRAS_LONG_DOUBLE_1(tanh)
_UCRT_EXTRAS_LONG_DOUBLE_1(acosh)
_UCRT_EXTRAS_LONG_DOUBLE_1(asinh)
_UCRT_EXTRAS_LONG_DOUBLE_1(atanh)
_UCRT_EXTRAS_LONG_DOUBLE_1(cbrt)
_UCRT_EXTRAS_LONG_DOUBLE_1(erf)
_UCRT_EXTRAS_LONG_DOUBLE_1(erfc)
_UCRT_EXTRAS_LONG_DOUBLE_1(exp2)
_UCRT_EXTRAS_LONG_DOUBLE_1(expm1)
_UCRT_EXTRAS_LONG_DOUBLE_1(lgamma)
_UCRT_EXTRAS_LONG_DOUBLE_1(log1p)
_UCRT_EXTRAS_LONG_DOUBLE_1(log2)
_UCRT_EXTRAS_LONG_DOUBLE_1(logb)
_UCRT_EXTRAS_LONG_DOUBLE_1(nearbyint)
_UCRT_EXTRAS_LONG_DOUBLE_1(rint)
_UCRT_EXTRAS_LONG_DOUBLE_1(round)
_UCRT_EXTRAS_LONG_DOUBLE_1(tgamma)
_UCRT_EXTRAS_LONG_DOUBLE_1(trunc)
_UCRT_EXTRAS_LONG_DOUBLE_2(atan2)
_UCRT_EXTRAS_LONG_DOUBLE_2(fmod)
_UCRT_EXTRAS_LONG_DOUBLE_2(hypot)
_UCRT_EXTRAS_LONG_DOUBLE_2(pow)
_UCRT_EXTRAS_LONG_DOUBLE_2(copysign)
_UCRT_EXTRAS_LONG_DOUBLE_2(fdim)
_UCRT_EXTRAS_LONG_DOUBLE_2(fmax)
_UCRT_EXTRAS_LONG_DOUBLE_2(fmin)
static __inline long double __cdecl nextafterl(long double _X, long double _Y) {
    // nexttoward takes a long double target, so only the first argument is cast. From 1.0 towards
    // 2.0 it gives 1 + 2^-52.
    return nexttoward((double)_X, _Y);
}
_UCRT_EXTRAS_LONG_DOUBLE_2(remainder)
static __inline long double __cdecl fmal(long double _X, long double _Y, long double _Z) {
    // fma rounds once, at the end; writing _X * _Y + _Z could round twice and give a different
    // result.
    return fma((double)_X, (double)_Y, (double)_Z);
}
static __inline long double __cdecl frexpl(long double _X, int* _Y) {
    // Splits into a fraction in [0.5, 1) and a power of two: 8.0 gives 0.5 with *_Y = 4. ldexpl
    // reverses it.
    return frexp((double)_X, _Y);
}
static __inline long double __cdecl ldexpl(long double _X, int _Y) {
    return ldexp((double)_X, _Y);
}
static __inline long double __cdecl modfl(long double _X, long double* _Y) {
    double _F;
    // modf stores the whole part through a double*, which a long double* does not convert to,
    // hence the local. For -3.75, *_Y becomes -3.0 and the result is -0.75; both parts keep the
    // sign.
    double _R = modf((double)_X, &_F);
    *_Y = _F;
    return _R;
}
static __inline int __cdecl ilogbl(long double _X) {
    return ilogb((double)_X);
}
static __inline long __cdecl lrintl(long double _X) {
    // Rounds by the current rounding mode, by default to even, so 2.5 gives 2; lroundl rounds
    // halves away from zero and gives 3. long is 32 bits here, so larger values need the ll forms.
    return lrint((double)_X);
}
static __inline long long __cdecl llrintl(long double _X) {
    return llrint((double)_X);
}
static __inline long __cdecl lroundl(long double _X) {
    return lround((double)_X);
}
static __inline long long __cdecl llroundl(long double _X) {
    return llround((double)_X);
}
static __inline long double __cdecl nanl(char const* _T) {
    return nan(_T);
}
static __inline long double __cdecl nexttowardl(long double _X, long double _Y) {
    return nexttoward((double)_X, _Y);
}
static __inline long double __cdecl remquol(long double _X, long double _Y, int* _Z) {
    // The quotient is rounded to nearest, so the remainder can be negative: 11 and 3 give quotient
    // 4 and remainder -1. *_Z is only guaranteed to hold the quotient's sign and low bits.
    return remquo((double)_X, (double)_Y, _Z);
}
static __inline long double __cdecl scalbnl(long double _X, int _Y) {
    // Scales by a power of two: 3.0 with 4 gives 48.0.
    return scalbn((double)_X, _Y);
}
static __inline long double __cdecl scalblnl(long double _X, long _Y) {
    return scalbln((double)_X, _Y);
}
#undef _UCRT_EXTRAS_LONG_DOUBLE_1
#undef _UCRT_EXTRAS_LONG_DOUBLE_2
#ifdef __cplusplus
}
#endif
typedef float float_t;
typedef double double_t;
#ifdef __cplusplus
// The UCRT's math.h gives C++ functions, not macros, for classification and comparison.
#undef fpclassify
#undef signbit
#undef isinf
#undef isnan
#undef isnormal
#undef isfinite
#undef isgreater
#undef isgreaterequal
#undef isless
#undef islessequal
#undef islessgreater
#undef isunordered
extern "C" {
_ACRTIMP int __cdecl _dsign(double);
_ACRTIMP int __cdecl _fdsign(float);
}
extern "C++" {
// Float needs its own overload, since widening changes the class: 1e-40f is subnormal as a float
// but normal as a double.
inline int fpclassify(float _X) noexcept {
    return _fdclass(_X);
}
inline int fpclassify(double _X) noexcept {
    return _dclass(_X);
}
inline int fpclassify(long double _X) noexcept {
    return _dclass((double)_X);
}
// Reads the sign bit, so -0.0 counts as negative, which _X < 0 would miss. The import may return
// any nonzero value, hence the comparison.
inline bool signbit(float _X) noexcept {
    return _fdsign(_X) != 0;
}
inline bool signbit(double _X) noexcept {
    return _dsign(_X) != 0;
}
inline bool signbit(long double _X) noexcept {
    return _dsign((double)_X) != 0;
}
// expr is pasted into the float and double bodies and must name its argument _X, so fpclassify
// there resolves to the overload for that type.
#define _UCRT_EXTRAS_CLASS(name, expr)          \
    inline bool name(float _X) noexcept {       \
        return expr;                            \
    }                                           \
    inline bool name(double _X) noexcept {      \
        return expr;                            \
    }                                           \
    inline bool name(long double _X) noexcept { \
        return name((double)_X);                \
    }
_UCRT_EXTRAS_CLASS(isinf, fpclassify(_X) == FP_INFINITE)
_UCRT_EXTRAS_CLASS(isnan, fpclassify(_X) == FP_NAN)
_UCRT_EXTRAS_CLASS(isnormal, fpclassify(_X) == FP_NORMAL)
_UCRT_EXTRAS_CLASS(isfinite, fpclassify(_X) <= 0)
#undef _UCRT_EXTRAS_CLASS
#define _UCRT_EXTRAS_CMP(name)                  \
    template <class _T1, class _T2>             \
    inline bool name(_T1 _X, _T2 _Y) noexcept { \
        return __builtin_##name(_X, _Y);        \
    }
_UCRT_EXTRAS_CMP(isgreater)
_UCRT_EXTRAS_CMP(isgreaterequal)
_UCRT_EXTRAS_CMP(isless)
_UCRT_EXTRAS_CMP(islessequal)
_UCRT_EXTRAS_CMP(islessgreater)
_UCRT_EXTRAS_CMP(isunordered)
#undef _UCRT_EXTRAS_CMP
}
#endif
