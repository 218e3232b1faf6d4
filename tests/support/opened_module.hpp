#pragma once
// The built module (BRAWLMIX_MODULE_PATH, set for the programs that load it) opened for each test as
// the host opens it, and closed after it.

#include <gtest/gtest.h>

#include <string>

#include "sandbox/pluginsdk/module_loader.hpp"

namespace testing_support {

class OpenedModule : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        module_ = sandbox::OpenModule(BRAWLMIX_MODULE_PATH, error);
        ASSERT_NE(module_, nullptr) << error;
    }
    void TearDown() override {
        if (module_ != nullptr) {
            sandbox::CloseModule(module_);
        }
    }
    // Null when the module exports no such name.
    void* symbol(const char* name) const { return sandbox::ModuleSymbol(module_, name); }

    void* module_ = nullptr;
};

}  // namespace testing_support
