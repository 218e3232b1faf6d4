#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "tests/support/fault_line.hpp"
#include "tests/support/platform.hpp"

// The GNU linkers' mark of the first byte of the executable's image.
extern "C" const char __executable_start[];

namespace testing_support {

namespace {

// Only what a signal handler may do: format into a buffer, write, exit.
void ReportFault(int, siginfo_t* info, void*) {
    FaultLine line(reinterpret_cast<std::uintptr_t>(info->si_addr));
    (void)!write(STDERR_FILENO, line.text, line.length);
    _exit(1);
}

}  // namespace

void ReportFaults() {
    struct sigaction action {};
    action.sa_sigaction = ReportFault;
    // SA_SIGINFO selects the three-argument handler, which supplies the faulting address.
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
}

std::string_view ExecutableMagic() {
    // The literal is split because E is a hex digit and would otherwise join the escape.
    return "\x7f"
           "ELF";
}

std::uintptr_t ExecutableImageBase() {
    return reinterpret_cast<std::uintptr_t>(__executable_start);
}

const char* SystemLibraryName() {
    return "libc.so.6";
}

const char* FullDevice() {
    return "/dev/full";
}

void SetEnvironment(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

int RunCommand(const std::string& command) {
    const int result = std::system(command.c_str());
    // system returns a wait status: exit code 3 arrives as 768 and is unpacked to 3.
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

}  // namespace testing_support
