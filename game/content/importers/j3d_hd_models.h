#pragma once
// HD models (.ahm) made from the second game's J3D models: the sprigling, the Budlets and the two
// captains. Every model has the eleven standard bones; a builder that fails writes nothing.
#include <string>
#include <vector>

#include "game/content/importers/ahm_file.h"
#include "game/content/importers/j3d_model.h"

namespace ambrel::j3d {

using TexCoordMap = float (*)(float);

// The inverse bind matrices of the joints that carry the standard names; identity for the others.
std::vector<AhmBone> standardBones(const Model& model);
std::vector<AhmVertex> toAhmVertices(const Model& model, const Shape& shape, TexCoordMap map);
void buildSprigling(const Model& model, const std::string& outputPath);
void buildBudlet(const Model& model, const std::string& outputPath);
void buildCaptain(const Model& model, const std::string& outputPath);

}  // namespace ambrel::j3d
