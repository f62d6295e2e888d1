#pragma once
// The renderer interface through which all game drawing goes: the renderer's 61 operations in the
// order of its operation table, and the state and per-frame resources they keep (matrix pools,
// the depth-sorted shape queue, the current camera, colours, lights and material hooks).
//
// Graphics itself draws nothing: it keeps that state, computes every matrix the drawing would load
// and hands out the per-frame resources, so that a renderer without any output (the headless one of
// the game-logic tests) behaves like the real one. BGXGraphics (bgx_graphics.h) is the one real
// renderer; it adds the console-style graphics calls to each operation.
#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>

#include "src/sysBrisel/camera/light.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/matrix34f.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/shape/joint.h"
#include "src/sysBrisel/shape/shape.h"

class Camera;
class DispList;
class DynMaterialSet;
class Font;
class Graphics;
class Material;
class Mesh;
struct MatTexGen;
struct MatrixGroup;
struct Texture;

// A screen rectangle: left, top, right, bottom, in units of the 640 x 480 virtual screen.
struct RectArea {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

// The hooks a material goes through before it is drawn; subclasses elsewhere replace them.
class MaterialHandler {
public:
    virtual ~MaterialHandler() = default;
    // Sets the material up for drawing (renderer operation useMaterial); none ends the material.
    virtual void applyMaterial(Material* material, int argument);
    // Passes the value to the renderer's material-byte operation (which the real renderer ignores).
    virtual void applyMaterialByte(std::uint8_t value, int argument);

    Graphics* graphics = nullptr;
};

// One entry of the depth-sorted shape queue.
struct SortedShape {
    SortedShape* next = nullptr;
    SortedShape* prev = nullptr;
    DynMaterialSet* materialSets = nullptr;
    Shape* shape = nullptr;
    Matrix4f* matrices = nullptr;  // the shape's animMatrices when it was queued
    float depth = 0.0f;            // distance of its root from the eye
};

// Counters of the renderer for the statistics display.
struct RenderStatistics {
    std::uint32_t framesBegun = 0;
    int peakMatrices = 0;  // most main-pool matrices used in one frame
    int peakShapes = 0;    // most shapes queued in one frame
    int peakLights = 0;
    int lightsLoaded = 0;
    int materialsApplied = 0;
    int extendedMaterialSetups = 0;  // extended materials set up without a compiled display list
    int displayListsDrawn = 0;
    int facesDrawn = 0;
};

class Graphics {
public:
    static constexpr int kScreenWidth = 640;  // the console's frame
    static constexpr int kScreenHeight = 480;
    static constexpr int kTextureMaps = 8;
    static constexpr int kMatrixBytes = 64;               // one pool entry: a Matrix4f
    static constexpr int kSortedCapacity = 10000;         // entries of the depth-sorted queue
    static constexpr std::int32_t kAllPasses = 0x700;     // draw-pass bits 8, 9 and 10
    static constexpr int kFirstTextureMatrixRow = 30;     // texture matrices of the environment map
    static constexpr std::uint32_t kIdentityTexRow = 60;  // the GX layer's identity texture matrix
    static constexpr float kDefaultLineWidth = 1.0f;
    static constexpr Colour kDefaultAmbient{0, 0, 48, 255};
    static constexpr int kDebugSegments = 16;                // circles and rings of the debug shapes
    static constexpr float kDebugSegmentAngle = 0.3926991f;  // a sixteenth of a turn

    // Angles of the rotated billboard: 65536 to a full turn, tables of 4096 steps (angle >> 4).
    static constexpr int kAngleTableSize = 4096;
    static constexpr int kAngleTableShift = 4;
    static float sineTable[kAngleTableSize];
    static float cosineTable[kAngleTableSize];
    static const Matrix4f kIdentity;
    static void buildAngleTables();

    Graphics();
    virtual ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // 0-7: the operations the system library's renderer defines.
    virtual void applyVideoMode() {}
    virtual void setModeCoefficients(const std::uint8_t* /*coefficients*/) {}
    virtual void getModeCoefficients(std::uint8_t* /*coefficients*/) {}
    virtual std::uint8_t* getDisplayListCursor() { return nullptr; }
    virtual int getDisplayListSpace() { return 0; }
    virtual int compileMaterial(Material* /*material*/, int /*argument*/) { return 0; }
    virtual std::uint8_t* advanceDisplayList(int /*bytes*/) { return nullptr; }
    // The frame reset: root light links, peak statistics, both matrix pools, the sorted queue.
    virtual void beginFrame();

    // 8-31: state, matrices and shapes.
    virtual void unusedSlot8() {}
    virtual void applyAmbient() {}
    // Returns the previous lighting state. With a material's lighting word the channels follow it.
    virtual bool setLighting(bool on, const std::uint32_t* lightingWord = nullptr);
    virtual void loadLight(Light& light, int slot);
    virtual void applyClearColour() {}
    // Builds the perspective projection into `projection` (the last value is not used).
    virtual void setPerspective(Matrix4f& projection, float fov, float aspect, float nearPlane, float farPlane,
                                float unused);
    virtual void setOrthoRect(Matrix4f& projection, const RectArea& area);
    virtual void setProjectionTextureMode(std::intptr_t value) { projectionTexture = value; }
    virtual void setViewport(const RectArea& /*area*/) {}
    virtual void unusedSlot17() {}
    virtual void setScissor(const RectArea& /*area*/) {}
    virtual void setBlendAndDepth(std::uint8_t /*blend*/, std::uint8_t /*depth*/, int /*colourMode*/) {}
    virtual int setCullMode(int mode);
    virtual bool setDepthUpdate(bool on);
    virtual int setBlendPreset(int preset);
    virtual void unusedSlot23() {}
    virtual float setLineWidth(float width);
    virtual void setCamera(Camera* camera) { currentCamera = camera; }
    // out = the current camera's view x model.
    virtual void calcModelView(const Matrix4f& model, Matrix4f& out);
    virtual void useMatrix(const Matrix4f& matrix, int index);
    virtual void unusedSlot28() {}
    virtual void bindShapeArrays(Shape& shape);
    virtual void drawMatPoly(Shape& shape, Joint::MatPoly& poly);
    virtual void drawShape(Camera& camera, Shape& shape);
    // The simulation draw pass of a deterministic tick, whose output is suppressed: what only
    // draws (a shape's material polygons, the blob shadows) would reach no one then.
    static bool drawsForNobody();

    // 32-38: billboards, quads, lines, points and fans.
    virtual bool setTexturedVertexFormat(bool /*withColour*/) { return currentTextures[0] != nullptr; }
    virtual void drawBillboard(Camera& /*camera*/, const Vector3f& /*centre*/, float /*halfSize*/) {}
    virtual void drawRotatedBillboard(Camera& /*camera*/, const Vector3f& /*centre*/, int /*angle*/,
                                      float /*halfSize*/) {}
    virtual void drawTexturedQuad(int /*unused*/, const Vector3f& /*centre*/, float /*halfWidth*/, float /*halfHeight*/,
                                  const TexCoord& /*from*/, const TexCoord& /*to*/) {}
    virtual void drawLine(const Vector3f& /*from*/, const Vector3f& /*to*/) {}
    virtual void drawPoints(const Vector3f* /*points*/, int /*count*/) {}
    // Without normals the vertices carry the primary colour.
    virtual void drawTexturedPolygon(const Vector3f* /*positions*/, const Vector3f* /*normals*/,
                                     const TexCoord* /*texCoords*/, int /*count*/) {}

    // 39-49: colours, fog and materials.
    virtual void unusedSlot39() {}
    // The primary colour (and the secondary one too when asked) as given; the channel-0 material
    // colour with its alpha scaled by alphaFactor.
    virtual void setPrimaryColour(const Colour& colour, bool alsoSecondary = false);
    virtual Colour setSecondaryColour(const Colour& colour);
    virtual void setTevColours(const Colour* /*first*/, const Colour* /*second*/) {}
    virtual void setClearColour(const Colour& colour) { clearColour = colour; }
    virtual void setFog(bool /*on*/) {}
    virtual void setFogParameters(bool on, const Colour& colour, float extra, float start, float end);
    virtual void setMaterialHandler(MaterialHandler* handler);
    virtual void useMaterial(Material* material);
    // Through the current material handler.
    virtual void applyMaterial(Material* material, int argument);
    virtual void useTexture(Texture* texture, int map);

    // 50-54: rectangles of the virtual screen.
    virtual void drawTexturedRect(const RectArea& /*area*/, const RectArea& /*texels*/, const Vector3f* /*offset*/) {}
    virtual void fillRect(const RectArea& /*area*/) {}
    virtual void drawRectTwoSets(const RectArea& /*area*/, int /*unused1*/, int /*unused2*/) {}
    virtual void drawRectOutline(const RectArea& /*area*/) {}
    virtual void drawRectUnitUV(const RectArea& /*area*/) {}

    // 55-60: texture projection, text and matrix loading.
    virtual void setTextureProjection(bool on, Camera& camera);
    virtual void applyMaterialByte(std::uint8_t /*value*/, int /*argument*/) {}
    virtual void print(Font* /*font*/, int /*x*/, int /*y*/, const char* /*format*/, ...) {}
    // Returns the length of the formatted text.
    virtual int printAt(Font* font, const Vector3f* offset, int x, int y, const char* format, ...);
    // Loads the matrix into matrix slot `index` (GX rows 3 x index) with its normal matrix.
    virtual void loadMatrix(const Matrix4f& matrix, int /*index*/) { loadedMatrix = &matrix; }
    virtual void unusedSlot60() {}

    // Loads the lights linked under rootLight (at most seven, then the first again as the
    // specular light) with the given intensity factor and switches lighting on; returns how many.
    int applyLights(float intensityFactor);
    // Debug shape: sixteen meridian circles through the poles on the y axis.
    void drawSphere(const Vector3f& centre, float radius, const Matrix4f& view);
    // Matrix slot 0 with the identity matrix.
    void useIdentityMatrix() { useMatrix(kIdentity, 0); }
    void setColour(const Colour& colour) { setPrimaryColour(colour, true); }
    void resetBlendState() { setBlendPreset(0); }

    // n matrices of the frame's second pool; fatal when it would overflow.
    Matrix4f* takeFrameMatrices(int n);
    // Queues the shape by the distance of its root from the eye, farthest first; fatal when full.
    void queueSortedShape(Shape* shape, DynMaterialSet* materialSets);
    // Empties the queue, keeping its peak statistic.
    void resetSortedShapes();
    bool sortedQueueEmpty() const { return sortedShapes.next == &sortedShapes; }

    RectArea screen() const { return RectArea{0, 0, screenWidth, screenHeight}; }

    // What loadMatrix hands to the graphics layer for one matrix slot.
    struct LoadedMatrices {
        enum TextureKind { kNoTexture, kProjection, kEnvironment };
        Matrix34f position{};
        Matrix34f normal{};
        TextureKind textureKind = kNoTexture;
        Matrix34f texture{};
        std::uint32_t textureRow = 0;
    };
    // The matrices loadMatrix loads for `matrix` into slot `index` in the current state.
    LoadedMatrices computeLoadedMatrices(const Matrix4f& matrix, int index) const;
    // The same, written straight into the caller's matrices: every model's every group loads its
    // matrices in both passes of a frame, so the usual case (no bump, no projected texture) is
    // inline and makes no copy. The texture matrix and its row are written only when the kind
    // returned is not kNoTexture.
    LoadedMatrices::TextureKind loadMatricesInto(const Matrix4f& matrix, int index, Matrix34f& position,
                                                 Matrix34f& normal, Matrix34f& texture,
                                                 std::uint32_t& textureRow) const {
        if (normalScale != nullptr || projectionTexture != 0) {
            return loadScaledOrProjected(matrix, index, position, normal, texture, textureRow);
        }
        // The usual case: position and normal are both the matrix, read once.
        position = matrix;
        normal = position;
        if (envMapOn == 0) return LoadedMatrices::kNoTexture;
        loadEnvironmentMatrix(matrix, index, texture, textureRow);
        return LoadedMatrices::kEnvironment;
    }

    // loadMatricesInto's other cases: the bump's normal matrix or the projected texture.
    LoadedMatrices::TextureKind loadScaledOrProjected(const Matrix4f& matrix, int index, Matrix34f& position,
                                                      Matrix34f& normal, Matrix34f& texture,
                                                      std::uint32_t& textureRow) const;
    // The environment map's texture matrix: the matrix's first two rows over the first row's length.
    void loadEnvironmentMatrix(const Matrix4f& matrix, int index, Matrix34f& texture, std::uint32_t& textureRow) const {
        const float length = std::sqrt(matrix.m[0][0] * matrix.m[0][0] + matrix.m[0][1] * matrix.m[0][1] +
                                       matrix.m[0][2] * matrix.m[0][2]);
        const float f = kEnvMapHalf / length;
        // A row at a time: each element is its own product, column 3 then replaced by the half.
        const __m128 scale = _mm_set1_ps(f);
        const __m128 rotationPart = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        const __m128 half = _mm_set_ps(kEnvMapHalf, 0.0f, 0.0f, 0.0f);
        for (int r = 0; r < 2; ++r) {
            const __m128 row = _mm_mul_ps(_mm_loadu_ps(matrix.m[r]), scale);
            _mm_storeu_ps(texture.m[r], _mm_or_ps(_mm_and_ps(row, rotationPart), half));
        }
        _mm_storeu_ps(texture.m[2], _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f));  // the unused third row: q = 1
        textureRow = static_cast<std::uint32_t>(envMapRow + index * 3);
    }
    static constexpr float kEnvMapHalf = 0.5f;  // view-space normals -1..1 to texture coordinates 0..1

    // The perspective projection in the console's form: the display's aspect (unless the 4:3 UI
    // mode is on) and the view mapping's projection offset applied.
    static void buildPerspective(Matrix4f& projection, float fov, float aspect, float nearPlane, float farPlane);
    // Row 2 rewritten for OpenGL's depth range: the form later readers of the projection see.
    static void adaptProjectionDepth(Matrix4f& projection, float nearPlane, float farPlane);

    int videoMode = 0;
    std::int32_t passMask = kAllPasses;
    bool mapDrawing = false;  // set while the stage's map shape is drawn
    const Matrix4f* modelMatrix = nullptr;
    const Matrix4f* loadedMatrix = nullptr;
    // Set by drawShape when it drew the shape for nobody, so loaded none of its matrices.
    bool shapeDrawnForNobody = false;
    Light rootLight;
    Camera* currentCamera = nullptr;
    Texture* currentTextures[kTextureMaps] = {};
    int screenWidth = kScreenWidth;
    int screenHeight = kScreenHeight;
    Colour clearColour{};
    Colour primaryColour{};
    Colour secondaryColour{};
    bool lightingOn = false;
    bool depthUpdate = true;
    int envMapOn = 0;
    int meshMatrixCount = 0;
    int blendPreset = 0;
    int cullMode = 0;
    int cullInvert = 0;
    std::intptr_t projectionTexture = 0;  // non-zero: texture projection mode
    MaterialHandler* defaultHandler = nullptr;
    MaterialHandler* currentHandler = nullptr;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    float fogExtra = 0.0f;  // kept, not used
    Colour fogColour{};
    Colour ambientColour = kDefaultAmbient;
    float shininess = 0.0f;
    float alphaFactor = 1.0f;  // scales the alpha of every colour handed to the graphics layer
    std::int32_t lightMask = 0;
    float lineWidth = kDefaultLineWidth;
    const Vector3f* normalScale = nullptr;  // set: normal matrices are scaled by it

    // The main per-frame pool (used by shape animation) and the second pool (takeFrameMatrices).
    Matrix4f* frameMatrices = nullptr;
    int matrixCapacity = 0;
    int matricesUsed = 0;
    Matrix4f* presentPool = nullptr;
    int presentCapacity = 0;
    int presentUsed = 0;

    SortedShape sortedShapes;  // the queue's head
    SortedShape* sortedItems = nullptr;
    int sortedCapacity = kSortedCapacity;
    int sortedCount = 0;

    int currentMatrixRow = 0;
    int envMapRow = kFirstTextureMatrixRow;
    Matrix4f projector{};  // texture projection (rows 0 to 2)

    // Carried from call to call within a frame; cleared by the frame start.
    int cullCache = 0;           // the renderer mode last given to the graphics layer
    bool envTextureSet = false;  // the environment texture stage is set up

    RenderStatistics stats;

protected:
    // The renderer state the frame start puts back (without calls to the graphics layer), and the
    // emptied light-flare pool.
    void resetFrameFields();
    // Whether the polygon is drawn at all: its mesh has a visible joint, its material is not
    // hidden and shares a draw pass with passMask.
    bool matPolyVisible(const Shape& shape, const Joint::MatPoly& poly) const;
    // Loads the vertex matrices of one matrix group into their slots (operation loadMatrix).
    void loadGroupMatrices(Shape& shape, const MatrixGroup& group);
    // The start of drawMatPoly: the polygon's mesh, with its matrix count taken and the polygon's
    // material applied; null when the polygon is not drawn.
    Mesh* beginMatPoly(Shape& shape, Joint::MatPoly& poly);
    // Loads each matrix group of the mesh and goes through the group's display lists under their
    // cull modes, counting them; `call`, when given, hands each list to the graphics layer.
    void drawMeshGroups(Shape& shape, const Mesh& mesh, void (*call)(const DispList& list));
    // Moves `row` past the texture matrices of one of the material's generators; the environment
    // map's generator takes its first row as envMapRow.
    void advanceTexGenRow(const Material& material, const MatTexGen& gen, int& row);
    // One ring of a debug shape: turned by `turn` about y and placed at `centre` under `view` in
    // matrix slot 0, a circle of `radius` in sixteen lines, in the xy plane (vertical) or the xz plane.
    void drawDebugRing(const Matrix4f& view, float turn, const Vector3f& centre, float radius, bool vertical);
    // The part of useMaterial that changes the renderer's own state.
    void useMaterialFields(Material* material);
    // A colour as handed to the graphics layer: its alpha scaled by alphaFactor.
    std::uint32_t scaledColour(const Colour& colour) const;
    static std::uint32_t packColour(const Colour& colour);
};
