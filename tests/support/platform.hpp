#pragma once
// What the tests need to know of the system they run on.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace testing_support {

// The first bytes of every executable image: "\x7f" "ELF" here, "MZ" on Windows.
std::string_view ExecutableMagic();

// Where this program's own image begins, as its linker marks it: the base that offsets into the
// image are counted from.
std::uintptr_t ExecutableImageBase();

// A library every program of this system can load from the library path: "libc.so.6", "kernel32.dll".
const char* SystemLibraryName();
// A file every write to fails ("/dev/full"); null where the system has none.
const char* FullDevice();

// Runs a command line through the system's command interpreter, as std::system does (quoted paths
// and redirections included), and returns its exit status, or -1 when it did not exit by itself.
int RunCommand(const std::string& command);

// Sets (a value) or removes (none) an environment variable of this process, which the programs it
// starts inherit.
void SetEnvironment(const std::string& name, const std::optional<std::string>& value);

// An environment variable set for as long as the object lives; then it is as it was.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* earlier = std::getenv(name_.c_str())) {
            earlier_ = earlier;
        }
        SetEnvironment(name_, value);
    }
    ~ScopedEnvironment() { SetEnvironment(name_, earlier_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> earlier_;
};

// From here on, a memory fault ends this process with a line on its error output: "fault at <address>"
// and, for an address in the first 64 KiB, where nothing is ever mapped, "(a null pointer's field)".
// Death tests expect that line rather than any crash.
void ReportFaults();

}  // namespace testing_support
