#pragma once
// printf-style formatting into a std::string, for the sandbox's and the benchmark program's lines. The
// compiler checks each call's arguments against its format, as it checks printf's. And their words in
// lower case, for command lines that take any case.

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>

#if defined(__MINGW32__)
#define BRAWLMIX_PRINTF_FORMAT(formatAt, valuesAt) \
    __attribute__((format(__MINGW_PRINTF_FORMAT, formatAt, valuesAt)))
#elif defined(__GNUC__) || defined(__clang__)
#define BRAWLMIX_PRINTF_FORMAT(formatAt, valuesAt) __attribute__((format(printf, formatAt, valuesAt)))
#else
#define BRAWLMIX_PRINTF_FORMAT(formatAt, valuesAt)
#endif

namespace sandbox {

// The whole text, however long; empty when the format itself is malformed.
inline std::string Format(const char* format, ...) BRAWLMIX_PRINTF_FORMAT(1, 2);

inline std::string Format(const char* format, ...) {
    std::va_list values;
    va_start(values, format);
    std::va_list measured;
    va_copy(measured, values);
    const int length = std::vsnprintf(nullptr, 0, format, measured);
    va_end(measured);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        // The terminator goes into the string's own spare byte.
        std::vsnprintf(text.data(), text.size() + 1, format, values);
    }
    va_end(values);
    return text;
}

// ASCII letters in lower case; other bytes as they are.
inline std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace sandbox
