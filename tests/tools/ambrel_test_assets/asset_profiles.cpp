#include "tests/tools/ambrel_test_assets/asset_profiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "game/content/hd_model_kinds.h"
#include "game/content/hd_models.h"
#include "game/content/importers/ahm_file.h"
#include "game/screens/draw_select_diary.h"
#include "game/screens/effect_tables.h"
#include "game/screens/h4m_decoder.h"
#include "game/screens/message_pages.h"
#include "maplib/document/map_json.h"
#include "maplib/document/starter_map.h"
#include "platform/files.h"
#include "src/sysBrisel/render/texture.h"
#include "tests/support/anim_list_writer.h"
#include "tests/support/anim_writer.h"
#include "tests/support/archive_writer.h"
#include "tests/support/be_writer.h"
#include "tests/support/boss_data_writer.h"
#include "tests/support/camera_parms_writer.h"
#include "tests/support/cinematic_writer.h"
#include "tests/support/console_font_writer.h"
#include "tests/support/disc_image_writer.h"
#include "tests/support/fbx_writer.h"
#include "tests/support/figure_model_writer.h"
#include "tests/support/game_prms_writer.h"
#include "tests/support/gen_file_writer.h"
#include "tests/support/gltf_writer.h"
#include "tests/support/h4m_writer.h"
#include "tests/support/item_anim_writer.h"
#include "tests/support/mod_writer.h"
#include "tests/support/parameter_file_writer.h"
#include "tests/support/pcr_writer.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/screen_effect_writer.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/ship_model_writer.h"
#include "tests/support/sound_startup_files.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/teki_model_writer.h"
#include "tests/support/teki_parameter_writer.h"
#include "tests/support/texture_writer.h"
#include "tools/devodizo/content/stage_lists.h"

namespace ambrel::test {

namespace {

constexpr int kRgb5a3 = 5;  // console format number
constexpr int kSmallTextureWidth = 8;
constexpr int kSmallTextureHeight = 4;
constexpr int kBannerWidth = 64;  // the loading screen's banner
constexpr int kBannerHeight = 32;
constexpr std::uint8_t kOpaqueWhite = 0xFF;
// The one animation of every animation bundle and the list that names it.
constexpr const char* kMotionFolder = "anims";
constexpr const char* kMotionName = "motion.dck";
constexpr const char* kMotionPath = "anims/motion.dck";
// The world effects' particles, in frames of the effects' timing (30 a second), each living half a
// second: a kept effect (a glow, a ripple) sends one a frame, some fifteen alive at once; a one-shot
// effect (a footstep's dust) is a puff of five over a sixth of a second.
constexpr float kParticleRate = 1.0f;
constexpr std::int16_t kParticleFrames = 15;
constexpr std::uint8_t kOneShotCycles = 1;
constexpr std::int16_t kOneShotCycleFrames = 5;
constexpr std::int16_t kTankFlameFrames = 15;  // the tank's flame blows half a second
// A particle of size 1 is fifty units across, seven Budlets: the day's puffs and glows are smaller
// than a Budlet and drift slowly (units a frame), so that they mark where something happens
// without hiding it or rising into a cloud over the party.
constexpr float kParticleSize = 0.1f;
constexpr float kParticleSpeed = 0.5f;
// The colour-key mode that multiplies the texture by the key colour, so that the texture's own
// colour shows (the plain definition's mode draws white wherever the texture is).
constexpr std::uint8_t kTextureTimesKeyColour = 1;

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes filledBti(int width, int height) {
    return btiFile(BtiHeader{kRgb5a3, width, height, 0, 0, 32},
                   Bytes(consoleTexelBytes(kRgb5a3, width, height), kOpaqueWhite));
}

Bytes smallTexture() { return filledBti(kSmallTextureWidth, kSmallTextureHeight); }

// The RGB5A3 texels of an image, `texel(x, y)` each.
template <typename TexelOf>
Bytes rgb5a3Texels(int width, int height, TexelOf texel) {
    constexpr int kTile = 4;  // RGB5A3 is stored in tiles of 4 x 4 texels, two bytes each
    Bytes texels(consoleTexelBytes(kRgb5a3, width, height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint16_t value = texel(x, y);
            const std::size_t at = tiledTexel(x, y, width, kTile, kTile) * 2;
            texels[at] = static_cast<std::uint8_t>(value >> 8);
            texels[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
        }
    }
    return texels;
}

// The RGB5A3 texels of a square of side kDiscSide whose texels fall off from the centre to none
// at the rim: `texel` makes a texel of the fall-off, 1 at the centre, 0 at and past the rim.
constexpr int kDiscSide = 8;
Bytes discTexels(std::uint16_t (*texel)(float fall)) {
    return rgb5a3Texels(kDiscSide, kDiscSide, [texel](int x, int y) {
        const float dx = (float(x) + 0.5f) / (kDiscSide / 2.0f) - 1.0f;
        const float dy = (float(y) + 0.5f) / (kDiscSide / 2.0f) - 1.0f;
        return texel(std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy)));
    });
}

// The screens' digit pictures: a digit of seven segments on a clear ground, white (the shadow
// pictures translucent black), so that a counter shows its number.
constexpr int kDigitSide = 16;
constexpr std::uint16_t kClearTexel = 0x0000;
constexpr std::uint16_t kOpaqueWhiteTexel = 0xFFFF;  // the top bit set: an opaque 5-5-5 white
constexpr std::uint16_t kShadowTexel = 0x4000;       // black at alpha 4 of 7
template <int Digit, std::uint16_t Ink>
Bytes digitTexture() {
    // The segments top, top right, bottom right, bottom, bottom left, top left, middle, as
    // inclusive texel rectangles (x0, y0, x1, y1).
    static constexpr int kSegments[7][4] = {{4, 1, 11, 2}, {10, 1, 11, 7}, {10, 8, 11, 14}, {4, 13, 11, 14},
                                            {4, 8, 5, 14}, {4, 1, 5, 7},   {4, 7, 11, 8}};
    static constexpr std::uint8_t kLit[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const Bytes texels = rgb5a3Texels(kDigitSide, kDigitSide, [](int x, int y) {
        for (int segment = 0; segment < 7; ++segment) {
            const int* r = kSegments[segment];
            if ((kLit[Digit] >> segment & 1) != 0 && x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3]) return Ink;
        }
        return kClearTexel;
    });
    return btiFile(BtiHeader{kRgb5a3, kDigitSide, kDigitSide, 0, 0, 32}, texels);
}
template <int... Digit>
constexpr std::array<Bytes (*)(), 10> digitTextureWriters(std::integer_sequence<int, Digit...>) {
    return {digitTexture<Digit, kOpaqueWhiteTexel>...};
}
template <int... Digit>
constexpr std::array<Bytes (*)(), 10> shadowDigitTextureWriters(std::integer_sequence<int, Digit...>) {
    return {digitTexture<Digit, kShadowTexel>...};
}

// The HUD's Budlet icons: a Budlet's figure (a pyramid seen from the side) in a pale tint of its
// colour on a clear ground. Pale, so that a frame check does not count an icon as a Budlet.
constexpr int kIconSide = 16;
template <std::uint16_t Tint>
Bytes budletIconTexture() {
    const Bytes texels = rgb5a3Texels(kIconSide, kIconSide, [](int x, int y) {
        const int half = (y + 1) / 2;  // the figure widens by a texel every two rows down
        return std::abs(2 * x + 1 - kIconSide) <= 2 * half ? Tint : kClearTexel;
    });
    return btiFile(BtiHeader{kRgb5a3, kIconSide, kIconSide, 0, 0, 32}, texels);
}
// Opaque 5-5-5 tints: blue (150, 180, 255), red (255, 175, 130), yellow (255, 235, 150) and, for
// the icon of no Budlet, a light grey (205, 205, 205) that a frame check does not take for white.
constexpr std::uint16_t kBlueIconTint = 0x8000 | 18 << 10 | 22 << 5 | 31;
constexpr std::uint16_t kRedIconTint = 0x8000 | 31 << 10 | 21 << 5 | 16;
constexpr std::uint16_t kYellowIconTint = 0x8000 | 31 << 10 | 29 << 5 | 18;
constexpr std::uint16_t kGreyIconTint = 0x8000 | 25 << 10 | 25 << 5 | 25;

// The menu kit's window pictures, cut into nine by the kit: a rounded panel whose inside is a
// translucent dark blue and whose rim is light (yellow for the highlight), so that the words on it
// read and the scene shows through.
constexpr int kWindowWidth = 40, kWindowHeight = 44;
constexpr int kWindowRim = 2, kWindowRound = 6;                         // texels
constexpr std::uint16_t kWindowInside = 5 << 12 | 1 << 8 | 2 << 4 | 5;  // (17, 34, 85) at alpha 5 of 7
constexpr std::uint16_t kLightRim = 0x8000 | 25 << 10 | 26 << 5 | 31;   // (200, 210, 255)
constexpr std::uint16_t kYellowRim = 0x8000 | 31 << 10 | 27 << 5 | 4;   // (255, 220, 32)
template <std::uint16_t Rim>
Bytes windowTexture() {
    const Bytes texels = rgb5a3Texels(kWindowWidth, kWindowHeight, [](int x, int y) {
        // The distance past the rounded corner's centre, per axis (0 along the straight edges).
        const int cx = std::max({0, kWindowRound - x, x - (kWindowWidth - 1 - kWindowRound)});
        const int cy = std::max({0, kWindowRound - y, y - (kWindowHeight - 1 - kWindowRound)});
        const float reach = std::sqrt(float(cx * cx + cy * cy));
        if (reach > float(kWindowRound)) return kClearTexel;
        return reach > float(kWindowRound - kWindowRim) ? Rim : kWindowInside;
    });
    return btiFile(BtiHeader{kRgb5a3, kWindowWidth, kWindowHeight, 0, 0, 32}, texels);
}

// The kit's dots and the console's button pictures: an opaque disc, white for the dots (the kit
// tints them), in the button's colour for A (green), B (rose), X and Y (grey) and Z (violet).
constexpr int kButtonSide = 16;
template <std::uint16_t Colour>
Bytes buttonTexture() {
    const Bytes texels = rgb5a3Texels(kButtonSide, kButtonSide, [](int x, int y) {
        const float dx = float(2 * x + 1 - kButtonSide), dy = float(2 * y + 1 - kButtonSide);
        return dx * dx + dy * dy <= float(kButtonSide * kButtonSide) ? Colour : kClearTexel;
    });
    return btiFile(BtiHeader{kRgb5a3, kButtonSide, kButtonSide, 0, 0, 32}, texels);
}
constexpr std::uint16_t kButtonA = 0x8000 | 5 << 10 | 22 << 5 | 7;     // (40, 180, 60)
constexpr std::uint16_t kButtonB = 0x8000 | 25 << 10 | 9 << 5 | 15;    // (200, 70, 120)
constexpr std::uint16_t kButtonXY = 0x8000 | 25 << 10 | 25 << 5 | 26;  // (200, 200, 210)
constexpr std::uint16_t kButtonZ = 0x8000 | 18 << 10 | 14 << 5 | 28;   // (150, 110, 230)

// A particle's texture: a small spot (or a ring, for ripples and halos) whose alpha falls to none
// at its rim, so that a particle blended over the scene is a soft mark rather than an opaque
// square, in a pale colour of what the effect shows: water blue, dust and chips brown, flames
// orange, glows warm white. The colours are pale and translucent, so that no blend of one over
// the day reads as a figure's colour (a Budlet's, the captain's, a pellet's).
enum class EffectForm { Spot, Ring };
struct EffectLook {
    std::uint8_t red, green, blue;  // 4-bit channels of a translucent RGB5A3 texel
    EffectForm form;
};
constexpr EffectLook kEffectLooks[] = {
    {15, 15, 12, EffectForm::Spot},  // glows, stars, sparks: warm white
    {15, 15, 12, EffectForm::Ring},  // halos and rings
    {12, 14, 15, EffectForm::Spot},  // water drops, slime, bubbles: pale blue
    {12, 14, 15, EffectForm::Ring},  // ripples
    {12, 11, 9, EffectForm::Spot},   // dust, smoke, clouds: grey brown
    {15, 12, 9, EffectForm::Spot},   // flames: pale orange
    {10, 8, 6, EffectForm::Spot},    // rock and wood chips, weeds: brown
    {12, 15, 15, EffectForm::Spot},  // electric sparks: pale cyan
    {14, 12, 15, EffectForm::Spot},  // petals: lilac
    {13, 13, 15, EffectForm::Spot},  // souls and the dead: pale violet
    {13, 15, 12, EffectForm::Spot},  // sprouts' glows: pale green
};
enum EffectLookIndex { kGlow, kHalo, kWater, kRipple, kDust, kFlame, kChip, kElectric, kPetal, kSoul, kSprout };

template <int Look>
Bytes effectTexture() {
    static constexpr EffectLook look = kEffectLooks[Look];
    constexpr int kAlphaSteps = 5;  // of the 3-bit alpha's 7: even a spot's centre lets the scene show
    constexpr float kRingRadius = 0.6f, kRingHalfWidth = 0.35f;  // of the fall-off, 1 at the centre
    const Bytes texels = discTexels([](float fall) {
        const float alpha =
            look.form == EffectForm::Spot ? fall : std::max(0.0f, 1.0f - std::abs(fall - kRingRadius) / kRingHalfWidth);
        return static_cast<std::uint16_t>(std::lround(alpha * kAlphaSteps) << 12 | look.red << 8 | look.green << 4 |
                                          look.blue);
    });
    return btiFile(BtiHeader{kRgb5a3, kDiscSide, kDiscSide, 0, 0, 32}, texels);
}

// The look of an effect texture, by the word its name begins with or holds.
Bytes (*effectTextureWriter(std::string_view name))() {
    static constexpr std::pair<std::string_view, Bytes (*)()> kLooks[] = {
        {"hamon", effectTexture<kRipple>}, {"ringwave", effectTexture<kRipple>}, {"ring", effectTexture<kHalo>},
        {"waku", effectTexture<kHalo>},    {"mizu", effectTexture<kWater>},      {"yoda", effectTexture<kWater>},
        {"awa", effectTexture<kWater>},    {"hokori", effectTexture<kDust>},     {"cloud", effectTexture<kDust>},
        {"smok", effectTexture<kDust>},    {"dust", effectTexture<kDust>},       {"kemu", effectTexture<kDust>},
        {"hsbs", effectTexture<kDust>},    {"hahe", effectTexture<kDust>},       {"doro", effectTexture<kDust>},
        {"kaen", effectTexture<kFlame>},   {"hibana", effectTexture<kFlame>},    {"iwa", effectTexture<kChip>},
        {"wood", effectTexture<kChip>},    {"rock", effectTexture<kChip>},       {"weed", effectTexture<kChip>},
        {"hane", effectTexture<kChip>},    {"biri", effectTexture<kElectric>},   {"hanabira", effectTexture<kPetal>},
        {"soul", effectTexture<kSoul>},    {"dead", effectTexture<kSoul>},       {"growup", effectTexture<kSprout>},
        {"bdf", effectTexture<kSprout>},
    };
    for (const auto& [word, writer] : kLooks)
        if (name.find(word) != std::string_view::npos) return writer;
    return effectTexture<kGlow>;
}

// The creatures' ground shadow. The shadows are blended as the ground times one minus the
// texture's colour, so the image is the darkening: a grey disc, half dark at its centre, that
// fades to black (no change) inside the image's edge. The texture is clamped, so a projected
// shadow stretches the edge texels across the ground: they must darken nothing.
Bytes shadowTexture() {
    constexpr float kCentreDarkening = 0.5f;
    constexpr float kRim = 0.75f;              // of the image's half width
    constexpr int kChannelSteps = 31;          // the 5-bit channels of an opaque RGB5A3 texel
    constexpr std::uint16_t kOpaque = 0x8000;  // the top bit set: an opaque 5-5-5 texel
    const Bytes texels = discTexels([](float fall) {
        const float inside = std::max(0.0f, 1.0f - (1.0f - fall) / kRim);
        const auto level = static_cast<std::uint16_t>(std::lround(inside * kCentreDarkening * kChannelSteps));
        return static_cast<std::uint16_t>(kOpaque | level << 10 | level << 5 | level);
    });
    return txeFile(kDiscSide, kDiscSide, Texture::kRGB5A3, 0, texels);
}

Bytes bannerTexture() { return filledBti(kBannerWidth, kBannerHeight); }

Bytes smallTxe() {
    return txeFile(kSmallTextureWidth, kSmallTextureWidth, Texture::kRGB5A3, 0,
                   Bytes(consoleTexelBytes(kRgb5a3, kSmallTextureWidth, kSmallTextureWidth), kOpaqueWhite));
}

// One texture image; the names the layouts of the screens look up come with their layouts.
Bytes textureBundle() { return BundleWriter().texture("white.bti", smallTexture()).file(); }

// An archive with nothing booked in it: the start-up and the set-up only need it to exist.
Bytes emptyArchive() { return archiveOf({}).archive; }
Bytes emptyArchiveIndex() { return archiveOf({}).index; }

// The game flow's parameters with their defaults: the hours of a day and its phases.
Bytes gameParameters() { return gamePrmsFile(); }

// The demo distances and timer of the set-up.
Bytes demoParameters() {
    return parameterList({{"p00", 150.0f}, {"p01", 100.0f}, {"p02", 6.0f}, {"p03", 30.0f}, {"p04", 150.0f}});
}

// The AI constants' level targets.
Bytes aiConstants() { return parameterList({{"p19", 6}, {"p20", 12}, {"p21", 29}, {"p22", 30}}); }

// The sound-effect constants: distance unit and the battle music's distances.
Bytes soundParameters() { return parameterList({{"p00", 700.0f}, {"p01", 400.0f}, {"p02", 800.0f}}); }

// The formation plate's distances.
Bytes plateParameters() { return parameterList({{"p00", 30.0f}, {"p01", 150.0f}, {"p02", 12.0f}}); }

// The six button masks in file order: throw, gather cursor, pluck, attack, disband, menu.
Bytes keyMasks() {
    BeWriter out;
    for (std::uint32_t mask : {0x1000u, 0x2000u, 0x2000u, 0x1000u, 0x4000u, 0x8000u}) out.u32(mask);
    return out.data();
}
// The game camera's parameters: version 7 with CAMERA_SWITCH 0 and the 55 floats, the near
// distances of the low presets shortened to 600 so that a reader that keeps its defaults shows.
Bytes cameraParameters() {
    constexpr float kPi = 3.14159265f;
    std::vector<float> floats = {600,   20,    10,   40,   1000, 50,   600,  20,   25,   70,   500, 95,  1200,   20,
                                 25,    100,   200,  110,  700,  50,   10,   40,   1000, 50,   700, 50,  30,     70,
                                 500,   95,    1200, 50,   30,   100,  200,  110,  700,  20,   10,  15,  20,     110,
                                 0.15f, 0.15f, 2.4f, 2.0f, 0.3f, 0.6f, 0.5f, 0.1f, 0.1f, 0.9f, 500, 500, kPi / 8};
    return gameCameraParmsFile(CameraParmsDesc{7, {0}, floats});
}

// The captain's two lists (its creature properties, then its captain block), both at their defaults.
Bytes captainParameters() { return parameterFile({{}, {}}); }
// The Budl's two lists: its creature properties, then its Budl block with the birth health, the
// walk bands and the drowning delay spelled out.
Bytes budlParameters() {
    return parameterFile({{{"s00", 0.1f}},
                          {{"p03", 100.0f},
                           {"p17", 5.0f},
                           {"p18", 35.0f},
                           {"p19", 70.0f},
                           {"p20", 160.0f},
                           {"p62", std::int32_t(30)},
                           {"p63", std::int32_t(10)}}});
}

Bytes noTextSettings() { return textBytes("\n"); }

Bytes plainModel() { return sampleModel().build(); }

// The day's kinds, each its own figure (see figure_model_writer.h): a tall box the captain, the
// Budlets pyramids in their colours, flat slabs the pellets, small pyramids the heads by their
// stage (the leaf green, the bud yellow green, the flower lilac), low boxes the ship's parts
// (steel grey) and the stones (brown).
Bytes captainModel() { return figureModel({kFigureCaptain, 10.0f, 26.0f, FigureShape::Box}).build(); }
template <const std::array<std::uint8_t, 3>& Colour>
Bytes budlModel() {
    return figureModel({Colour, 7.0f, 14.0f, FigureShape::Pyramid}).build();
}
Bytes pelletModel() { return figureModel({kFigurePellet, 14.0f, 0.0f, FigureShape::Slab}).build(); }
// A number pellet: its number in pips on its top.
template <int Number>
Bytes numberPelletModel() {
    return figureModel({kFigurePellet, 14.0f, 0.0f, FigureShape::Slab, Number}).build();
}
Bytes plantModel() { return figureModel({kFigurePlant, 4.0f, 5.0f, FigureShape::Pyramid}).build(); }
Bytes budModel() { return figureModel({kFigureBud, 4.0f, 5.0f, FigureShape::Pyramid}).build(); }
Bytes flowerModel() { return figureModel({kFigureFlower, 4.0f, 5.0f, FigureShape::Pyramid}).build(); }
Bytes shipPartModel() { return figureModel({kFigureShipPart, 16.0f, 10.0f, FigureShape::Box}).build(); }
Bytes workObjectModel() { return figureModel({kFigureWorkObject, 16.0f, 10.0f, FigureShape::Box}).build(); }
Bytes cursorModel() { return figureModel({kFigureCursor, 6.0f, 0.0f, FigureShape::Slab}).build(); }
Bytes smallStoneModel() { return figureModel({kFigureWorkObject, 6.0f, 4.0f, FigureShape::Box}).build(); }
Bytes particleDefinition() { return writePcr(PcrDefinition{}); }

// The world's effects blend their particles over the scene and keep behind what stands in front of
// them, as the game's own smoke and splashes do (the plain definition's blend factors of zero
// would paint every particle black over whatever lies behind it).
PcrDefinition worldParticleBase() {
    PcrDefinition definition;
    definition.blendMode = 0x54;  // source alpha over one minus source alpha
    definition.depthMode = 11;    // compared (less or equal), not written
    definition.rate = kParticleRate;
    definition.lifetime = kParticleFrames;
    definition.size = kParticleSize;
    definition.speed = kParticleSpeed;
    // The texture's colour, fading out over the particle's life.
    definition.blend = kTextureTimesKeyColour;
    definition.keyLength = kParticleFrames;
    definition.keys = {PcrColourKey{0.0f, {255, 255, 255, 255}, {0, 0, 0, 255}},
                       PcrColourKey{1.0f, {255, 255, 255, 0}, {0, 0, 0, 255}}};
    return definition;
}

// An effect its holder keeps, pauses and finishes itself: it runs until then (cycle count 0).
Bytes loopingWorldParticleDefinition() { return writePcr(worldParticleBase()); }

// An effect the game starts and forgets (a footstep's dust, a hit's sparks): one short cycle, after
// which its generator finishes and goes back to the pool once its particles have lived out.
PcrDefinition oneShotWorldParticleBase(std::int16_t cycleFrames) {
    PcrDefinition definition = worldParticleBase();
    definition.cycleCount = kOneShotCycles;
    definition.cycleLength = cycleFrames;
    return definition;
}
Bytes oneShotWorldParticleDefinition() { return writePcr(oneShotWorldParticleBase(kOneShotCycleFrames)); }

// The tank's flame, which its holder lets run until it ends, as long as the flame's attack.
Bytes tankFlameParticleDefinition() { return writePcr(oneShotWorldParticleBase(kTankFlameFrames)); }

// The world effects whose generators the game keeps and ends itself, by their definition names:
// every other world effect is one-shot.
bool loopingWorldEffect(std::string_view pcr) {
    static constexpr std::string_view kLooping[] = {
        // The ship: its goal lights, smoke, jets, suction beams and the glow of a rising part.
        "ore_nml", "ore_act", "ore_kira", "rkt_mk_b", "rkt_mk_s", "rkt_hiba", "rkt_biri", "r_nj2ca", "r_nj2cb",
        "r_nj2fa", "r_nj2fb", "r_nj3ca", "r_nj3cb", "r_nj3fa", "r_nj3fb", "rct_bm1o", "rct_bm2o", "rct_bm1", "rct_bm2",
        "rct_sui",
        // The captains: whistle rings and flutes, the antenna's light and blur.
        "nav_fue3", "nav_fue2", "nav_fue1", "g_curs00", "nav_lgt", "nav_blur",
        // Budlets and sprouts: ripples, slime, glows over free ones and sprouts, flames, the throw trail.
        "p_hamonc", "p_hamonx", "p_hamon", "bd_slime", "bd_fr_y", "bd_fr_r", "bd_fr_b", "bdf", "bdf2", "sd_kira",
        // Items: a bridge under construction, number pellets' glows, a pushed stone's dust, a gate's dust.
        "nobibou1", "empl20", "empl10", "empl05", "empl01", "stone_mv_f", "stone_mv_s", "wl_brk01", "wl_brk00",
        // The Onions: their spots and the flow over their tops.
        "ony_a_yr", "ony_a_rr", "ony_a_br", "ony_ac_y", "ony_ac_r", "ony_ac_b", "kafun_ng",
        // Enemies: ripples, eyes, glows, drips, snores, breaths, flames and suction kept in their slots.
        "t_hamon", "t_hamonx", "t_hamonc", "frg_miz2", "frg_mizu", "qpika", "runrock_tk", "shell", "col_ashi",
        "col_hiki", "col_hm_a", "col_hm_b", "chp_hana", "ovh_yuge", "ovh_kken", "kbt_eye", "kbsui3", "kbsui4",
        "runrock_kb", "knk_eye", "dr_eye", "dr_bdy_a", "dr_bdy_b", "dr_bdy_c", "dr_bdy_d", "dr_bdy_e", "mar_brs1",
        "mad", "mad2", "z_hiba",
        // The bosses' effects that their call-backs end (saliva, stars, rings, smoke, the geyser's mist).
        "kch_kira", "kch_yo1a", "kch_yo1b", "kch_yo2", "tk_hbg_c", "tk_hbg_d", "dg_kem1", "dg_kem3", "dg_gel1",
        "kk_choro", "kk_yuge", "kk_fk_b",
        // The cut scenes' effects kept in an actor's slots until a later key finishes them.
        "mtotl01", "mtotl03", "r1meteor", "r3meteor", "r4meteor", "r5meteor", "r6meteor", "r7meteor", "sct01", "sct02",
        "sct03", "sct01c", "sct02c", "sct03c", "sct01cc", "sct02cc", "sct03cc", "r_tbc1", "r_tbf1", "r_tbf2",
        "r_bst1fa", "r_bst1fb", "r_nj3fb2"};
    return std::find(std::begin(kLooping), std::end(kLooping), pcr) != std::end(kLooping);
}

// The writer of a world effect's definition.
Bytes (*worldParticleWriter(std::string_view pcr))() {
    if (loopingWorldEffect(pcr)) return loopingWorldParticleDefinition;
    return pcr == "tank_bc" || pcr == "tankfire" ? tankFlameParticleDefinition : oneShotWorldParticleDefinition;
}

// The world effect manager of a game day: every definition and texture of its built-in table, the
// three goal shapes and the dust texture, in the order it loads them. Before them, with the title
// (the card check and the file select are the first screens with particles), the definitions and
// textures of the screens' effect table.
void appendEffectAssets(std::vector<RequiredAsset>& table) {
    static std::deque<std::string> paths;         // the rows keep pointers to these
    std::set<std::string> textures, definitions;  // rows share files (r7meteor is in two rows)
    const auto add = [&](AssetProfile profile, std::string path, AssetFormat format, Bytes (*write)()) {
        paths.push_back("dataDir/" + std::move(path));
        table.push_back({profile, paths.back().c_str(), format, write});
    };
    const auto texture = [&](AssetProfile profile, const char* name) {
        if (name != nullptr && textures.insert(name).second)
            add(profile, std::string(zen::kTextureFolder) + name + zen::kTextureExtension, AssetFormat::Texture,
                effectTextureWriter(name));
    };
    for (const zen::EffectTableRow& row : zen::kScreenEffectTable) {
        if (definitions.insert(row.pcr).second)
            add(AssetProfile::Title, std::string(zen::kPcrFolder) + row.pcr + zen::kPcrExtension,
                AssetFormat::ParticleDefinition, screenEffectPcr);
        texture(AssetProfile::Title, row.texture);
        texture(AssetProfile::Title, row.secondTexture);
    }
    for (const zen::EffectTableRow& row : zen::kWorldEffectTable) {
        if (definitions.insert(row.pcr).second)
            add(AssetProfile::Day, std::string(zen::kPcrFolder) + row.pcr + zen::kPcrExtension,
                AssetFormat::ParticleDefinition, worldParticleWriter(row.pcr));
        texture(AssetProfile::Day, row.texture);
        texture(AssetProfile::Day, row.secondTexture);
    }
    // The digit pictures of the screens' counters and their shadows come with the title's file
    // select (appendDigitTextures).
    for (const char* shape : {"b_goal", "r_goal", "y_goal"})
        add(AssetProfile::Day, std::string("effects/shapes/") + shape + ".mod", AssetFormat::Model, cursorModel);
    texture(AssetProfile::Day, "hokori4");
    // The course-clear screen's soul particles (their texture "soulf3" is in the world table).
    if (definitions.insert("pk_dead").second)
        add(AssetProfile::Day, std::string(zen::kPcrFolder) + "pk_dead" + zen::kPcrExtension,
            AssetFormat::ParticleDefinition, particleDefinition);
    texture(AssetProfile::Day, "soulf3");
}

// The stage model: the sample's ground, widened so that every generator of the day stands on it
// and thrown or wandering creatures land, with its collision grid and one route across it. A
// stage's own way, a chain of further points linked in order, may join the default group apart
// from the day's route; the default group's points may all be switched off.
SampleModel dayGround(const std::vector<std::pair<float, float>>& ownWay = {}, bool defaultGroupOff = false) {
    SampleModel model = sampleModel();
    constexpr float kHalf = 800.0f, kCell = 100.0f;
    // The drawn ground reaches past the walkable square, so that a camera looking out over its
    // edge sees ground there rather than the clear colour.
    constexpr float kDrawnHalf = 3 * kHalf;
    model.vertices = {{-kHalf, 0, -kHalf},
                      {kHalf, 0, -kHalf},
                      {kHalf, 0, kHalf},
                      {-kHalf, 0, kHalf},
                      {-kDrawnHalf, 0, -kDrawnHalf},
                      {kDrawnHalf, 0, -kDrawnHalf},
                      {kDrawnHalf, 0, kDrawnHalf},
                      {-kDrawnHalf, 0, kDrawnHalf}};
    model.collTris = {ModCollTri::through(model.vertices, 0, 1, 2, 7), ModCollTri::through(model.vertices, 0, 2, 3, 8)};
    model.grid.min = {-kHalf, 0, -kHalf};
    model.grid.max = {kHalf, 0, kHalf};
    model.grid.cellSize = kCell;
    model.grid.cellsX = model.grid.cellsZ = int(2 * kHalf / kCell);
    model.grid.cells.assign(std::size_t(model.grid.cellsX * model.grid.cellsZ), 0);
    // The ground drawn whole, both triangles facing up as its collision does.
    ModMesh& ground = model.meshes[1];
    const auto list = modTriangleList(ground.attributeFlags, {4, 6, 5, 4, 7, 6}, {0, 0, 0, 0, 0, 0});
    ground.groups = {ModMatrixGroup{{0, -1}, {ModDispList{0, 2, list}}}};
    // The stage's materials are drawn in the map shape's own pass (pass bit 10), not the
    // creatures' passes (bits 8 and 9) of the sample.
    constexpr std::uint32_t kPassBits = 0x700, kMapPass = 0x400;
    for (ModMaterial& material : model.materials) material.flags = (material.flags & ~kPassBits) | kMapPass;
    model.withGrid = true;
    // The default group: the way from the pellets to the blue Onion.
    ModRoute pellets{"pellets", "test", {}, {}};
    const DayRoute day = dayPelletRoute();
    for (std::size_t i = 0; i < day.points.size(); ++i) {
        const RoutePointDesc& p = day.points[i];
        pellets.points.push_back(ModRoutePoint{int(i) + 1, {p.x, 0.0f, p.z}, p.width});
    }
    for (const auto& [a, b] : day.links) {
        pellets.links.emplace_back(a + 1, b + 1);
        pellets.links.emplace_back(b + 1, a + 1);
    }
    // The sluice's own way point, linked to nothing: the gate closes the group's point nearest to
    // it, which must not be one of the carry route's. The sluice stands far south-west of every
    // script's way, so that for the walkers there the bridge's closed point stays the nearest
    // closed one (the nearest-link search keeps only that one as its barrier).
    pellets.points.push_back(ModRoutePoint{int(day.points.size()) + 1, {-650.0f, 0.0f, -400.0f}, 10.0f});
    for (std::size_t i = 0; i < ownWay.size(); ++i) {
        const int id = int(pellets.points.size()) + 1;
        pellets.points.push_back(ModRoutePoint{id, {ownWay[i].first, 0.0f, ownWay[i].second}, 10.0f});
        if (i > 0) pellets.links.insert(pellets.links.end(), {{id - 1, id}, {id, id - 1}});
    }
    if (defaultGroupOff)
        for (ModRoutePoint& point : pellets.points) point.state = 0;
    model.text =
        modRouteText({ModRoute{"main",
                               "main",
                               {{1, {10.0f, 0.0f, 20.0f}}, {2, {50.0f, 0.0f, 20.0f}}, {3, {90.0f, 0.0f, 20.0f}}},
                               {{1, 2}, {2, 1}, {2, 3}, {3, 2}}},
                      pellets});
    return model;
}
// The 25 materials a compiled map draws with (walls, ground, water layers, lake bed), all in the
// map's pass.
constexpr std::size_t kCompiledMapMaterials = 25;
void padMaterials(SampleModel& model, std::size_t count) {
    while (model.materials.size() < count) model.materials.push_back(model.materials.front());
}
// A box of a course from which the built-in versus arena cuts out a piece.
struct PieceBox {
    Vector3f lo, hi;
};
// Gives the course a small upward quad inside each box, drawn by its ground mesh, so that a cut-out
// of the box finds a piece there. The quad lies at height y, inside the box's heights.
void addPieces(SampleModel& model, const std::vector<std::pair<PieceBox, float>>& boxes) {
    constexpr float kHalfSide = 5.0f;
    auto& v = model.vertices;
    std::vector<int> corners;
    for (const auto& [box, y] : boxes) {
        const float x = 0.5f * (box.lo.x + box.hi.x), z = 0.5f * (box.lo.z + box.hi.z);
        const int t = int(v.size());
        v.insert(v.end(), {{x - kHalfSide, y, z - kHalfSide},
                           {x + kHalfSide, y, z - kHalfSide},
                           {x + kHalfSide, y, z + kHalfSide},
                           {x - kHalfSide, y, z + kHalfSide}});
        // Facing up as the ground does: (t, t+2, t+1) and (t, t+3, t+2) in the drawn order.
        corners.insert(corners.end(), {t, t + 2, t + 1, t, t + 3, t + 2});
    }
    ModMesh& ground = model.meshes[1];
    const auto list = modTriangleList(ground.attributeFlags, corners, std::vector<int>(corners.size(), 0));
    ground.groups.front().dispLists.push_back(ModDispList{0, std::uint32_t(corners.size() / 3), list});
}
// The practice course: the day's ground, which the built-in versus arena also takes as its terrain
// source. Its materials reach those the arena names, and its fern piece lies under the drawn
// ground, out of sight and out of every walk (the drawn ground has no collision of its own).
Bytes mapModel() {
    SampleModel model = dayGround();
    // One more than a compiled map draws with: the map maker's fortress paints with material 25.
    padMaterials(model, kCompiledMapMaterials + 1);
    addPieces(model, {{PieceBox{{-277, -4, 130}, {-32, 93, 375}}, -2.0f}});
    return model.build();
}
// The base stage of custom maps: the day's ground with the materials a compiled map draws with.
Bytes vsBaseModel() {
    SampleModel model = dayGround();
    padMaterials(model, kCompiledMapMaterials);
    return model.build();
}
// The courses only the built-in versus arena reads: ground with the materials it names and the
// pieces it cuts out of them.
Bytes arenaCourse(std::size_t materials, const std::vector<PieceBox>& boxes) {
    SampleModel model = dayGround();
    padMaterials(model, materials);
    std::vector<std::pair<PieceBox, float>> pieces;
    for (const PieceBox& box : boxes) pieces.emplace_back(box, 0.5f * (box.lo.y + box.hi.y));
    addPieces(model, pieces);
    return model.build();
}
// Every box the map maker's catalogue cuts out of a course, so that each piece a template names is
// found there.
std::vector<PieceBox> catalogueBoxes(std::string_view course) {
    std::vector<PieceBox> boxes;
    for (const am::CutoutPiece& piece : am::cutoutCatalog()) {
        if (course != piece.source) continue;
        boxes.push_back(PieceBox{{piece.boxMin[0], piece.boxMin[1], piece.boxMin[2]},
                                 {piece.boxMax[0], piece.boxMax[1], piece.boxMax[2]}});
    }
    return boxes;
}
// The forest's tree stumps, logs, twigs and cans.
Bytes forestCourse() { return arenaCourse(kCompiledMapMaterials, catalogueBoxes("courses/stage1/forest.mod")); }
// The island's skull rocks and ground material 15.
Bytes yakusimaCourse() { return arenaCourse(16, catalogueBoxes("courses/stage3/yakusima.mod")); }
// The cave's bottles, cap and stone pile, and its ground materials 13 and 73.
Bytes caveCourse() { return arenaCourse(74, catalogueBoxes("courses/stage2/cave.mod")); }
// The last course's garden: the grass the templates paint with and its pieces.
Bytes gardenCourse() { return arenaCourse(kCompiledMapMaterials + 8, catalogueBoxes("courses/laststage/garden.mod")); }
Bytes vsArenaMap() { return textBytes(ambrel::writeMapJson(customArenaMapDoc())); }
// The scene custom maps take their light from: one time setting with its sun, ambient and fog.
Bytes chal0StageScene() {
    return textBytes(stageSceneText(StageScene{"courses/vsbase/vsbase.mod", {}}) +
                     "dayMgr {\n"
                     "timesetting 0 {\n"
                     "\tlight 0 {\n"
                     "\t\ttype\t1\n"
                     "\t\tattach\t0\n"
                     "\t\tposition\t0.00 100000.00 0.00\n"
                     "\t\tdirection\t0.00 -1.00 0.00\n"
                     "\t\tcolour\t200 200 200 255\n"
                     "\t\t}\n"
                     "\tambient {\n"
                     "\t\tcolour\t90 90 90 255\n"
                     "\t\t}\n"
                     "\tfog {\n"
                     "\t\tcolour\t120 140 160 255\n"
                     "\t\tdist\t1500.00 6000.00\n"
                     "\t\t}\n"
                     "\t}\n"
                     "}\n");
}
// The arc stage's ground: the day's, with a way of its own from beyond the arc to the Onion that
// stands east of it. The enemies that walk home to the Onion (the egg's hatchlings) take that way,
// away from the party waiting between the arc and the start.
constexpr GenVector kArcStageOnion{450.0f, 0.0f, 20.0f};
Bytes arcMapModel() { return dayGround({{330.0f, 20.0f}, {kArcStageOnion[0], kArcStageOnion[2]}}).build(); }
// The arc's ground with no way point of the default group switched on: no route can be made there.
Bytes closedWayMapModel() { return dayGround({{330.0f, 20.0f}, {kArcStageOnion[0], kArcStageOnion[2]}}, true).build(); }

// The hazards stage's ground: the day's, crossed from north to south by a river (ground of the
// water attribute) where the captain's throws from the start come down.
constexpr float kRiverWest = 180.0f, kRiverEast = 320.0f;
Bytes hazardsMapModel() {
    SampleModel model = dayGround();
    constexpr float kHalf = 800.0f;
    constexpr auto kWater = static_cast<int>(5u << 29);  // the top three bits of a ground code
    auto& v = model.vertices;
    const int w = int(v.size());
    v.insert(v.end(),
             {{kRiverWest, 0, -kHalf}, {kRiverEast, 0, -kHalf}, {kRiverEast, 0, kHalf}, {kRiverWest, 0, kHalf}});
    // A strip by its corners (west and east at the low z, east and west at the high z): two triangles facing up.
    auto strip = [&v](int a, int b, int c, int d, int code) {
        return std::vector<ModCollTri>{ModCollTri::through(v, a, b, c, code), ModCollTri::through(v, a, c, d, code)};
    };
    model.collTris.clear();
    for (const auto& part :
         {strip(0, w, w + 3, 3, 7), strip(w, w + 1, w + 2, w + 3, kWater | 7), strip(w + 1, 1, 2, w + 2, 8)}) {
        model.collTris.insert(model.collTris.end(), part.begin(), part.end());
    }
    model.grid.groups = {ModGridGroup{{0, 1, 2, 3, 4, 5}, {9, 8, 7}}};
    return model.build();
}

// The ledge stage's ground: the day's, with a box 30 high south-east of the start, walled on
// its four sides.
constexpr float kLedgeX = 75.0f, kLedgeZ = -15.0f, kLedgeHalf = 8.0f, kLedgeHeight = 30.0f;
Bytes ledgeMapModel() {
    SampleModel model = dayGround();
    auto& v = model.vertices;
    const int b = int(v.size()), t = b + 4;
    for (const float y : {0.0f, kLedgeHeight}) {
        v.insert(v.end(), {{kLedgeX - kLedgeHalf, y, kLedgeZ - kLedgeHalf},
                           {kLedgeX + kLedgeHalf, y, kLedgeZ - kLedgeHalf},
                           {kLedgeX + kLedgeHalf, y, kLedgeZ + kLedgeHalf},
                           {kLedgeX - kLedgeHalf, y, kLedgeZ + kLedgeHalf}});
    }
    // The top facing up, and each side from corner i to corner i + 1 facing out.
    model.collTris.push_back(ModCollTri::through(v, t, t + 1, t + 2, 7));
    model.collTris.push_back(ModCollTri::through(v, t, t + 2, t + 3, 7));
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        model.collTris.push_back(ModCollTri::through(v, b + i, t + j, t + i, 7));
        model.collTris.push_back(ModCollTri::through(v, b + i, b + j, t + j, 7));
    }
    std::vector<int> all(model.collTris.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = int(i);
    model.grid.groups = {ModGridGroup{all, {9, 8, 7}}};
    return model.build();
}

// The walled mar's ground: the day's, with a wall 300 high across it between the lone kind's place
// and the start, facing both ways, which neither the mar nor the party passes.
constexpr float kMarWallHalf = 400.0f, kMarWallHeight = 300.0f;
Bytes marWallMapModel() {
    SampleModel model = dayGround();
    auto& v = model.vertices;
    const int w = int(v.size());
    v.insert(v.end(), {{kMarWallX, 0, -kMarWallHalf},
                       {kMarWallX, 0, kMarWallHalf},
                       {kMarWallX, kMarWallHeight, kMarWallHalf},
                       {kMarWallX, kMarWallHeight, -kMarWallHalf}});
    constexpr int kSides[][3] = {{0, 1, 2}, {0, 2, 3}, {0, 2, 1}, {0, 3, 2}};
    for (const auto& t : kSides) model.collTris.push_back(ModCollTri::through(v, w + t[0], w + t[1], w + t[2], 7));
    std::vector<int> all(model.collTris.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = int(i);
    model.grid.groups = {ModGridGroup{all, {9, 8, 7}}};
    return model.build();
}

// A key-framed animation over the two joints of the sample model.
Bytes animationBundle() {
    return BundleWriter()
        .object(BundleWriter::kDckAnimation, kMotionPath, animBinary(sampleModelRotation(), true))
        .file();
}

// An animation list of the one motion of the bundles, over its 31 frames.
Bytes motionList(const std::vector<AnimListEventKey>& eventKeys) {
    AnimListDesc list;
    list.baseFolder = kMotionFolder;
    list.anims = {AnimListEntry{kMotionName, 0, 30.0f, {0, 30}, {}, eventKeys}};
    return animListFile(list);
}

// The main engine's animation list, which the ship's part model plays: its five part motions
// ("carry", "assign", "after", "piston", "special"), each the one motion over its 31 frames; the
// "assign" motion's user keys 0 and 1 start the assignment effects.
Bytes shipPartAnimations() {
    AnimListDesc list;
    list.baseFolder = kMotionFolder;
    const AnimListEntry motion{kMotionName, 0, 30.0f, {0, 30}, {}, {}};
    AnimListEntry assign = motion;
    assign.eventKeys = {{5, 1, 0}, {10, 1, 1}};
    list.anims = {motion, assign, motion, motion, motion};
    return animListFile(list);
}
// The Onions' and the sprouts' motions, each the one motion over its 31 frames.
Bytes onionAnimations() { return onionAnimList(kMotionFolder, kMotionName); }
Bytes sproutAnimations() { return sproutAnimList(kMotionFolder, kMotionName); }
Bytes sluiceGateAnimations() { return sluiceGateAnimList(kMotionFolder, kMotionName); }
// The pellets' animation lists.
Bytes budlAnimations() { return motionList({}); }

// The Budlets' and captains' animation list: its motion steps twice (event keys of type 0), so a
// walking captain's footsteps reach the footstep sequence.
Bytes budlMotions() { return motionList({AnimListEventKey{10, 0, 0}, AnimListEventKey{25, 0, 0}}); }

Bytes stageList() { return textBytes(stageListText({StageListEntry{true, "Practice", kDayStageScene, 0, 0, {}}})); }

// A short day: 0.02 of the console's, so the clock goes from 7.0 to 19.0 in about 16 seconds of
// play (some 970 ticks) and a test run can reach the day's end.
constexpr float kDayStageDayMultiply = 0.02f;

Bytes stageScene() { return textBytes(stageSceneText({kDayStageMap, kDayStageDayMultiply})); }
Bytes arcStageScene() { return textBytes(stageSceneText({kArcStageMap, kDayStageDayMultiply})); }
Bytes marWallStageScene() { return textBytes(stageSceneText({kMarWallStageMap, kDayStageDayMultiply})); }
Bytes closedWayStageScene() { return textBytes(stageSceneText({kClosedWayStageMap, kDayStageDayMultiply})); }
Bytes ledgeStageScene() { return textBytes(stageSceneText({kLedgeStageMap, kDayStageDayMultiply})); }
Bytes hazardsStageScene() { return textBytes(stageSceneText({kHazardsStageMap, kDayStageDayMultiply})); }

// The pellet kinds of the day: one blue pellet that the one-shot file places, and the six
// ship parts that come first in the ship's table (the main engine among them), which every stage
// start registers in the player's part table and a card save stores; six, so that a versus day
// has its six piece kinds. The one-shot file also places
// a glowing number pellet of each of two colours and the body of a beaten enemy (a carriable kind
// of its own), each with its model. All of them lie on the ground the map collides with (x 0..64, z 0..40).
constexpr const char* kDayPellet = "p001";
constexpr const char* kDayShipParts[] = {"ust1", "ust2", "ust3", "ust4", "ust5", "uf01"};
constexpr int kShipPartKind = 3;
struct DayPelletKind {
    const char* id;
    int kind;
    int minCarriers;
    int maxCarriers;
    GenVector at;
};
constexpr const char* kTumblingPellet = "ptmb";
constexpr DayPelletKind kDayPellets[] = {
    {"pb01", 0, 1, 1, {58.0f, 0.0f, 15.0f}},
    {"py05", 2, 2, 5, {52.0f, 0.0f, 4.0f}},
    {"kogn", 1, 1, 4, {8.0f, 0.0f, 8.0f}},
};
Bytes pelletConfigs() {
    PelletConfigDesc pellet;
    pellet.id = pellet.shapeId = kDayPellet;
    std::vector<PelletConfigDesc> configs{pellet};
    for (const DayPelletKind& k : kDayPellets) {
        PelletConfigDesc c;
        c.id = c.shapeId = c.name = k.id;
        c.kind = k.kind;
        c.minCarriers = k.minCarriers;
        c.maxCarriers = k.maxCarriers;
        configs.push_back(c);
    }
    // The frog's corpse (the day's first enemy): made from the beaten frog, drawn by it.
    PelletConfigDesc corpse;
    corpse.id = corpse.shapeId = corpse.name = "tkfr";
    corpse.kind = 1;
    corpse.maxCarriers = 4;
    configs.push_back(corpse);
    for (const char* id : kDayShipParts) {
        PelletConfigDesc part;
        part.id = part.shapeId = id;
        part.kind = kShipPartKind;
        configs.push_back(part);
    }
    // A tumbling kind: a rigid body of particle pairs, drawn with the plain pellet's model.
    PelletConfigDesc tumbling;
    tumbling.id = tumbling.name = kTumblingPellet;
    tumbling.shapeId = kDayPellet;
    tumbling.maxCarriers = 4;
    tumbling.dynamic = 1;
    configs.push_back(tumbling);
    return pelletConfigFile(configs);
}

// The models of the day's pellet kinds, always loaded; "ust1" the main engine's.
Bytes pelletAnims() {
    std::vector<PelletAnimDesc> kinds{{kDayPellet, 0, "pellets", kDayPellet}, {"ust1", 0, "pellets", "ust1"}};
    for (const DayPelletKind& k : kDayPellets) kinds.push_back({k.id, 0, "pellets", k.id});
    return pelletAnimFile(kinds);
}

GenRecord generatorAt(const char* comment, GenVector position, GenPart object, GenPart type) {
    GenRecord record;
    record.comment = comment;
    record.position = position;
    record.object = std::move(object);
    record.area = genPointArea();
    record.type = std::move(type);
    return record;
}

// One enemy of each second-family kind (tank 15 to otama 25), in a row far enough from the
// captain's start that none of them sees him there.
void appendSecondFamilyEnemies(std::vector<GenRecord>& generators) {
    constexpr int kFirstKind = 15, kLastKind = 25;
    constexpr float kRowZ = 600.0f, kSpacing = 100.0f;
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        const float x = (float(kind - kFirstKind) - 5.0f) * kSpacing;
        generators.push_back(generatorAt("second-family enemy", {x, 0.0f, kRowZ}, genTeki(kind), genOneType()));
    }
}

// One more enemy of each second-family kind, on an arc before the captain's start where the
// `attack` script's throws come down.
void appendEnemiesBeforeTheCaptain(std::vector<GenRecord>& generators) {
    // From one end of the arc to the other; the middle, where the throws come down, holds the
    // kinds that do the landing Budlets least harm.
    constexpr int kOrder[] = {23, 18, 20, 22, 16, 25, 21, 24, 15, 19, 17};
    constexpr float kCentreX = 50.0f, kCentreZ = 20.0f, kRadius = 200.0f;
    for (int n = 0; n < int(std::size(kOrder)); ++n) {
        const int kind = kOrder[n];
        const float angle = (float(n) - 5.0f) * 0.08f;  // 16 units apart
        const GenVector at{kCentreX + kRadius * std::cos(angle), 0.0f, kCentreZ + kRadius * std::sin(angle)};
        generators.push_back(generatorAt("enemy before the captain", at, genTeki(kind), genOneType()));
    }
}

// The default file places the captain and a generator of every kind the stage start births from
// it: the blue container (labelled 'next', so it is born while the colour is still to be found),
// buried Budlets scattered in a circle, an enemy, a boss, a bridge, the debug switches, a second
// captain (none is free in two-player play), an actor, a sliding platform with its route, a
// standing map part, a map object, a hinder rock with its goal, a gate and a sluice (and, far out, a
// board slider on the stock board model that travels its route with nobody on it).

// One enemy of each first-family kind whose strategy a day runs (the black and water kinds, which
// share the others' strategies, farther out).
struct PlacedEnemy {
    const char* name;
    int kind;
    GenVector at;
};
constexpr PlacedEnemy kFirstFamilyEnemies[] = {
    {"ruzidi", 3, {-90.0f, 0.0f, 150.0f}},   {"palm", 7, {-20.0f, 0.0f, -70.0f}},
    {"napkid", 11, {60.0f, 0.0f, -60.0f}},   {"swallow", 4, {-150.0f, 0.0f, 150.0f}},
    {"kinoko", 9, {150.0f, 0.0f, 120.0f}},   {"shell", 10, {-160.0f, 0.0f, -20.0f}},
    {"hollec", 12, {120.0f, 0.0f, -140.0f}}, {"namazu", 30, {-200.0f, 0.0f, 250.0f}},
    {"chappb", 31, {250.0f, 0.0f, -250.0f}}, {"swallob", 32, {-300.0f, 0.0f, 100.0f}},
    {"frow", 33, {300.0f, 0.0f, 150.0f}},
};

// The day's start: the captain's place and facing.
GenFileDesc dayStartFile() {
    GenFileDesc file;
    file.version = kGenVersion01;
    file.start = {50.0f, 0.0f, 20.0f};
    file.startAngle = 90.0f;
    return file;
}
// The day's start with its party's generators of the default file: the blue container and the
// buried Budlets by the start.
constexpr GenVector kPartyOnion{20.0f, 0.0f, 20.0f};
GenFileDesc partyDefaultFile(GenVector onionAt = kPartyOnion) {
    GenFileDesc file = dayStartFile();
    GenRecord container = generatorAt("blue container", onionAt, genItem("goal", {0, 0, 0, 3}), genOneType());
    container.label = "next";
    GenRecord sprouts = generatorAt("buried budlets", {70.0f, 0.0f, 20.0f}, genBudl(0, 0), genAtOnceType(3));
    sprouts.area = genCircleArea(20.0f);
    file.generators = {container, sprouts};
    return file;
}

GenRecord dayFrog() { return generatorAt("enemy", {90.0f, 0.0f, 30.0f}, genTeki(0), genOneType({0.0f, 180.0f, 0.0f})); }
GenRecord dayPole() { return generatorAt("pole", {650.0f, 0.0f, 460.0f}, genItem("kusa"), genOneType()); }
GenRecord dayBridge() {
    // East of the start, clear of the enemies and pellets round it, its unbuilt end toward the
    // start; each stage takes 2 of work.
    return generatorAt("bridge", {450.0f, 0.0f, 20.0f}, genWork("bridge test", "bridge 4", std::nullopt, 2),
                       genOneType({0.0f, 90.0f, 0.0f}));
}

GenRecord dayRock() {
    // West of the start across the captain's way west, its push face toward the start and its goal
    // beyond it, so that the party he sends free short of it stands before the face (the ruzidi
    // stands well north of it: nearer, it would draw them off). One Budlet moves it: the day's
    // party is three.
    constexpr int kMovers = 1;
    return generatorAt("hinder rock", {-90.0f, 0.0f, 10.0f},
                       genWork("move stone", "stone 10", GenVector{-130.0f, 0.0f, 10.0f}, 0, kMovers), genOneType());
}

Bytes defaultGenerators() {
    GenFileDesc file = partyDefaultFile();
    const GenVector route = {0.0f, 0.0f, 0.0f};
    const GenVector routeEnd = {0.0f, 0.0f, 60.0f};
    file.generators.insert(
        file.generators.end(),
        {
            dayFrog(),
            generatorAt("boss", {-120.0f, 0.0f, -80.0f}, genBoss(0), genOneType()),
            dayBridge(),
            generatorAt("debug switches", {0.0f, 0.0f, 0.0f}, genDebug(), genOneType()),
            generatorAt("second captain", {80.0f, 0.0f, 20.0f}, genNavi(), genOneType()),
            generatorAt("actor", {10.0f, 0.0f, -40.0f}, genActor(0), genOneType()),
            generatorAt("platform", {-30.0f, 0.0f, -30.0f}, genMapParts(0, 0, std::pair{route, routeEnd}),
                        genOneType()),
            generatorAt("standing part", {-50.0f, 0.0f, -30.0f}, genMapParts(1, 0), genOneType()),
            generatorAt("map object", {0.0f, 0.0f, 60.0f}, genMapObject(1), genOneType()),
            dayRock(),
            generatorAt("gate", {110.0f, 0.0f, -40.0f}, genItem("gate"), genOneType()),
            // A bomb sluice of three stages and 2 x 24 + 10 strength (the soft and hard ones are the
            // limited files' in the tests), far from the scripts' ways with a way point of its own;
            // its model's platform stands 10 above its foot.
            generatorAt("sluice", {-650.0f, 0.0f, -400.0f}, genItem("sluice bomb", {0, 2, 10, 3}), genOneType()),
        });
    appendSecondFamilyEnemies(file.generators);
    // One enemy of each kind of the first family whose strategy a day runs.
    for (const auto& [name, kind, at] : kFirstFamilyEnemies)
        file.generators.push_back(generatorAt(name, at, genTeki(kind), genOneType()));
    // A mizigen within its danger range of the captain's start: it makes its qurione at once, which
    // then flies 100 units and back.
    GenTekiPersonality once;
    once.ints[4] = 1;  // PARAMETER_0: it has a qurione to make
    file.generators.push_back(generatorAt("mizigen", {200.0f, 0.0f, -150.0f}, genTeki(5, once), genOneType()));
    // A collec at its nest off the route, and a boulder launcher far from the start shooting away
    // from it.
    file.generators.push_back(generatorAt("collec", {-250.0f, 0.0f, -250.0f}, genTeki(8), genOneType()));
    file.generators.push_back(
        generatorAt("iwagen", {0.0f, 0.0f, -700.0f}, genTeki(1), genOneType({0.0f, 180.0f, 0.0f})));
    appendEnemiesBeforeTheCaptain(file.generators);
    // A key and the gate it opens, north of the start where only the key script goes (the gate's reach of
    // 80 clear of the key, the enemies' row at z 600 well beyond); each has health 1, so that a
    // captain touching it meets it.
    file.generators.push_back(generatorAt("key", {50.0f, 0.0f, 300.0f}, genItem("key", {0, 0, 1, 3}), genOneType()));
    file.generators.push_back(
        generatorAt("key gate", {50.0f, 0.0f, 440.0f}, genItem("gate", {0, 0, 1, 3}), genOneType()));
    // A pole with its base far north-east of the start, 200 clear of the pebbles and of the
    // enemies' row (the `pole` script takes the party there; its Budlets build the pole up).
    file.generators.push_back(dayPole());
    // A board slider far south-east of the start, where no script goes: it needs no riders, so
    // after its start wait it travels 100 east, waits at the end and comes back, on and on.
    constexpr GenVector kBoardAt{600.0f, 0.0f, -500.0f};
    constexpr int kBoardShape = 8;  // "mapparts/board.mod"
    const std::pair<GenVector, GenVector> boardRoute{GenVector{0.0f, 0.0f, 0.0f}, GenVector{100.0f, 0.0f, 0.0f}};
    file.generators.push_back(
        generatorAt("board slider", kBoardAt, genMapParts(0, kBoardShape, boardRoute, 0), genOneType()));
    // The red Onion, found from the story's start, far south of the start where no script goes.
    file.generators.push_back(
        generatorAt("red container", {150.0f, 0.0f, -600.0f}, genItem("goal", {1, 0, 0, 3}), genOneType()));
    return genFile(file);
}

// A bridge of two stages: the root's four children are, from the last one, stage 0's marker and
// built part, then stage 1's; each has one joint below it that switches it. Its collision has a
// front wall across the unbuilt end, which the builders press against.
Bytes bridgeModel() {
    constexpr int kStages = 2;
    SampleModel model = sampleModel();
    const int w = static_cast<int>(model.vertices.size());
    for (const Vector3f& v :
         {Vector3f{-75, 0, -28}, Vector3f{75, 0, -28}, Vector3f{75, 20, -28}, Vector3f{-75, 20, -28}})
        model.vertices.push_back(v);
    model.collTris.push_back(ModCollTri::through(model.vertices, w, w + 1, w + 3));
    model.collTris.push_back(ModCollTri::through(model.vertices, w + 1, w + 2, w + 3));
    ModJoint root = model.joints[0];
    ModJoint part = model.joints[1];
    model.joints = {root};
    model.jointNames = {"root"};
    for (int i = 0; i < 2 * kStages; ++i) {
        ModJoint child = part;
        child.parent = 0;
        child.polys = i == 0 ? part.polys : std::vector<std::pair<std::int16_t, std::int16_t>>{};
        model.joints.push_back(child);
        model.jointNames.push_back("part" + std::to_string(i));
    }
    for (int i = 0; i < 2 * kStages; ++i) {
        ModJoint below = part;
        below.parent = 1 + i;
        below.polys = {};
        model.joints.push_back(below);
        model.jointNames.push_back("switch" + std::to_string(i));
    }
    return model.build();
}

// The hinder rock: a box of walls 40 across round its centre, which its pushers press against.
Bytes rockModel() {
    SampleModel model = sampleModel();
    constexpr float h = 20.0f;
    const int w = static_cast<int>(model.vertices.size());
    const Vector3f corners[4] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    for (const Vector3f& c : corners) {
        model.vertices.push_back(c);
        model.vertices.push_back(c + Vector3f{0, h, 0});
    }
    for (int side = 0; side < 4; ++side) {
        const int a = w + 2 * side, b = w + 2 * ((side + 1) % 4);
        // Each wall's two triangles, turned to face away from the centre.
        for (const std::array<int, 3>& t : {std::array<int, 3>{a, b, a + 1}, std::array<int, 3>{b, b + 1, a + 1}}) {
            ModCollTri tri = ModCollTri::through(model.vertices, t[0], t[1], t[2]);
            const Vector3f out = model.vertices[std::size_t(t[0])] + model.vertices[std::size_t(t[1])];
            if (dot(tri.normal, out) < 0.0f) tri = ModCollTri::through(model.vertices, t[0], t[2], t[1]);
            model.collTris.push_back(tri);
        }
    }
    return model.build();
}

// The pole: its "rope" part and the part above it make the tube Budlets climb.
Bytes poleModel() {
    SampleModel model = sampleModel();
    model.text =
        "collinfo 0 {\n id rope code none type 1 radius 5 centre 0 0 0\n"
        " collinfo 0 {\n id ropt code none type 1 radius 5 centre 0 100 0\n }\n}\n";
    return model.build();
}

// The pole's base, one part at its foot.
Bytes poleBaseModel() {
    SampleModel model = sampleModel();
    model.text = "collinfo 0 {\n id base code none type 1 radius 15 centre 0 0 0\n}\n";
    return model.build();
}

// The party's generators of the daily file: free Budlets by the start and the captain's followers.
GenFileDesc partyDailyFile() {
    GenFileDesc file;
    file.version = kGenVersion00;
    GenRecord budlets = generatorAt("free budlets", {40.0f, 0.0f, 10.0f}, genBudl(1, 0), genInitRandType(2, 4));
    budlets.area = genCircleArea(15.0f);
    GenRecord followers = generatorAt("followers", {50.0f, 0.0f, 30.0f}, genBudl(2, 3), genAtOnceType(2));
    file.generators = {budlets, followers};
    return file;
}

GenRecord dayShip() { return generatorAt("ship", {80.0f, 0.0f, -20.0f}, genItem("ufo"), genOneType()); }
GenRecord dayPebbles() {
    return generatorAt("pebbles", {420.0f, 0.0f, 260.0f}, genItem("rockgen", {30, 0, 0, 8}), genOneType());
}

// The day file, in the older header without a start angle: a random number of free Budlets and a
// few in the first captain's formation, of the party's colours; the yellow Onion (labelled 'next':
// born while the colour is still to be found; the red one stands on the default file), the
// ship, a buried sprout, a seed and a rope hanging from a fulcrum.
Bytes dayGeneratorsWith(GenFileDesc file) {
    GenRecord yellow =
        generatorAt("yellow container", {-20.0f, 0.0f, 60.0f}, genItem("goal", {2, 0, 0, 3}), genOneType());
    yellow.label = "next";
    file.generators.insert(
        file.generators.end(),
        {yellow, dayShip(), generatorAt("sprout", {30.0f, 0.0f, 50.0f}, genItem("budlhead"), genOneType()),
         generatorAt("seed", {35.0f, 0.0f, 45.0f}, genItem("seed"), genOneType()),
         generatorAt("fulcrum", {60.0f, 40.0f, 60.0f}, genItem("fulcrum"), genOneType()),
         generatorAt("rope", {60.0f, 0.0f, 60.0f}, genItem("rope"), genOneType())});
    // A patch of 8 pebbles 30 across north-east of the start, clear of the enemies (the `pebbles`
    // script walks there), and one of 6 tufts of the default spread, away from the start.
    file.generators.push_back(dayPebbles());
    file.generators.push_back(
        generatorAt("grass", {-100.0f, 0.0f, -300.0f}, genItem("grassgen", {0, 0, 0, 6}), genOneType()));
    return genFile(file);
}
// This is a new game's first day, and a new game has only the red Onion: Budlets of another
// colour would be a progression the stage start repairs. So the day's party is all red.
Bytes dayGenerators() {
    GenFileDesc party = partyDailyFile();
    party.generators[0].object = genBudl(1, 1);
    party.generators[1].object = genBudl(2, 1);
    return dayGeneratorsWith(party);
}
// The hd profile's day keeps the blue free Budlets and the followers of random colours, so that
// it draws the blue and yellow Budlets' HD models (and no red one).
Bytes hdDayGenerators() { return dayGeneratorsWith(partyDailyFile()); }

// The quiet stage's generators: the day's start and nothing else.
Bytes quietStageGenerators() { return genFile(dayStartFile()); }
// The big party stage's daily file: 150 blue followers round the day's start, more than a hundred
// so that a dismissal shows it sends every one of them off.
constexpr int kBigParty = 150;
Bytes bigPartyStageDaily() {
    GenFileDesc file;
    file.version = kGenVersion00;
    GenRecord followers = generatorAt("followers", {50.0f, 0.0f, 30.0f}, genBudl(2, 0), genAtOnceType(kBigParty));
    followers.area = genCircleArea(20.0f);
    file.generators = {followers};
    return genFile(file);
}
// The slider stage's: the day's start and, just east of it across the captain's way, a board slider
// that waits for one rider and then travels 100 further east. The board stands 2 above the ground:
// a floor in the ground's own plane would never be stood on, the ground's contact coming first.
Bytes sliderStageGenerators() {
    GenFileDesc file = dayStartFile();
    constexpr int kBoardShape = 8;  // "mapparts/board.mod"
    const std::pair<GenVector, GenVector> route{GenVector{0.0f, 0.0f, 0.0f}, GenVector{100.0f, 0.0f, 0.0f}};
    file.generators.push_back(
        generatorAt("board slider", {130.0f, 2.0f, 0.0f}, genMapParts(0, kBoardShape, route, 1), genOneType()));
    return genFile(file);
}

// The scenario stages: the day's party at the day's start with only what one scenario script
// works on, placed where the day places it.
Bytes fightStageDefaults() {
    GenFileDesc file = partyDefaultFile();
    file.generators.push_back(dayFrog());
    appendEnemiesBeforeTheCaptain(file.generators);
    return genFile(file);
}
Bytes arcStageDefaults() {
    // The Onion stands beyond the arc, at the end of the stage's own way.
    GenFileDesc file = partyDefaultFile(kArcStageOnion);
    appendEnemiesBeforeTheCaptain(file.generators);
    return genFile(file);
}
// One kind of the second family alone, with the party, facing the start: where the `attack-arc`
// throws come down, or (a kind that stays at home) halfway there, where the freed party finds it.
// The Onion by the start is alive: its legs and its place among the neighbours move the start's
// crowd, and there one of the script's throw presses pulls up a blue sprout instead (its first-pluck
// scene takes the next presses), so the throws that beat the dororo and the otama before either
// acts never come. Their stages have the Onion far south of the start, where the throws go as on
// an Onion-less start.
constexpr GenVector kLoneKindStageFarOnion{50.0f, 0.0f, -250.0f};
template <int Kind, int X = 250, bool FarOnion = false>
Bytes loneKindStageDefaults() {
    GenFileDesc file = partyDefaultFile(FarOnion ? kLoneKindStageFarOnion : kPartyOnion);
    file.generators.push_back(
        generatorAt("lone enemy", {float(X), 0.0f, 30.0f}, genTeki(Kind), genOneType({0.0f, 270.0f, 0.0f})));
    return genFile(file);
}
Bytes whistleStageDefaults() {
    GenFileDesc file = partyDefaultFile(kLoneKindStageFarOnion);
    // 45 to 75 east of the start: out of the captain's reach (15 with no Onion near), inside the
    // full whistle circle (100).
    GenRecord sprouts = generatorAt("buried budlets", {110.0f, 0.0f, 20.0f}, genBudl(0, 0), genAtOnceType(3));
    sprouts.area = genCircleArea(15.0f);
    file.generators[1] = sprouts;
    return genFile(file);
}
Bytes bridgeStageDefaults() {
    GenFileDesc file = partyDefaultFile();
    file.generators.push_back(dayBridge());
    return genFile(file);
}
Bytes bridgeEaterStageDefaults() {
    GenFileDesc file = partyDefaultFile();
    GenRecord bridge = dayBridge();
    bridge.object = genWork("bridge test", "bridge 4");
    // Nearer the start than the day's bridge: the Budlets that fall out of the captain's walk east
    // and stand free about 240 find it from there, whichever way his dismissal sends the rest.
    bridge.position[0] = 330.0f;
    file.generators.push_back(bridge);
    file.generators.push_back(
        generatorAt("bridge eater", {480.0f, 0.0f, 20.0f}, genTeki(18), genOneType({0.0f, 270.0f, 0.0f})));
    return genFile(file);
}
Bytes lockStageDefaults() {
    GenFileDesc file = dayStartFile();
    // 175 ahead of the captain lies his cursor, and on it a palm of the day's enemies (it stays
    // rooted, so the lock key finds it there); the daily file brings the party's followers. They
    // crowd round the standing captain and push him about 12 aside, and his cursor with him.
    file.generators.push_back(
        generatorAt("palm under the cursor", {240.0f, 0.0f, 0.0f}, genTeki(7), genOneType({0.0f, 270.0f, 0.0f})));
    return genFile(file);
}
// The carry stage's default file: the party's buried Budlets by the start and, where the day has
// its blue Onion, the red one. A blue Onion not yet found sleeps off the routes and takes nothing
// in; the red one is found from the story's start, so the free Budlets' pellets go home to it.
GenFileDesc carryStageDefaultFile(GenVector onionAt = kPartyOnion) {
    GenFileDesc file = partyDefaultFile(onionAt);
    GenRecord& container = file.generators.front();
    container = generatorAt("red container", container.position, genItem("goal", {1, 0, 0, 3}), genOneType());
    return file;
}
Bytes carryStageDefaults() { return genFile(carryStageDefaultFile()); }
// The frog by the start and, 60 beyond it, the red Onion found from the story's start, where the
// frog's corpse is soon carried in. Nothing else lies within the captain's reach: no sprout to
// pluck and no Onion to open with the key that throws.
Bytes frogStageDefaults() {
    GenFileDesc file = dayStartFile();
    file.generators = {generatorAt("red container", {150.0f, 0.0f, 30.0f}, genItem("goal", {1, 0, 0, 3}), genOneType()),
                       dayFrog()};
    return genFile(file);
}
// The day's party with its free Budlets red, the ship and a pellet far from the party and the route
// home, where it rolls and settles by itself.
Bytes carryStageDaily() {
    GenFileDesc file = partyDailyFile();
    file.generators.front().object = genBudl(1, 1);
    file.generators.push_back(dayShip());
    file.generators.push_back(
        generatorAt("tumbling pellet", {-400.0f, 0.0f, 400.0f}, genPellet(kTumblingPellet), genOneType()));
    return genFile(file);
}
// The hand-over stage: only the day's start and the ship, and the main engine 15 ahead of the
// captain, who faces along x.
Bytes handOverStageDefaults() { return genFile(dayStartFile()); }
Bytes handOverStageDaily() {
    GenFileDesc file;
    file.version = kGenVersion00;
    file.generators = {dayShip()};
    return genFile(file);
}
Bytes handOverGenerators() {
    GenFileDesc file;
    file.generators = {generatorAt("main engine", {65.0f, 0.0f, 20.0f}, genPellet("ust1"), genOneType())};
    return genFile(file);
}
// The onion stage's day: the day's party of fixed counts, all red, so whichever of them the captain
// whistles together is his red Onion's to take in.
Bytes onionStageDaily() {
    GenFileDesc file = partyDailyFile();
    file.generators[0].object = genBudl(1, 1);
    file.generators[0].type = genAtOnceType(3);
    file.generators[1].object = genBudl(2, 1);
    return genFile(file);
}
// The day's party with its free Budlets red and the pellet on the ledge.
Bytes ledgeStageDaily() {
    GenFileDesc file = partyDailyFile();
    file.generators.front().object = genBudl(1, 1);
    file.generators.push_back(
        generatorAt("ledge pellet", {kLedgeX, kLedgeHeight, kLedgeZ}, genPellet(kLedgePellet), genOneType()));
    return genFile(file);
}
// A soft sluice of three stages and strength 1 (0 per hour + 1) east of the start, on the way the
// `sluice` script walks: on the first course each hammer blow takes 1/60, so the party's blows
// break a stage every 20.
Bytes sluiceStageDefaults() {
    GenFileDesc file = partyDefaultFile();
    file.generators.push_back(
        generatorAt("soft sluice", {250.0f, 0.0f, 20.0f}, genItem("sluice soft", {0, 0, 1, 3}), genOneType()));
    return genFile(file);
}
// A bomb store east of the start, on the way the `bomb` script walks: the yellow followers that
// touch it take a bomb each.
constexpr int kUnlimitedBombs = -1;  // the store's bomb count: never runs out
Bytes bombStageDefaults() {
    GenFileDesc file = partyDefaultFile();
    file.generators.push_back(generatorAt("bomb store", {120.0f, 0.0f, 20.0f},
                                          genItem("bomb gen", {kUnlimitedBombs, 0, 0, 3}), genOneType()));
    return genFile(file);
}
Bytes rockStageDefaults() {
    GenFileDesc file = partyDefaultFile();
    file.generators.push_back(dayRock());
    return genFile(file);
}
Bytes partyDefaultStage() { return genFile(partyDefaultFile()); }
Bytes partyStageDaily() { return genFile(partyDailyFile()); }
// The bridge stage's day: the party alone, three followers of one colour, and no free Budlets by
// the start to join it. The captain stops at the bridge's front wall; sent free there, the party
// walks off as one group, straight back from him into the ground before the unbuilt end where the
// work is found. Followers of the day's random colours make two groups, which push each other
// apart, one of them over the wall beside the captain, where its Budlets join him again; the
// other then stands a few units either side of the edge of the work's reach.
Bytes bridgeStageDaily() {
    GenFileDesc file;
    file.version = kGenVersion00;
    file.generators = {generatorAt("followers", {50.0f, 0.0f, 30.0f}, genBudl(2, 0), genAtOnceType(3))};
    return genFile(file);
}
// The frog stage's day: a fixed party, all red. Three free Budlets by the start take on the frog
// 50 away and beat it, the two followers are thrown after them, and the red Onion is theirs, so the
// frog's corpse is carried straight in: neither the fight nor the carry hangs on the day's draws.
// The bomb stage's day: three yellow followers, the only colour that takes bombs, and no free
// Budlets by the start.
Bytes bombStageDaily() {
    GenFileDesc file;
    file.version = kGenVersion00;
    file.generators = {generatorAt("followers", {50.0f, 0.0f, 30.0f}, genBudl(2, 2), genAtOnceType(3))};
    return genFile(file);
}
Bytes frogStageDaily() {
    GenFileDesc file;
    file.version = kGenVersion00;
    GenRecord budlets = generatorAt("free budlets", {40.0f, 0.0f, 10.0f}, genBudl(1, 1), genAtOnceType(3));
    budlets.area = genCircleArea(15.0f);
    GenRecord followers = generatorAt("followers", {50.0f, 0.0f, 30.0f}, genBudl(2, 1), genAtOnceType(2));
    file.generators = {budlets, followers};
    return genFile(file);
}
Bytes poleStageDaily() {
    GenFileDesc file = partyDailyFile();
    file.generators.push_back(dayPole());
    return genFile(file);
}
Bytes pebblesStageDaily() {
    GenFileDesc file = partyDailyFile();
    file.generators.push_back(dayPebbles());
    return genFile(file);
}

// The one-shot file: a bomb and a pellet to carry home.
Bytes initGenerators() {
    GenFileDesc file;
    file.generators = {generatorAt("bomb", {30.0f, 0.0f, 30.0f}, genItem("bomb"), genOneType()),
                       generatorAt("pellet", {55.0f, 0.0f, 8.0f}, genPellet(kDayPellet), genOneType())};
    for (const DayPelletKind& k : kDayPellets) {
        file.generators.push_back(generatorAt(k.id, k.at, genPellet(k.id), genOneType()));
    }
    file.generators.push_back(generatorAt("main engine", {10.0f, 0.0f, 35.0f}, genPellet("ust1"), genOneType()));
    return genFile(file);
}

// One clover on the practice stage.
Bytes plantGenerators() {
    GenFileDesc file;
    file.version = kGenVersion00;
    file.generators = {generatorAt("clover", {-20.0f, 0.0f, 50.0f}, genPlant(0), genAtOnceType(1))};
    return genFile(file);
}

// The title's layouts, generated from the screens' table of required panes.
template <const char* Name>
Bytes screenLayout() {
    return bloFile(screenLayoutPanes(Name));
}
// The title's opening cinematic: one cut of 20 seconds, without scene files.
constexpr int kOpeningFrames = 600;
Bytes openingCinematic() { return textBytes(cinematicText(0, {}, {CinematicCut{0, 0, kOpeningFrames}})); }

// The first attract video of the titles: 64 x 48, three groups of ten flat pictures growing
// lighter, each group with a record of silent stereo ADPCM.
Bytes attractVideo() {
    constexpr int kWidth = 64, kHeight = 48, kGroups = 3, kPerGroup = 10;
    constexpr std::size_t kAudioBytes = 9 * 2 * 64;  // 64 silent frame pairs a group
    H4mFile f;
    f.width = kWidth;
    f.height = kHeight;
    f.audioFormat = 4;
    f.audioSize = std::uint32_t(kAudioBytes * kGroups);
    const int blocks = (kWidth / 4) * (kHeight / 4) + 2 * (kWidth / 8) * (kHeight / 8);
    for (int g = 0; g < kGroups; ++g) {
        H4mGroup group;
        group.pictures = kPerGroup;
        group.records.push_back(h4mAudioRecord(std::vector<std::uint8_t>(kAudioBytes, 0)));
        for (int i = 0; i < kPerGroup; ++i) {
            const std::vector<std::uint8_t> values(std::size_t(blocks), std::uint8_t(16 + 6 * (g * kPerGroup + i)));
            group.records.push_back(h4mVideoRecord(H4mDecoder::kIntra, std::uint32_t(i),
                                                   encodeH4mIntra(h4mFlatPicture(kWidth, kHeight, values))));
        }
        f.groups.push_back(group);
    }
    return writeH4mFile(f);
}

// The day's opening cut scene (movie 3 of a first day): two seconds of one scene, with a camera
// that looks at the stage from above, one light and the plain model as its one actor.
constexpr const char* kDayOpeningScene = "cinemas/demo03.sce";
constexpr int kDayOpeningFrames = 60;
// A cut scene of one cut over one model, and its scene: a fixed camera and light over the frames.
Bytes oneCutCinematic(const char* sceneName, const char* model, int frames) {
    Cinematic cine;
    cine.scenes = {sceneName};
    cine.shapes = {CinematicShape{model, "", ""}};
    CinematicCut cut{0, 0, frames};
    cut.actors = {CinematicActor{model}};
    cine.cuts = {cut};
    return textBytes(cine.text());
}
Bytes fixedViewScene(int frames) {
    SceneFile scene;
    scene.frames = frames;
    // Position (0, 400, 600) looking at the origin with a 50 degree view; the light above at 200.
    scene.cameraValues = {0.0f, 400.0f, 600.0f, 0.0f, 50.0f};
    std::array<SceneTrack, 10> camera{};
    camera[0] = camera[3] = camera[4] = camera[5] = SceneTrack{1, 3, 0};
    camera[1] = SceneTrack{1, 1, 0};
    camera[2] = SceneTrack{1, 2, 0};
    camera[7] = SceneTrack{1, 4, 0};
    scene.cameras = {camera};
    scene.lightValues = {0.0f, 300.0f, 200.0f, 1.0f};
    std::array<SceneTrack, 7> light{};
    light[0] = light[2] = SceneTrack{1, 0, 0};
    light[1] = SceneTrack{1, 1, 0};
    light[3] = light[4] = light[5] = SceneTrack{1, 2, 0};
    light[6] = SceneTrack{1, 3, 0};
    scene.lights = {light};
    return textBytes(scene.text());
}
Bytes dayOpeningCinematic() { return oneCutCinematic(kDayOpeningScene, "cinemas/demo03bg.mod", kDayOpeningFrames); }
Bytes dayOpeningScene() { return fixedViewScene(kDayOpeningFrames); }

// The night departure after the day's end, long enough that the account screen runs over it
// (the day over leaves through the account screen while it plays).
constexpr int kNightFrames = 3000;
// The ship takes off in its first second (ship event 1).
constexpr int kTakeoffFrame = 10;
Bytes nightCinematic() {
    Cinematic cine;
    cine.scenes = {"cinemas/demo36.sce"};
    cine.shapes = {CinematicShape{"cinemas/demo36bg.mod", "", ""}};
    CinematicCut cut{0, 0, kNightFrames};
    cut.actors = {CinematicActor{"cinemas/demo36bg.mod"}};
    cut.events = {CinematicEvent{1, 1, 1, kTakeoffFrame}};
    cine.cuts = {cut};
    return textBytes(cine.text());
}
Bytes nightScene() { return fixedViewScene(kNightFrames); }

// The ship's cut scenes of the first part carried in (the first part's arrival, the ship's first
// power level): a second each.
constexpr int kShipPartFrames = 30;
Bytes firstPartCinematic() { return oneCutCinematic("cinemas/demo20.sce", "cinemas/demo03bg.mod", kShipPartFrames); }
Bytes shipLevelCinematic() { return oneCutCinematic("cinemas/demo17.sce", "cinemas/demo03bg.mod", kShipPartFrames); }
Bytes shipPartScene() { return fixedViewScene(kShipPartFrames); }

// The ship's last power level (movie 26, asked for when the last ship part goes in): halfway
// through its cut it tells the game that the ship is complete.
constexpr int kShipCompletedMessage = 13;
Bytes shipCompleteCinematic() {
    Cinematic cine;
    cine.scenes = {"cinemas/demo26.sce"};
    cine.shapes = {CinematicShape{"cinemas/demo03bg.mod", "", ""}};
    CinematicCut cut{0, 0, kShipPartFrames};
    cut.actors = {CinematicActor{"cinemas/demo03bg.mod"}};
    cut.events = {CinematicEvent{0, kShipCompletedMessage, 0, kShipPartFrames / 2}};
    cine.cuts = {cut};
    return textBytes(cine.text());
}
// The ship-complete ending's movies, in the order the day over plays them (75, 113, 76, 77).
template <int Movie>
Bytes endingCinematic() {
    const std::string scene = "cinemas/demo" + std::to_string(Movie) + ".sce";
    return oneCutCinematic(scene.c_str(), "cinemas/demo03bg.mod", kShipPartFrames);
}

// The first-encounter scenes a walking captain meets in the day: the first sprout near it
// (movie 7) and the first engine part (movie 16); a second each.
Bytes firstSproutCinematic() { return oneCutCinematic("cinemas/demo07.sce", "cinemas/demo03bg.mod", kShipPartFrames); }
Bytes firstEngineCinematic() { return oneCutCinematic("cinemas/demo16.sce", "cinemas/demo03bg.mod", kShipPartFrames); }

// The sunset that starts a short day's end: the captain walks with its actor (which lines the
// party up behind it) beside a Budl model, over a short cut.
constexpr int kSunsetFrames = 30;
constexpr std::uint32_t kCaptainActor = 0x21;
Bytes sunsetCinematic() {
    Cinematic cine;
    cine.scenes = {"cinemas/demo28.sce"};
    cine.shapes = {CinematicShape{"cinemas/demo28bg.mod", "", ""}, CinematicShape{"budls/bluModel.mod", "", ""}};
    CinematicCut cut{0, 0, kSunsetFrames};
    cut.actors = {CinematicActor{"cinemas/demo28bg.mod"}, CinematicActor{"cinemas/demo28bg.mod", kCaptainActor},
                  CinematicActor{"budls/bluModel.mod"}};
    cine.cuts = {cut};
    return textBytes(cine.text());
}
Bytes sunsetScene() { return fixedViewScene(kSunsetFrames); }

// The short scene of the first pellet the Budlets carry into an Onion (movie 14).
constexpr int kFirstPelletFrames = 30;
Bytes firstPelletCinematic() {
    return oneCutCinematic("cinemas/demo14.sce", "cinemas/demo14bg.mod", kFirstPelletFrames);
}
Bytes firstPelletScene() { return fixedViewScene(kFirstPelletFrames); }

constexpr char kPressStart[] = "press_s.blo";
constexpr char kHighScores[] = "cha_hi.blo";
constexpr char kPauseMenu[] = "pause.blo";
constexpr char kPauseConfirm[] = "pause_ok.blo";
constexpr char kBlackBackdrop[] = "black.blo";
constexpr char kMessageFrame[] = "tu_base.blo";
constexpr char kWaitCharacters[] = "wait_char.blo";
constexpr char kMessagePage[] = "tu_page.blo";
constexpr char kCardCheck[] = "data_m.blo";
constexpr char kNewFileDialog[] = "data_pf.blo";
constexpr char kFileSelectBackground[] = "data_b.blo";
constexpr char kPlate1[] = "data1.blo";
constexpr char kPlate2[] = "data2.blo";
constexpr char kPlate3[] = "data3.blo";
constexpr char kNewPlate1[] = "data1_n.blo";
constexpr char kNewPlate2[] = "data2_n.blo";
constexpr char kNewPlate3[] = "data3_n.blo";
constexpr char kFileCommands[] = "data_t1.blo";
constexpr char kFileInfo[] = "data_t2.blo";
constexpr char kFileCursor[] = "data_i.blo";
constexpr char kAccount[] = "account2.blo";
constexpr char kFirstReportPage[] = "re_a_00.blo";
constexpr char kCountDown[] = "count.blo";
constexpr char kGameOver[] = "gameover.blo";
constexpr char kHurryUp[] = "sund.blo";
constexpr char kGameOverAllLost[] = "gameove2.blo";
constexpr char kSaveQuestion[] = "ac_save.blo";
constexpr char kSecondSaveQuestion[] = "ac_save2.blo";
constexpr char kSaveFailed[] = "save_x.blo";
constexpr char kModeSelect[] = "m_select.blo";
constexpr char kModeSelectWithChallenge[] = "m_selec2.blo";
constexpr char kOptions[] = "option.blo";
constexpr char kSoundSelect[] = "s_select.blo";
constexpr char kRumbleSelect[] = "v_select.blo";
constexpr char kTwoChoiceSelect[] = "ms_selec.blo";
// The world map between days with its pause window, yes/no window and diary.
constexpr char kWorldMap_w_wipe[] = "w_wipe.blo";
constexpr char kWorldMap_w_icon[] = "w_icon.blo";
constexpr char kWorldMap_w_title[] = "w_title.blo";
constexpr char kWorldMap_w_moni[] = "w_moni.blo";
constexpr char kWorldMap_w_data1[] = "w_data1.blo";
constexpr char kWorldMap_w_data2[] = "w_data2.blo";
constexpr char kWorldMap_w_point[] = "w_point.blo";
constexpr char kWorldMap_w_line[] = "w_line.blo";
constexpr char kWorldMap_w_back[] = "w_back.blo";
constexpr char kWorldMap_w_ok[] = "w_ok.blo";
constexpr char kWorldMap_pause_w[] = "pause_w.blo";
constexpr char kWorldMap_m_menu_r[] = "m_menu_r.blo";
constexpr char kWorldMap_m_menu_b[] = "m_menu_b.blo";
constexpr char kContainerScreen[] = "con01.blo";
// The day's own screens: the HUD's three screens (the challenge counts too) and the sundown account.
constexpr char kHudTime[] = "play09.blo";
constexpr char kHudCaptain[] = "play10.blo";
constexpr char kHudCounts[] = "play_day.blo";
constexpr char kHudChallengeCounts[] = "play_cha.blo";
constexpr char kSundownAccount[] = "account.blo";
// The challenge mode's course select.
constexpr char kChallenge_cha_sel[] = "cha_sel.blo";
constexpr char kChallenge_cha_rank[] = "cha_rank.blo";
constexpr char kChallenge_cha_re[] = "cha_re.blo";
constexpr char kChallenge_cha_best[] = "cha_best.blo";
constexpr char kChallenge_cha_map[] = "cha_map.blo";
// The Y menu: its prompts, the map page's frame and face, the controls page and the stage maps.
constexpr char kRadar_cont_y[] = "cont_y.blo";
constexpr char kRadar_m_menu2[] = "m_menu2.blo";
constexpr char kRadar_cont_00[] = "cont_00.blo";
constexpr char kRadar_m_menu2m[] = "m_menu2m.blo";
constexpr char kRadar_p_map00[] = "p_map00.blo";
constexpr char kRadar_p_map01[] = "p_map01.blo";
constexpr char kRadar_p_map02[] = "p_map02.blo";
constexpr char kRadar_p_map03[] = "p_map03.blo";
constexpr char kRadar_p_map04[] = "p_map04.blo";
constexpr char kShipPartsScreen[] = "ufo_p.blo";
// The save message of the end screens and the end-of-game results; the progressive choice.
constexpr char kSaveMessage[] = "cha_sav2.blo";
constexpr char kSaveCaution[] = "ac_chui.blo";
constexpr char kFinalResult[] = "f_result.blo";
constexpr char kProgressiveMenu[] = "progre.blo";
constexpr char kProgressiveMessage[] = "progre2.blo";

using P = AssetProfile;
using F = AssetFormat;

// The tutorial window's pages, every page of its table once, each the generic message page.
// The digits of the number pictures and their shadows, 0 to 9 (the file select's days and counts).
void appendDigitTextures(std::vector<RequiredAsset>& table) {
    static std::deque<std::string> paths;  // the rows keep pointers to these
    static constexpr auto kDigits = digitTextureWriters(std::make_integer_sequence<int, 10>{});
    static constexpr auto kShadows = shadowDigitTextureWriters(std::make_integer_sequence<int, 10>{});
    for (int d = 0; d < 10; ++d) {
        for (const auto& [pattern, writers] : {std::pair{"dataDir/screen/eng_tex/%d_64.bti", &kDigits},
                                               std::pair{"dataDir/screen/eng_tex/%d_sha64.bti", &kShadows}}) {
            char path[64];
            std::snprintf(path, sizeof path, pattern, d);
            paths.emplace_back(path);
            table.push_back({AssetProfile::Title, paths.back().c_str(), AssetFormat::Texture, (*writers)[d]});
        }
    }
}

// The enemy kinds' parameter files, "tekipara/<kind>.bin", one per kind that has a parameter
// class, with the class's counts. The versions cycle through those the enemy manager reads (7 to
// 11), so that a day runs every reader.
struct TekiKindFile {
    const char* name;
    int ints, floats;
};
constexpr TekiKindFile kTekiKindFiles[] = {
    {"frog", 21, 62},     {"iwagen", 20, 51},  {"iwagon", 20, 50}, {"ruzidi", 21, 53},   {"swallow", 20, 56},
    {"mizigen", 20, 50},  {"qurione", 20, 64}, {"palm", 20, 53},   {"collec", 21, 60},   {"kinoko", 22, 60},
    {"shell", 21, 51},    {"napkid", 21, 63},  {"hollec", 20, 50}, {"pearl", 20, 50},    {"rocpe", 20, 50},
    {"tank", 20, 54},     {"mar", 23, 57},     {"beatle", 20, 55}, {"kabekuiA", 20, 54}, {"kabekuiB", 20, 56},
    {"kabekuiC", 20, 60}, {"tamago", 20, 52},  {"dororo", 21, 55}, {"hibaA", 20, 52},    {"miurin", 23, 54},
    {"otama", 20, 52},    {"usuba", 20, 50},   {"namazu", 21, 53}, {"chappb", 21, 53},   {"swallob", 20, 56},
    {"frow", 21, 62},
};
constexpr int kOldestTekiVersion = 7;
constexpr int kTekiVersionCount = 5;

template <std::size_t Index>
Bytes tekiKindParameters() {
    const TekiKindFile& kind = kTekiKindFiles[Index];
    return test::tekiParameterFile(test::kindTekiParameters(
        kind.name, kind.ints, kind.floats, kOldestTekiVersion + static_cast<int>(Index) % kTekiVersionCount));
}

template <std::size_t... Index>
void appendTekiParameterFiles(std::vector<RequiredAsset>& table, std::index_sequence<Index...>) {
    static std::deque<std::string> paths;  // the rows keep pointers to these
    (..., [&] {
        paths.push_back(std::string("dataDir/tekipara/") + kTekiKindFiles[Index].name + ".bin");
        table.push_back(
            {AssetProfile::Day, paths.back().c_str(), AssetFormat::TekiParameters, tekiKindParameters<Index>});
    }());
}
void appendTekiParameterFiles(std::vector<RequiredAsset>& table) {
    appendTekiParameterFiles(table, std::make_index_sequence<std::size(kTekiKindFiles)>{});
}

// The enemy kinds' models, animation lists and the bundles of their motions, one set per kind that
// has a parameter class and a model (the mizigen has none); the stage start loads those of the kinds
// in use.
template <std::size_t Index>
Bytes tekiKindModel() {
    return test::tekiModel(kTekiKindFiles[Index].name);
}
template <std::size_t Index>
Bytes tekiKindKeys() {
    const std::string name = kTekiKindFiles[Index].name;
    // The kinds without a sound table have no sound key.
    const bool sounds = name != "iwagen" && name != "hollec" && name != "usuba";
    return test::tekiKeys(name, sounds);
}
template <std::size_t Index>
Bytes tekiKindMotions() {
    return test::tekiAnimationBundle(kTekiKindFiles[Index].name);
}

template <std::size_t... Index>
void appendTekiModelFiles(std::vector<RequiredAsset>& table, std::index_sequence<Index...>) {
    static std::deque<std::string> paths;  // the rows keep pointers to these
    (..., [&] {
        const std::string name = kTekiKindFiles[Index].name;
        if (name == "mizigen") return;
        paths.push_back("dataDir/tekis/" + name + "/" + name + ".mod");
        table.push_back({AssetProfile::Day, paths.back().c_str(), AssetFormat::Model, tekiKindModel<Index>});
        paths.push_back("dataDir/tekis/" + name + "/" + name + ".anm");
        table.push_back(
            {AssetProfile::Day, paths.back().c_str(), AssetFormat::AnimationBundle, tekiKindMotions<Index>});
        paths.push_back("dataDir/tekikeys/" + name + ".key");
        table.push_back({AssetProfile::Day, paths.back().c_str(), AssetFormat::AnimationList, tekiKindKeys<Index>});
    }());
}
void appendTekiModelFiles(std::vector<RequiredAsset>& table) {
    appendTekiModelFiles(table, std::make_index_sequence<std::size(kTekiKindFiles)>{});
}

// The HUD's icons of the Budlet to throw next: none, then each colour's leaf, bud and flower
// and their buried forms.
void appendHudIconTextures(std::vector<RequiredAsset>& table) {
    static std::deque<std::string> paths;  // the rows keep pointers to these
    const auto add = [&](std::string name, Bytes (*write)()) {
        paths.push_back("dataDir/screen/eng_tex/" + std::move(name) + ".bti");
        table.push_back({AssetProfile::Day, paths.back().c_str(), AssetFormat::Texture, write});
    };
    add("budl0", budletIconTexture<kGreyIconTint>);
    // Per colour the leaf, bud and flower icons and their second forms.
    using Writer = Bytes (*)();
    for (const auto& [colour, write] : {std::pair<const char*, Writer>{"bp", budletIconTexture<kBlueIconTint>},
                                        std::pair<const char*, Writer>{"rp", budletIconTexture<kRedIconTint>},
                                        std::pair<const char*, Writer>{"yp", budletIconTexture<kYellowIconTint>}}) {
        for (const char* form : {"_l64", "_b64", "_f64", "_lb64", "_bb64", "_fb64"})
            add(std::string(colour) + form, write);
    }
}

// The container screen at an Onion draws its pictures as figures on a clear ground, none near
// white, so that its window reads and no part is a blank block: the control stick (a ring with its
// knob pushed up in frames 1 to 10, at rest in 11, down in 12 to 21), the arrows up and down, and
// per colour its Budlet, its container window and its count plate (the blue and yellow containers
// come with the boot).
constexpr int kStickFrames = 21;
constexpr int kStickRestFrame = 11;
constexpr int kStickSide = 32;
constexpr int kStickRingOuter = 14, kStickRingInner = 11, kStickKnob = 5;    // texels
constexpr std::uint16_t kStickKnobTexel = 0x8000 | 12 << 10 | 12 << 5 | 14;  // (100, 100, 115)
template <int Frame>
Bytes stickTexture() {
    const Bytes texels = rgb5a3Texels(kStickSide, kStickSide, [](int x, int y) {
        const float dx = float(2 * x + 1 - kStickSide) / 2.0f, dy = float(2 * y + 1 - kStickSide) / 2.0f;
        const float knobDy = dy - float(Frame - kStickRestFrame);
        if (dx * dx + knobDy * knobDy <= float(kStickKnob * kStickKnob)) return kStickKnobTexel;
        const float reach = std::sqrt(dx * dx + dy * dy);
        return reach <= float(kStickRingOuter) && reach >= float(kStickRingInner) ? kButtonXY : kClearTexel;
    });
    return btiFile(BtiHeader{kRgb5a3, kStickSide, kStickSide, 0, 0, 32}, texels);
}
template <int... Frame>
constexpr std::array<Bytes (*)(), kStickFrames> stickTextureWriters(std::integer_sequence<int, Frame...>) {
    return {stickTexture<Frame + 1>...};
}

// An arrow of a head and a shaft, pointing up or down, in a pale yellow.
constexpr int kArrowSide = 16;
template <bool Up>
Bytes arrowTexture() {
    const Bytes texels = rgb5a3Texels(kArrowSide, kArrowSide, [](int x, int y) {
        const int row = Up ? y : kArrowSide - 1 - y;  // counted from the tip
        const int fromMiddle = std::abs(2 * x + 1 - kArrowSide);
        const bool head = row >= 1 && row <= 7 && fromMiddle <= 2 * row;
        const bool shaft = row > 7 && row <= 14 && fromMiddle <= 4;
        return head || shaft ? kYellowIconTint : kClearTexel;
    });
    return btiFile(BtiHeader{kRgb5a3, kArrowSide, kArrowSide, 0, 0, 32}, texels);
}
constexpr std::uint16_t kRedRim = 0x8000 | 31 << 10 | 12 << 5 | 10;  // (255, 100, 80)

void appendContainerScreenTextures(std::vector<RequiredAsset>& table) {
    static std::deque<std::string> paths;  // the rows keep pointers to these
    static constexpr auto kStick = stickTextureWriters(std::make_integer_sequence<int, kStickFrames>{});
    const auto add = [&](const std::string& name, Bytes (*write)()) {
        paths.push_back("dataDir/screen/eng_tex/" + name + ".bti");
        table.push_back({AssetProfile::Day, paths.back().c_str(), AssetFormat::Texture, write});
    };
    for (int frame = 1; frame <= kStickFrames; ++frame) {
        char name[16];
        std::snprintf(name, sizeof name, "c_anim%02d", frame);
        add(name, kStick[frame - 1]);
    }
    add("ya_u", arrowTexture<true>);
    add("ya_l", arrowTexture<false>);
    add("p2b_64", budletIconTexture<kBlueIconTint>);
    add("p2b_c_4", windowTexture<kBlueIconTint>);
    add("p2r_64", budletIconTexture<kRedIconTint>);
    add("ws08_red", windowTexture<kRedRim>);
    add("p2b_c_r", windowTexture<kRedIconTint>);
    add("p2y_64", budletIconTexture<kYellowIconTint>);
    add("p2b_c_y", windowTexture<kYellowIconTint>);
}

void appendMessagePageAssets(std::vector<RequiredAsset>& table) {
    static std::deque<std::string> paths;  // the rows keep pointers to these
    std::set<std::string> seen;
    for (const std::vector<std::string>& group : zen::tutorialPageTable()) {
        for (const std::string& name : group) {
            const std::string file = name.substr(name.rfind('/') + 1);
            if (!seen.insert(file).second) continue;
            paths.push_back("dataDir/screen/eng_blo/" + file);
            table.push_back({AssetProfile::Day, paths.back().c_str(), AssetFormat::Layout, screenLayout<kMessagePage>});
        }
    }
    // The diary's pages, which its message window shows (the first report page has its own row).
    seen.insert(kFirstReportPage);
    for (int page = 1; std::string(zen::diaryPageName(page)) != "END"; ++page) {
        const std::string file = std::string(zen::diaryPageName(page)) + ".blo";
        if (!seen.insert(file).second) continue;
        paths.push_back("dataDir/screen/eng_blo/" + file);
        table.push_back({AssetProfile::Day, paths.back().c_str(), AssetFormat::Layout, screenLayout<kMessagePage>});
    }
}

// The bosses' data: the Spider's with the day (its stage has a Spider generator), the others'
// with the boss profile, and one stage per generator kind whose default file places the captain
// and that boss near it.
template <std::size_t Folder>
Bytes bossAnimationList() {
    return bossAnimations(bossFolders()[Folder]);
}
template <std::size_t Folder>
Bytes bossMotions() {
    return bossAnimationBundle(bossFolders()[Folder]);
}
Bytes plainBossParameters() { return bossParameters(); }
// The geysers open at once (no hits needed), so that a plugged one is met open too.
Bytes geyserParameters() { return bossParameters({}, {{"i06", 0}}); }

template <int Kind>
Bytes bossStageGenerators() {
    GenFileDesc file;
    file.version = kGenVersion01;
    file.start = kBossStageStart;
    file.startAngle = 90.0f;
    file.generators = {
        generatorAt("boss", bossStageBossPosition(Kind), genBoss(Kind, 0, kBossStagePomColour, 0), genOneType())};
    return genFile(file);
}
// The Pom's stage's day: four red followers (the day's colour), for the captain to throw into the
// open bloom beside his start.
Bytes pomStageDaily() {
    GenFileDesc file;
    file.version = kGenVersion00;
    file.generators = {generatorAt("followers", {50.0f, 0.0f, 30.0f}, genBudl(2, 1), genAtOnceType(4))};
    return genFile(file);
}
template <int Kind>
Bytes bossStageSceneFile() {
    return textBytes(stageSceneText(StageScene{kDayStageMap, kDayStageDayMultiply}));
}

template <std::size_t Folder>
Bytes bossModelOf() {
    return bossModel(bossFolders()[Folder]);
}

template <std::size_t... Folder>
void appendBossData(std::vector<RequiredAsset>& table, std::index_sequence<Folder...>) {
    static std::deque<std::string> paths;  // the rows keep pointers to these
    (..., [&] {
        const std::string& folder = bossFolders()[Folder];
        const AssetProfile profile = Folder == 0 ? P::Day : P::Boss;
        paths.push_back("dataDir/bosses/" + folder + "/" + folder + ".mod");
        table.push_back({profile, paths.back().c_str(), F::Model, bossModelOf<Folder>});
        paths.push_back("dataDir/bosses/" + folder + "/anims.bin");
        table.push_back({profile, paths.back().c_str(), F::AnimationList, bossAnimationList<Folder>});
        paths.push_back("dataDir/bosses/" + folder + "/" + folder + ".anm");
        table.push_back({profile, paths.back().c_str(), F::AnimationBundle, bossMotions<Folder>});
        paths.push_back("dataDir/bosses/" + folder + "/parms.bin");
        table.push_back(
            {profile, paths.back().c_str(), F::Parameters, folder == "mizu" ? geyserParameters : plainBossParameters});
    }());
}

template <int... Kind>
void appendBossStages(std::vector<RequiredAsset>& table, std::integer_sequence<int, Kind...>) {
    static std::deque<std::string> paths;
    (..., [&] {
        paths.push_back(std::string("dataDir/") + bossStageScene(Kind));
        table.push_back({P::Boss, paths.back().c_str(), F::StageScene, bossStageSceneFile<Kind>});
        paths.push_back(std::string("dataDir/") + bossStageFolder(Kind) + "/default.gen");
        table.push_back({P::Boss, paths.back().c_str(), F::Generator, bossStageGenerators<Kind>});
    }());
}

// The standard joint names on a twelve-joint figure: joint i takes the name the Budlet joint map
// gives joint i; joint 3 has none there.
SampleModel hdRigged(SampleModel model) {
    model.joints.resize(12, ModJoint{});
    model.jointNames.assign(12, "joint3");
    for (std::size_t j = 2; j < model.joints.size(); ++j) model.joints[j].parent = 0;
    for (const ambrel::HdJointPair& pair : ambrel::budletJointMap)
        model.jointNames[std::size_t(pair.joint)] = pair.name;
    return model;
}
Bytes hdCaptainModel() { return hdRigged(figureModel({kFigureCaptain, 10.0f, 26.0f, FigureShape::Box})).build(); }
template <const std::array<std::uint8_t, 3>& Colour>
Bytes hdBudlModel() {
    return hdRigged(figureModel({Colour, 7.0f, 14.0f, FigureShape::Pyramid})).build();
}

// A box of width x height standing on the first bone (the root), one texel of the HD colour, each
// bone with the identity as its inverse bind matrix (the joints' rest).
Bytes hdBoxModel(float width, float height, const std::vector<std::string>& boneNames) {
    const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<ambrel::AhmBone> bones;
    for (const std::string& name : boneNames) bones.push_back({name, identity});
    ambrel::AhmPart part;
    const float h = width / 2;
    // Each face: its normal and two corner axes.
    const float faces[6][9] = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {-1, 0, 0, 0, 0, 1, 0, 1, 0},
                               {0, 1, 0, 0, 0, 1, 1, 0, 0}, {0, -1, 0, 1, 0, 0, 0, 0, 1},
                               {0, 0, 1, 1, 0, 0, 0, 1, 0}, {0, 0, -1, 0, 1, 0, 1, 0, 0}};
    for (const auto& f : faces) {
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
            ambrel::AhmVertex v;
            for (int i = 0; i < 3; ++i) {
                const float along = f[i] + corners[k][0] * f[3 + i] + corners[k][1] * f[6 + i];
                v.position[i] = i == 1 ? (along + 1) * height / 2 : along * h;
                v.normal[i] = f[i];
            }
            v.weights[0] = 1;
            part.vertices.push_back(v);
        }
    }
    part.texture = {1, 1, {kHdModelColour[0], kHdModelColour[1], kHdModelColour[2], 255}};
    part.flags = ambrel::kAhmDoubleSided;
    return ambrel::ahmImage(bones, {part});
}
std::vector<std::string> standardBones() {
    std::vector<std::string> names;
    for (const ambrel::HdJointPair& pair : ambrel::budletJointMap) names.emplace_back(pair.name);
    return names;
}
Bytes hdCaptainBox() { return hdBoxModel(12.0f, 28.0f, standardBones()); }
Bytes hdBudletBox() { return hdBoxModel(8.0f, 16.0f, standardBones()); }
Bytes hdLeafBox() { return hdBoxModel(4.0f, 4.0f, {"happa"}); }
// The enemies' figures keep the sample's joint names, by which their models' bones are found.
Bytes hdEnemyBox() { return hdBoxModel(12.0f, 10.0f, {"root"}); }

Bytes (*hdModelWriter(int kind))() {
    constexpr int kFirstLeaf = 6, kFirstEnemy = 9;
    if (kind < 3) return hdCaptainBox;
    if (kind < kFirstLeaf) return hdBudletBox;
    return kind < kFirstEnemy ? hdLeafBox : hdEnemyBox;
}

void appendHdAssets(std::vector<RequiredAsset>& table) {
    table.push_back({P::Hd, "dataDir/budls/nv3Model.mod", F::Model, hdCaptainModel});
    table.push_back({P::Hd, "dataDir/budls/bluModel.mod", F::Model, hdBudlModel<kFigureBlueBudl>});
    table.push_back({P::Hd, "dataDir/budls/redModel.mod", F::Model, hdBudlModel<kFigureRedBudl>});
    table.push_back({P::Hd, "dataDir/budls/yelModel.mod", F::Model, hdBudlModel<kFigureYellowBudl>});
    table.push_back({P::Hd, "dataDir/stages/practice/0.gen", F::Generator, hdDayGenerators});
    // The model files lie in the game's folder, beside the assets.
    static std::deque<std::string> paths;
    for (const int kind : kHdProfileKinds) {
        paths.push_back("../" + ambrel::hdModelPath(kind));
        table.push_back({P::Hd, paths.back().c_str(), F::HdModel, hdModelWriter(kind)});
    }
}

// The Budlets' bundle of the model maker's folder: the day's motion, then a 12-joint "walk" whose
// root sways about the vertical axis and whose other joints keep the rest pose.
Bytes modelsAnimationBundle() {
    AnimFileDesc walk;
    walk.numJoints = 12;
    walk.numFrames = 30;
    walk.scale = {1.0f};
    walk.rotation = {0.0f, 0.0f, 0.0f, 0.0f, 15.0f, 0.5f, 0.0f, 30.0f, 0.0f, 0.0f};  // a constant 0, three keys
    walk.translation = {0.0f};
    for (int j = 0; j < walk.numJoints; ++j) {
        AnimJointDesc joint;
        joint.index = j;
        joint.parent = j == 0 ? -1 : 0;
        for (AnimChannelDesc& channel : joint.channels) channel = AnimChannelDesc{1, 0, 0};
        if (j == 0) joint.channels[4] = AnimChannelDesc{3, 1, 0};  // ry
        walk.joints.push_back(joint);
    }
    return BundleWriter()
        .object(BundleWriter::kDckAnimation, kMotionPath, animBinary(sampleModelRotation(), true))
        .object(BundleWriter::kDckAnimation, "anims/walk.dck", animBinary(walk, true))
        .file();
}

void appendModelsAssets(std::vector<RequiredAsset>& table) {
    table.push_back({P::Models, "dataDir/budls/bluModel.anm", F::AnimationBundle, modelsAnimationBundle});
    // A user's own character to open in the model maker, kept beside the game.
    table.push_back({P::Models, "../models/figure.glb", F::SourceModel, skinnedFigureGlb});
    table.push_back({P::Models, "../models/figure.fbx", F::SourceModel, skinnedFigureFbx});
}

// The boss profile's mar flies and breathes its gust (the day's stays on the ground, as the day's
// scripted fights expect): the walled mar's stage is played on this profile.
Bytes flyingMarParameters() {
    constexpr std::size_t kMar = 16;
    static_assert(std::string_view(kTekiKindFiles[kMar].name) == "mar");
    const TekiKindFile& kind = kTekiKindFiles[kMar];
    return test::tekiParameterFile(test::flyingMarTekiParameters(
        kind.ints, kind.floats, kOldestTekiVersion + static_cast<int>(kMar) % kTekiVersionCount));
}

// The boss profile's kabekuiB is three times the day's size: the first `attack-arc` throw comes
// down on it as it comes at the captain, where the day's smaller one lets the Budlet fly over.
Bytes largeKabekuiBParameters() {
    constexpr std::size_t kKabekuiB = 19;
    static_assert(std::string_view(kTekiKindFiles[kKabekuiB].name) == "kabekuiB");
    const TekiKindFile& kind = kTekiKindFiles[kKabekuiB];
    test::TekiParameterDesc desc = test::kindTekiParameters(
        kind.name, kind.ints, kind.floats, kOldestTekiVersion + static_cast<int>(kKabekuiB) % kTekiVersionCount);
    constexpr std::size_t kScale = 1;
    desc.floats[kScale] = 3.0f;
    return test::tekiParameterFile(desc);
}

void appendBossAssets(std::vector<RequiredAsset>& table) {
    appendBossData(table, std::make_index_sequence<10>{});
    table.push_back({P::Boss, "dataDir/tekipara/mar.bin", F::TekiParameters, flyingMarParameters});
    table.push_back({P::Boss, "dataDir/tekipara/kabekuiB.bin", F::TekiParameters, largeKabekuiBParameters});
    static const std::string platform = std::string("dataDir/") + kKingPlatformPath;
    table.push_back({P::Boss, platform.c_str(), F::Model, bossModel});
    appendBossStages(table, std::make_integer_sequence<int, kBossGeneratorKinds>{});
    static const std::string pomDaily = std::string("dataDir/") + bossStageFolder(kPomBossKind) + "/0.gen";
    table.push_back({P::Boss, pomDaily.c_str(), F::Generator, pomStageDaily});
}

}  // namespace

const std::vector<RequiredAsset>& requiredAssets() {
    // Adding a format: give it a row per file here, with the profile that first reads it.
    // Still to come from its writer: the menu font "sumiw9_2.bfn" (boot).
    static const std::vector<RequiredAsset> table = {
        // System start-up: the console font (the big font is built into the program).
        {P::Boot, "dataDir/consFont.bti", F::Texture, consoleFontBti},
        // The sound start-up: the boot sequences, the bank container and the first scene's waves.
        {P::Boot, "dataDir/SndData/Seqs/budlseq.arc", F::SequenceArchive, soundSequenceArchive},
        {P::Boot, "dataDir/SndData/Banks/budlbank.bx", F::BankContainer, soundBankContainer},
        {P::Boot, "dataDir/SndData/Banks/budl_0.aw", F::WaveArchive, soundWaveArchive},
        // The music and cinematic wave scenes and the streamed opening the sound scenes play.
        {P::Boot, "dataDir/SndData/Banks/music_0.aw", F::WaveArchive, soundMusicWaveArchive},
        {P::Boot, "dataDir/SndData/opening.stx", F::StreamFile, soundOpeningStream},
        // The menus' textures, loaded once after the game system starts.
        {P::Boot, "dataDir/screen/eng_tex/ws08_160.bti", F::Texture, windowTexture<kLightRim>},
        {P::Boot, "dataDir/screen/eng_tex/w08_160.bti", F::Texture, windowTexture<kLightRim>},
        {P::Boot, "dataDir/screen/eng_tex/ws08_yel.bti", F::Texture, windowTexture<kYellowRim>},
        {P::Boot, "dataDir/screen/eng_tex/dot_24.bti", F::Texture, buttonTexture<kOpaqueWhiteTexel>},
        {P::Boot, "dataDir/screen/eng_tex/dot_32.bti", F::Texture, buttonTexture<kOpaqueWhiteTexel>},
        {P::Boot, "dataDir/screen/eng_tex/a_btn.bti", F::Texture, buttonTexture<kButtonA>},
        {P::Boot, "dataDir/screen/eng_tex/b_btn.bti", F::Texture, buttonTexture<kButtonB>},
        {P::Boot, "dataDir/screen/eng_tex/x_btn.bti", F::Texture, buttonTexture<kButtonXY>},
        {P::Boot, "dataDir/screen/eng_tex/y_btn.bti", F::Texture, buttonTexture<kButtonXY>},
        {P::Boot, "dataDir/screen/eng_tex/z_btn.bti", F::Texture, buttonTexture<kButtonZ>},
        // The application object: the loading screen's banner, the game parameters, the effect
        // bundles and the English language resources.
        {P::Boot, "dataDir/intro/korvane.bti", F::Texture, bannerTexture},
        {P::Boot, "dataDir/parms/gamePrms.bin", F::Parameters, gameParameters},
        {P::Boot, "dataDir/effects/pcr/effects.bun", F::Bundle, textureBundle},
        {P::Boot, "dataDir/effects/tex/effects.bun", F::Bundle, textureBundle},
        {P::Boot, "dataDir/archives/blo_eng.arc", F::Archive, emptyArchive},
        {P::Boot, "dataDir/archives/blo_eng.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Boot, "dataDir/screen/eng_tex/screen.bun", F::Bundle, textureBundle},

        // The titles a run reaches without input once the logo has run: the sound-effect system,
        // the title menu's layouts in the order the title builds them, the opening cinematic, then
        // the high-score and the press-start screens.
        {P::Boot, "dataDir/parms/sound.bin", F::Parameters, soundParameters},
        {P::Boot, "dataDir/screen/eng_blo/m_select.blo", F::Layout, screenLayout<kModeSelect>},
        {P::Boot, "dataDir/screen/eng_blo/m_selec2.blo", F::Layout, screenLayout<kModeSelectWithChallenge>},
        {P::Boot, "dataDir/screen/eng_blo/option.blo", F::Layout, screenLayout<kOptions>},
        {P::Boot, "dataDir/screen/eng_blo/s_select.blo", F::Layout, screenLayout<kSoundSelect>},
        {P::Boot, "dataDir/screen/eng_blo/v_select.blo", F::Layout, screenLayout<kRumbleSelect>},
        {P::Boot, "dataDir/screen/eng_blo/ms_selec.blo", F::Layout, screenLayout<kTwoChoiceSelect>},
        {P::Boot, "dataDir/cinemas/opening.cin", F::Cinematic, openingCinematic},
        // The opening scene's day-manager settings: none, so the title keeps the defaults.
        {P::Boot, "dataDir/cinemas/opening.ini", F::TextSettings, noTextSettings},
        {P::Boot, "dataDir/screen/eng_blo/cha_hi.blo", F::Layout, screenLayout<kHighScores>},
        {P::Boot, "dataDir/screen/eng_blo/press_s.blo", F::Layout, screenLayout<kPressStart>},
        // The first attract movie, after 20 idle seconds at the title.
        {P::Title, "MovieData/cntA_S.h4m", F::Video, attractVideo},
        // The card select's file select: its card check with the new-file dialog and the wait
        // characters, the plates, cursor, command and info screens, the black fades and the digits.
        {P::Title, "dataDir/screen/eng_blo/black.blo", F::Layout, screenLayout<kBlackBackdrop>},
        {P::Title, "dataDir/screen/eng_blo/wait_char.blo", F::Layout, screenLayout<kWaitCharacters>},
        {P::Title, "dataDir/screen/eng_blo/data_m.blo", F::Layout, screenLayout<kCardCheck>},
        {P::Title, "dataDir/screen/eng_blo/data_pf.blo", F::Layout, screenLayout<kNewFileDialog>},
        {P::Title, "dataDir/screen/eng_blo/data_b.blo", F::Layout, screenLayout<kFileSelectBackground>},
        {P::Title, "dataDir/screen/eng_blo/data1.blo", F::Layout, screenLayout<kPlate1>},
        {P::Title, "dataDir/screen/eng_blo/data2.blo", F::Layout, screenLayout<kPlate2>},
        {P::Title, "dataDir/screen/eng_blo/data3.blo", F::Layout, screenLayout<kPlate3>},
        {P::Title, "dataDir/screen/eng_blo/data1_n.blo", F::Layout, screenLayout<kNewPlate1>},
        {P::Title, "dataDir/screen/eng_blo/data2_n.blo", F::Layout, screenLayout<kNewPlate2>},
        {P::Title, "dataDir/screen/eng_blo/data3_n.blo", F::Layout, screenLayout<kNewPlate3>},
        {P::Title, "dataDir/screen/eng_blo/data_t1.blo", F::Layout, screenLayout<kFileCommands>},
        {P::Title, "dataDir/screen/eng_blo/data_t2.blo", F::Layout, screenLayout<kFileInfo>},
        {P::Title, "dataDir/screen/eng_blo/data_i.blo", F::Layout, screenLayout<kFileCursor>},

        // The game set-up: the stage list, the common archives, the common shapes with their
        // animations, the demo parameters and the global shapes.
        {P::Day, "dataDir/stages/stages.ini", F::StageList, stageList},
        {P::Day, "dataDir/archives/tekis.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/tekis.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/bosses.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/bosses.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/tekipara.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/tekipara.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/tekikey.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/tekikey.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/plants.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/plants.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/ufopartsbin.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/ufopartsbin.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/bridges.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/bridges.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/gates.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/gates.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/bomb.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/bomb.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/rope.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/rope.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/water.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/water.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/fl_water.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/fl_water.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/pelletsbin.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/pelletsbin.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/budlhead.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/budlhead.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/effshapes.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/effshapes.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/weeds.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/weeds.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/archives/goal.arc", F::Archive, emptyArchive},
        {P::Day, "dataDir/archives/goal.dir", F::ArchiveIndex, emptyArchiveIndex},
        {P::Day, "dataDir/objects/pellets/white1.mod", F::Model, pelletModel},
        {P::Day, "dataDir/objects/pellets/white1.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/pellets/white2.mod", F::Model, pelletModel},
        {P::Day, "dataDir/objects/pellets/white2.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/pellets/white3.mod", F::Model, pelletModel},
        {P::Day, "dataDir/objects/pellets/white3.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/pellets/white4.mod", F::Model, pelletModel},
        {P::Day, "dataDir/objects/pellets/white4.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/budls/bluModel.mod", F::Model, budlModel<kFigureBlueBudl>},
        {P::Day, "dataDir/budls/bluModel.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/budls/redModel.mod", F::Model, budlModel<kFigureRedBudl>},
        {P::Day, "dataDir/budls/yelModel.mod", F::Model, budlModel<kFigureYellowBudl>},
        {P::Day, "dataDir/budls/kinModel.mod", F::Model, workObjectModel},
        {P::Day, "dataDir/budls/nv3Model.mod", F::Model, captainModel},
        {P::Day, "dataDir/objects/ufo/ufo0705.mod", F::Model, shipModel},
        {P::Day, "dataDir/objects/ufo/ufo0705.anm", F::AnimationBundle, shipAnimationBundle},
        {P::Day, "dataDir/objects/ufo/ufo0705.bin", F::AnimationList, shipAnimations},
        {P::Day, "dataDir/objects/ufoparts/soto1.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/soto1.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/soto2.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/soto2.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/soto3.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/soto3.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/soto4.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/soto4.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/soto5.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/soto5.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/fuzoku1.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/fuzoku1.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/fuzoku2.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/fuzoku2.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/fuzoku3.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/fuzoku3.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/fuzoku4.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/fuzoku4.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/fuzoku5.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/fuzoku5.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/fuzoku6.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/fuzoku6.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/fuzoku7.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/fuzoku7.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/fuzoku8.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/fuzoku8.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/fuzoku9.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/fuzoku9.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/fuzoku10.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/fuzoku10.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/ufoparts/fuzoku11.mod", F::Model, shipPartModel},
        {P::Day, "dataDir/objects/ufoparts/fuzoku11.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/parms/demo.bin", F::Parameters, demoParameters},
        // The stage banner of the first course, shown before its day.
        {P::Day, "dataDir/intro/map0.bti", F::Texture, bannerTexture},
        {P::Day, "dataDir/shapes/cursor/marker.mod", F::Model, cursorModel},
        {P::Day, "dataDir/shapes/cursor/cursor.mod", F::Model, cursorModel},
        {P::Day, "dataDir/budls/happas/leaf.mod", F::Model, plantModel},
        {P::Day, "dataDir/budls/happas/bud.mod", F::Model, budModel},
        {P::Day, "dataDir/budls/happas/flower.mod", F::Model, flowerModel},

        // The main game: the gauges' texture, the stage's scene and model, the game core's
        // shadow texture and parameters.
        {P::Day, "dataDir/intro/item_0_9.bti", F::Texture, smallTexture},
        {P::Day, "dataDir/stages/practice.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/courses/practice/practice.mod", F::Model, mapModel},
        // Custom maps: the scene they take their light from and the base stage they are built on.
        {P::Day, "dataDir/stages/chal0.ini", F::StageScene, chal0StageScene},
        // The other challenge stages, which the map maker's templates take as their base, light
        // as the first does.
        {P::Day, "dataDir/stages/chal1.ini", F::StageScene, chal0StageScene},
        {P::Day, "dataDir/stages/chal2.ini", F::StageScene, chal0StageScene},
        {P::Day, "dataDir/stages/chal3.ini", F::StageScene, chal0StageScene},
        {P::Day, "dataDir/stages/chal4.ini", F::StageScene, chal0StageScene},
        {P::Day, "dataDir/courses/vsbase/vsbase.mod", F::Model, vsBaseModel},
        // The courses, plants and weeds the built-in versus arena takes its ground and props from.
        {P::Day, "dataDir/courses/stage1/forest.mod", F::Model, forestCourse},
        {P::Day, "dataDir/courses/stage2/cave.mod", F::Model, caveCourse},
        {P::Day, "dataDir/courses/stage3/yakusima.mod", F::Model, yakusimaCourse},
        {P::Day, "dataDir/courses/laststage/garden.mod", F::Model, gardenCourse},
        {P::Day, "dataDir/objects/plants/ooinu_s.mod", F::Model, plantModel},
        {P::Day, "dataDir/objects/plants/ooinu_l.mod", F::Model, plantModel},
        {P::Day, "dataDir/objects/plants/tanpopo.mod", F::Model, plantModel},
        {P::Day, "dataDir/objects/plants/hutaba.mod", F::Model, plantModel},
        {P::Day, "dataDir/objects/plants/hae.mod", F::Model, plantModel},
        {P::Day, "dataDir/objects/plants/wakame_s.mod", F::Model, plantModel},
        {P::Day, "dataDir/objects/plants/mizukusa.mod", F::Model, plantModel},
        {P::Day, "dataDir/objects/plants/ine.mod", F::Model, plantModel},
        // Models the map maker's templates place besides the arena's.
        {P::Day, "dataDir/objects/plants/chidome.mod", F::Model, plantModel},
        {P::Day, "dataDir/objects/plants/wakame_l.mod", F::Model, plantModel},
        {P::Day, "dataDir/objects/plants/kinokolt.mod", F::Model, plantModel},
        {P::Day, "dataDir/cinemas/demo01/meteor.mod", F::Model, plantModel},
        {P::Day, "maps/vs-arena/map.json", F::CustomMap, vsArenaMap},
        {P::Day, "dataDir/parms/pelMgr.bin", F::PelletRecords, pelletConfigs},
        {P::Day, "dataDir/effects/shadow.txe", F::Texture, shadowTexture},
        // The halo of the night effects (fireflies and eternal night's glows).
        {P::Day, "dataDir/effects/halowhit.txe", F::Texture, smallTxe},
        {P::Day, "dataDir/parms/aiconst.bin", F::Parameters, aiConstants},
        {P::Day, "dataDir/parms/key.bin", F::KeyMasks, keyMasks},
        {P::Day, "dataDir/camera/camepara.bin", F::CameraParameters, cameraParameters},
        {P::Day, "dataDir/parms/naviMgr.bin", F::Parameters, captainParameters},
        {P::Day, "dataDir/parms/cunit.bin", F::Parameters, plateParameters},
        {P::Day, "dataDir/parms/budlMgr.bin", F::Parameters, budlParameters},
        {P::Day, "dataDir/budls/animMgr.bin", F::AnimationList, budlMotions},
        // The stage's generator files, in the order the stage start reads them.
        {P::Day, "dataDir/stages/practice/default.gen", F::Generator, defaultGenerators},
        {P::Day, "dataDir/stages/practice/0.gen", F::Generator, dayGenerators},
        {P::Day, "dataDir/stages/practice/init.gen", F::Generator, initGenerators},
        {P::Day, "dataDir/stages/practice/plants.gen", F::Generator, plantGenerators},
        {P::Day, "dataDir/stages/quiet.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/quiet/default.gen", F::Generator, quietStageGenerators},
        {P::Day, "dataDir/stages/big-party.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/big-party/default.gen", F::Generator, quietStageGenerators},
        {P::Day, "dataDir/stages/big-party/0.gen", F::Generator, bigPartyStageDaily},
        {P::Day, "dataDir/stages/slider.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/slider/default.gen", F::Generator, sliderStageGenerators},
        {P::Day, "dataDir/stages/fight.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/fight/default.gen", F::Generator, fightStageDefaults},
        {P::Day, "dataDir/stages/fight/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/arc.ini", F::StageScene, arcStageScene},
        {P::Day, "dataDir/courses/arc/arc.mod", F::Model, arcMapModel},
        {P::Day, "dataDir/stages/arc/default.gen", F::Generator, arcStageDefaults},
        {P::Day, "dataDir/stages/arc/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/lone-tank.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/lone-tank/default.gen", F::Generator, loneKindStageDefaults<15>},
        {P::Day, "dataDir/stages/lone-tank/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/lone-mar.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/lone-mar/default.gen", F::Generator, loneKindStageDefaults<16>},
        {P::Day, "dataDir/stages/lone-mar/0.gen", F::Generator, partyStageDaily},
        // The lone mar again, a wall between it and the start.
        {P::Day, "dataDir/stages/lone-mar-walled.ini", F::StageScene, marWallStageScene},
        {P::Day, "dataDir/courses/mar-wall/mar-wall.mod", F::Model, marWallMapModel},
        {P::Day, "dataDir/stages/lone-mar-walled/default.gen", F::Generator, loneKindStageDefaults<16>},
        {P::Day, "dataDir/stages/lone-mar-walled/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/lone-beatle.ini", F::StageScene, stageScene},
        // The beatle 200 out: the day's party meets it there and beats it; from 250 out it outlasted
        // every Budlet of the day.
        {P::Day, "dataDir/stages/lone-beatle/default.gen", F::Generator, loneKindStageDefaults<17, 200>},
        {P::Day, "dataDir/stages/lone-beatle/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/lone-kabekuiA.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/lone-kabekuiA/default.gen", F::Generator, loneKindStageDefaults<18, 150>},
        {P::Day, "dataDir/stages/lone-kabekuiA/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/lone-kabekuiB.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/lone-kabekuiB/default.gen", F::Generator, loneKindStageDefaults<19>},
        {P::Day, "dataDir/stages/lone-kabekuiB/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/lone-kabekuiC.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/lone-kabekuiC/default.gen", F::Generator, loneKindStageDefaults<20, 150>},
        {P::Day, "dataDir/stages/lone-kabekuiC/0.gen", F::Generator, partyStageDaily},
        // The dororo walks the way to its Onion: on the arc's ground the way nearest to it leads
        // only to the arc's far end, not to the party's Onion, so it stays where it was born,
        // its lobes toward the start where the throws come down.
        {P::Day, "dataDir/stages/lone-dororo.ini", F::StageScene, arcStageScene},
        {P::Day, "dataDir/stages/lone-dororo/default.gen", F::Generator, loneKindStageDefaults<22, 280, true>},
        {P::Day, "dataDir/stages/lone-dororo/0.gen", F::Generator, partyStageDaily},
        // The lone dororo again, on a ground whose way points are all switched off.
        {P::Day, "dataDir/stages/lone-dororo-closed.ini", F::StageScene, closedWayStageScene},
        {P::Day, "dataDir/courses/closed-way/closed-way.mod", F::Model, closedWayMapModel},
        {P::Day, "dataDir/stages/lone-dororo-closed/default.gen", F::Generator, loneKindStageDefaults<22, 280, true>},
        {P::Day, "dataDir/stages/lone-dororo-closed/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/lone-hibaA.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/lone-hibaA/default.gen", F::Generator, loneKindStageDefaults<23>},
        {P::Day, "dataDir/stages/lone-hibaA/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/lone-miurin.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/lone-miurin/default.gen", F::Generator, loneKindStageDefaults<24>},
        {P::Day, "dataDir/stages/lone-miurin/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/lone-otama.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/lone-otama/default.gen", F::Generator, loneKindStageDefaults<25, 250, true>},
        {P::Day, "dataDir/stages/lone-otama/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/carry.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/carry/default.gen", F::Generator, carryStageDefaults},
        {P::Day, "dataDir/stages/carry/0.gen", F::Generator, carryStageDaily},
        {P::Day, "dataDir/stages/carry/init.gen", F::Generator, initGenerators},
        {P::Day, "dataDir/stages/handover.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/handover/default.gen", F::Generator, handOverStageDefaults},
        {P::Day, "dataDir/stages/handover/0.gen", F::Generator, handOverStageDaily},
        {P::Day, "dataDir/stages/handover/init.gen", F::Generator, handOverGenerators},
        {P::Day, "dataDir/stages/onion.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/onion/default.gen", F::Generator, carryStageDefaults},
        {P::Day, "dataDir/stages/onion/0.gen", F::Generator, onionStageDaily},
        {P::Day, "dataDir/stages/ledge.ini", F::StageScene, ledgeStageScene},
        {P::Day, "dataDir/courses/ledge/ledge.mod", F::Model, ledgeMapModel},
        {P::Day, "dataDir/stages/ledge/default.gen", F::Generator, carryStageDefaults},
        {P::Day, "dataDir/stages/ledge/0.gen", F::Generator, ledgeStageDaily},
        {P::Day, "dataDir/stages/frog.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/frog/default.gen", F::Generator, frogStageDefaults},
        {P::Day, "dataDir/stages/frog/0.gen", F::Generator, frogStageDaily},
        {P::Day, "dataDir/stages/bridge.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/bridge/default.gen", F::Generator, bridgeStageDefaults},
        {P::Day, "dataDir/stages/bridge/0.gen", F::Generator, bridgeStageDaily},
        {P::Day, "dataDir/stages/bridge-eater.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/bridge-eater/default.gen", F::Generator, bridgeEaterStageDefaults},
        {P::Day, "dataDir/stages/bridge-eater/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/pebbles.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/pebbles/default.gen", F::Generator, partyDefaultStage},
        {P::Day, "dataDir/stages/pebbles/0.gen", F::Generator, pebblesStageDaily},
        {P::Day, "dataDir/stages/whistle.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/whistle/default.gen", F::Generator, whistleStageDefaults},
        {P::Day, "dataDir/stages/whistle/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/lock.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/lock/default.gen", F::Generator, lockStageDefaults},
        {P::Day, "dataDir/stages/lock/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/pole.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/pole/default.gen", F::Generator, partyDefaultStage},
        {P::Day, "dataDir/stages/pole/0.gen", F::Generator, poleStageDaily},
        {P::Day, "dataDir/stages/bomb.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/bomb/default.gen", F::Generator, bombStageDefaults},
        {P::Day, "dataDir/stages/bomb/0.gen", F::Generator, bombStageDaily},
        {P::Day, "dataDir/stages/sluice.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/sluice/default.gen", F::Generator, sluiceStageDefaults},
        {P::Day, "dataDir/stages/sluice/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/rock.ini", F::StageScene, stageScene},
        {P::Day, "dataDir/stages/rock/default.gen", F::Generator, rockStageDefaults},
        {P::Day, "dataDir/stages/rock/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/stages/hazards.ini", F::StageScene, hazardsStageScene},
        {P::Day, "dataDir/courses/hazards/hazards.mod", F::Model, hazardsMapModel},
        {P::Day, "dataDir/stages/hazards/default.gen", F::Generator, partyDefaultStage},
        {P::Day, "dataDir/stages/hazards/0.gen", F::Generator, partyStageDaily},
        {P::Day, "dataDir/objects/pelAnim.bin", F::PelletRecords, pelletAnims},
        {P::Day, "dataDir/objects/pellets/p001.mod", F::Model, pelletModel},
        {P::Day, "dataDir/objects/pellets/ust1.mod", F::Model, pelletModel},
        {P::Day, "dataDir/objects/pellets/pb01.mod", F::Model, numberPelletModel<1>},
        {P::Day, "dataDir/objects/pellets/py05.mod", F::Model, numberPelletModel<5>},
        {P::Day, "dataDir/objects/pellets/kogn.mod", F::Model, pelletModel},
        // The pellet kinds' animation lists (the Budlets' one motion): the front side plays while
        // carried.
        {P::Day, "dataDir/objects/pellets/p001.bin", F::AnimationList, budlAnimations},
        {P::Day, "dataDir/objects/pellets/ust1.bin", F::AnimationList, shipPartAnimations},
        {P::Day, "dataDir/objects/goal/goal.mod", F::Model, onionModel},
        {P::Day, "dataDir/objects/goal/goal.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/goal/anims.bin", F::AnimationList, onionAnimations},
        {P::Day, "dataDir/objects/budlhead/budlhead.mod", F::Model, plantModel},
        {P::Day, "dataDir/objects/budlhead/budlhead.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/budlhead/anims.bin", F::AnimationList, sproutAnimations},
        {P::Day, "dataDir/objects/pellets/pb01.bin", F::AnimationList, budlAnimations},
        {P::Day, "dataDir/objects/pellets/py05.bin", F::AnimationList, budlAnimations},
        {P::Day, "dataDir/objects/pellets/kogn.bin", F::AnimationList, budlAnimations},
        // The model of the plants file's clover, which the stage start loads for it.
        {P::Day, "dataDir/objects/plants/clover.mod", F::Model, plantModel},
        // The clover's animations: its one motion, which it holds until brushed and then plays once.
        {P::Day, "dataDir/objects/plants/clover", F::AnimationList, budlAnimations},
        {P::Day, "dataDir/objects/plants/clover.anm", F::AnimationBundle, animationBundle},
        // The bridge's shape, which the stage start loads for the bridge generator.
        {P::Day, "dataDir/objects/bridge/brd_test.mod", F::Model, bridgeModel},
        // The hinder rock's shape.
        {P::Day, "dataDir/objects/hinderrock/cube10.mod", F::Model, rockModel},
        // The bomb sluice's model with its platform, and the gates' motions.
        {P::Day, "dataDir/objects/gate/gt_hard.mod", F::Model, sluiceGateModel},
        {P::Day, "dataDir/objects/gate/gtplat.mod", F::Model, plainModel},
        // The soft sluice's model, with the face the Budlets hammer at.
        {P::Day, "dataDir/objects/gate/gt_soft.mod", F::Model, hammerableSluiceGateModel},
        // The sliders' stock board: the sample model's floor, 100 by 40, walkable.
        {P::Day, "dataDir/mapparts/board.mod", F::Model, plainModel},
        {P::Day, "dataDir/objects/gate/gt_hard.anm", F::AnimationBundle, animationBundle},
        {P::Day, "dataDir/objects/gate/gate.bin", F::AnimationList, sluiceGateAnimations},
        {P::Day, "dataDir/objects/rope/bou.mod", F::Model, poleModel},
        {P::Day, "dataDir/objects/rope/bobase.mod", F::Model, poleBaseModel},
        // The pebbles' three models and the grass tuft's.
        {P::Day, "dataDir/objects/weeds/stone1.mod", F::Model, smallStoneModel},
        {P::Day, "dataDir/objects/weeds/stone2.mod", F::Model, smallStoneModel},
        {P::Day, "dataDir/objects/weeds/stone3.mod", F::Model, smallStoneModel},
        {P::Day, "dataDir/objects/weeds/weed1.mod", F::Model, smallStoneModel},
        // The pause menu with its confirmation and backdrop, and the message windows' frame and
        // wait characters.
        {P::Day, "dataDir/screen/eng_blo/pause.blo", F::Layout, screenLayout<kPauseMenu>},
        {P::Day, "dataDir/screen/eng_blo/pause_ok.blo", F::Layout, screenLayout<kPauseConfirm>},

        {P::Day, "dataDir/screen/eng_blo/tu_base.blo", F::Layout, screenLayout<kMessageFrame>},
        // The first day's opening cut scene, its scene and its model.
        {P::Day, "dataDir/cinemas/demo03.cin", F::Cinematic, dayOpeningCinematic},
        {P::Day, "dataDir/cinemas/demo03.sce", F::CinematicScene, dayOpeningScene},
        {P::Day, "dataDir/cinemas/demo03bg.mod", F::Model, plainModel},
        {P::Day, "dataDir/cinemas/demo28.cin", F::Cinematic, sunsetCinematic},
        {P::Day, "dataDir/cinemas/demo28.sce", F::CinematicScene, sunsetScene},
        {P::Day, "dataDir/cinemas/demo28bg.mod", F::Model, plainModel},
        {P::Day, "dataDir/cinemas/demo14.cin", F::Cinematic, firstPelletCinematic},
        {P::Day, "dataDir/cinemas/demo14.sce", F::CinematicScene, firstPelletScene},
        {P::Day, "dataDir/cinemas/demo14bg.mod", F::Model, plainModel},
        {P::Day, "dataDir/cinemas/demo36.cin", F::Cinematic, nightCinematic},
        {P::Day, "dataDir/cinemas/demo17.cin", F::Cinematic, shipLevelCinematic},
        {P::Day, "dataDir/cinemas/demo17.sce", F::CinematicScene, shipPartScene},
        {P::Day, "dataDir/cinemas/demo20.cin", F::Cinematic, firstPartCinematic},
        {P::Day, "dataDir/cinemas/demo20.sce", F::CinematicScene, shipPartScene},
        {P::Day, "dataDir/cinemas/demo07.cin", F::Cinematic, firstSproutCinematic},
        {P::Day, "dataDir/cinemas/demo07.sce", F::CinematicScene, shipPartScene},
        {P::Day, "dataDir/cinemas/demo16.cin", F::Cinematic, firstEngineCinematic},
        {P::Day, "dataDir/cinemas/demo16.sce", F::CinematicScene, shipPartScene},
        {P::Day, "dataDir/cinemas/demo26.cin", F::Cinematic, shipCompleteCinematic},
        {P::Day, "dataDir/cinemas/demo26.sce", F::CinematicScene, shipPartScene},
        {P::Day, "dataDir/cinemas/demo75.cin", F::Cinematic, endingCinematic<75>},
        {P::Day, "dataDir/cinemas/demo75.sce", F::CinematicScene, shipPartScene},
        {P::Day, "dataDir/cinemas/demo113.cin", F::Cinematic, endingCinematic<113>},
        {P::Day, "dataDir/cinemas/demo113.sce", F::CinematicScene, shipPartScene},
        {P::Day, "dataDir/cinemas/demo76.cin", F::Cinematic, endingCinematic<76>},
        {P::Day, "dataDir/cinemas/demo76.sce", F::CinematicScene, shipPartScene},
        {P::Day, "dataDir/cinemas/demo77.cin", F::Cinematic, endingCinematic<77>},
        {P::Day, "dataDir/cinemas/demo77.sce", F::CinematicScene, shipPartScene},
        // The achievement notice of a part carried to the ship.
        {P::Day, "dataDir/screen/eng_tex/i_rocket.bti", F::Texture, smallTexture},
        {P::Day, "dataDir/cinemas/demo36.sce", F::CinematicScene, nightScene},
        {P::Day, "dataDir/cinemas/demo36bg.mod", F::Model, plainModel},
        // The day's result: the account screen, the save dialogue's two questions and its
        // save-failed pop-up.
        {P::Day, "dataDir/screen/eng_blo/count.blo", F::Layout, screenLayout<kCountDown>},
        {P::Day, "dataDir/screen/eng_blo/gameover.blo", F::Layout, screenLayout<kGameOver>},
        {P::Day, "dataDir/screen/eng_blo/sund.blo", F::Layout, screenLayout<kHurryUp>},
        {P::Day, "dataDir/screen/eng_blo/gameove2.blo", F::Layout, screenLayout<kGameOverAllLost>},
        {P::Day, "dataDir/screen/eng_blo/account2.blo", F::Layout, screenLayout<kAccount>},
        // The first day's report page, which the account screen's message window opens with.
        {P::Day, "dataDir/screen/eng_blo/re_a_00.blo", F::Layout, screenLayout<kFirstReportPage>},
        {P::Day, "dataDir/screen/eng_blo/ac_save.blo", F::Layout, screenLayout<kSaveQuestion>},
        {P::Day, "dataDir/screen/eng_blo/ac_save2.blo", F::Layout, screenLayout<kSecondSaveQuestion>},
        {P::Day, "dataDir/screen/eng_blo/save_x.blo", F::Layout, screenLayout<kSaveFailed>},

        // The world map the story shows between days, its pause and yes/no windows and the diary.
        {P::Day, "dataDir/screen/eng_blo/w_wipe.blo", F::Layout, screenLayout<kWorldMap_w_wipe>},
        {P::Day, "dataDir/screen/eng_blo/w_icon.blo", F::Layout, screenLayout<kWorldMap_w_icon>},
        {P::Day, "dataDir/screen/eng_blo/w_title.blo", F::Layout, screenLayout<kWorldMap_w_title>},
        {P::Day, "dataDir/screen/eng_blo/w_moni.blo", F::Layout, screenLayout<kWorldMap_w_moni>},
        {P::Day, "dataDir/screen/eng_blo/w_data1.blo", F::Layout, screenLayout<kWorldMap_w_data1>},
        {P::Day, "dataDir/screen/eng_blo/w_data2.blo", F::Layout, screenLayout<kWorldMap_w_data2>},
        {P::Day, "dataDir/screen/eng_blo/w_point.blo", F::Layout, screenLayout<kWorldMap_w_point>},
        {P::Day, "dataDir/screen/eng_blo/w_line.blo", F::Layout, screenLayout<kWorldMap_w_line>},
        {P::Day, "dataDir/screen/eng_blo/w_back.blo", F::Layout, screenLayout<kWorldMap_w_back>},
        {P::Day, "dataDir/screen/eng_blo/w_ok.blo", F::Layout, screenLayout<kWorldMap_w_ok>},
        {P::Day, "dataDir/screen/eng_blo/pause_w.blo", F::Layout, screenLayout<kWorldMap_pause_w>},
        {P::Day, "dataDir/screen/eng_blo/m_menu_r.blo", F::Layout, screenLayout<kWorldMap_m_menu_r>},
        {P::Day, "dataDir/screen/eng_blo/m_menu_b.blo", F::Layout, screenLayout<kWorldMap_m_menu_b>},
        // The HUD of a day and the account screen of sundown, made with the game core; the
        // controller screens read the container's layout (con01.blo, below).
        {P::Day, "dataDir/screen/eng_blo/play09.blo", F::Layout, screenLayout<kHudTime>},
        {P::Day, "dataDir/screen/eng_blo/play10.blo", F::Layout, screenLayout<kHudCaptain>},
        {P::Day, "dataDir/screen/eng_blo/play_day.blo", F::Layout, screenLayout<kHudCounts>},
        {P::Day, "dataDir/screen/eng_blo/play_cha.blo", F::Layout, screenLayout<kHudChallengeCounts>},
        {P::Day, "dataDir/screen/eng_blo/account.blo", F::Layout, screenLayout<kSundownAccount>},
        // The container screen at the Onions and the ship-parts screen of the end-of-game results.
        {P::Day, "dataDir/screen/eng_blo/con01.blo", F::Layout, screenLayout<kContainerScreen>},
        // The challenge mode's course select.
        {P::Day, "dataDir/screen/eng_blo/cha_sel.blo", F::Layout, screenLayout<kChallenge_cha_sel>},
        // The challenge result window of a challenge day's end, over the ranking and best lists.
        {P::Day, "dataDir/screen/eng_blo/cha_re.blo", F::Layout, screenLayout<kChallenge_cha_re>},
        {P::Day, "dataDir/screen/eng_blo/cha_rank.blo", F::Layout, screenLayout<kChallenge_cha_rank>},
        {P::Day, "dataDir/screen/eng_blo/cha_best.blo", F::Layout, screenLayout<kChallenge_cha_best>},
        {P::Day, "dataDir/screen/eng_blo/cha_map.blo", F::Layout, screenLayout<kChallenge_cha_map>},
        // The radar menu of the Y button.
        {P::Day, "dataDir/screen/eng_blo/cont_y.blo", F::Layout, screenLayout<kRadar_cont_y>},
        {P::Day, "dataDir/screen/eng_blo/m_menu2.blo", F::Layout, screenLayout<kRadar_m_menu2>},
        {P::Day, "dataDir/screen/eng_blo/cont_00.blo", F::Layout, screenLayout<kRadar_cont_00>},
        {P::Day, "dataDir/screen/eng_blo/m_menu2m.blo", F::Layout, screenLayout<kRadar_m_menu2m>},
        {P::Day, "dataDir/screen/eng_blo/p_map00.blo", F::Layout, screenLayout<kRadar_p_map00>},
        {P::Day, "dataDir/screen/eng_blo/p_map01.blo", F::Layout, screenLayout<kRadar_p_map01>},
        {P::Day, "dataDir/screen/eng_blo/p_map02.blo", F::Layout, screenLayout<kRadar_p_map02>},
        {P::Day, "dataDir/screen/eng_blo/p_map03.blo", F::Layout, screenLayout<kRadar_p_map03>},
        {P::Day, "dataDir/screen/eng_blo/p_map04.blo", F::Layout, screenLayout<kRadar_p_map04>},
        {P::Day, "dataDir/screen/eng_blo/ufo_p.blo", F::Layout, screenLayout<kShipPartsScreen>},
        // The save message after a challenge result and at the end of a game, the end-of-game
        // results and the progressive-display choice of the screen test bench.
        {P::Day, "dataDir/screen/eng_blo/cha_sav2.blo", F::Layout, screenLayout<kSaveMessage>},
        {P::Day, "dataDir/screen/eng_blo/ac_chui.blo", F::Layout, screenLayout<kSaveCaution>},
        {P::Day, "dataDir/screen/eng_blo/f_result.blo", F::Layout, screenLayout<kFinalResult>},
        {P::Day, "dataDir/screen/eng_blo/progre.blo", F::Layout, screenLayout<kProgressiveMenu>},
        {P::Day, "dataDir/screen/eng_blo/progre2.blo", F::Layout, screenLayout<kProgressiveMessage>},
    };
    static const std::vector<RequiredAsset> withEffects = [] {
        std::vector<RequiredAsset> all = table;
        appendEffectAssets(all);
        appendMessagePageAssets(all);
        appendDigitTextures(all);
        appendHudIconTextures(all);
        appendContainerScreenTextures(all);
        appendTekiParameterFiles(all);
        appendTekiModelFiles(all);
        appendBossAssets(all);
        appendHdAssets(all);
        appendModelsAssets(all);
        return all;
    }();
    return withEffects;
}

std::vector<const RequiredAsset*> assetsOf(AssetProfile profile) {
    std::vector<const RequiredAsset*> result;
    if (profile == P::Models) {
        result = assetsOf(P::Hd);
        for (const RequiredAsset& asset : requiredAssets()) {
            if (asset.profile != P::Models) continue;
            const auto same = std::find_if(result.begin(), result.end(), [&](const RequiredAsset* row) {
                return std::string_view(row->path) == asset.path;
            });
            if (same != result.end()) {
                *same = &asset;
            } else {
                result.push_back(&asset);
            }
        }
        return result;
    }
    if (profile == P::Hd) {
        std::set<std::string_view> own;
        for (const RequiredAsset& asset : requiredAssets()) {
            if (asset.profile == P::Hd) own.insert(asset.path);
        }
        for (const RequiredAsset& asset : requiredAssets()) {
            if (asset.profile == P::Hd || (asset.profile <= P::Day && own.count(asset.path) == 0))
                result.push_back(&asset);
        }
        return result;
    }
    // A profile's own row in place of a lower one's of the same path (the boss profile's mar).
    std::map<std::string_view, std::size_t> at;
    for (const RequiredAsset& asset : requiredAssets()) {
        if (asset.profile > profile) continue;
        const auto [place, added] = at.emplace(asset.path, result.size());
        if (added) {
            result.push_back(&asset);
        } else {
            result[place->second] = &asset;
        }
    }
    return result;
}

std::optional<AssetProfile> assetProfileNamed(std::string_view name) {
    // The map maker's folder is the day's: it holds the stage scene and the ground it checks for.
    if (name == "maker") return P::Day;
    for (AssetProfile profile : {P::Boot, P::Title, P::Day, P::Boss, P::Hd, P::Models}) {
        if (name == assetProfileName(profile)) return profile;
    }
    return std::nullopt;
}

const char* padScriptStage(std::string_view script) {
    struct ScriptStage {
        std::string_view script;
        const char* scene;
    };
    static constexpr ScriptStage kStages[] = {
        {"attack", kFightStageScene},    {"attack-arc", kArcStageScene},     {"bridge", kBridgeStageScene},
        {"carry", kCarryStageScene},     {"onion", kOnionStageScene},        {"whistle", kWhistleStageScene},
        {"rock", kRockStageScene},       {"ledge", kLedgeStageScene},        {"hazards", kHazardsStageScene},
        {"pebbles", kPebblesStageScene}, {"pole", kPoleStageScene},          {"slider", kSliderStageScene},
        {"sluice", kSluiceStageScene},   {"bomb", kBombStageScene},          {"dismiss-big-party", kBigPartyStageScene},
        {"lock-on", kLockStageScene},    {"hand-over", kHandOverStageScene},
    };
    for (const ScriptStage& s : kStages) {
        if (s.script == script) return s.scene;
    }
    return nullptr;
}

const char* assetProfileName(AssetProfile profile) {
    switch (profile) {
        case P::Boot:
            return "boot";
        case P::Title:
            return "title";
        case P::Day:
            return "day";
        case P::Boss:
            return "boss";
        case P::Hd:
            return "hd";
        case P::Models:
            return "models";
    }
    return "";
}

ambrel::MapDoc customArenaMapDoc() {
    ambrel::MapDoc doc = ambrel::starterMap();
    doc.terrainSource = kCustomMapBaseModel;
    for (ambrel::TerrainMaterial& material : doc.terrain.palette) material.source = doc.terrainSource;
    doc.terrain.border.source = doc.terrainSource;
    return doc;
}

ambrel::MapDoc customMissionMapDoc() {
    ambrel::MapDoc doc;
    doc.terrainSource = kCustomMapBaseModel;
    doc.modes = ambrel::kModeSolo | ambrel::kModeCoop;
    doc.story.enabled = true;
    doc.story.objective = "survive";
    doc.story.onions = {ambrel::StoryOnion{1, 100, 0, false}};  // for the red Budlet it starts with
    doc.story.captainCount = 2;
    doc.story.captains[1].x = 50;
    return doc;
}

ambrel::MapDoc wonMissionMapDoc() {
    ambrel::MapDoc doc = customMissionMapDoc();
    ambrel::MapTrigger win;
    win.conditions.resize(1);
    win.conditions[0].type = "time";
    win.conditions[0].count = 2;
    win.actions.resize(1);
    win.actions[0].type = "win";
    doc.story.triggers = {win};
    return doc;
}

// The won mission whose camera turns to the red Onion one second in, for a second, and which is won
// four seconds in.
ambrel::MapDoc focusMissionMapDoc() {
    ambrel::MapDoc doc = wonMissionMapDoc();
    doc.story.triggers[0].conditions[0].count = 4;
    ambrel::MapTrigger focus;
    focus.conditions.resize(1);
    focus.conditions[0].type = "time";
    focus.conditions[0].count = 1;
    focus.actions.resize(1);
    focus.actions[0].type = "camera";
    focus.actions[0].x = doc.story.onions[0].x;
    focus.actions[0].z = doc.story.onions[0].z;
    focus.actions[0].seconds = 1;
    doc.story.triggers.push_back(focus);
    return doc;
}

bool writeListedMissionMap(const std::string& folder, const std::string& id, std::string& path) {
    const std::string maps = platform::joinPath(folder, "user/maps/" + id);
    path = platform::joinPath(maps, "map.json");
    const ambrel::MapDoc doc = id == kFocusMissionMap ? focusMissionMapDoc() : wonMissionMapDoc();
    return platform::createDirectories(maps) && platform::replaceFile(path, ambrel::writeMapJson(doc));
}

bool writeCampaignFolder(const std::string& folder, const ambrel::Campaign& campaign,
                         const std::vector<ambrel::MapDoc>& zoneMaps) {
    if (!platform::createDirectories(folder) ||
        !platform::replaceFile(platform::joinPath(folder, "campaign.json"), ambrel::writeCampaignJson(campaign))) {
        return false;
    }
    for (std::size_t i = 0; i < zoneMaps.size() && i < campaign.zones.size(); ++i) {
        const std::string zone = platform::joinPath(folder, "zones/" + campaign.zones[i].id);
        if (!platform::createDirectories(zone) ||
            !platform::replaceFile(platform::joinPath(zone, "map.json"), ambrel::writeMapJson(zoneMaps[i]))) {
            return false;
        }
    }
    return true;
}

bool writeListedCampaign(const std::string& folder, const std::string& id, std::string& path) {
    ambrel::Campaign campaign;
    ambrel::CampaignZone meadow, cave;
    meadow.id = "meadow";
    cave.id = "cave";
    cave.unlock.all = {ambrel::CampaignUnlockCondition{"zone", 1, "meadow", -1}};
    campaign.zones = {meadow, cave};
    campaign.startZone = "meadow";
    ambrel::MapDoc zone = customMissionMapDoc();
    zone.story.onions.push_back(ambrel::StoryOnion{2, 0, 100, true});
    ambrel::MapTrigger sunset;
    sunset.conditions.resize(1);
    sunset.conditions[0].type = "time";
    sunset.conditions[0].count = 2;
    sunset.actions.resize(1);
    sunset.actions[0].type = "endday";
    zone.story.triggers = {sunset};
    path = platform::joinPath(folder, "user/campaigns/" + id);
    return writeCampaignFolder(path, campaign, {zone, customMissionMapDoc()});
}

bool writeCustomMapBaseStage(const std::string& assetsDir) {
    std::vector<const RequiredAsset*> base;
    for (const RequiredAsset* asset : assetsOf(AssetProfile::Day)) {
        const std::string path = asset->path;
        if (path == std::string("dataDir/") + kCustomMapBaseModel || path == "dataDir/stages/chal0.ini")
            base.push_back(asset);
    }
    return base.size() == 2 && writeAssets(base, assetsDir);
}

bool writeBuildableArena(const std::string& gameDir) {
    const std::string folder = platform::joinPath(gameDir, "maps/vs/vevoza_vaduv");
    return writeCustomMapBaseStage(platform::joinPath(gameDir, "assets")) && platform::createDirectories(folder) &&
           platform::replaceFile(platform::joinPath(folder, "map.json"), ambrel::writeMapJson(customArenaMapDoc()));
}

bool writeAssetProfile(AssetProfile profile, const std::string& assetsDir, std::string* failedPath) {
    return writeAssets(assetsOf(profile), assetsDir, failedPath);
}

bool writeAssets(const std::vector<const RequiredAsset*>& assets, const std::string& assetsDir,
                 std::string* failedPath) {
    for (const RequiredAsset* asset : assets) {
        const std::string path = platform::joinPath(assetsDir, asset->path);
        const Bytes bytes = asset->write();
        BeWriter file;
        file.bytes(bytes.data(), bytes.size());
        if (!file.saveTo(path)) {
            if (failedPath != nullptr) *failedPath = path;
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> firstGameDiscImage(AssetProfile profile) {
    std::vector<DiscFile> files;
    for (const RequiredAsset* asset : assetsOf(profile)) files.push_back({asset->path, asset->write()});
    return discImage("XQBE7K", 1, files);
}

std::vector<std::uint8_t> secondGameDiscImage() { return discImage("XQCE7K", 0, secondGameDiscFiles()); }

const char* bossStageScene(int kind) {
    static const std::vector<std::string> scenes = [] {
        std::vector<std::string> all;
        for (int k = 0; k < kBossGeneratorKinds; ++k) all.push_back("stages/boss" + std::to_string(k) + ".ini");
        return all;
    }();
    return scenes.at(static_cast<std::size_t>(kind)).c_str();
}

const char* bossStageFolder(int kind) {
    static const std::vector<std::string> folders = [] {
        std::vector<std::string> all;
        for (int k = 0; k < kBossGeneratorKinds; ++k) all.push_back("stages/boss" + std::to_string(k));
        return all;
    }();
    return folders.at(static_cast<std::size_t>(kind)).c_str();
}

GenVector bossStageBossPosition(int kind) {
    constexpr int kMizuKinds[] = {8, 9};
    // The geysers lie under the captain's start so that the open one throws it; the others a
    // few steps away, inside their reach (and the Kogane's wake radius).
    for (int mizu : kMizuKinds) {
        if (kind == mizu) return kBossStageStart;
    }
    // The Pom opens its bloom where the captain's throws come down, ahead of his start.
    constexpr float kThrowReach = 175.0f;
    if (kind == kPomBossKind) return {kBossStageStart[0] + kThrowReach, kBossStageStart[1], kBossStageStart[2] - 20.0f};
    return {kBossStageStart[0] + 20.0f, kBossStageStart[1], kBossStageStart[2]};
}

}  // namespace ambrel::test
