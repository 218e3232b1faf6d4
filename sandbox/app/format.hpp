#pragma once
// printf-style formatting into a std::string, for the program's short report and window lines.

#include <cstdio>
#include <string>

namespace sandbox {

// Lines longer than 255 bytes are cut.
std::string Format(const char* format, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

}  // namespace sandbox
