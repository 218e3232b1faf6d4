#pragma once

namespace sandbox {

// Whether the program's standard error goes to a terminal (a person watching), not a file or pipe.
bool StandardErrorIsTerminal();
// The same for standard output.
bool StandardOutputIsTerminal();

}  // namespace sandbox
