#pragma once
// The name of a parameterised test's case, from the case's own `name`: CTest lists it by that name.

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

}  // namespace testing_support
