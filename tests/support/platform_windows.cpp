#include <cstdlib>

#include "tests/support/platform.hpp"

namespace testing_support {

std::string_view ExecutableMagic() {
    return "MZ";
}

int RunCommand(const std::string& command) {
    // cmd /c drops the first and the last quote of a line that starts with one: a pair of its own
    // keeps the command's quotes intact.
    const int result = std::system(("\"" + command + "\"").c_str());
    // The exit code is the program's; a crash shows as its exception code, which has the top bit set.
    return result >= 0 ? result : -1;
}

}  // namespace testing_support
