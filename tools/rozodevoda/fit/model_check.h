#pragma once
// Cuts the fitted model into the parts the game's HD model format holds (one texture and one set
// of flags each, textures reduced and alpha-treated as the game draws them) and lists what is
// wrong with it, each message with a severity.
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/gameformats/rgba_image.h"
#include "tools/rozodevoda/fit/reference_model.h"
#include "tools/rozodevoda/fit/skeleton_fit.h"
#include "tools/rozodevoda/import/imp_model.h"

namespace mm {

inline constexpr std::size_t kPartTriangleLimit = 21845;  // 65,535 corners
inline constexpr std::size_t kMaxGameParts = 8;

enum : std::int32_t { kPartRepeats = 1, kPartDoubleSided = 2, kPartNoTint = 4 };

struct CheckMsg {
    std::int32_t severity = 0;  // 0 good, 1 warning, 2 error
    std::string text;
};

struct GamePart {
    std::vector<ImpVertex> verts;
    RgbaImage texture;
    std::int32_t flags = 0;
};

struct CheckResult {
    std::vector<GamePart> checkItems;
    std::vector<CheckMsg> checkNotes;
};

struct CheckSettings {
    std::int32_t textureLimit = 1024;
    bool budletTarget = false;
    std::vector<std::uint8_t> noTint;  // per imported material; missing entries count as false
};

CheckResult checkModel(const ImpModel& model, const FitResult& fit, const RefModel& reference,
                       const CheckSettings& settings);

}  // namespace mm
