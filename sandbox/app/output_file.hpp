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
// A file written in full beside its place and moved there by commit(): until then, and whenever a
// step fails, a regular file already at the path stays as it was. What is not a regular file (a
// device) is written in place.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes what was written and not committed.
    ~ReplacingFile();

    // The system's reason when any step fails.
    std::optional<std::string> write(const std::string& path, std::string_view bytes);
    // Moves what was written to its place; nothing to do when nothing waits.
    std::optional<std::string> commit();

private:
    std::string path_;
    std::string written_;
};
// Writes `text` to standard output and flushes it; the system's reason when that fails.
std::optional<std::string> WriteStandardOutput(std::string_view text);

}  // namespace sandbox
