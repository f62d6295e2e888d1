#pragma once
// The options that change the simulation: their canonical text (the sim-settings string) with a
// 64-bit hash for quick-save replays, the recording lock that pins them while a recorded day runs,
// the overlay's explanations of why a row cannot be changed, and the "name=value;" builders of the
// quick-save metadata. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

namespace ambrel::settings {

extern bool simLocked;  // the simulation-relevant values are pinned for the recorded day

// Builds the sim-settings string from `current`; valid until the next build.
const char* simcfg();
// FNV-1a (64-bit) of the string simcfg builds now.
std::uint64_t simcfgHash();
// Appends "name=value;" to the sim-settings string.
void simcfgAppend(const char* name, std::int32_t value);

// "name=value;" with the value as a signed decimal.
void appendField(std::string& text, std::string_view name, std::int32_t value);
// "name=value;" with every byte outside 0x20..0x7E, and "%", ";" and "=", written as "%XX".
void appendTextField(std::string& text, std::string_view name, std::string_view value);

std::uint64_t fnv1a64(std::string_view bytes);

// Start of a recorded day: pins the simulation-relevant values of `current`.
void lockForRecordedDay();
// Before a save: during the recorded day the pinned values are put back into `current` and
// `edited`; once the day is over the lock is released instead.
void settleLockForSave();
// Whether the recording lock covers an overlay row (kind and id of the overlay's row tables).
bool lockCovers(std::int32_t kind, std::int32_t id);
// For a covered row: releases a lock whose day is over (the overlay's list picker asks this).
void releaseExpiredLock(std::int32_t kind, std::int32_t id);
// Why the row cannot be changed now; empty when it can. May release an expired lock.
std::string lockReason(std::int32_t kind, std::int32_t id);

}  // namespace ambrel::settings
