// Material animation: per-object copies of a shape's animated materials, their colour,
// colour-register and texture-transform tracks, and the deferred drawing of sorted shapes.
#include "src/sysBrisel/shape/dyn_material_set.h"

#include <cmath>

#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

namespace {

// A track speed of 1 plays 30 frames a second: with a frameDt of 1/60, each advance adds half a
// frame.
constexpr float kFramesPerSecond = 30.0f;
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;
constexpr float kRegisterLimit = 1023.0f;  // colour registers hold signed 10-bit r, g, b
constexpr float kByteLimit = 255.0f;
constexpr std::int32_t kSortedPassMask = Material::kPass2;

// Cubic Hermite between two keys, tangents per frame; keys at one frame give the first value.
float evalHermite(float x, float x0, float v0, float t0, float x1, float v1, float t1) {
    const float h = x1 - x0;
    // Keys at the same frame would divide by zero below.
    if (h == 0.0f) return v0;
    // s goes from 0 at the first key to 1 at the second and is not clamped, so a frame outside the
    // interval extends the cubic. The tangents are per frame, hence the factor h. With values 0
    // and 100 at frames 0 and 10 and flat tangents, frame 5 gives 50.
    const float s = (x - x0) / h;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * h * t0 + (3 * s2 - 2 * s3) * v1 + (s3 - s2) * h * t1;
}

// Moves a track's frame, or sets it from the override in whichever pass this runs. The override
// wraps by the track's length n, so 65 on a 30-frame track plays frame 5; n must not be 0, which
// the callers check.
void advance(float& frame, std::uint32_t n, float speed, const float* frameOverride) {
    if (frameOverride != nullptr) {
        frame = std::fmod(*frameOverride, float(n));
    } else if (ambrel::runModeQueries.firstDrawPass()) {
        frame += kFramesPerSecond * speed * gsys->frameDt;
        // Wraps on reaching the last frame, not after it: 30 frames restart at 29. The overshoot
        // is dropped.
        if (frame >= float(n) - 1.0f) frame = 0.0f;
    }
}

// The interval of keys that holds the frame; the first when none does.
template <typename Key>
int intervalOf(const CountedArray<Key>& keys, float frame) {
    for (int i = 0; i + 1 < keys.count; ++i) {
        // Both ends count as inside, so a frame exactly on a shared key takes the earlier
        // interval; the cubic gives that key's value from either side.
        if (float(std::uint32_t(keys[i].frame)) <= frame && frame <= float(std::uint32_t(keys[i + 1].frame))) return i;
    }
    return 0;
}

// Evaluates one component, picked by channel, at the frame. It reads keys i and i + 1 even when no
// interval holds the frame, so at least two keys are required; callers handle a single key
// themselves.
template <typename Key, typename Channel>
float evalKeys(const CountedArray<Key>& keys, float frame, Channel channel) {
    const int i = intervalOf(keys, frame);
    const auto& a = channel(keys[i]);
    const auto& b = channel(keys[i + 1]);
    return evalHermite(frame, float(std::uint32_t(keys[i].frame)), float(a.value), a.outTangent,
                       float(std::uint32_t(keys[i + 1].frame)), float(b.value), b.inTangent);
}

// A cubic can overshoot its keys, so values are limited before they are cast to a narrow integer
// type. Those within range lose their fraction towards zero: 127.9 becomes 127 and -3.7 becomes
// -3.
float clampTo(float v, float low, float high) {
    if (v < low) return low;
    if (v > high) return high;
    return std::trunc(v);
}

// The frame advances once and serves both the colour and the alpha keys. A track with one key is a
// constant, and one without keys leaves its components as they were.
void animateColour(Material& m, const float* frameOverride) {
    advance(m.colourAnimFrame, m.colourAnimFrames, m.colourAnimSpeed, frameOverride);
    const float f = m.colourAnimFrame;
    if (m.colourKeys.count == 1) {
        m.colour.r = m.colourKeys[0].r.value;
        m.colour.g = m.colourKeys[0].g.value;
        m.colour.b = m.colourKeys[0].b.value;
    } else if (m.colourKeys.count > 1) {
        using K = ColourKey<std::uint8_t>;
        m.colour.r = std::uint8_t(clampTo(evalKeys(
                                              m.colourKeys, f, [](const K& k) -> auto& { return k.r; }),
                                          0, kByteLimit));
        m.colour.g = std::uint8_t(clampTo(evalKeys(
                                              m.colourKeys, f, [](const K& k) -> auto& { return k.g; }),
                                          0, kByteLimit));
        m.colour.b = std::uint8_t(clampTo(evalKeys(
                                              m.colourKeys, f, [](const K& k) -> auto& { return k.b; }),
                                          0, kByteLimit));
    }
    if (m.alphaKeys.count == 1) {
        m.colour.a = m.alphaKeys[0].a.value;
    } else if (m.alphaKeys.count > 1) {
        using K = AlphaKey<std::uint8_t>;
        m.colour.a = std::uint8_t(clampTo(evalKeys(
                                              m.alphaKeys, f, [](const K& k) -> auto& { return k.a; }),
                                          0, kByteLimit));
    }
}

void animateRegister(TevColourTrack& t, const float* frameOverride) {
    advance(t.currentFrame, std::uint32_t(t.frameCount), t.speed, frameOverride);
    const float f = t.currentFrame;
    // The evaluated colour is written over initial, the same field updateContext copies into the
    // shape's material.
    std::int16_t* c = t.initial;
    if (t.colourKeys.count == 1) {
        c[0] = t.colourKeys[0].r.value;
        c[1] = t.colourKeys[0].g.value;
        c[2] = t.colourKeys[0].b.value;
    } else if (t.colourKeys.count > 1) {
        using K = ColourKey<std::int16_t>;
        c[0] = std::int16_t(clampTo(evalKeys(
                                        t.colourKeys, f, [](const K& k) -> auto& { return k.r; }),
                                    -kRegisterLimit, kRegisterLimit));
        c[1] = std::int16_t(clampTo(evalKeys(
                                        t.colourKeys, f, [](const K& k) -> auto& { return k.g; }),
                                    -kRegisterLimit, kRegisterLimit));
        c[2] = std::int16_t(clampTo(evalKeys(
                                        t.colourKeys, f, [](const K& k) -> auto& { return k.b; }),
                                    -kRegisterLimit, kRegisterLimit));
    }
    if (t.alphaKeys.count == 1) {
        c[3] = t.alphaKeys[0].a.value;
    } else if (t.alphaKeys.count > 1) {
        using K = AlphaKey<std::int16_t>;
        // Alpha is limited to 0 to 255, unlike the signed range of the three colour components.
        c[3] = std::int16_t(clampTo(evalKeys(
                                        t.alphaKeys, f, [](const K& k) -> auto& { return k.a; }),
                                    0, kByteLimit));
    }
}

struct Vec3 {
    float x, y, z;
};

// A texture transform track at the frame: its last key's values from that key's frame on; before
// the first key the first interval's cubic goes on, as for the colour keys.
Vec3 evalKeyTrack3(const CountedArray<TexTransformKey>& keys, float frame, Vec3 start) {
    if (keys.count == 0) return start;
    const TexTransformKey& first = keys[0];
    const TexTransformKey& last = keys[keys.count - 1];
    if (keys.count == 1) return {first.x.value, first.y.value, first.z.value};
    if (frame >= float(last.frame)) return {last.x.value, last.y.value, last.z.value};
    // The search stops at the last interval at the latest, so keys[i + 1] exists. With keys at 0,
    // 10, 20 and 30, frame 15 gives i = 1, the interval from 10 to 20.
    int i = 0;
    while (i + 2 < keys.count && frame > float(keys[i + 1].frame)) ++i;
    const TexTransformKey& a = keys[i];
    const TexTransformKey& b = keys[i + 1];
    const auto channel = [&](const MatKeyValue<float>& va, const MatKeyValue<float>& vb) {
        return evalHermite(frame, float(a.frame), va.value, va.outTangent, float(b.frame), vb.value, vb.inTangent);
    };
    return {channel(a.x, b.x), channel(a.y, b.y), channel(a.z, b.z)};
}

void animateTexture(MatTexture& t, const float* frameOverride) {
    float sx, sy, angle, tx, ty;
    if (t.frameCount > 0) {
        advance(t.currentFrame, std::uint32_t(t.frameCount), t.speed, frameOverride);
        // A track without keys falls back to the neutral value: scale 1, no rotation, no
        // translation. Only x and y of the scale and translation and z of the rotation are used.
        const Vec3 s = evalKeyTrack3(t.scaleKeys, t.currentFrame, {1.0f, 1.0f, 0.0f});
        const Vec3 r = evalKeyTrack3(t.rotationKeys, t.currentFrame, {0.0f, 0.0f, 0.0f});
        const Vec3 tr = evalKeyTrack3(t.translationKeys, t.currentFrame, {0.0f, 0.0f, 0.0f});
        sx = s.x, sy = s.y, angle = r.z, tx = tr.x, ty = tr.y;
    } else {
        // A constant transform needs its matrix only once; a later change to transform has no
        // effect here while matrixBuilt is set.
        if (t.matrixBuilt) return;
        sx = t.transform[0], sy = t.transform[1], angle = t.transform[2], tx = t.transform[3], ty = t.transform[4];
    }
    const float px = t.transform[5], py = t.transform[6];
    const float c = std::cos(angle * kDegreesToRadians), s = std::sin(angle * kDegreesToRadians);
    float(&m)[4][4] = t.textureMatrix;
    // Rotates about the pivot px, py, then scales, then moves by the pivot plus tx, ty. The last
    // column keeps the pivot in place when there is no translation: with scale 2, angle 0 and px
    // 0.5 it is -0.5, so 0.5 maps to 0.5 and 1 to 1.5.
    m[0][0] = sx * c, m[0][1] = -sx * s, m[0][2] = 0.0f, m[0][3] = px + tx - sx * c * px + sx * s * py;
    m[1][0] = sy * s, m[1][1] = sy * c, m[1][2] = 0.0f, m[1][3] = py + ty - sy * s * px - sy * c * py;
    m[2][0] = 0.0f, m[2][1] = 0.0f, m[2][2] = 1.0f, m[2][3] = 0.0f;
    m[3][0] = 0.0f, m[3][1] = 0.0f, m[3][2] = 0.0f, m[3][3] = 1.0f;
    t.matrixBuilt = true;
}

}  // namespace

// Changes only this set's materials; the shape sees the result once updateContext runs. One
// override serves every track, each wrapping it by its own length: 45 plays frame 15 of a 30-frame
// track and frame 45 of a 60-frame one.
void DynMaterialSet::animate(const float* frameOverride) {
    for (int k = 0; k < count; ++k) {
        Material& m = materials[k];
        if (!m.isExtended()) continue;
        if (m.colourAnimFrames != 0) animateColour(m, frameOverride);
        if (m.tevInfo != nullptr) {
            for (TevColourTrack& track : m.tevInfo->registers) {
                if (track.frameCount != 0) animateRegister(track, frameOverride);
            }
        }
        for (MatTexture& texture : m.textures) {
            if (texture.matrixSlot != MatTexture::kNoMatrix) animateTexture(texture, frameOverride);
        }
    }
}

// Several objects can write to the same shape, so this has to run right before each object's draw;
// otherwise the shape still carries the values of the set written last.
void DynMaterialSet::updateContext() {
    if (shape == nullptr) return;
    for (int k = 0; k < count; ++k) {
        const Material& m = materials[k];
        // A copy that names no material of the shape has nowhere to go.
        if (!m.isExtended() || m.index < 0 || m.index >= shape->materials.count) continue;
        Material& d = shape->materials[m.index];
        d.colour = m.colour;
        if (m.tevInfo != nullptr && d.tevInfo != nullptr) {
            for (int r = 0; r < TevInfo::kColourRegisters; ++r) {
                const TevColourTrack& from = m.tevInfo->registers[r];
                // A register without a track keeps the value the shape's material has.
                if (from.frameCount == 0) continue;
                for (int c = 0; c < 4; ++c) d.tevInfo->registers[r].initial[c] = from.initial[c];
            }
        }
        for (int t = 0; t < m.textures.count && t < d.textures.count; ++t) {
            const MatTexture& from = m.textures[t];
            if (from.matrixSlot == MatTexture::kNoMatrix) continue;
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) d.textures[t].textureMatrix[r][c] = from.textureMatrix[r][c];
            }
        }
    }
}

// Walks a circular list whose head, gfx.sortedShapes, is only a marker, so an empty queue has a
// head that points to itself. The pass mask is replaced for the walk and restored afterwards; the
// queue itself is left as it was.
void drawSortedShapes(Graphics& gfx) {
    const std::int32_t savedMask = gfx.passMask;
    gfx.passMask = kSortedPassMask;
    for (SortedShape* item = gfx.sortedShapes.next; item != &gfx.sortedShapes; item = item->next) {
        // Materials and matrices are written per item, just before its draw, because two queued
        // items may share one shape and would otherwise both show the later one's state.
        for (DynMaterialSet* set = item->materialSets; set != nullptr; set = set->next) set->updateContext();
        item->shape->animMatrices = item->matrices;
        if (gfx.currentCamera != nullptr) gfx.drawShape(*gfx.currentCamera, *item->shape);
    }
    gfx.passMask = savedMask;
}
