#pragma once
// What a DLL of the MSVC-ABI build hands a program across the boundary, as the host and the module
// do: standard-library types, exceptions, classes with virtual functions and their type information.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef BOUNDARY_BUILDING_LIBRARY
#define BOUNDARY_API __declspec(dllexport)
#else
#define BOUNDARY_API __declspec(dllimport)
#endif

namespace boundary {

struct BOUNDARY_API Shape {
    virtual ~Shape();
    virtual std::string name() const = 0;
};
struct BOUNDARY_API Circle : Shape {
    double radius = 1.5;
    std::string name() const override;
};

struct BOUNDARY_API LibraryError : std::runtime_error {
    LibraryError(const std::string& what, int code);
    int code;
};

struct alignas(64) Aligned {
    unsigned char bytes[64];
};

BOUNDARY_API std::shared_ptr<Shape> MakeShape(bool circle);
BOUNDARY_API std::function<int(int)> MakeAdder(int n);
BOUNDARY_API int CallBack(const std::function<int(const std::string&)>& function);
BOUNDARY_API std::vector<std::string> Split(const std::string& text, char separator);
BOUNDARY_API std::unique_ptr<Aligned> MakeAligned();
BOUNDARY_API void ThrowLibraryError(int code);
BOUNDARY_API void ThrowOutOfRange();
BOUNDARY_API void CallEmptyFunction();
// A function-local static whose making takes a while: threads that meet it at once must all wait.
BOUNDARY_API int SlowStatic(int* constructions);
BOUNDARY_API int ThreadLocalBump();
BOUNDARY_API std::string FormatNumbers(double value, int hex);
BOUNDARY_API const std::string& GlobalText();

}  // namespace boundary
