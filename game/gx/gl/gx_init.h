#pragma once
// Console start-up calls of the graphics side: the renderer's construction runs GXInit once, the
// system's start-up runs PADInit once.

#include "game/gx/pad_record.h"

void GXInit();
void PADInit();

namespace ambrel::gl {

// The four pad records that PADInit resets; they belong to the input layer, which hands them
// over before the system starts.
inline constexpr int kPadRecordCount = 4;
void setPadRecordMemory(PadRecord* records);
PadRecord* padRecordMemory();

}  // namespace ambrel::gl
