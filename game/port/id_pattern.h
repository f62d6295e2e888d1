#pragma once
// Whether a four-character id belongs to a family of ids: "c***" (starts with c), "un**", "***4", "gate".
#include "src/sysBrisel/system/four_char_id.h"

namespace ambrel {

// True when every character of the pattern is '*' or equals the id's character at the same
// position (case-sensitive).
bool idMatchesPattern(FourCharId id, FourCharId pattern);

}  // namespace ambrel
