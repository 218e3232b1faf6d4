/*
 * Answers both terminal questions by passing the standard descriptors to isatty.
 */
#include <unistd.h>

#include "sandbox/app/terminal.hpp"

namespace sandbox {

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}

}  // namespace sandbox
