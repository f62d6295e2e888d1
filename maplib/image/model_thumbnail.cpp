/*
 * Draws a posed model into a square picture with a small software rasteriser. Textures are decoded
 * first, then all corners are turned into view space to find the bounds that set scale and
 * centring. Each triangle is then filled pixel by pixel against a depth buffer, combining
 * material, texture, vertex colour and a fixed light. With supersampling the picture is drawn
 * larger and reduced by downscaleImage at the end.
 */
#include "maplib/image/model_thumbnail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "maplib/gameformats/model_pose.h"
#include "maplib/gameformats/texture_decode.h"
#include "maplib/image/image_ops.h"

namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;
constexpr float kFill = 0.92f;  // the larger extent fills this much of the picture
constexpr std::uint32_t kAlphaTestFlags = 0x600;
// Compared with twice the triangle's area in square pixels; thinner triangles are skipped because
// the corner weights are divided by that area.
constexpr float kMinArea = 1e-6f;
// Larger supersampled pictures than this are not drawn: N x N buffers of this side hold 8 bytes
// a pixel, so 8192 keeps one call under 512 MiB.
constexpr std::int64_t kMaxSide = 8192;

// image points into the map of decoded textures and does not own it; null means the triangle is
// drawn without a texture.
struct TextureEntry {
    const RgbaImage* image = nullptr;
    bool alphaTest = false;
};

// A corner in picture space: x and y in pixels with y growing downwards, a larger depth being
// nearer, and the normal turned into view space.
struct Projected {
    float x, y, depth;
    ambrel::Vec3 normal;
};

// Converting a float outside the byte range is undefined in C++, so both ends are tested before
// the cast. Fractions are dropped: 254.9 gives 254.
std::uint8_t channelByte(float value) {
    if (value >= 255.0f) return 255;
    if (value > 0.0f) return static_cast<std::uint8_t>(value);
    return 0;  // below 0, or not a number
}

// floor(size * t) wrapped into 0..size-1 (the texture repeats both ways); NaN samples texel 0.
int wrappedTexel(float t, int size) {
    // For size 4 and t = -0.25 the floor is -1, and adding the size gives texel 3.
    const double scaled = std::floor(static_cast<double>(size) * t);
    if (!std::isfinite(scaled)) return 0;
    double r = std::fmod(scaled, static_cast<double>(size));
    if (r < 0) r += size;
    return std::clamp(static_cast<int>(r), 0, size - 1);
}

}  // namespace

// The result is an empty image when there is nothing to draw, the size is below 1, the enlarged
// side is too big, or the model has no finite extent in the view.
RgbaImage renderModelThumbnail(const ambrel::Model& model, const ThumbnailView& view) {
    const std::vector<ambrel::PosedTriangle> triangles = ambrel::posedTriangles(model);
    if (triangles.empty() || view.size < 1) return {};
    const std::int64_t supersample = std::max<std::int32_t>(1, view.supersample);
    // Multiplied in 64 bits so that large settings cannot overflow before the limit is checked.
    const std::int64_t side = std::int64_t{view.size} * supersample;
    if (side > kMaxSide) return {};
    const int n = static_cast<int>(side);

    // Materials often share a texture, so each is decoded once. Pointers into a std::map stay
    // valid as entries are added, which the textures vector relies on; the map must outlive the
    // drawing loop.
    std::map<std::int32_t, RgbaImage> decoded;
    std::vector<TextureEntry> textures(model.materials.size());
    for (std::size_t m = 0; m < model.materials.size(); ++m) {
        const ambrel::ModelMaterial& material = model.materials[m];
        textures[m].alphaTest = (material.flags & kAlphaTestFlags) != 0;
        const std::int32_t attr = material.texAttrIndex;
        // A bad index here or below leaves image null, and the material still draws in its plain
        // colour.
        if (attr < 0 || static_cast<std::size_t>(attr) >= model.texAttrs.size()) continue;
        const std::int32_t tex = model.texAttrs[static_cast<std::size_t>(attr)].textureIndex;
        if (tex < 0 || static_cast<std::size_t>(tex) >= model.textures.size()) continue;
        auto it = decoded.find(tex);
        if (it == decoded.end())
            it = decoded.emplace(tex, ambrel::decodeTexture(model.textures[static_cast<std::size_t>(tex)])).first;
        if (it->second.width >= 1 && it->second.height >= 1) textures[m].image = &it->second;
    }

    const float yaw = view.yaw * kDegreesToRadians;
    const float pitch = view.pitch * kDegreesToRadians;
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    // Turns by yaw about the vertical axis, then by pitch about the view's right axis. At yaw 0
    // and pitch 90 the point (0, 1, 0) gets up 0 and depth 1, a view from above. There is no
    // shift, so normals can use it too.
    auto toView = [&](ambrel::Vec3 p) {
        const float rx = cy * p.x + sy * p.z;
        const float rz = cy * p.z - sy * p.x;
        return ambrel::Vec3{rx, cp * p.y - sp * rz, sp * p.y + cp * rz};  // (right, up, depth)
    };
    // The bounds start inside out, so the first point replaces all four.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
    for (const ambrel::PosedTriangle& t : triangles) {
        for (const ambrel::Vec3& p : t.positions) {
            const ambrel::Vec3 v = toView(p);
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
    }
    const float extent = std::max(maxX - minX, maxY - minY);
    // Written as a negation so NaN is rejected too; a zero extent would divide by zero in the
    // scale.
    if (!(extent > 0.0f) || !std::isfinite(extent)) return {};
    // For n = 128 and an extent of 2 this is 58.88 pixels a unit, so the larger side covers about
    // 118 pixels.
    const float scale = kFill * static_cast<float>(n) / extent;
    const float half = static_cast<float>(n) / 2.0f;

    RgbaImage picture;
    picture.width = n;
    picture.height = n;
    picture.pixels.assign(static_cast<std::size_t>(n) * n * 4, 0);
    std::vector<float> depth(static_cast<std::size_t>(n) * n, std::numeric_limits<float>::lowest());

    for (const ambrel::PosedTriangle& t : triangles) {
        Projected c[3];
        for (int k = 0; k < 3; ++k) {
            const ambrel::Vec3 v = toView(t.positions[k]);
            // The middle of the bounds lands on the middle of the picture. y is subtracted because
            // rows count downwards while the view's y points up.
            c[k] = {v.x * scale + half - (minX + maxX) / 2.0f * scale,
                    (minY + maxY) / 2.0f * scale + half - v.y * scale, v.z, toView(t.normals[k])};
        }
        // The sign depends on the winding. Only the size is tested, and dividing by the signed
        // value makes inside weights positive either way, so both faces of a triangle are drawn.
        const float area2 = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
        if (!(std::fabs(area2) >= kMinArea)) continue;
        float col[3] = {1.0f, 1.0f, 1.0f};
        const TextureEntry* texture = nullptr;
        const ambrel::ModelMaterial* material = nullptr;
        if (t.material >= 0 && static_cast<std::size_t>(t.material) < model.materials.size()) {
            material = &model.materials[static_cast<std::size_t>(t.material)];
            const ambrel::Colour dc = material->displayColour;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&dc);  // R, G, B, A in memory order
            for (int k = 0; k < 3; ++k) col[k] = bytes[k] / 255.0f;
            texture = &textures[static_cast<std::size_t>(t.material)];
        }
        const float loX = std::min({c[0].x, c[1].x, c[2].x}), hiX = std::max({c[0].x, c[1].x, c[2].x});
        const float loY = std::min({c[0].y, c[1].y, c[2].y}), hiY = std::max({c[0].y, c[1].y, c[2].y});
        // Casting a non-finite value to int is undefined, so this has to come before the pixel
        // range is worked out.
        if (!std::isfinite(loX) || !std::isfinite(hiX) || !std::isfinite(loY) || !std::isfinite(hiY)) continue;
        const int x0 = static_cast<int>(std::max(0.0f, std::floor(loX)));
        const int x1 = static_cast<int>(std::min(static_cast<float>(n - 1), std::ceil(hiX)));
        const int y0 = static_cast<int>(std::max(0.0f, std::floor(loY)));
        const int y1 = static_cast<int>(std::min(static_cast<float>(n - 1), std::ceil(hiY)));
        for (int row = y0; row <= y1; ++row) {
            for (int column = x0; column <= x1; ++column) {
                const float px = column + 0.5f, py = row + 0.5f;
                // Weights of the three corners at the pixel's centre. They add up to 1, and a
                // negative one means the centre lies outside the triangle.
                const float w1 = ((c[1].x - px) * (c[2].y - py) - (c[1].y - py) * (c[2].x - px)) / area2;
                const float w2 = ((c[2].x - px) * (c[0].y - py) - (c[0].x - px) * (c[2].y - py)) / area2;
                const float w3 = 1.0f - w1 - w2;
                if (w1 < 0.0f || w2 < 0.0f || w3 < 0.0f) continue;
                const std::size_t at = static_cast<std::size_t>(row) * n + column;
                const float d = w1 * c[0].depth + w2 * c[1].depth + w3 * c[2].depth;
                // On equal depth the triangle drawn first stays; a NaN depth is skipped.
                if (!(d > depth[at])) continue;
                const ambrel::Vec3 nv{w1 * c[0].normal.x + w2 * c[1].normal.x + w3 * c[2].normal.x,
                                      w1 * c[0].normal.y + w2 * c[1].normal.y + w3 * c[2].normal.y,
                                      w1 * c[0].normal.z + w2 * c[1].normal.z + w3 * c[2].normal.z};
                const float len = std::sqrt(nv.x * nv.x + nv.y * nv.y + nv.z * nv.z);
                float colour[3] = {col[0], col[1], col[2]};
                if (texture != nullptr && texture->image != nullptr) {
                    float u = w1 * t.uvs[0].u + w2 * t.uvs[1].u + w3 * t.uvs[2].u;
                    float v = w1 * t.uvs[0].v + w2 * t.uvs[1].v + w3 * t.uvs[2].v;
                    // For these materials the normal picks the texel in place of the stored
                    // coordinates: one facing the viewer samples the middle (0.5, 0.5), one
                    // pointing straight up gives v = 0.
                    if (material->lit == 1 && len > 0.0f) {
                        u = 0.5f + 0.5f * nv.x / len;
                        v = 0.5f - 0.5f * nv.y / len;
                    }
                    const RgbaImage& image = *texture->image;
                    const int tx = wrappedTexel(u, image.width);
                    const int ty = wrappedTexel(v, image.height);
                    const std::uint8_t* texel = &image.pixels[(static_cast<std::size_t>(ty) * image.width + tx) * 4];
                    // Leaves before the depth is written, so a cut-out texel does not hide what
                    // lies behind it.
                    if (texture->alphaTest && texel[3] / 255.0f < 0.5f) continue;
                    for (int k = 0; k < 3; ++k) {
                        const float tv = texel[k] / 255.0f;
                        // With usesTexture equal to 1 the texel is added and capped at 1;
                        // otherwise it multiplies the material colour.
                        colour[k] = material->usesTexture == 1 ? std::min(colour[k] + tv, 1.0f) : colour[k] * tv;
                    }
                }
                float light = 1.0f;
                if (len != 0.0f) {
                    // 1.007472 is the length of the light direction (-0.45, 0.75, 0.5), so the
                    // quotient is a cosine. fabs lights both sides alike, and the result runs from
                    // 0.45 to 1. A zero normal skips this and keeps full light.
                    light = std::fabs((-0.45f * nv.x + 0.75f * nv.y + 0.5f * nv.z) / (1.007472f * len)) * 0.55f + 0.45f;
                }
                depth[at] = d;
                std::uint8_t* out = &picture.pixels[at * 4];
                for (int k = 0; k < 3; ++k) {
                    const auto* corner0 = reinterpret_cast<const std::uint8_t*>(&t.colours[0]);
                    const auto* corner1 = reinterpret_cast<const std::uint8_t*>(&t.colours[1]);
                    const auto* corner2 = reinterpret_cast<const std::uint8_t*>(&t.colours[2]);
                    const float kc = (w1 * corner0[k] + w2 * corner1[k] + w3 * corner2[k]) / 255.0f;
                    out[k] = channelByte(kc * colour[k] * light * 255.0f);
                }
                // Drawn pixels are opaque, while untouched ones keep alpha 0 as a transparent
                // background.
                out[3] = 255;
            }
        }
    }
    // Averaging smooths the edges: at supersample 2 each final pixel blends four drawn ones, alpha
    // included.
    if (supersample >= 2) return downscaleImage(picture, view.size, view.size);
    return picture;
}
