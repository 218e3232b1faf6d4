// The README's pictures in docs/ are what scripts/pictures draws with the program as built: a change
// to the page or the window shows here until the pictures are drawn again.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Owns the buffer stb_image allocates, so it must be released with stbi_image_free; the unique_ptr
// makes the struct move-only. A null `rgb` means nothing was decoded.
struct Pixels {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
};

Pixels Load(const fs::path& path) {
    Pixels pixels;
    int channels = 0;
    // Asking for 3 channels gives three bytes a pixel whatever the file stores, so an alpha
    // channel is dropped and never compared; `channels` only receives the file's own count.
    pixels.rgb.reset(stbi_load(path.c_str(), &pixels.width, &pixels.height, &channels, 3));
    return pixels;
}

TEST(Pictures, InDocsAreWhatTheirScriptDraws) {
    const fs::path drawn = fs::path(BRAWLMIX_TEST_OUTPUT_DIR) / "pictures";
    // Pictures from an earlier run must go first, or one the script no longer draws would still be
    // found and compared.
    fs::remove_all(drawn);
    fs::create_directories(drawn);
    const std::string command = "BRAWLMIX_SANDBOX='" BRAWLMIX_SANDBOX_PATH "' '" BRAWLMIX_SOURCE_DIR
                                "/scripts/pictures' '" +
                                drawn.string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    // The result is a wait status, whose exit code means something only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    for (const char* name : {"settings-page.png", "sandbox-window.png"}) {
        SCOPED_TRACE(name);
        const Pixels fresh = Load(drawn / name);
        const Pixels kept = Load(fs::path(BRAWLMIX_SOURCE_DIR) / "docs" / name);
        ASSERT_NE(fresh.rgb, nullptr) << "scripts/pictures drew no " << name;
        ASSERT_NE(kept.rgb, nullptr) << "docs/" << name << " cannot be read";
        const std::string redraw = std::string("docs/") + name +
                                   " is not what scripts/pictures draws now (the new one is in " +
                                   (drawn / name).string() + "): run scripts/pictures";
        // Equal sizes are required before the loop, which indexes both buffers by a length taken
        // from `fresh` alone.
        ASSERT_EQ(fresh.width, kept.width) << redraw;
        ASSERT_EQ(fresh.height, kept.height) << redraw;
        const std::size_t bytes =
            static_cast<std::size_t>(fresh.width) * static_cast<std::size_t>(fresh.height) * 3;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < bytes; i += 3) {
            // A pixel counts once however many of its channels differ: a 2x1 picture has 6 bytes,
            // visited at 0 and 3, so `differing` is at most 2.
            differing += fresh.rgb.get()[i] != kept.rgb.get()[i] ||
                         fresh.rgb.get()[i + 1] != kept.rgb.get()[i + 1] ||
                         fresh.rgb.get()[i + 2] != kept.rgb.get()[i + 2];
        }
        EXPECT_EQ(differing, 0u) << differing << " pixels differ. " << redraw;
    }
}

}  // namespace
