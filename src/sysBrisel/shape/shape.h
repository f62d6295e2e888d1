#pragma once
// The game's models. A BaseShape is everything read from one .mod file: vertex data, textures,
// materials, meshes, joints, collision triangles and grid, and the text section's light
// groups, routes and collision infos. Every loaded model is a Shape, which adds animation and
// drawing.
#include <cstddef>
#include <cstdint>

#include "src/sysBrisel/camera/light_group.h"
#include "src/sysBrisel/collision/obj_coll_info.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/shape/joint.h"
#include "src/sysBrisel/system/counted_array.h"
#include "src/sysBrisel/world/route_group.h"

class AnimContext;
class AnimData;
class BoundedReader;
class Camera;
class DynMaterialSet;
class Graphics;
class Material;
class Mesh;
class OviCache;
class Stream;
class TexAttr;
class TexImg;
struct CollGroup;
struct CollTriangle;
struct TevInfo;

// A joint-weighted matrix.
struct Envelope {
    int n = 0;
    int* jointIndices = nullptr;  // n indices, then the n weights, in one allocation
    float* weights = nullptr;
};

// An entry of the vertex-matrix table: joint matrix `index`, or envelope matrix `index`.
struct VtxMatrix {
    bool isJoint = false;
    int index = 0;
};

struct TexCoord {
    float s = 0.0f;
    float t = 0.0f;
};

struct Nbt {
    Vector3f normal;
    Vector3f binormal;
    Vector3f tangent;
};

class BaseShape : public CoreNode {
public:
    static constexpr int kTexCoordSets = 8;
    static constexpr float kEmptyBound = Joint::kEmptyBound;
    // systemFlags bits.
    static constexpr std::uint32_t kAlwaysDraw = 1u << 2;
    static constexpr std::uint32_t kDepthSortMask = 0x6;  // bits 1-2 equal to binary 01: depth-sorted
    static constexpr std::uint32_t kDepthSorted = 0x2;
    static constexpr std::uint32_t kGetMinY = 1u << 4;

    BaseShape();

    // Reads one whole model; messages name the stream's file.
    void read(Stream& stream) override;
    // Reads one whole model from the stream's current byte (offset 0 of the file). A file that
    // breaks its format or whose indices leave its tables stops the program with a message
    // naming `fileName`.
    void read(Stream& stream, const char* fileName);
    // Called by the shape loader once textures and joints are resolved.
    virtual void finishLoad() {}
    // The text reader obtains every route group here, so subclasses may supply their own.
    virtual RouteGroup* makeRouteGroup();

    // The text section after the end chunk: light groups, routes and collision infos.
    void readIni(Stream& stream);
    // Builds the collision grid at the cell size unless the shape already has one.
    void createCollisionGrid(int cellSize);

    Matrix4f& getAnimMatrix(int i) { return animMatrices[i]; }

    // Vertex, texel and display-list data: from the current game heap, 32-byte aligned.
    static void* allocData(std::size_t bytes);

    std::uint32_t systemFlags = 0;
    AnimContext* defaultContext = nullptr;
    AnimContext** jointContexts = nullptr;
    OviCache* animCache = nullptr;
    Matrix4f* animMatrices = nullptr;  // joint matrices, then envelope matrices
    int matrixCount = 0;

    CountedArray<Envelope> envelopes;
    CountedArray<VtxMatrix> vtxMatrices;
    CountedArray<Material> materials;
    CountedArray<TevInfo> tevInfos;
    CountedArray<Mesh> meshes;
    CountedArray<Joint> joints;
    CountedArray<Joint::MatPoly*> matPolys;  // in drawing order
    CountedArray<TexAttr> texAttrs;
    CountedArray<TexImg> texImgs;

    LightGroup lightGroups;                  // head of the light groups
    ObjCollInfo collInfos;                   // head of the collision infos
    RouteGroup routeGroups{"sample route"};  // head of the route groups

    std::uint32_t attributeMask = 0;
    Vector3f boundsMin{kEmptyBound, kEmptyBound, kEmptyBound};
    Vector3f boundsMax{-kEmptyBound, -kEmptyBound, -kEmptyBound};

    float gridCellSize = 0.0f;
    int gridCellsX = 0;
    int gridCellsZ = 0;
    CollGroup** gridCells = nullptr;  // cell (x, z) is entry x + z * gridCellsX

    CountedArray<CollTriangle> collTris;
    CountedArray<std::uint32_t> collExtra;

    CountedArray<Vector3f> vertices;
    CountedArray<Colour> colours;
    int texCoordSetCount = 0;  // texture-coordinate chunks read
    CountedArray<TexCoord> texCoords[kTexCoordSets];
    CountedArray<Vector3f> normals;
    CountedArray<Nbt> nbts;
};

// The local matrices of one creature's first joints at the frames it last posed them. A creature
// may pose its model several times a tick at the same frames (its joint positions, then each draw
// pass); a key-framed joint's local matrix follows from its animation and frame alone, so it is
// built once and the pose made from it as before. Trivially destructible: it lives with its owner.
struct JointLocals {
    static constexpr int kJoints = 8;
    struct Entry {
        const AnimData* data = nullptr;  // none: nothing kept
        std::uint32_t frame = 0;         // the frame's bits: -0 and 0 are told apart
        std::uint32_t tick = 0;          // kept in this count of forget()
        Matrix4f local;
    };
    // What was kept may name animations that no longer exist: forgotten once a tick. A new count
    // outdates every entry without writing to their cache lines, cold by the next tick; when the
    // count wraps round, its old values are cleared for good.
    void forget() {
        if (++tick != 0) return;
        for (Entry& entry : entries) entry.data = nullptr;
    }
    bool holds(const Entry& entry, const AnimData* data, std::uint32_t frame) const {
        return entry.data == data && entry.frame == frame && entry.tick == tick;
    }
    void keep(Entry& entry, const AnimData* data, std::uint32_t frame, const Matrix4f& local) {
        entry.data = data;
        entry.frame = frame;
        entry.tick = tick;
        entry.local = local;
    }
    std::uint32_t tick = 0;
    Entry entries[kJoints];
};

// Adds animation and drawing to the model.
class Shape : public BaseShape {
public:
    static constexpr std::uint32_t kBaseAttributes = 0x17;  // position, matrix index, normal, colour
    static constexpr int kTexCoordAttributeShift = 5;       // set k adds bit 5 + k

    Shape() = default;

    // Gives set 0 a coordinate pair when it has none, sets the vertex attributes and reports the
    // display lists as rewritten.
    void finishLoad() override;

    // Queues or draws the shape in the renderer's current pass, with the object's material sets.
    void draw(Graphics& gfx, Camera& camera, DynMaterialSet* materialSets);
    void draw(Graphics& gfx, Camera& camera) { draw(gfx, camera, nullptr); }
    // The stage: joint by joint, each joint's box tested against the camera's planes.
    void drawJointsSorted(Graphics& gfx, Camera& camera, DynMaterialSet* materialSets);
    // Fills the set with copies of the animated materials under joint `jointIndex`.
    void prepareMaterialInstance(DynMaterialSet& set, int jointIndex);
    // Fills the set with a copy of the one material `materialIndex` (empty for an index outside
    // the materials or a material that does not animate).
    void prepareMaterialCopy(DynMaterialSet& set, int materialIndex);

    // This frame's animated matrices, in the space of `base`. `owner` (the object the shape is
    // drawn for) turns on the display cross-fades; `frameOverride` plays that frame. `locals`, when
    // given, keeps the owner's joints' local matrices between poses.
    void updateAnim(Graphics& gfx, const Matrix4f& base, const float* frameOverride, const void* owner,
                    JointLocals* locals = nullptr);
    void updateAnim(Graphics& gfx, const Matrix4f& base, const void* owner = nullptr) {
        updateAnim(gfx, base, nullptr, owner);
    }
    // As updateAnim, with every joint following `context` for this call only: a shape shared with
    // creatures keeps their joint bindings. A context with no animation poses the shape at rest.
    void updateAnimFrom(Graphics& gfx, const Matrix4f& base, AnimContext& context, const float* frameOverride,
                        const void* owner);
    void calcEnvelopeMatrices();
    // Makes joint `jointIndex` and every joint below it follow `context` (a head, leaf or arm that
    // plays its own animation); an index outside the joints changes nothing.
    void overrideJointAnim(int jointIndex, AnimContext* context);
    // The joint's origin (plus `point`) in the world; returns the joint's scale along x. Index -1:
    // returns 0 and leaves the point.
    float calcJointPosition(Graphics& gfx, int jointIndex, Vector3f& point);
    // Joint `jointIndex`'s matrix in the space of `base`, from the contexts' current frames, without
    // the renderer: the simulation reads joint positions every tick whether or not a frame is drawn.
    // Leaves the shape's drawn matrices alone; false for an index outside the joints.
    bool calcJointMatrix(const Matrix4f& base, int jointIndex, Matrix4f& out);
    // Joints from .. to (inside the joints) as calcJointMatrix gives them, into chain[from .. to];
    // chain[0 .. from - 1] must hold the joints before, as a caller asking for several joints
    // keeps them. `locals` as for updateAnim.
    void calcJointChain(const Matrix4f& base, int from, int to, Matrix4f* chain, JointLocals* locals = nullptr);
};
