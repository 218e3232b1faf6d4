#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/platform.hpp"

namespace testing_support {

std::string_view ExecutableMagic() {
    return "\x7f"
           "ELF";
}

int RunCommand(const std::string& command) {
    const int result = std::system(command.c_str());
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

}  // namespace testing_support
