#pragma once
// Console start-up calls of the graphics side: the renderer's construction runs GXInit once, the
// system's start-up runs PADInit once.

void GXInit();
void PADInit();

namespace ambrel::gl {

// The four 12-byte pad records that PADInit resets; they belong to the input layer, which hands
// them over before the system starts.
inline constexpr int kPadRecordCount = 4;
inline constexpr int kPadRecordSize = 12;
inline constexpr int kPadErrorOffset = 10;  // the record's error byte: 0xFF means no controller
void setPadRecordMemory(void* records);
void* padRecordMemory();

}  // namespace ambrel::gl
