#pragma once
// COLLADA geometry to skinned triangle corners: the first triangles (or polylist) element of a
// geometry's first mesh, with up to four bone influences per corner numbered by a bone list, and
// the small operations builders apply to finished corner lists. Failures throw hdmodels::Error.
#include <string>
#include <vector>

#include "game/content/importers/ahm_file.h"
#include "game/content/importers/collada_reader.h"

namespace ambrel::dae {

using UvWrap = float (*)(float);
// Changes a position or a normal in place.
using VertexTransform = void (*)(float (&vector)[3]);

float wrapIdentity(float t);
float wrapRepeat(float t);  // into [0, 1)
float wrapMirror(float t);  // period 2, every second period mirrored
// (x, y, z) -> (-z, y, x).
void quarterTurnY(float (&vector)[3]);

std::vector<AhmVertex> readSkinnedTriangles(const XmlElement& geometry, const SkinSet& skins,
                                            const std::vector<std::string>& boneNames, UvWrap wrap,
                                            VertexTransform transform);
// Polygon lists of triangles with smooth normals computed here; bones by standardJointNames.
std::vector<AhmVertex> readSkinnedPolylist(const XmlElement& geometry, const SkinSet& skins, float uvScale,
                                           float uvOffset);
std::vector<AhmVertex> flipTriangles(const std::vector<AhmVertex>& corners);
// Triangles weighing more than 1.5 on bones 5 to 8 (head and leaf) go to `head`.
void splitHeadTriangles(const std::vector<AhmVertex>& corners, std::vector<AhmVertex>& body,
                        std::vector<AhmVertex>& head);
// The standard joint names as a list.
std::vector<std::string> standardJointList();

}  // namespace ambrel::dae
