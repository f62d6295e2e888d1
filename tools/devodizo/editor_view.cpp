// The editor's 3D view: its window and off-screen image, the pointer ray and the ground under it,
// the drops from the lists, the toasts, and the scene drawn into the image with the element
// models, cached for the whole run by asset path.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string_view>
#include <utility>

#include "maplib/document/text_table.h"
#include "maplib/gameformats/model_reader.h"
#include "maplib/history/element_ref.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/element_models.h"
#include "tools/devodizo/minimap.h"
#include "tools/devodizo/overlays.h"
#include "tools/devodizo/place_drag_payload.h"
#include "tools/devodizo/preview/preview_compile.h"
#include "tools/devodizo/terrain_carving.h"
#include "tools/devodizo/terrain_options.h"
#include "tools/devodizo/transform_gizmo.h"
#include "tools/devodizo/view_projection.h"

namespace am {

namespace {

// Dear ImGui hands a drop over only when this string equals the type set by the drag source, so
// both ends have to change together. The drop carries a bare asset path, unlike the whole item
// behind kPlacePayloadType.
constexpr const char* kAssetPayloadType = "AM_ASSET";
// The prefix decides where a model comes from: "map:rock.mod" is rock.mod in the folder of the
// map's file, "cut:" names a piece built from a stage, and a path with neither is looked up under
// dataDir.
constexpr std::string_view kMapAssetPrefix = "map:";
constexpr std::string_view kCutAssetPrefix = "cut:";
constexpr std::size_t kMaxRecents = 16;
constexpr std::uint32_t kPropKind = static_cast<std::uint32_t>(ElementKind::Prop);
// Alpha is zero so that the sky and ground colours, painted under the image in drawViewport(),
// show wherever the scene draws nothing.
constexpr float kClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr float kWhiteTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// The view's background behind the transparent scene: sky, horizon, ground.
constexpr ImU32 kSkyTop = IM_COL32(52, 68, 84, 255);
constexpr ImU32 kHorizon = IM_COL32(74, 86, 92, 255);
constexpr ImU32 kGroundBottom = IM_COL32(36, 44, 46, 255);
// A fraction of the image height measured from its top: an image 600 pixels high has its horizon
// 330 pixels down.
constexpr float kHorizonAt = 0.55f;
constexpr ImU32 kImageOutline = IM_COL32(75, 86, 77, 230);
// Toasts rise from above the recent-placements bar while placing, else from near the bottom.
constexpr float kToastBaselinePlacing = 92.0f;
constexpr float kToastBaseline = 18.0f;

// substr() stops at the end of the text, so a text shorter than the prefix compares unequal: "ma"
// against "map:" is false, and so is an empty text.
bool startsWith(const std::string& text, std::string_view prefix) {
    return std::string_view(text).substr(0, prefix.size()) == prefix;
}

// Multiplies the three axis columns (elements 0-3, 4-7 and 8-11) and leaves the position in 12-15
// alone. The scaling therefore acts along the shape's own axes, before the rest of the matrix, and
// the shape stays where it was.
Mat4 scaled(const Mat4& m, float sx, float sy, float sz) {
    Mat4 out = m;
    for (int row = 0; row < 4; ++row) {
        out[static_cast<std::size_t>(row)] *= sx;
        out[static_cast<std::size_t>(4 + row)] *= sy;
        out[static_cast<std::size_t>(8 + row)] *= sz;
    }
    return out;
}

// Moves along the matrix's own axes, not the world's: the offset is carried through the axis
// columns before it is added to the position. With a matrix that scales by 2, an offset of 150
// moves the shape 300.
Mat4 translated(const Mat4& m, float x, float y, float z) {
    Mat4 out = m;
    for (int row = 0; row < 4; ++row) {
        const auto r = static_cast<std::size_t>(row);
        out[12 + r] += m[r] * x + m[4 + r] * y + m[8 + r] * z;
    }
    return out;
}

Mat4 translation(float x, float y, float z) { return translated(mat4Identity(), x, y, z); }

constexpr float kOutlineColour[4] = {1.0f, 0.85f, 0.1f, 1.0f};
constexpr float kCollisionTint[4] = {0.95f, 0.25f, 0.16f, 0.24f};
constexpr float kCutBoxColour[4] = {0.3f, 1.0f, 0.4f, 1.0f};
// A straight wall's end handles: thin posts a little above the wall.
constexpr float kWallHandleRadius = 14.0f;
constexpr float kWallHandleRise = 20.0f;
// The brush outline floats over the ground it touches.
constexpr int kBrushSegments = 64;
constexpr float kBrushLift = 4.0f;
constexpr float kBrushColour[4] = {1.0f, 0.85f, 0.2f, 1.0f};
constexpr float kBrushMirrorColour[4] = {1.0f, 0.85f, 0.2f, 0.45f};
constexpr float kWallPreviewColour[4] = {0.85f, 0.75f, 0.55f, 0.7f};
// The ramp being laid: its rectangle over the ground in the colour of its slope, and its ends.
constexpr float kRampLift = 8.0f;
constexpr float kRampFillAlpha = 0.22f;
constexpr float kRampMarkerLift = 6.0f;
constexpr float kRampMarkerRadius = 22.0f;
constexpr float kRampMarkerHeight = 12.0f;
constexpr Rgba kRampLevelColour{1.0f, 0.78f, 0.18f, 1.0f};
constexpr Rgba kRampWalkableColour{0.35f, 1.0f, 0.35f, 1.0f};
constexpr Rgba kRampSteepColour{1.0f, 0.25f, 0.15f, 1.0f};
constexpr float kRampStartColour[4] = {1.0f, 0.82f, 0.18f, 1.0f};
// The strokes tool's points: their line a little over the ground and a box round each.
constexpr float kStrokeLift = 8.0f;
constexpr float kStrokeMark = 12.0f;
constexpr float kStrokeColour[4] = {0.2f, 0.8f, 1.0f, 1.0f};
// The place ghost, on a good spot and on a bad one.
constexpr float kGhostTint[4] = {1.0f, 1.0f, 1.0f, 0.55f};
constexpr float kGhostMarker[4] = {1.0f, 0.85f, 0.2f, 0.55f};
constexpr float kGhostBadTint[4] = {1.0f, 0.3f, 0.25f, 0.65f};

}  // namespace

// Splits an asset path into a folder and a name inside it. A "map:" asset takes its folder from
// docForCompile(), so the view and the compile look in the same place. Both outputs are written
// even when the result is false, so callers must test the result before using them.
bool App::assetLocation(const std::string& path, std::string& folder, std::string& name) const {
    if (startsWith(path, kMapAssetPrefix)) {
        folder = docForCompile().folder;
        name = path.substr(kMapAssetPrefix.size());
    } else {
        folder = config.assetsDir + "/dataDir";
        name = path;
    }
    // The folder is empty for a "map:" asset of a map never saved. Two dots in a row are refused
    // anywhere in the name, so "a..b" fails just as "../a" does.
    return !folder.empty() && name.find("..") == std::string::npos;
}

// Gives an empty string when assetLocation() refuses the path. For "map:" assets the result is
// also the key in gpuModelCache, so changing how it is joined changes what forgetGpuModel() has to
// be given.
std::string App::assetFilePath(const std::string& path) const {
    std::string folder, name;
    return assetLocation(path, folder, name) ? folder + "/" + name : std::string();
}

// Returns the cached model or tries once to build it, either from a stage cut or from a file that
// is read and then parsed. The result may be null, which callers answer with a marker or a default
// box. Failure texts are filed under the asset path as the document writes it, while the cache may
// use the file path instead.
std::shared_ptr<GpuModel> App::gpuModelFor(const std::string& path) {
    // Two maps may hold different meshes under the same "map:" name: those are keyed by file.
    const std::string key = startsWith(path, kMapAssetPrefix) ? assetFilePath(path) : path;
    // A cached null counts as a hit too, so a model that failed is not read again each time the
    // scene is drawn.
    if (const auto cached = gpuModelCache.find(key); cached != gpuModelCache.end()) return cached->second;
    std::shared_ptr<GpuModel> gpu;
    if (startsWith(path, kCutAssetPrefix)) {
        // A piece cut out of a game stage is built from the stage model, not read from a file.
        const std::shared_ptr<const ambrel::Model> piece = cutoutModelFor(path);
        if (piece == nullptr) {
            gpuModelErrors[path] = "no se puede sacar el recorte";
        } else if (previewShader.program != 0) {
            gpu = makeGpuModel(previewShader, *piece);
        }
    } else {
        ambrel::Model model;
        std::vector<std::uint8_t> bytes;
        std::string error;
        std::string folder, name;
        // The order matters: assetLocation() fills in folder and name, and the read on the right
        // of the || runs only when it succeeded.
        if (!assetLocation(path, folder, name) || !readAssetFile(folder, nullptr, name, bytes)) {
            gpuModelErrors[path] = "no se puede leer " + path;
        } else if (!ambrel::parseModel(bytes.data(), bytes.size(), model, error)) {
            gpuModelErrors[path] = error;
        } else if (previewShader.program != 0) {
            // Without a shader program a mesh that parsed well still gives null, and no error text
            // is recorded for it.
            gpu = makeGpuModel(previewShader, model);
        }
    }
    // The same id may load from another map's folder: only the last try's failure counts.
    if (gpu != nullptr) gpuModelErrors.erase(path);
    // Stored whether or not the build worked. A failed entry stays until forgetGpuModel() erases
    // its key, even if the file has been put right in the meantime.
    gpuModelCache[key] = gpu;
    return gpu;
}

// The argument must be the cache key: the full file path for a "map:" asset, the plain asset path
// otherwise. Erasing drops just the cache's own reference, so a caller still holding the shared
// pointer keeps its model, and the next gpuModelFor() builds it anew.
void App::forgetGpuModel(const std::string& file) { gpuModelCache.erase(file); }

// Draws one element from its model, or from cylinders when it has none. The mirrored copy uses the
// same path with the matrix elementMatrix() gives for the other side, and an alpha of 0.4 to set
// it apart from the element that can be edited.
void App::drawElement(const ElementRef& ref, bool mirrored) {
    const auto kind = static_cast<ElementKind>(ref.kind);
    // The compiled stage shows walls and ponds.
    if (kind == ElementKind::Wall || kind == ElementKind::Pond) return;
    const GroundQuery ground = editContext().ground();
    const Mat4 matrix = elementMatrix(doc.doc, ground, ref, mirrored);
    Rgba tint = elementTint(doc.doc, ref);
    tint[3] = mirrored ? 0.4f : 1.0f;
    const std::string path = elementModelPath(doc.doc, ref);
    const std::shared_ptr<GpuModel> model = path.empty() ? nullptr : gpuModelFor(path);
    const bool secondPlayer = ref.index == 1;
    if (model != nullptr) {
        previewShader.drawModel(model->meshes, matrix.data(), tint.data());
    } else if (kind == ElementKind::VsRocket || kind == ElementKind::Ship) {
        const float body[4] = {kind == ElementKind::Ship ? 0.85f
                               : secondPlayer            ? 0.25f
                                                         : 0.95f,
                               kind == ElementKind::Ship ? 0.85f
                               : secondPlayer            ? 0.5f
                                                         : 0.3f,
                               kind == ElementKind::Ship ? 0.9f
                               : secondPlayer            ? 1.0f
                                                         : 0.25f,
                               tint[3]};
        const float nose[4] = {0.9f, 0.9f, 0.95f, tint[3]};
        previewShader.drawCylinder(scaled(matrix, 45.0f, 150.0f, 45.0f).data(), body);
        // The nose is moved up by the body's height first and narrowed afterwards. The other way
        // round, the 150 would be multiplied by the body's own scale of 150 and the nose would end
        // up 22500 units away.
        previewShader.drawCylinder(scaled(translated(matrix, 0.0f, 150.0f, 0.0f), 25.0f, 40.0f, 25.0f).data(), nose);
    } else {
        // A thing without a model, or whose model could not be read, still shows where it is.
        const float marker[4] = {1.0f, 0.3f, 0.8f, tint[3]};
        previewShader.drawCylinder(scaled(matrix, 30.0f, 60.0f, 30.0f).data(), marker);
    }
    // Relies on the order of ElementKind: kinds numbered up to VsOnion get a disc on the ground. A
    // kind inserted before VsOnion would get one as well.
    if (ref.kind <= static_cast<std::uint32_t>(ElementKind::VsOnion)) {
        const float radius = kind == ElementKind::VsRocket ? 160.0f : kind == ElementKind::VsGate ? 140.0f : 100.0f;
        const float disc[4] = {secondPlayer ? 0.25f : 0.95f, secondPlayer ? 0.5f : 0.3f, secondPlayer ? 1.0f : 0.25f,
                               0.85f};
        // Takes just the position out of the element's matrix, so the disc stays level and keeps
        // its radius however the element is turned or scaled. The half unit lifts it off the
        // ground.
        const Mat4 at = translation(matrix[12], matrix[13] + 0.5f, matrix[14]);
        previewShader.drawCylinder(scaled(at, radius, 2.0f, radius).data(), disc);
    }
}

// Draws a line for each push_rock from where it stands to where its push ends. The ground is
// sampled at the two ends only, so the line runs straight between them whatever the terrain does
// on the way.
void App::drawPushPaths() {
    const GroundQuery ground = editContext().ground();
    constexpr float kRaise = 20.0f;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    std::vector<Vec3> lines;
    const auto path = [&](double x, double z, double degrees, double distance) {
        // Sine goes with x and cosine with z because an angle of 0 faces +z. A rock at the origin
        // with face 90 and push 100 ends at x 100, z 0.
        const double ex = x + distance * std::sin(degrees * kRadians);
        const double ez = z + distance * std::cos(degrees * kRadians);
        lines.push_back(
            {static_cast<float>(x), static_cast<float>(ground.groundHeight(x, z)) + kRaise, static_cast<float>(z)});
        lines.push_back(
            {static_cast<float>(ex), static_cast<float>(ground.groundHeight(ex, ez)) + kRaise, static_cast<float>(ez)});
    };
    for (const ambrel::MapConstruction& object : doc.doc.objects) {
        if (object.kind != "push_rock") continue;
        path(object.x, object.z, object.face, object.push);
        // A half turn about the origin negates both coordinates and adds 180 degrees to the
        // direction, while the distance stays the same.
        if (doc.doc.rotate180) path(-object.x, -object.z, object.face + 180.0, object.push);
    }
    if (!lines.empty()) previewShader.drawLines(lines, kOutlineColour);
}

// Gathers the edges of the whole selection as pairs of points and draws them in one call. Walls
// get a box per segment, ponds an ellipse, and other kinds the bounds of their model.
void App::drawSelectionOutlines() {
    const GroundQuery ground = editContext().ground();
    std::vector<Vec3> lines;
    for (const ElementRef& ref : doc.selection) {
        // Has to come before the lookups below, which index the walls and ponds directly with
        // ref.index.
        if (!isValidRef(doc.doc, ref)) continue;
        const auto kind = static_cast<ElementKind>(ref.kind);
        if (kind == ElementKind::Wall) {
            const ambrel::MapWall& wall = doc.doc.walls[static_cast<std::size_t>(ref.index)];
            const auto h = static_cast<float>(wall.height);
            const auto t = static_cast<float>(wall.thickness);
            for (const WallSegmentBox& box : wallSegmentBoxes(wall, ground))
                appendBoxEdges(lines, box.matrix, {-box.length / 2.0f, 0.0f, -t / 2.0f},
                               {box.length / 2.0f, h, t / 2.0f});
        } else if (kind == ElementKind::Pond) {
            const ambrel::MapPond& pond = doc.doc.ponds[static_cast<std::size_t>(ref.index)];
            constexpr int kSegments = 48;
            // One height, taken at the pond's centre, serves the whole ring, so the outline is
            // flat even where the bank is not.
            const auto y = static_cast<float>(ground.groundHeight(pond.centerX, pond.centerZ)) + 3.0f;
            // Point 48 is a full turn and falls back on point 0, so the 48 pairs pushed below
            // close the ellipse.
            const auto point = [&](int i) {
                const double a = 2.0 * 3.14159265358979323846 * i / kSegments;
                return Vec3{static_cast<float>(pond.centerX + pond.radiusX * std::cos(a)), y,
                            static_cast<float>(pond.centerZ + pond.radiusZ * std::sin(a))};
            };
            for (int i = 0; i < kSegments; ++i) {
                lines.push_back(point(i));
                lines.push_back(point(i + 1));
            }
        } else {
            const Mat4 m = elementMatrix(doc.doc, ground, ref, false);
            const std::string path = elementModelPath(doc.doc, ref);
            const std::shared_ptr<GpuModel> model = path.empty() ? nullptr : gpuModelFor(path);
            const bool tall = kind == ElementKind::VsRocket || kind == ElementKind::Ship;
            // These default bounds repeat the cylinder sizes in drawElement(): radius 45 and
            // height 150 for a rocket or ship body, radius 30 and height 60 for the plain marker.
            // Change them together, or the outline no longer fits what is drawn.
            Vec3 lo{tall ? -45.0f : -30.0f, 0.0f, tall ? -45.0f : -30.0f};
            Vec3 hi{tall ? 45.0f : 30.0f, tall ? 150.0f : 60.0f, tall ? 45.0f : 30.0f};
            if (model != nullptr) {
                lo = {model->boundsMin[0], model->boundsMin[1], model->boundsMin[2]};
                hi = {model->boundsMax[0], model->boundsMax[1], model->boundsMax[2]};
            }
            appendBoxEdges(lines, m, lo, hi);
        }
    }
    if (!lines.empty()) previewShader.drawLines(lines, kOutlineColour);
    // A lone straight wall shows the two ends a press can grab.
    if (doc.selection.size() == 1 && doc.selection[0].kind == static_cast<std::uint32_t>(ElementKind::Wall) &&
        isValidRef(doc.doc, doc.selection[0])) {
        const ambrel::MapWall& wall = doc.doc.walls[static_cast<std::size_t>(doc.selection[0].index)];
        // A curved wall gets no end posts. The posts reach kWallHandleRise above the wall's height
        // so that they stick out of it.
        if (!wall.arc) {
            for (const auto& [x, z] : {std::pair{wall.ax, wall.az}, std::pair{wall.bx, wall.bz}}) {
                const auto y = static_cast<float>(ground.groundHeight(x, z));
                const Mat4 at = translation(static_cast<float>(x), y, static_cast<float>(z));
                previewShader.drawCylinder(
                    scaled(at, kWallHandleRadius, static_cast<float>(wall.height) + kWallHandleRise, kWallHandleRadius)
                        .data(),
                    kOutlineColour);
            }
        }
    }
}

void App::drawCutBox() {
    // Shown whenever its panel asks, whatever the tool: that panel belongs to the Place tool, not to
    // the Move tool that draws the selection outlines.
    if (!showCutBox || doc.doc.course.empty()) return;
    std::vector<Vec3> lines;
    // cutBox holds one corner as x, y, z and then the opposite one. The identity matrix means
    // these are already world coordinates.
    appendBoxEdges(lines, mat4Identity(), {cutBox[0], cutBox[1], cutBox[2]}, {cutBox[3], cutBox[4], cutBox[5]});
    previewShader.drawLines(lines, kCutBoxColour);
}

// Each preview depends on its own state, not on one shared mode, so several can appear in the same
// frame. They read the tools' state and change none of it.
void App::drawToolPreviews() {
    const GroundQuery ground = editContext().ground();
    const auto onGround = [&ground](double x, double z, float lift) {
        return Vec3{static_cast<float>(x), static_cast<float>(ground.groundHeight(x, z)) + lift, static_cast<float>(z)};
    };
    if (brushHover) {
        // The brush's reach round its centre, and on a symmetric map where its mirror acts.
        const float r = brushSize;
        // The ring repeats its first point at the end, which closes it: 5 points for the square,
        // 65 for the circle. brushSize is the circle's radius and half the square's side, so a
        // size of 100 gives a square 200 across.
        std::vector<Vec3> ring;
        if (brushShape == 1) {
            const double cx[5] = {-1, 1, 1, -1, -1};
            const double cz[5] = {-1, -1, 1, 1, -1};
            for (int i = 0; i < 5; ++i)
                ring.push_back(onGround(brushPos.x + r * cx[i], brushPos.z + r * cz[i], kBrushLift));
        } else {
            for (int i = 0; i <= kBrushSegments; ++i) {
                const double t = 2.0 * std::numbers::pi * i / kBrushSegments;
                ring.push_back(onGround(brushPos.x + r * std::cos(t), brushPos.z + r * std::sin(t), kBrushLift));
            }
        }
        // drawLines() takes two points per line, so the chain is spread into pairs: the circle's
        // 65 points become 64 lines and 128 points.
        std::vector<Vec3> outline;
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            outline.push_back(ring[i]);
            outline.push_back(ring[i + 1]);
        }
        previewShader.drawLines(outline, kBrushColour);
        if (doc.doc.rotate180) {
            // The height is sampled again at the mirrored spot instead of being copied, so the
            // outline follows the ground that lies there.
            for (Vec3& p : outline) p = onGround(-p.x, -p.z, kBrushLift);
            previewShader.drawLines(outline, kBrushMirrorColour);
        }
    }
    if (placeHover && tool == kToolPlace) drawPlaceGhost();
    if (tool == kToolStrokes && !strokePoints.empty()) {
        // The points taken so far, joined in order (closed round an area), each in a small box.
        std::vector<Vec3> lines;
        const std::size_t n = strokePoints.size();
        const bool closed = strokeMode == 3 || strokeMode == 4 || strokeMode == 6;
        // An open line of 4 points has 3 segments, a closed one 4. Two points never close, since
        // that would draw the same line twice, and a single point gives no segment, just its box.
        // The check for an empty list above keeps n - 1 from wrapping round.
        const std::size_t segments = closed && n > 2 ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const Vec3 a = strokePoints[i];
            // The remainder matters for the last segment of a closed shape, where it leads back to
            // point 0.
            const Vec3 b = strokePoints[(i + 1) % n];
            lines.push_back({a.x, a.y + kStrokeLift, a.z});
            lines.push_back({b.x, b.y + kStrokeLift, b.z});
        }
        for (const Vec3& p : strokePoints) {
            appendBoxEdges(lines, mat4Identity(), {p.x - kStrokeMark, p.y, p.z - kStrokeMark},
                           {p.x + kStrokeMark, p.y + 2.0f * kStrokeMark, p.z + kStrokeMark});
        }
        previewShader.drawLines(lines, kStrokeColour);
    }
    if (wallDragging) {
        const Vec3 d = placePos - wallStart;
        const float length = std::sqrt(dot(d, d));
        // Too short a drag gives the wall no usable direction, so nothing is drawn until the ends
        // are more than a unit apart.
        if (length > 1.0f) {
            const WallSegment segment{wallStart.x, wallStart.z, placePos.x, placePos.z};
            // The height passed is that of the cube's centre: halfway between the two ends'
            // ground, plus half the wall. Ends at 10 and 30 with a wall 100 high give 70.
            const Mat4 m = segmentMatrix(segment, (wallStart.y + placePos.y) / 2.0f + wallHeight / 2.0f);
            previewShader.drawCube(scaled(m, length, wallHeight, wallThickness).data(), kWallPreviewColour);
        }
    }
    if (rampSecondStep && rampHoverValid) {
        const double dx = rampHover[0] - rampStart[0];
        const double dz = rampHover[2] - rampStart[2];
        const double run = std::hypot(dx, dz);
        // The run is measured on the ground plane and divides the sideways vector below, so it
        // must not be near zero.
        if (run > 1.0) {
            const RampSlope slope = rampSlope(rampStart, rampHover);
            const Rgba state = slope.kind == RampSlope::Level      ? kRampLevelColour
                               : slope.kind == RampSlope::Walkable ? kRampWalkableColour
                                                                   : kRampSteepColour;
            // Across the ramp in the ground plane, half its width.
            const auto half = static_cast<float>(rampWidth / 2.0);
            // The direction turned a quarter and brought to half the ramp's width. With dx 300, dz
            // 400 and a width of 100, the run is 500 and the offset is (-40, 30), which is 50
            // long.
            const auto nx = static_cast<float>(-dz / run) * half;
            const auto nz = static_cast<float>(dx / run) * half;
            // The corners go round the rectangle: a and b at the start, c and e at the far end.
            // Both the two triangles, which share the diagonal from a to c, and the outline depend
            // on this order.
            const Vec3 a{rampStart[0] + nx, rampStart[1] + kRampLift, rampStart[2] + nz};
            const Vec3 b{rampStart[0] - nx, rampStart[1] + kRampLift, rampStart[2] - nz};
            const Vec3 c{rampHover[0] - nx, rampHover[1] + kRampLift, rampHover[2] - nz};
            const Vec3 e{rampHover[0] + nx, rampHover[1] + kRampLift, rampHover[2] + nz};
            const Rgba fill{state[0], state[1], state[2], kRampFillAlpha};
            previewShader.drawTriangles({a, b, c, a, c, e}, fill.data(), false);
            previewShader.drawLines({a, b, b, c, c, e, e, a}, state.data());
            const auto marker = [this](const float p[3], const float* colour) {
                const Mat4 at = translation(p[0], p[1] + kRampMarkerLift, p[2]);
                previewShader.drawCylinder(scaled(at, kRampMarkerRadius, kRampMarkerHeight, kRampMarkerRadius).data(),
                                           colour);
            };
            marker(rampStart, kRampStartColour);
            marker(rampHover, state.data());
        }
    }
}

// Shows the item about to be placed at the snapped x and z, and asks goodPlaceSpot() about those
// same values, so the colour speaks for the spot where the ghost stands.
void App::drawPlaceGhost() {
    const GroundQuery ground = editContext().ground();
    const auto x = static_cast<float>(snap(placePos.x));
    const auto z = static_cast<float>(snap(placePos.z));
    const bool good = goodPlaceSpot(ground, place.kind, x, z);
    const Mat4 at = translation(x, placePos.y, z);
    const std::string path = placeThumbKey(place, config.assetsDir + "/dataDir");
    const std::shared_ptr<GpuModel> model = path.empty() ? nullptr : gpuModelFor(path);
    if (model != nullptr) {
        previewShader.drawModel(model->meshes, at.data(), good ? kGhostTint : kGhostBadTint);
    } else {
        previewShader.drawCylinder(scaled(at, 30.0f, 60.0f, 30.0f).data(), good ? kGhostMarker : kGhostBadTint);
    }
}

// Fills viewTarget between beginFrame() and endFrame(), so whatever belongs in the image must be
// drawn between the two. The compiled stage and the elements come first, then the translucent
// surfaces, lines and tool previews laid over them. The height must not be zero, which
// drawViewport() ensures.
void App::drawViewportScene(int width, int height) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 view = lookAt(camera);
    const Mat4 projection = projectionMatrix(camera, aspect);
    previewShader.beginFrame(viewTarget, view.data(), projection.data(), kClear);
    // Null until a compile has produced a stage; the document's elements are drawn regardless.
    if (previewGpu != nullptr) previewShader.drawModel(previewGpu->meshes, mat4Identity().data(), kWhiteTint);
    for (const ElementRef& ref : listElements(doc.doc)) {
        // Hidden in the hierarchy, or an enemy that does not come out on the day shown.
        if (isHiddenElement(ref)) continue;
        drawElement(ref, false);
        // The copy on the other side appears only for kinds the game itself mirrors, and only on a
        // map with the half turn.
        if (showOtherSide && doc.doc.rotate180 && elementCaps(ref.kind).gameMirrored) drawElement(ref, true);
    }
    if (showWater) drawWaterSurface();
    if (showCollision && !collisionTriangles.empty())
        previewShader.drawTriangles(collisionTriangles, kCollisionTint, false);
    if (showRoutes) drawRoutes();
    if (tool == kToolRelief || showSteepSlopes) drawSteepSlopes();
    drawPushPaths();
    if (tool == kToolMove) drawSelectionOutlines();
    drawCutBox();
    drawSnapGrid();
    drawWorldGrid();
    drawToolPreviews();
    previewShader.endFrame();
}

Mat4 App::segmentMatrix(const WallSegment& segment, float height) const { return segmentTransform(segment, height); }

bool App::pickGround(const ViewRay& ray, Vec3& out) {
    return editContext().ground().rayToGround(ray.origin, ray.direction, out);
}

// Runs the view for one frame: the scene is rendered to its image and shown, drops are taken, the
// overlays claim the pointer, and then the tools act. The scene is therefore drawn before this
// frame's tool input, and a change made by a tool reaches the image on the next frame, while the
// 2D overlays drawn last already see it.
void App::drawViewport(ImVec2 position, ImVec2 size) {
    ImGui::SetNextWindowPos(position);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    const bool open = ImGui::Begin("##view", nullptr, kFlags);
    // The padding matters to Begin() alone. Popping it here, before the early return, keeps the
    // style stack balanced on both paths.
    ImGui::PopStyleVar();
    if (!open) {
        // Dear ImGui wants End() after Begin() even when Begin() returned false.
        ImGui::End();
        return;
    }
    viewRect = ImVec4(position.x, position.y, size.x, size.y);
    const ImVec2 imagePos = ImGui::GetCursorScreenPos();
    const ImVec2 available = ImGui::GetContentRegionAvail();
    // A window squeezed to nothing still gives a 1 by 1 image, which keeps the aspect ratio free
    // of a division by zero.
    const int width = std::max(1, static_cast<int>(available.x));
    const int height = std::max(1, static_cast<int>(available.y));
    const ImVec2 imageSize(static_cast<float>(width), static_cast<float>(height));
    viewImageAspect = static_cast<float>(width) / static_cast<float>(height);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const ViewRay ray =
        viewRay(camera, viewImageAspect, {mouse.x, mouse.y}, {imagePos.x, imagePos.y}, {imageSize.x, imageSize.y});

    // Without the shader (no GL entry points) the view shows its background only.
    const bool rendered = previewShader.program != 0;
    if (rendered) {
        viewTarget.ensure(width, height);
        drawViewportScene(width, height);
    }

    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 imageEnd(imagePos.x + imageSize.x, imagePos.y + imageSize.y);
    // Seen from above there is no horizon, so a single gradient fills the image.
    if (camera.topView) {
        list->AddRectFilledMultiColor(imagePos, imageEnd, kSkyTop, kSkyTop, kHorizon, kHorizon);
    } else {
        const float horizon = imagePos.y + imageSize.y * kHorizonAt;
        list->AddRectFilledMultiColor(imagePos, ImVec2(imageEnd.x, horizon), kSkyTop, kSkyTop, kHorizon, kHorizon);
        list->AddRectFilledMultiColor(ImVec2(imagePos.x, horizon), imageEnd, kHorizon, kHorizon, kGroundBottom,
                                      kGroundBottom);
    }
    // The target is drawn bottom row first: shown flipped.
    const ImTextureID texture =
        rendered ? reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(viewTarget.texture)) : ImTextureID();
    ImGui::Image(texture, imageSize, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));

    // While a payload is dragged, the image counts as hovered although the source stays active.
    const bool hovered =
        ImGui::IsItemHovered() || (ImGui::GetDragDropPayload() != nullptr &&
                                   ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem));
    Vec3 hit;
    cursorOnGround = hovered && pickGround(ray, hit);
    // Off the ground cursorPos keeps the last point found, so cursorOnGround tells whether it is
    // current.
    if (cursorOnGround) cursorPos = hit;

    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kAssetPayloadType)) {
            const std::string_view bytes(static_cast<const char*>(payload->Data),
                                         static_cast<std::size_t>(payload->DataSize));
            // Cuts at the first zero byte. If there is none, find() gives npos and the whole
            // payload is taken, so the source may send the terminator or leave it out.
            const std::string asset(bytes.substr(0, bytes.find('\0')));
            // Off the ground this kind of drop is ignored altogether: neither the current item nor
            // the recents change.
            if (pickGround(ray, hit)) {
                place = PlaceItem{kPropKind, asset, ""};
                // Removing the asset before putting it in front keeps it from being listed twice:
                // dropping c on a, b, c gives c, a, b. The newest comes first, so the resize below
                // drops the oldest.
                std::erase(config.recents, asset);
                config.recents.insert(config.recents.begin(), asset);
                if (config.recents.size() > kMaxRecents) config.recents.resize(kMaxRecents);
                config.save();
                placeAt(hit.x, hit.y, hit.z);
            }
        }
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kPlacePayloadType)) {
            PlaceItem item;
            // A drop off the ground still arms the Place tool, so the next click places it.
            if (readPlacePayload(payload->Data, payload->DataSize, item)) {
                // The source armed the tool with the whole item, of which the payload may carry
                // cut texts: a long model path must not be placed cut.
                const PlacePayload armed = makePlacePayload(place);
                // The comparison covers the struct's every byte. When they match, place already is
                // the dragged item with its full texts and stays as it is; otherwise the item read
                // from the payload replaces it.
                if (std::memcmp(&armed, payload->Data, sizeof armed) != 0) place = std::move(item);
                tool = kToolPlace;
                if (pickGround(ray, hit)) {
                    placeAt(hit.x, hit.y, hit.z);
                    rememberPlacement(place);
                }
            }
        }
        ImGui::EndDragDropTarget();
    }

    list->AddRect(imagePos, imageEnd, kImageOutline);
    // Over an overlay the pointer belongs to the overlay, not to the tools.
    bool overOverlay = splitterHot;
    drawProblemMarkers(imagePos, imageSize, overOverlay);
    drawViewGizmo(list, camera, doc.doc, viewImageAspect, {imagePos.x, imagePos.y}, {imageSize.x, imageSize.y},
                  overOverlay);
    drawRecentBar(imagePos, imageSize, overOverlay);
    MinimapPlacement minimap;
    if (showMinimap &&
        minimapPlacement(doc.doc.maxX - doc.doc.minX, doc.doc.maxZ - doc.doc.minZ, imagePos, imageSize, minimap))
        drawMinimap(minimap.position, minimap.size.x, minimap.size.y, overOverlay);
    // The quick menu takes the pointer wherever it is.
    if (quickMenuOpen) overOverlay = true;
    // Must wait until the overlays above have had their say and come before handleViewportTools().
    // commitGesture() reads it too, later in the frame, to name the history step.
    viewHovered = hovered && !overOverlay;
    if (showLabels) drawElementNames(imagePos, imageSize);
    handleViewportTools(ray, imagePos, imageSize);
    drawViewOverlays(imagePos, imageSize);
    ImGui::End();
}

void App::drawViewOverlays(ImVec2 imagePos, ImVec2 imageSize) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ScreenPoint corner{imagePos.x, imagePos.y};
    const ScreenPoint size{imageSize.x, imageSize.y};
    if (tool == kToolRamps && rampHoverValid) {
        constexpr ImU32 kStartOutline = IM_COL32(255, 205, 55, 255);
        if (rampSecondStep) {
            drawWorldLabel(list, camera, viewImageAspect, corner, size, rampStart[0], rampStart[1], rampStart[2],
                           ambrel::tr("INICIO"), kStartOutline);
            drawWorldLabel(list, camera, viewImageAspect, corner, size, rampHover[0], rampHover[1], rampHover[2],
                           ambrel::tr("FINAL · CLIC PARA CREAR"), IM_COL32(100, 255, 100, 255));
        } else {
            drawWorldLabel(list, camera, viewImageAspect, corner, size, rampHover[0], rampHover[1], rampHover[2],
                           ambrel::tr("CLIC: MARCAR INICIO"), kStartOutline);
        }
    }
    const GroundQuery ground = editContext().ground();
    // gizmoMode is a plain number that commitGesture() also reads, with 1 for turning and 2 for
    // scaling, so the values of GizmoMode have to agree with that.
    const GizmoState gizmo{
        doc, ground, camera, viewImageAspect, tool, static_cast<GizmoMode>(gizmoMode), config.localGizmo};
    drawGizmo(list, gizmo, static_cast<GizmoHandle>(gizmoDrag), boxSelecting, corner, size);
    if (boxSelecting) {
        // The box may be dragged in any direction, so its corners are sorted first: from (300,
        // 200) to (100, 250) it spans (100, 200) to (300, 250).
        const ImVec2 lo(std::min(boxStart.x, boxEnd.x), std::min(boxStart.y, boxEnd.y));
        const ImVec2 hi(std::max(boxStart.x, boxEnd.x), std::max(boxStart.y, boxEnd.y));
        list->AddRectFilled(lo, hi, IM_COL32(171, 127, 77, 38));
        list->AddRect(lo, hi, IM_COL32(215, 222, 98, 245), 3.0f, 0, 2.0f);
    }
    drawViewToasts(imagePos, imageSize);
}

// Stacks the messages upwards with the newest at the bottom, by walking the list backwards. y is
// the bottom edge of the next box.
void App::drawViewToasts(ImVec2 imagePos, ImVec2 imageSize) {
    const double now = clockSeconds();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Measuring and drawing must use the same wrap width, or the box would not fit its text.
    const float wrap = imageSize.x * 0.6f;
    const float centre = imagePos.x + imageSize.x / 2.0f;
    float y = imagePos.y + imageSize.y - (tool == kToolPlace ? kToastBaselinePlacing : kToastBaseline);
    for (auto toast = toasts.rbegin(); toast != toasts.rend(); ++toast) {
        if (toast->expiresAt < now) continue;
        const char* text = toast->text.c_str();
        const ImVec2 t = ImGui::CalcTextSize(text, nullptr, false, wrap);
        const ImU32 fill = toast->level == 2   ? IM_COL32(150, 45, 40, 235)
                           : toast->level == 1 ? IM_COL32(150, 110, 30, 235)
                                               : IM_COL32(35, 110, 55, 235);
        list->AddRectFilled(ImVec2(centre - t.x / 2.0f - 14.0f, y - t.y - 14.0f),
                            ImVec2(centre + t.x / 2.0f + 14.0f, y), fill, 8.0f);
        list->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(centre - t.x / 2.0f, y - t.y - 7.0f),
                      IM_COL32(255, 255, 255, 255), text, nullptr, wrap);
        // The box is 14 taller than its text, so a step of 22 leaves a gap of 8: text 20 high
        // fills 34, and the next box ends 42 further up.
        y -= t.y + 22.0f;
    }
    // Expired toasts are skipped in the loop and removed after it, since erasing there would
    // invalidate its iterators.
    std::erase_if(toasts, [now](const Toast& toast) { return toast.expiresAt < now; });
}

}  // namespace am
