#include "game/world/core/demo_flags.h"

#include <cmath>
#include <cstdarg>

#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "src/sysBrisel/creature.h"
#include "src/sysBrisel/map_mgr.h"
#include "src/sysBrisel/module_log.h"

namespace {
const ambrel::ModuleLog kLog{"demoFlag"};
const ambrel::ModuleLog kMathLog{"kmath"};
constexpr float kQuarterPi = 0.78539816f;
constexpr float kDegreesPerDirection = 45.0f;
constexpr int kDirections = 8;
constexpr int kSamples = 20;
constexpr float kSampleStep = 10.0f;
constexpr int kScoreLimit = 128000;
constexpr int kOnionKind = 16;
constexpr int kStateBits = 2;
constexpr int kSlotsPerByte = 4;
constexpr std::uint8_t kPairMask = 3;
}  // namespace

void DemoFlags::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    kLog.vprint(format, args);
    va_end(args);
}

int DemoFlags::isSet(int n) const {
    if (n < 0 || n >= kFlagCount) return 0;
    return (bits[n >> 3] >> (n & 7)) & 1;
}

void DemoFlags::setFlagOnly(int n) {
    if (n < 0 || n >= kFlagCount) return;
    bits[n >> 3] |= static_cast<std::uint8_t>(1u << (n & 7));
}

int DemoFlags::openDirection(const Creature& creature) {
    int best = -1;
    int bestScore = 0;
    for (int k = 0; k < kDirections; ++k) {
        const float a = static_cast<float>(k) * kQuarterPi;
        int score = 0;
        for (int j = 0; j < kSamples; ++j) {
            const float x = creature.position.x + kSampleStep * static_cast<float>(j) * std::sin(a);
            const float z = creature.position.z + kSampleStep * static_cast<float>(j) * std::cos(a);
            const float h = mapMgr != nullptr ? mapMgr->getMinY(x, z) : 0.0f;
            const float rise = h - static_cast<float>(j) / 2.0f;
            score += static_cast<int>(rise > 0.0f ? rise : 0.0f);
        }
        kMathLog.print("score[%d] = %d\n", k, score);
        if (k == 0) {
            best = score > kScoreLimit - 1 ? -1 : 0;
            bestScore = score < kScoreLimit ? score : kScoreLimit;
        } else if (score < bestScore) {
            best = k;
            bestScore = score;
        }
    }
    kMathLog.print("minIndex = %d ang = %.1f\n", best, static_cast<double>(best * kDegreesPerDirection));
    return best;
}

void DemoFlags::setFlag(int n, Creature* creature) {
    if (n < 0 || n >= kFlagCount || isSet(n)) return;
    print("FLAG <%s> SET\n", entries[n].name);
    setFlagOnly(n);
    print("MOVIE INDEX = %d\n", entries[n].index);
    if (entries[n].movie == 0) return;
    // The cut scene faces the creature's most open direction, an Onion its own way; the position
    // and rotation travel with the movie interface's full request form.
    if (creature != nullptr && creature->objType != kOnionKind && n != kFacingFlag) openDirection(*creature);
    if (GameInterface* game = gameflow().gameInterface) game->movie(entries[n].movie, 0);
}

int ResultFlags::state(const std::uint8_t* states, const std::uint8_t* indexTable, int n) {
    const int slot = indexTable[n];
    return (states[slot / kSlotsPerByte] >> (kStateBits * (slot % kSlotsPerByte))) & kPairMask;
}

void ResultFlags::setOn(std::uint8_t* states, const std::uint8_t* indexTable, int n) {
    if (state(states, indexTable, n) != kNone) return;
    const int slot = indexTable[n];
    states[slot / kSlotsPerByte] |= static_cast<std::uint8_t>(kOn << (kStateBits * (slot % kSlotsPerByte)));
}

void ResultFlags::setPassed(std::uint8_t* states, const std::uint8_t* indexTable, int n) {
    const int slot = indexTable[n];
    const int shift = kStateBits * (slot % kSlotsPerByte);
    std::uint8_t& byte = states[slot / kSlotsPerByte];
    byte = static_cast<std::uint8_t>((byte & ~(1u << shift)) | (2u << shift));
}
