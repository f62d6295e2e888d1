/*
 * Builds models and portraits from single-colour textures and packs them into two compressed
 * archives. The texture helper makes the image, j3dModel or j3dBti turns it into file bytes, and
 * budlet2AssetFiles adds those as entries after a "." directory. The creature archive takes its
 * entries from budlet2Models, so both functions give the same model bytes.
 */
#include "tests/support/budlet2_assets_writer.h"

#include "tests/support/gx_texel_writer.h"
#include "tests/support/j3d_model_writer.h"
#include "tests/support/rarc_writer.h"

namespace ambrel::test {

namespace {

constexpr int kRgb5a3 = 5;

J3dTexture texture(const std::string& name, std::uint16_t size, std::uint32_t colour) {
    return {name, kRgb5a3, size, size, gxTexels(kRgb5a3, size, size, [colour](int, int) { return colour; })};
}

std::vector<std::uint8_t> captain(std::uint32_t colour) {
    J3dModelSpec spec = j3dStandardModel({0, 1, -1}, {texture("suit565", 8, colour), texture("helkan", 4, 0xFFFF)});
    return j3dModel(spec);
}

// Copying by range keeps zero bytes, which binary files contain, in the string an archive entry
// takes.
std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> budlet2Models() {
    return {
        {"velko3.bmd", captain(0xFC00)},
        {"syatyou.bmd", captain(0x83E0)},
        {"budl_p2_white.bmd", j3dModel(j3dStandardModel({0, -1}, {texture("budl_white", 8, 0xFFFF)}))},
        {"budl_p2_black.bmd", j3dModel(j3dStandardModel({0, -1}, {texture("budl_black", 8, 0xC631)}))},
        {"budl_grumpling.bmd", j3dModel(j3dStandardModel({0}, {texture("grumpling", 8, 0x83FF)}))},
    };
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> budlet2AssetFiles() {
    std::vector<RarcEntry> models = {{".", "", true}};
    for (const auto& [name, bytes] : budlet2Models()) models.push_back({name, text(bytes)});
    std::vector<RarcEntry> screens = {{".", "", true}};
    for (const char* name : {"president.bti", "wp_l64.bti", "blp_l64.bti"})
        screens.push_back({name, text(j3dBti(texture(name, 64, 0xFFFF)))});
    return {
        {"user/Vardo/budl/budls.szs", yaz0Literals(rarcArchive(models))},
        {"new_screen/eng/res_ground.szs", yaz0Literals(rarcArchive(screens))},
    };
}

}  // namespace ambrel::test
