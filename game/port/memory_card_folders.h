#pragma once
// The host folders of the emulated memory cards and of the saves beside them.
#include <string>

namespace ambrel::card {

// Absolute UTF-8 path of the save folder; quick saves lie in its "quicksave" subfolder.
std::string saveFolder();

}  // namespace ambrel::card
