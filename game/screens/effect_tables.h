#pragma once
// The built-in effect tables: for each effect, its .pcr definition (in "effects/pcr/", extension
// ".pcr"), its first texture and an optional second one (in "effects/tex/", extension ".bti").
#include <cstddef>

namespace zen {

struct EffectTableRow {
    const char* pcr;
    const char* texture;
    const char* secondTexture;  // null when none
};

inline constexpr std::size_t kWorldEffectCount = 332;  // world effect ids 0..331
inline constexpr std::size_t kScreenEffectCount = 52;  // 2D screen effects
extern const EffectTableRow kWorldEffectTable[kWorldEffectCount];
extern const EffectTableRow kScreenEffectTable[kScreenEffectCount];

inline constexpr const char* kPcrFolder = "effects/pcr/";
inline constexpr const char* kPcrExtension = ".pcr";
inline constexpr const char* kTextureFolder = "effects/tex/";
inline constexpr const char* kTextureExtension = ".bti";

}  // namespace zen
