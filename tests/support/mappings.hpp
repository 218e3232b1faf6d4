#pragma once
// The view of this process's mappings that a load opens, open for the whole test program.

#include "game/image.hpp"

namespace testing_support {

inline const game::MappingView& OpenMappings() {
    static game::MappingView view;
    view.open();
    return view;
}

}  // namespace testing_support
