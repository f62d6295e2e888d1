#pragma once
// The bosses' files below "bosses/<folder>/": the model "<folder>.mod", the animation list
// "anims.bin" with its bundle "<folder>.anm", and the parameter file "parms.bin" (three record lists: creature, boss,
// kind).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/figure_model_writer.h"
#include "tests/support/parameter_file_writer.h"

namespace ambrel::test {

// The data folders of the boss kinds, in the order the boss loader reads them.
const std::vector<std::string>& bossFolders();

// The Pom's colours by the frame of its material animation: blue, red, yellow.
inline const std::vector<std::array<std::uint8_t, 3>> kPomColourFrames{kFigureBlueBudl, kFigureRedBudl,
                                                                       kFigureYellowBudl};

// A small model for every kind.
Bytes bossModel();
// The kind's model: the small one, with the Spider's four legs of three joints each and the
// Snake's neck of eight joints and its head's joints added to their folders' models; the Pom's
// is a figure whose material animation plays a frame per Budlet colour (kPomColourFrames).
Bytes bossModel(const std::string& folder);
// The Snake's collision parts (the model's text section): the bound 'bnds' over the chain of
// seven parts from 'tube' on neck joints 1 to 7.
std::string snakeCollisionText();
// The Spider's collision parts: 'tama' on the body holding the four leg chains 'leg1'..'leg4'
// (hip, knee, foot and the foot's tip each).
std::string spiderCollisionText();
// The Pom's collision parts: a sticky bloom holding the five petals its opening stars follow and
// the slot its stickers are pulled into.
std::string pomCollisionText();
// The King's platform: a model of its own (the small one) that its model names as a moving
// collision shape on its second joint.
inline constexpr const char* kKingPlatformPath = "bosses/king/kingplat.mod";
// The kind's animation list.
Bytes bossAnimations(const std::string& folder);
// The bundle "<folder>.anm" that holds its motion.
Bytes bossAnimationBundle(const std::string& folder);
// A parameter file with the three lists; empty lists leave every default.
Bytes bossParameters(const ParmList& creature = {}, const ParmList& boss = {}, const ParmList& kind = {});

}  // namespace ambrel::test
