#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/support/fault_line.hpp"
#include "tests/support/platform.hpp"

// The linker's mark of the image's first byte, its DOS header.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace testing_support {

namespace {

LONG WINAPI ReportFault(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record.NumberParameters < 2) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    // The second parameter of an access violation is the address it touched.
    const FaultLine line(static_cast<std::uintptr_t>(record.ExceptionInformation[1]));
    std::fwrite(line.text, 1, line.length, stderr);
    std::fflush(stderr);
    _exit(1);
}

}  // namespace

void ReportFaults() {
    AddVectoredExceptionHandler(1, ReportFault);
}

std::string_view ExecutableMagic() {
    return "MZ";
}

std::uintptr_t ExecutableImageBase() {
    return reinterpret_cast<std::uintptr_t>(&__ImageBase);
}

const char* SystemLibraryName() {
    return "kernel32.dll";
}

const char* FullDevice() {
    return nullptr;
}

void SetEnvironment(const std::string& name, const std::optional<std::string>& value) {
    // An empty value removes the variable.
    _putenv_s(name.c_str(), value ? value->c_str() : "");
}

int RunCommand(const std::string& command) {
    // cmd /c drops the first and the last quote of a line that starts with one: a pair of its own
    // keeps the command's quotes intact.
    const int result = std::system(("\"" + command + "\"").c_str());
    // The exit code is the program's; a crash shows as its exception code, which has the top bit set.
    return result >= 0 ? result : -1;
}

}  // namespace testing_support
