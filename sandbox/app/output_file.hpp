#pragma once
// The files the sandbox program writes: checked before a match starts, written with every failure
// reported with the system's reason.

#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

// Why `path` cannot be written (an empty path, a directory, a missing folder, no permission); none
// when it can. A file made to find out is removed again.
std::optional<std::string> WhyNotWritable(const std::string& path);
// Replaces the file's content with `bytes`; the system's reason when any step fails.
std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes);
// Writes `text` to standard output and flushes it; the system's reason when that fails.
std::optional<std::string> WriteStandardOutput(std::string_view text);

}  // namespace sandbox
