#pragma once
// Voice stacking limits of instruments: how many voices of one instrument (or key region, bank or
// flags byte) may sound at once, and whether the oldest or the newest voices win.
#include <cstdint>

namespace vaudio {

struct ChannelGroup;
struct VoiceChannel;

// The stacking id of a note; 0 when the flags byte sets no limit.
std::uint32_t stackingId(std::uint8_t flags, int bankIndex, int program, int keyRegion);
// Applies the limit to a new voice before it starts: false when the note is dropped (the voice is
// back on its free list); the voice may be set to start paused.
bool applyStacking(ChannelGroup& group, VoiceChannel* voice, std::uint32_t id);
// A voice with a stacking id ended: held voices of the same id may continue.
void endStack(ChannelGroup& group, VoiceChannel* ended, std::uint32_t id);

}  // namespace vaudio
