/*
 * Answers both questions with _isatty, after _fileno turns each stream into its descriptor.
 */
#include <io.h>

#include <cstdio>

#include "sandbox/app/terminal.hpp"

namespace sandbox {

bool StandardErrorIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

bool StandardOutputIsTerminal() {
    return _isatty(_fileno(stdout)) != 0;
}

}  // namespace sandbox
