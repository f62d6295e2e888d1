#pragma once
// The fifteen HD model kinds: how each kind's bones tie to the game's joints, which settings
// group switches it off, and the per-kind cache through which the game reaches a loaded model.
// The kinds' files are hdModelPath's. Main thread only.
#include <array>
#include <cstdint>
#include <span>

#include "game/content/hd_model.h"

namespace ambrel {

struct HdJointPair {
    const char* name;
    std::int32_t joint;
};

struct HdModelKind {
    const char* folder;                // under "Load/Models"
    const char* file;                  // the model's file name
    std::int32_t useFileBindMatrices;  // 1: the model's own bone matrices; 0: the game joint's inverse bind
    std::int32_t cullMode;
    std::span<const HdJointPair> jointMap;  // empty: none; searched in order, the first equal name wins
    std::int32_t jointCount;                // joints the shape must have when the map is used; 0 any
};

inline constexpr int kHdModelKindCount = 15;

extern const std::array<HdJointPair, 11> budletJointMap;
extern const std::array<HdJointPair, 15> grumpetDwarfJointMap;
extern const std::array<HdJointPair, 21> grumpetJointMap;
extern const std::array<HdModelKind, kHdModelKindCount> hdModelKinds;
// The settings group of each kind (bit of hdModelsDisabled), -1 for a kind never switched off.
extern const std::array<std::int32_t, kHdModelKindCount> hdModelGroups;
// The row for an installed character's model.
extern const HdModelKind characterModelKind;
extern const std::array<float, 16> hdIdentityMatrix;

// What the cache asks of the settings and the renderer; wired by the shell.
struct HdModelHooks {
    std::uint32_t (*disabledGroups)() = nullptr;  // the setting hdModelsDisabled
    void (*uploadTextures)(HdModel& model) = nullptr;
};
HdModelHooks& hdModelHooks();

// The loaded model of a kind, loading it on first use (once per run, a failure is final); none
// for a kind above 14, one whose group is switched off, or one that did not load.
HdModel* openHdModel(std::uint32_t kind);
// Forgets every kind's record and the zip conversion, as at the start of a run.
void resetHdModelCache();

}  // namespace ambrel
