// The module's file version, as Windows' file properties show it: the same 1.2.0.81 as the export
// record, and a name and description that say whether it is the real module or the test build for Wine.

#include <windows.h>
// After windows.h, which it needs.
#include <winver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What Windows' file properties show of the module: the test build for Wine must not pass for the real one.
struct ModuleTexts {
    const char* fileName;
    const char* description;
};
constexpr ModuleTexts Expected =
    BRAWLMIX_WINE_TEST_MODULE ? ModuleTexts{"brawlmix-wine-test.dll",
                                            "Brawl Mix test build for Wine only: the host must not load it"}
                              : ModuleTexts{"brawlmix.dll", "Brawl Mix: per-team power-up items"};

class VersionResource : public ::testing::Test {
protected:
    void SetUp() override {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(BRAWLMIX_MODULE_PATH, &ignored);
        ASSERT_GT(size, 0u) << "no version resource, error " << GetLastError();
        block_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(BRAWLMIX_MODULE_PATH, 0, size, block_.data()));
    }

    // The value under `path` in the resource, or null.
    const void* value(const char* path, UINT& length) {
        void* found = nullptr;
        length = 0;
        return VerQueryValueA(block_.data(), path, &found, &length) ? found : nullptr;
    }

    std::string text(const std::string& name) {
        UINT length = 0;
        const auto* found =
            static_cast<const char*>(value(("\\StringFileInfo\\040904b0\\" + name).c_str(), length));
        return found != nullptr ? std::string(found) : std::string("(missing)");
    }

    std::vector<char> block_;
};

TEST_F(VersionResource, FixedFileVersionIs1_2_0_81) {
    UINT length = 0;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value("\\", length));
    ASSERT_NE(info, nullptr);
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(info->dwFileVersionMS, (1u << 16) | 2u);
    EXPECT_EQ(info->dwFileVersionLS, (0u << 16) | 81u);
    EXPECT_EQ(info->dwProductVersionMS, (1u << 16) | 2u);
    EXPECT_EQ(info->dwProductVersionLS, (0u << 16) | 81u);
    EXPECT_EQ(info->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_F(VersionResource, TextsNameTheVersionAndTheModule) {
    // The translation the texts are filed under: U.S. English, Unicode.
    UINT length = 0;
    const auto* translation = static_cast<const WORD*>(value("\\VarFileInfo\\Translation", length));
    ASSERT_NE(translation, nullptr);
    ASSERT_GE(length, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);

    EXPECT_EQ(text("FileVersion"), "1.2.0.81");
    EXPECT_EQ(text("ProductVersion"), "1.2.0.81");
    EXPECT_EQ(text("OriginalFilename"), Expected.fileName);
    EXPECT_EQ(text("FileDescription"), Expected.description);
    EXPECT_EQ(text("ProductName"), "Brawl Mix");
}

TEST_F(VersionResource, TheFileHasTheNameItsResourceGives) {
    const std::string path = BRAWLMIX_MODULE_PATH;
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    EXPECT_EQ(name, Expected.fileName);
}

}  // namespace
