#pragma once
// What the European disc holds differently from the USA one in shared code: its identifier and the
// challenge-mode container layout.
#include "src/sysBrisel/console/dvd.h"

namespace ambrel {

// Game code "XQBP", maker code "7K", disc 0, revision 0.
inline constexpr dvd::DiskID kEuropeanDiskID = {{'X', 'Q', 'B', 'P'}, {'7', 'K'}, 0, 0, 0, 0, {}};
inline constexpr const char* kEuropeanContainerLayout = "screen/blo/conmix.blo";

}  // namespace ambrel
