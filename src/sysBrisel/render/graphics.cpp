#include "src/sysBrisel/render/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/frame/view_mapping.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/camera/light_flare.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/mesh.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"Graphics"};

constexpr float kTwoPi = 6.2831855f;
constexpr float kAngleStep = 0.00024414063f;  // 1 / 4096 of a turn
constexpr int kTextBufferSize = 256;          // a formatted text holds at most 255 characters

Matrix4f makeIdentity() {
    Matrix4f m;
    m.makeIdentity();
    return m;
}

}  // namespace

float Graphics::sineTable[kAngleTableSize];
float Graphics::cosineTable[kAngleTableSize];
const Matrix4f Graphics::kIdentity = makeIdentity();

void Graphics::buildAngleTables() {
    sineTable[0] = 0.0f;
    cosineTable[0] = 1.0f;
    for (int i = 1; i < kAngleTableSize; ++i) {
        const float angle = static_cast<float>(i) * kAngleStep * kTwoPi;
        sineTable[i] = std::sin(angle);
        cosineTable[i] = std::cos(angle);
    }
}

void MaterialHandler::applyMaterial(Material* material, int /*argument*/) { graphics->useMaterial(material); }

void MaterialHandler::applyMaterialByte(std::uint8_t value, int argument) {
    graphics->applyMaterialByte(value, argument);
}

Graphics::Graphics() {
    sortedShapes.next = sortedShapes.prev = &sortedShapes;
    defaultHandler = new MaterialHandler();
    sortedItems = new SortedShape[kSortedCapacity];
    for (int i = 0; i < kSortedCapacity; ++i) sortedItems[i].next = sortedItems[i].prev = &sortedItems[i];
}

Graphics::~Graphics() {
    delete[] presentPool;
    delete[] sortedItems;
    delete defaultHandler;
}

void Graphics::beginFrame() {
    ++stats.framesBegun;
    rootLight.name = "";
    rootLight.parent = rootLight.next = rootLight.child = nullptr;
    lightMask = 0;
    if (gsys != nullptr) gsys->lightCount = 0;

    stats.peakMatrices = std::max(stats.peakMatrices, matricesUsed);
    matricesUsed = 0;
    if (presentPool == nullptr || presentCapacity < matrixCapacity) {
        delete[] presentPool;
        presentPool = new Matrix4f[static_cast<std::size_t>(std::max(matrixCapacity, 1))]();
        presentCapacity = matrixCapacity;
    }
    presentUsed = 0;

    resetSortedShapes();
}

void Graphics::resetFrameFields() {
    cullCache = 0;
    alphaFactor = 1.0f;
    depthUpdate = true;
    lineWidth = kDefaultLineWidth;
    envMapOn = 0;
    envTextureSet = false;
    cullInvert = 0;
    passMask = kAllPasses;
    normalScale = nullptr;
    currentMatrixRow = 0;
    envMapRow = kFirstTextureMatrixRow;
    std::fill(std::begin(currentTextures), std::end(currentTextures), nullptr);
    ambrel::flares::resetPool();  // flares queued but not drawn last frame are dropped
}

bool Graphics::setLighting(bool on, const std::uint32_t* /*lightingWord*/) {
    const bool previous = lightingOn;
    lightingOn = on;
    return previous;
}

void Graphics::loadLight(Light& /*light*/, int /*slot*/) { ++stats.lightsLoaded; }

void Graphics::setPerspective(Matrix4f& projection, float fov, float aspect, float nearPlane, float farPlane,
                              float /*unused*/) {
    buildPerspective(projection, fov, aspect, nearPlane, farPlane);
    adaptProjectionDepth(projection, nearPlane, farPlane);
}

void Graphics::buildPerspective(Matrix4f& projection, float fov, float aspect, float nearPlane, float farPlane) {
    if (!ambrel::view::isUi43() && ambrel::view::aspectRatio() > 0.0f) aspect = ambrel::view::aspectRatio();
    projection.makePerspective(fov, aspect, nearPlane, farPlane);
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    ambrel::view::projectionOffset(offsetX, offsetY);
    projection.m[0][2] -= offsetX;
    projection.m[1][2] -= offsetY;
}

void Graphics::adaptProjectionDepth(Matrix4f& projection, float nearPlane, float farPlane) {
    const float range = farPlane - nearPlane;
    projection.m[2][2] = -(nearPlane + farPlane) / range;
    projection.m[2][3] = -(2.0f * farPlane * nearPlane) / range;
}

void Graphics::setOrthoRect(Matrix4f& projection, const RectArea& area) {
    constexpr float kNear = 0.0f;  // the 2D set-ups' depth range
    constexpr float kFar = -1.0f;
    projection.makeOrtho(static_cast<float>(area.y1), static_cast<float>(area.y2), static_cast<float>(area.x1),
                         static_cast<float>(area.x2), kNear, kFar);
}

int Graphics::setCullMode(int mode) {
    cullMode = mode;
    if (mode != cullCache) cullCache = mode;
    return mode;
}

bool Graphics::setDepthUpdate(bool on) {
    const bool previous = depthUpdate;
    depthUpdate = on;
    return previous;
}

int Graphics::setBlendPreset(int preset) {
    const int previous = blendPreset;
    blendPreset = preset;
    return previous;
}

float Graphics::setLineWidth(float width) {
    const float previous = lineWidth;
    lineWidth = width;
    return previous;
}

void Graphics::calcModelView(const Matrix4f& model, Matrix4f& out) {
    modelMatrix = &model;
    currentCamera->view.multiplyTo(model, out);
}

void Graphics::useMatrix(const Matrix4f& matrix, int index) {
    loadMatrix(matrix, index);
    currentMatrixRow = index * 3;
}

void Graphics::bindShapeArrays(Shape& /*shape*/) {
    std::fill(std::begin(currentTextures), std::end(currentTextures), nullptr);
}

bool Graphics::matPolyVisible(const Shape& shape, const Joint::MatPoly& poly) const {
    const Mesh& mesh = shape.meshes[poly.meshIndex];
    const Material& material = shape.materials[poly.materialIndex];
    if (mesh.joint == nullptr || (material.flags & Material::kHidden) != 0) return false;
    if (mesh.joint->visible == 0) return false;
    return (material.flags & static_cast<std::uint32_t>(passMask)) != 0;
}

void Graphics::loadGroupMatrices(Shape& shape, const MatrixGroup& group) {
    const bool animated = shape.defaultContext != nullptr && shape.defaultContext->data != nullptr;
    for (int slot = 0; slot < group.n; ++slot) {
        const int v = group.vtxMatrixIndices[slot];
        if (v == -1) continue;
        const VtxMatrix& entry = shape.vtxMatrices[v];
        if (!animated) {
            loadMatrix(shape.joints[entry.index].restMatrix, slot);
        } else {
            // Envelope matrices follow the joint matrices.
            loadMatrix(shape.animMatrices[entry.index + (entry.isJoint ? 0 : shape.joints.count)], slot);
        }
    }
}

Mesh* Graphics::beginMatPoly(Shape& shape, Joint::MatPoly& poly) {
    if (!matPolyVisible(shape, poly)) return nullptr;
    Mesh& mesh = shape.meshes[poly.meshIndex];
    meshMatrixCount = mesh.maxGroupSize;
    applyMaterial(&shape.materials[poly.materialIndex], 0);
    return &mesh;
}

void Graphics::drawMeshGroups(Shape& shape, const Mesh& mesh, void (*call)(const DispList& list)) {
    for (int g = 0; g < mesh.groupCount; ++g) {
        const MatrixGroup& group = mesh.groups[g];
        loadGroupMatrices(shape, group);
        for (int d = 0; d < group.dispListCount; ++d) {
            const DispList& list = group.dispLists[d];
            setCullMode(static_cast<int>(list.flags & DispList::kCullModeMask) ^ cullInvert);
            stats.facesDrawn += static_cast<int>(list.faceCount);
            ++stats.displayListsDrawn;
            if (call != nullptr) call(list);
        }
    }
}

void Graphics::drawMatPoly(Shape& shape, Joint::MatPoly& poly) {
    Mesh* const mesh = beginMatPoly(shape, poly);
    if (mesh != nullptr) drawMeshGroups(shape, *mesh, nullptr);
}

bool Graphics::drawsForNobody() {
    return ambrel::gx::glSuppressed() && ambrel::runModeQueries.deterministic() &&
           ambrel::runModeQueries.firstDrawPass();
}

void Graphics::drawShape(Camera& /*camera*/, Shape& shape) {
    bindShapeArrays(shape);
    // The animated matrices the game reads were made before (Shape::updateAnim); what is left only
    // draws, and the presentation pass draws it again for the screen.
    shapeDrawnForNobody = drawsForNobody();
    if (!shapeDrawnForNobody) {
        for (int i = shape.matPolys.count - 1; i >= 0; --i) drawMatPoly(shape, *shape.matPolys[i]);
    }
    applyMaterial(nullptr, 0);
}

void Graphics::setPrimaryColour(const Colour& colour, bool alsoSecondary) {
    primaryColour = colour;
    if (alsoSecondary) secondaryColour = colour;
}

Colour Graphics::setSecondaryColour(const Colour& colour) {
    secondaryColour = colour;
    return colour;
}

void Graphics::setFogParameters(bool on, const Colour& colour, float extra, float start, float end) {
    fogColour = colour;
    fogExtra = extra;
    fogStart = start;
    fogEnd = end;
    setFog(on);
}

void Graphics::setMaterialHandler(MaterialHandler* handler) {
    if (currentHandler != nullptr && handler == nullptr) currentHandler->applyMaterial(nullptr, 0);
    currentHandler = handler != nullptr ? handler : defaultHandler;
    currentHandler->graphics = this;
}

void Graphics::useMaterial(Material* material) { useMaterialFields(material); }

void Graphics::useMaterialFields(Material* material) {
    const auto endMaterial = [this] {
        normalScale = nullptr;
        envTextureSet = false;
        cullCache = 0;
    };
    if (material == nullptr) {
        endMaterial();
        return;
    }
    ++stats.materialsApplied;
    if (!material->isExtended()) {
        normalScale = nullptr;
        useTexture(material->texture, 0);
        if (projectionTexture != 0) return;
        if (material->secondTexture == nullptr) {
            endMaterial();
            return;
        }
        if (!envTextureSet) useTexture(material->secondTexture, 1);
        envTextureSet = true;
        envMapOn = 1;
        return;
    }
    if (material->displayListSize == 0 || material->displayList == nullptr) {
        ++stats.extendedMaterialSetups;
        setLighting((material->lighting & 1) != 0, &material->lighting);
    }
    for (int j = 0; j < material->textures.count && j < kTextureMaps; ++j) {
        Texture* texture = material->textures[j].texture;
        if (texture != currentTextures[j]) currentTextures[j] = texture;
    }
    normalScale = material->bumpSwitch != 0 ? &material->bumpVector : nullptr;
    envMapOn = material->projectedTexCount != 0 ? 1 : 0;
    int row = kFirstTextureMatrixRow;
    for (const MatTexGen& gen : material->texGens) advanceTexGenRow(*material, gen, row);
}

void Graphics::advanceTexGenRow(const Material& material, const MatTexGen& gen, int& row) {
    constexpr std::uint8_t kTextureMatrixGen = 1;  // a generator through a texture matrix
    constexpr std::uint8_t kNormalSource = 1;
    if (gen.type != kTextureMatrixGen) return;
    if (envMapOn != 0 && gen.source == kNormalSource) {
        envMapRow = row;
        row += material.projectedTexCount * meshMatrixCount * 3;
    } else {
        row += 3;
    }
}

void Graphics::applyMaterial(Material* material, int argument) { currentHandler->applyMaterial(material, argument); }

void Graphics::useTexture(Texture* texture, int map) {
    envMapOn = 0;
    if (texture != nullptr && texture == currentTextures[map]) return;
    currentTextures[map] = texture;
}

void Graphics::setTextureProjection(bool on, Camera& camera) {
    if (on) projector.multiplyTo(camera.view, projector);
}

int Graphics::printAt(Font* /*font*/, const Vector3f* /*offset*/, int /*x*/, int /*y*/, const char* format, ...) {
    char text[kTextBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return static_cast<int>(std::strlen(text));
}

Graphics::LoadedMatrices Graphics::computeLoadedMatrices(const Matrix4f& matrix, int index) const {
    LoadedMatrices out;
    out.textureKind = loadMatricesInto(matrix, index, out.position, out.normal, out.texture, out.textureRow);
    return out;
}

Graphics::LoadedMatrices::TextureKind Graphics::loadScaledOrProjected(const Matrix4f& matrix, int index,
                                                                      Matrix34f& position, Matrix34f& normal,
                                                                      Matrix34f& texture,
                                                                      std::uint32_t& textureRow) const {
    position = matrix;
    if (normalScale != nullptr) {
        // Normals go through the inverse transpose; a singular matrix leaves them all zero.
        Matrix34f inverse{};
        Matrix34f(matrix).inverse(inverse);
        Matrix34f transposed;
        inverse.transposeRotation(transposed);
        const float scale[3] = {normalScale->x, normalScale->y, normalScale->z};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) normal.m[r][c] = transposed.m[r][c] * scale[c];
            normal.m[r][3] = 0.0f;
        }
    } else {
        normal = matrix;
    }
    if (projectionTexture != 0) {
        Matrix4f product = kIdentity;
        projector.multiplyTo(kIdentity, product);
        texture = product;
        textureRow = kFirstTextureMatrixRow;
        return LoadedMatrices::kProjection;
    }
    if (envMapOn == 0) return LoadedMatrices::kNoTexture;
    loadEnvironmentMatrix(matrix, index, texture, textureRow);
    return LoadedMatrices::kEnvironment;
}

int Graphics::applyLights(float intensityFactor) {
    alphaFactor = intensityFactor;
    applyAmbient();
    lightMask = 0;
    const LinkedLights taken = loadLinkedLights(rootLight, [this](Light& light, int slot) {
        if (slot == Light::kSpecularSlot) shininess = Light::kSpecularShininess;
        loadLight(light, slot);
    });
    lightMask = taken.mask;
    stats.peakLights = std::max(stats.peakLights, taken.count);
    setLighting(true);
    return taken.count;
}

void Graphics::drawSphere(const Vector3f& centre, float radius, const Matrix4f& view) {
    useTexture(nullptr, 0);
    for (int ring = 0; ring < kDebugSegments; ++ring) {
        drawDebugRing(view, static_cast<float>(ring) * kDebugSegmentAngle, centre, radius, true);
    }
}

void Graphics::drawDebugRing(const Matrix4f& view, float turn, const Vector3f& centre, float radius, bool vertical) {
    Matrix4f model;
    model.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{0.0f, turn, 0.0f}, centre);
    Matrix4f modelView = kIdentity;
    view.multiplyTo(model, modelView);
    useMatrix(modelView, 0);
    const auto point = [radius, vertical](float angle) {
        const float a = radius * std::sin(angle);
        const float b = radius * std::cos(angle);
        return vertical ? Vector3f{a, b, 0.0f} : Vector3f{a, 0.0f, b};
    };
    for (int j = 0; j < kDebugSegments; ++j) {
        drawLine(point(static_cast<float>(j) * kDebugSegmentAngle),
                 point(static_cast<float>(j + 1) * kDebugSegmentAngle));
    }
}

Matrix4f* Graphics::takeFrameMatrices(int n) {
    if (presentPool != nullptr && presentCapacity >= matrixCapacity) {
        if (presentUsed + n > presentCapacity) {
            kLog.error("using too many present matrices!! (%d + %d > %d)\n", presentUsed, n, presentCapacity);
        }
        Matrix4f* const taken = presentPool + presentUsed;
        presentUsed += n;
        return taken;
    }
    // Matrices handed out earlier in the frame are lost with the old pool.
    delete[] presentPool;
    presentPool = new Matrix4f[static_cast<std::size_t>(std::max(matrixCapacity, 1))]();
    presentCapacity = matrixCapacity;
    presentUsed = 0;
    if (n > presentCapacity) kLog.error("using too many present matrices!! (%d + %d > %d)\n", 0, n, presentCapacity);
    presentUsed = n;
    return presentPool;
}

void Graphics::queueSortedShape(Shape* shape, DynMaterialSet* materialSets) {
    if (sortedCount >= sortedCapacity) kLog.error("using too many shapes!! (%d >= %d)\n", sortedCount, sortedCapacity);
    SortedShape* const item = &sortedItems[sortedCount];
    const Matrix4f& root = shape->animMatrices[0];
    const float depth = Vector3f{root.m[0][3], root.m[1][3], root.m[2][3]}.length();

    SortedShape* before = sortedShapes.next;
    while (before != &sortedShapes && before->depth > depth) before = before->next;
    item->next = before;
    item->prev = before->prev;
    before->prev->next = item;
    before->prev = item;

    item->materialSets = materialSets;
    item->shape = shape;
    item->matrices = shape->animMatrices;
    item->depth = depth;
    ++sortedCount;
}

void Graphics::resetSortedShapes() {
    stats.peakShapes = std::max(stats.peakShapes, sortedCount);
    sortedCount = 0;
    sortedShapes.next = sortedShapes.prev = &sortedShapes;
}

std::uint32_t Graphics::packColour(const Colour& colour) {
    return std::uint32_t{colour.r} | (std::uint32_t{colour.g} << 8) | (std::uint32_t{colour.b} << 16) |
           (std::uint32_t{colour.a} << 24);
}

std::uint32_t Graphics::scaledColour(const Colour& colour) const {
    Colour scaled = colour;
    scaled.a = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(colour.a) * alphaFactor));
    return packColour(scaled);
}
