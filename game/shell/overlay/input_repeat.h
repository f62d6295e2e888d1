#pragma once
// The repeat slots every menu shares (12 of them, menu_input.h names their use): per slot whether
// its input is held and the time at which a held input fires again. The input layer's repeat rule
// keeps them (input/menu_repeat.h). Main thread only.
#include <cstdint>

namespace ambrel::menu {

struct InputRepeat {
    bool held = false;
    std::uint32_t next = 0;  // SDL milliseconds
};

}  // namespace ambrel::menu
