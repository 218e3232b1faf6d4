/*
 * Writes the program's output and returns either nothing or a text with the reason for the
 * failure. A path can be tried before the work starts; ReplacingFile then writes the bytes to a
 * temporary neighbour, and commit() renames it over the target. The destructor deletes a neighbour
 * that was never committed.
 */
#include "sandbox/app/output_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace sandbox {

namespace {

std::string SystemReason(int error) {
    // The C library may fail without setting errno, and strerror(0) would then describe a success.
    return error != 0 ? std::strerror(error) : "the write failed";
}

// Writes and flushes; closing is the caller's.
std::optional<std::string> WriteAndFlush(std::FILE* file, std::string_view bytes) {
    // Cleared so that a code left by an earlier call is not reported as the reason.
    errno = 0;
    // fwrite may only fill the buffer, so a full disk can first show in the flush.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0) {
        return SystemReason(errno);
    }
    return std::nullopt;
}

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return SystemReason(errno);
    }
    auto reason = WriteAndFlush(file, bytes);
    errno = 0;
    // The file is closed even after a failed write, and the earlier reason is kept.
    if (std::fclose(file) != 0 && !reason) {
        reason = SystemReason(errno);
    }
    return reason;
}

}  // namespace

std::optional<std::string> WhyNotWritable(const std::string& path) {
    if (path.empty()) {
        return "the path is empty";
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        return SystemReason(EISDIR);
    }
    const bool existed = std::filesystem::exists(path, ignored);
    errno = 0;
    // Appending leaves what the file holds; the match may still fail before it is written.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        return SystemReason(errno);
    }
    std::fclose(file);
    if (!existed) {
        std::filesystem::remove(path, ignored);
    }
    return std::nullopt;
}

ReplacingFile::~ReplacingFile() {
    if (!written_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(written_, ignored);
    }
}

std::optional<std::string> ReplacingFile::write(const std::string& path, std::string_view bytes) {
    std::error_code error;
    // Through a link, the file it names is the one replaced.
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    path_ = error ? path : target.string();
    std::error_code ignored;
    const auto status = std::filesystem::status(path_, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        path_.clear();
        // written_ is not set here, so nothing waits for commit().
        return WriteWholeFile(path, bytes);
    }
    // In the same folder, so the rename stays within one file system. The name is set before
    // writing, which lets the destructor remove a half-written file.
    written_ = path_ + ".partial";
    return WriteWholeFile(written_, bytes);
}

std::optional<std::string> ReplacingFile::commit() {
    if (written_.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::rename(written_, path_, error);
    if (error) {
        return error.message();
    }
    written_.clear();
    return std::nullopt;
}

std::optional<std::string> WriteStandardOutput(std::string_view text) {
    return WriteAndFlush(stdout, text);
}

}  // namespace sandbox
