/*
 * Keeps one bit per demo flag and, when a flag is newly set, starts the cut scene its table row
 * names. Rows are registered first, in index order, because setFlag looks a row up by flag number.
 * It records the bit, then places the cut scene at the creature and picks a facing, for which
 * openDirection may probe the map's heights.
 */
#include "game/world/core/demo_flags.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/creature.h"

namespace {
const ambrel::ModuleLog kLog{"DemoFlags"};
const ambrel::ModuleLog kSetLog{"demoFlag"};
const ambrel::ModuleLog kMathLog{"kmath"};
constexpr int kBitsPerByte = 8;
constexpr float kQuarterPi = 0.78539816f;
constexpr float kHalfPi = 1.5707963f;
constexpr int kAllMovieFlags = -1;
constexpr float kDegreesPerDirection = 45.0f;
constexpr int kDirections = 8;
constexpr int kSamples = 20;
constexpr float kSampleStep = 10.0f;
constexpr int kScoreLimit = 128000;
constexpr int kOnionKind = 16;
}  // namespace

void DemoFlags::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    kSetLog.vprint(format, args);
    va_end(args);
}

// Scores eight directions, starting at +z and turning toward +x, at 20 points each, and returns
// the index of the lowest score. A tie keeps the earlier direction, and -1 means that no score was
// below the limit. Without a map manager every score is 0 and direction 0 wins.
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
            // Ground may rise half a unit per sample for free. At j = 10, 100 units out, a height
            // of 12 adds 12 - 5 = 7 and a height of 4 adds nothing.
            const float rise = h - static_cast<float>(j) / 2.0f;
            score += static_cast<int>(rise > 0.0f ? rise : 0.0f);
        }
        kMathLog.print("score[%d] = %d\n", k, score);
        if (k == 0) {
            best = score > kScoreLimit - 1 ? -1 : 0;
            // Capped at the limit, so a later direction has to score below 128000 to be chosen.
            bestScore = score < kScoreLimit ? score : kScoreLimit;
        } else if (score < bestScore) {
            best = k;
            bestScore = score;
        }
    }
    kMathLog.print("minIndex = %d ang = %.1f\n", best, static_cast<double>(best * kDegreesPerDirection));
    return best;
}

// A flag already set returns at once, so its cut scene does not start again until the flag is
// cleared.
void DemoFlags::setFlag(int index, Creature* creature) {
    if (index < 0 || index >= kMaxFlags || isFlag(index)) return;
    const Entry& entry = entries[index];  // the table has a row for every flag
    print("FLAG <%s> SET\n", entry.name != nullptr ? entry.name : "");
    setFlagOnly(index);
    print("MOVIE INDEX = %d\n", entry.index);
    if (entry.cutScene == 0) return;
    // The cut scene stands at the creature: flag 4 turned a quarter, an Onion its own way, any
    // other creature facing its most open direction.
    const Vector3f* position = creature != nullptr ? &creature->position : nullptr;
    // Declared outside the branches because facing may point at it until the movie call.
    Vector3f rotation;
    const Vector3f* facing = nullptr;
    if (index == kFacingFlag) {
        rotation = Vector3f{0.0f, kHalfPi, 0.0f};
        facing = &rotation;
    } else if (creature != nullptr && creature->objType == kOnionKind) {
        facing = &creature->rotation;
    } else if (creature != nullptr) {
        // Direction 3, for example, gives 3 * 0.785 = 2.356 radians, or 135 degrees.
        rotation = Vector3f{0.0f, static_cast<float>(openDirection(*creature)) * kQuarterPi, 0.0f};
        facing = &rotation;
    }
    // Without a game interface the flag stays set and no cut scene starts.
    if (GameInterface* game = gameflow().gameInterface) {
        game->movie(entry.cutScene, 0, creature, position, facing, kAllMovieFlags, true);
    }
}

void DemoFlags::registerEntry(const char* name, int index, int cutScene, int partNumber, int option) {
    if (entryCount >= kMaxEntries) kLog.error("超えた！");
    if (index != entryCount) {
        kLog.print("<%s> curr=%d idx=%d\n", name, entryCount, index);
        kLog.error("登録は順序よく!\n");
    }
    // The row has to land at its own flag number, since setFlag reads entries[index] directly.
    entries[entryCount++] = Entry{name, static_cast<std::uint16_t>(index), static_cast<std::int16_t>(cutScene),
                                  static_cast<std::uint16_t>(partNumber), static_cast<std::uint16_t>(option)};
}

DemoFlags::Entry* DemoFlags::addEntry(int index, const char* name, int cutScene, int kind) {
    registerEntry(name, index, cutScene, 0, kind);
    // registerEntry has already moved the count on, so the new row is one below it.
    return &entries[entryCount - 1];
}

void DemoFlags::setFlagOnly(int index) {
    if (index < 0 || index >= kMaxFlags) return;
    // Eight flags share a byte: flag 13 is byte 13 / 8 = 1, bit 13 % 8 = 5.
    bits[index / kBitsPerByte] |= static_cast<std::uint8_t>(1u << (index % kBitsPerByte));
}

void DemoFlags::clearFlag(int index) {
    if (index < 0 || index >= kMaxFlags) return;
    // The inverted mask keeps the other seven flags of the byte.
    bits[index / kBitsPerByte] &= static_cast<std::uint8_t>(~(1u << (index % kBitsPerByte)));
}

bool DemoFlags::isSet(int index) const {
    if (index < 0 || index >= kMaxFlags) return false;
    return (bits[index / kBitsPerByte] & (1u << (index % kBitsPerByte))) != 0;
}

// The registered rows stay, so the flags can be set again with their cut scenes.
void DemoFlags::clearFlags() { std::memset(bits, 0, sizeof bits); }
