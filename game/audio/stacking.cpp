/*
 * Limits how many voices carrying the same 32-bit stacking id may sound at once. The id is built
 * from a flags byte plus bank, program and key region, and those flags travel in its top byte, so
 * the later steps need only the id. A new voice is ranked against the others in its channel group
 * through stackPosition, and is started, held or dropped, or pushes an older one out. When a voice
 * ends, the ranks above it close up, which may let a held voice continue.
 */
#include "game/audio/stacking.h"

#include <initializer_list>

#include "game/audio/voice_channel.h"

namespace vaudio {
namespace {

constexpr std::uint8_t kLimits[16] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32};
constexpr std::uint8_t kStopInsteadOfHold = 0x10;
constexpr std::uint8_t kOldestWins = 0x20;

std::uint8_t limitOf(std::uint32_t id) { return kLimits[(id >> 24) & 15]; }

void stopVoiceChannel(VoiceChannel* v) {
    if (v->dsp != nullptr) {
        voiceSystem().dsp[v->dsp->index].stopRequest = 1;
    } else if (v->endHandler != nullptr) {
        v->endHandler(v, kReleaseStop);
    }
}

}  // namespace

std::uint32_t stackingId(std::uint8_t flags, int bankIndex, int program, int keyRegion) {
    if (kLimits[flags & 15] == 0) return 0;
    std::uint32_t id = static_cast<std::uint32_t>(flags) << 24 | (static_cast<std::uint32_t>(bankIndex & 0xFF) << 8) |
                       static_cast<std::uint32_t>(program & 0xFF);
    // The top two flag bits choose the scope. Flags 0x43, bank 2, program 5 and key region 7 give
    // id 0x43070205, limited to kLimits[3] = 3 voices.
    switch (flags >> 6) {
        case 1:
            id = keyRegion < 0 ? (id | 0xFFFF0000u) : id + (static_cast<std::uint32_t>(keyRegion) << 16);
            break;
        case 2:
            id |= 0xFF;
            break;
        case 3:
            id |= 0x00FFFFFF;
            break;
        default:
            break;
    }
    return id;
}

bool applyStacking(ChannelGroup& g, VoiceChannel* v, std::uint32_t id) {
    v->stackId = id;
    if (id == 0) return true;
    const std::uint8_t flags = static_cast<std::uint8_t>(id >> 24);
    const int limit = limitOf(id);
    if (flags & kOldestWins) {
        int count = 0;
        for (VoiceChannel* list : {g.activeList, g.releasingList}) {
            for (VoiceChannel* o = list; o != nullptr; o = o->next) count += (o != v && o->stackId == id) ? 1 : 0;
        }
        v->stackPosition = static_cast<std::uint8_t>(count > 255 ? 255 : count);
        if (count < limit) return true;
        if (flags & kStopInsteadOfHold) {
            // With its id cleared, the dropped voice no longer counts against the limit.
            v->stackId = 0;
            v->endHandler = voice::release;
            voice::release(v, kReleaseStop);
            return false;
        }
        v->paused = 1;
        return true;
    }
    for (VoiceChannel* o = g.activeList; o != nullptr; o = o->next) {
        if (o == v || o->stackId != id) continue;
        // Testing for equality acts once per crossing: with limit 2, positions 1 and 0 become 2
        // and 1, and only the first is held or stopped.
        if (++o->stackPosition == limit) {
            if (flags & kStopInsteadOfHold) {
                stopVoiceChannel(o);
            } else {
                o->paused = 1;
                o->dirty = 1;
            }
        }
    }
    for (VoiceChannel* o = g.releasingList; o != nullptr; o = o->next) {
        if (o != v && o->stackId == id && ++o->stackPosition == limit) stopVoiceChannel(o);
    }
    v->stackPosition = 0;
    return true;
}

void endStack(ChannelGroup& g, VoiceChannel* ended, std::uint32_t id) {
    const std::uint8_t flags = static_cast<std::uint8_t>(id >> 24);
    const int limit = limitOf(id);
    for (VoiceChannel* o = g.activeList; o != nullptr; o = o->next) {
        if (o == ended || o->stackId != id || o->stackPosition <= ended->stackPosition) continue;
        --o->stackPosition;
        // Oldest wins, limit 2: when position 0 ends, positions 1 and 2 become 0 and 1, and the
        // held voice now at 1 resumes.
        const bool resume = (flags & kOldestWins) ? o->stackPosition == limit - 1 : o->stackPosition < limit;
        if (resume && o->paused) {
            o->paused = 0;
            o->dirty = 1;
        }
    }
}

}  // namespace vaudio
