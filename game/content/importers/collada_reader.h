#pragma once
// COLLADA reading for the HD model builders: source arrays, skin controllers (joint lists,
// inverse bind matrices, per-position influences), joint node names, geometry lists, PNG
// textures and the bone lists of model files. Failures throw hdmodels::Error.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/content/content_source.h"
#include "game/content/importers/ahm_file.h"
#include "game/content/importers/xml_reader.h"

namespace ambrel::dae {

struct DaeSource {
    std::vector<float> floats;       // the first float_array
    std::vector<std::string> names;  // the first Name_array, when there is no float_array
    std::int32_t stride = 1;         // from the accessor
};
using SourceMap = std::map<std::string, DaeSource>;

struct VertexInfluences {
    std::vector<std::string> joints;  // at most 4, heaviest first
    std::vector<float> weights;       // summing to 1 unless all were 0
};

struct SkinSet {
    std::map<std::string, std::vector<VertexInfluences>> skins;  // geometry id -> one entry per position
    std::vector<std::string> jointNames;                         // first met order
    std::map<std::string, std::vector<float>> inverseBind;       // joint -> 16 values, row by row
};

// The Budlet skeleton's bones, in their fixed order.
extern const std::array<std::string, 11> standardJointNames;
extern const std::vector<float> identityMatrix;

std::string sourceRef(const XmlElement* element);
const XmlElement* inputBySemantic(const XmlElement* element, const std::string& semantic);
std::vector<const XmlElement*> geometries(const XmlElement& root);
SourceMap readSources(const XmlElement* element);
// The source of that id; an unknown id adds and yields an empty source.
const DaeSource& sourceById(SourceMap& sources, const std::string& id);
SkinSet readControllers(const XmlElement& root);
// Joint nodes at and below the element: id (and sid) -> the joint's name.
void collectJointNames(const XmlElement& element, std::map<std::string, std::string>& names);
AhmTexture decodeTexture(const hdmodels::Source& source, const std::string& name);
std::vector<AhmBone> identityBones(const std::vector<std::string>& names);
std::vector<AhmBone> standardBones(const SkinSet& skins);

}  // namespace ambrel::dae
