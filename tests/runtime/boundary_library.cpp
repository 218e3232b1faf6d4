// The DLL side of the boundary test.

#define BOUNDARY_BUILDING_LIBRARY
#include "tests/runtime/boundary.hpp"

#include <chrono>
#include <iomanip>
#include <sstream>
#include <thread>

namespace boundary {

// Defined out of line, so the program must import the destructor from the DLL instead of compiling
// its own.
Shape::~Shape() = default;
std::string Circle::name() const {
    // std::to_string prints six decimals: radius 1.5 gives "circle r=1.500000".
    return "circle r=" + std::to_string(radius);
}
namespace {
// Absent from the header, so the program can hold a Square only through Shape.
struct Square : Shape {
    std::string name() const override { return "square"; }
};
// Made by the DLL's start-up before anything calls in.
const std::string globalText = "made at load";
}  // namespace

LibraryError::LibraryError(const std::string& what, int errorCode)
    : std::runtime_error(what), code(errorCode) {}

std::shared_ptr<Shape> MakeShape(bool circle) {
    if (circle) {
        return std::make_shared<Circle>();
    }
    return std::make_shared<Square>();
}
std::function<int(int)> MakeAdder(int n) {
    // Too big for the function's inline buffer: the DLL allocates, the program frees.
    return [n, padding = std::string(100, 'x')](int x) {
        // The padding holds 100 characters, so the last two terms cancel: n = 5 and x = 10 give
        // 15.
        return x + n + static_cast<int>(padding.size()) - 100;
    };
}
int CallBack(const std::function<int(const std::string&)>& function) {
    return function("from the library");
}
std::vector<std::string> Split(const std::string& text, char separator) {
    // Starting with one empty part makes empty text give one empty string. Each separator opens
    // another part, so "a,bb,,ccc" gives four, the third empty.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}
std::unique_ptr<Aligned> MakeAligned() {
    // Aligned asks for 64 bytes, more than plain new promises, so the aligned forms of new and
    // delete must pair up across the boundary.
    return std::make_unique<Aligned>();
}
void ThrowLibraryError(int code) {
    throw LibraryError("library failed with code " + std::to_string(code), code);
}
void ThrowOutOfRange() {
    std::vector<int> three(3);
    // Index 7 is past the three elements, so at() throws; the cast drops the unused result.
    static_cast<void>(three.at(7));
}
void CallEmptyFunction() {
    std::function<void()> empty;
    empty();
}
int SlowStatic(int* constructions) {
    // Only the call that runs the initialiser uses its pointer; later calls leave their counter
    // alone. The sleep holds the initialiser open long enough for other threads to arrive.
    static const int value = [constructions] {
        ++*constructions;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return 42;
    }();
    return value;
}
int ThreadLocalBump() {
    // Each thread starts from its own 10, so its first call returns 11.
    thread_local int n = 10;
    return ++n;
}
std::string FormatNumbers(double value, int hex) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << value << ' ' << std::hex << hex;
    return out.str();
}
const std::string& GlobalText() {
    return globalText;
}

}  // namespace boundary
