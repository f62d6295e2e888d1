#pragma once
// Builds animation list files: a model's animations with their playback parameters, key
// frames, key infos and event keys, big-endian.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ambrel::test {

struct AnimListKeyInfo {
    int keyIndex = 0;
    std::uint8_t kind = 0;
    std::uint8_t extra = 0;
};

struct AnimListEventKey {
    int frame = 0;
    int type = 0;  // written as 16 bits
    std::uint8_t value = 0;
};

struct AnimListEntry {
    std::string name;  // relative to the base folder
    std::optional<int> p00;
    std::optional<float> spd;
    std::vector<int> keyFrames;
    std::vector<AnimListKeyInfo> keyInfos;  // written only for a version above 0
    std::vector<AnimListEventKey> eventKeys;
};

struct AnimListDesc {
    int version = 1;
    std::optional<int> a00;
    std::optional<std::string> baseFolder;  // 'a01'
    std::vector<AnimListEntry> anims;
    std::optional<int> countOverride;  // a count other than the number of entries
};

std::vector<std::uint8_t> animListFile(const AnimListDesc& desc);

}  // namespace ambrel::test
