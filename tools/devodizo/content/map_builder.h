#pragma once
// The kit the template maps are built with: a document under construction, a shape function that
// gives height, holes, water and ground materials everywhere, a deterministic random generator,
// and placement operations with terrain-aware rules. Placements go into the half with x below 0;
// the document's half-turn symmetry stands for the other half.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"

namespace am {

// The models the templates scatter as ground cover.
extern const std::vector<std::string> flowerModels;
extern const std::vector<std::string> weedModels;
extern const std::vector<std::string> stoneModels;
extern const std::vector<std::string> waterPlantModels;
extern const std::vector<std::string> mushroomModels;

// The game's data folder the course-generator placement reads its catalogue from; empty until the
// asset catalogue is ready.
extern std::string templateDataDir;

// The shape's answer for one point.
struct Pt {
    double edge = 1000;           // signed distance to the ground's edge; 1000 or more: not set
    double height = 0;            // terrain height
    double water = -1000;         // signed distance to the water's edge, positive inside
    std::vector<double> weights;  // one per palette entry; negative counts as 0
};

struct Material {
    std::string source;
    std::int32_t index = 0;
    std::int32_t attribute = 0;
};

struct StoryPartAt {
    std::string id;
    double x = 0;
    double z = 0;
};

// One enemy or construction appended at (x, z) facing `face` degrees, the rest at its defaults.
void addEnemy(ambrel::MapDoc& doc, const std::string& type, double x, double z, double face);
void addObject(ambrel::MapDoc& doc, const std::string& kind, double x, double z, double face);

class Builder {
public:
    Builder(const char* name, const char* baseStage);

    int addMaterial(const Material& material);
    Pt sample(double x, double z) const;
    void scatterDecor(const std::vector<std::string>& ids, int count, bool nearEdgeFirst, double minScale,
                      double maxScale);
    void scatterDecor6(const std::vector<std::string>& ids, bool nearEdgeFirst);
    void scatterCover(const std::vector<std::string>& models, int count, double spacing,
                      const std::function<bool(double, double)>& where, double jitter);
    void placeGens(const std::vector<std::string>& ids, int count, double spacing);
    void addEnemy(const std::string& type, double x, double z);
    void addObject(const std::string& kind, double x, double z, double face);
    void addGateWalls(double x, double z, double angle);
    void setupStory(const std::vector<StoryPartAt>& parts, ambrel::MapPoint yellowOnion, ambrel::MapPoint blueOnion,
                    int days);
    ambrel::MapDoc finish();

    ambrel::MapDoc doc;
    std::uint32_t rng = 1;
    std::function<void(double, double, Pt&)> shape;
    bool autoEdge = true;
    double edgePower = 2.8;
    double edgeNoise = 90;
    double bumpHeight = 7;
    int cliffMaterial = -1;  // -1: find or add the default cliff material
    double cliffSlope = 1.0;

private:
    double draw();
};

// Predicate: ground closer than `distance` to its edge, in the middle part of the map.
std::function<bool(double, double)> nearEdge(const Builder& builder, double distance);

double smooth01(double t);
bool mirroredNear(double x, double z, double px, double pz, double r);
double valueNoise(double x, double z, std::int32_t seed);
// Point-symmetric about the origin, in -1..1.
double noise(double x, double z, double scale, std::int32_t seed);
double rampHeight(double x, double z, double ax, double az, double bx, double bz, double halfWidth, double heightA,
                  double heightB);
double pathReach(double x, double z, const std::vector<ambrel::MapPoint>& points, double halfWidth);
// 0 in the middle of the map, 1 from |x| = 1150 on, where the bases stand.
double endsBlend(double x);
// Positive inside the ellipse of half-axes rx, rz around (cx, cz), k at its centre.
double ellipseReach(double x, double z, double cx, double cz, double rx, double rz, double k);
// The placement predicate that accepts every point.
bool everywhere(double x, double z);

}  // namespace am
