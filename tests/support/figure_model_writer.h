#pragma once
// Models that let a person (and a frame check) tell the day's kinds apart: a small solid of one
// colour, standing on the model's root joint, in place of the sample's wide flat triangle. The
// sample's two joints, materials and animation slots are kept, so every reader and animation
// that takes the sample takes a figure too; the arm joint carries no visible face, so no pose of
// it can stretch the figure into a spike.
#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/mod_writer.h"

namespace ambrel::test {

enum class FigureShape {
    Box,      // a block
    Pyramid,  // a block's base with a point on top
    Slab,     // a flat block, a tenth of its width high
};

struct Figure {
    std::array<std::uint8_t, 3> colour{255, 255, 255};
    float width = 10.0f;  // across x and z, centred on the joint
    float height = 10.0f;
    FigureShape shape = FigureShape::Box;
    int pips = 0;  // spots on its top, in kFigurePips, as a die shows a number (up to nine)
};

// The Budlets' colours by the game's colour table: blue, red, yellow.
inline constexpr std::array<std::uint8_t, 3> kFigureBlueBudl{0, 50, 255};
inline constexpr std::array<std::uint8_t, 3> kFigureRedBudl{255, 30, 0};
inline constexpr std::array<std::uint8_t, 3> kFigureYellowBudl{255, 210, 0};
// The colours of the synthetic day's other kinds: none is near a Budlet's or another's, so that
// a frame check can count each apart.
inline constexpr std::array<std::uint8_t, 3> kFigureCaptain{0, 230, 230};      // cyan
inline constexpr std::array<std::uint8_t, 3> kFigurePellet{255, 150, 200};     // pink
inline constexpr std::array<std::uint8_t, 3> kFigurePips{60, 0, 40};           // a pellet's number
inline constexpr std::array<std::uint8_t, 3> kFigureEnemy{230, 0, 200};        // magenta family
inline constexpr std::array<std::uint8_t, 3> kFigurePlant{40, 170, 40};        // leaves, buds, flowers
inline constexpr std::array<std::uint8_t, 3> kFigureCursor{150, 150, 255};     // the cursor, goal marks
inline constexpr std::array<std::uint8_t, 3> kFigureWorkObject{150, 110, 70};  // stones, weeds
inline constexpr std::array<std::uint8_t, 3> kFigureShipPart{150, 160, 190};   // steel grey
// A Budlet's head by its stage: the leaf in the plants' green, the bud yellow green, the flower lilac.
inline constexpr std::array<std::uint8_t, 3> kFigureBud{200, 230, 90};
inline constexpr std::array<std::uint8_t, 3> kFigureFlower{200, 160, 230};
// The Onions: lighter than their Budlets, so that a frame check counts an Onion apart from them.
inline constexpr std::array<std::uint8_t, 3> kFigureBlueOnion{150, 180, 255};
inline constexpr std::array<std::uint8_t, 3> kFigureRedOnion{255, 120, 110};
inline constexpr std::array<std::uint8_t, 3> kFigureYellowOnion{255, 230, 130};

// The sample model made into the figure.
SampleModel figureModel(const Figure& figure);
// The figure in an extended material whose colour animation holds `frames`, one key a frame
// (the figure's own colour is not used), unlit; its TEV stage draws the material colour.
SampleModel animatedFigureModel(const Figure& figure, const std::vector<std::array<std::uint8_t, 3>>& frames);

}  // namespace ambrel::test
