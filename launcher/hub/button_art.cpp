/*
 * Paints pill buttons pixel by pixel into RGBA images and turns pointer state into the mix of
 * those images to show. layerStyle gives the parameters of one look, and rasteriseButton takes
 * each pixel through shadow, halo, rim, face, highlights and grey-out in that order, each step
 * working on the result of the one before. Over time animateButton moves the eased values of a
 * ButtonAnim, computeButtonLook turns them into layer weights, and blendLayers mixes the rasters
 * by those weights. Nothing is kept here between calls: the animation state belongs to the caller.
 */
#include "launcher/hub/button_art.h"

#include <algorithm>
#include <cmath>

namespace budlet::launcher {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kAmber[3] = {255 / 255.f, 194 / 255.f, 77 / 255.f};
constexpr float kYellow[3] = {255 / 255.f, 211 / 255.f, 107 / 255.f};
constexpr float kOrange[3] = {255 / 255.f, 176 / 255.f, 46 / 255.f};
constexpr float kShadow[3] = {2 / 255.f, 13 / 255.f, 4 / 255.f};
constexpr float kMint[3] = {233 / 255.f, 1.0f, 216 / 255.f};
constexpr float kLeafLight[3] = {183 / 255.f, 245 / 255.f, 154 / 255.f};
constexpr float kWhite[3] = {1, 1, 1};
constexpr float kPressedTop[3] = {69 / 255.f, 160 / 255.f, 75 / 255.f};
constexpr float kPressedBottom[3] = {14 / 255.f, 52 / 255.f, 18 / 255.f};

void set3(float* to, const float* from) { std::copy(from, from + 3, to); }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

void hoverLook(ArtStyle& s) {
    s.specular = 0.42f;
    s.rimLight = 1.3f;
    s.glossSize = 1.27f;
    s.sparkle = 1.0f;
}
// A spread below 1 does more than narrow the highlights: rasteriseButton also dims the specular
// and rim light to 0.6 of their strength for it. The sink moves the pill down inside a raster of
// unchanged size.
void pressedLook(ArtStyle& s) {
    set3(s.faceTop, kPressedTop);
    set3(s.faceBottom, kPressedBottom);
    s.glossSize = 0.75f;
    s.spread = 0.6f;
    s.shadowX = 1.5f;
    s.shadowY = 2.0f;
    s.sink = 1;
}

// Premultiplied colour with its coverage.
struct Pixel {
    float c[3] = {0, 0, 0};
    float a = 0;
    // Lays a straight colour k over what is there; cover must be within 0 to 1, so callers clamp
    // it. Colour and coverage fade by the same factor, which keeps c premultiplied.
    void over(const float* k, float cover) {
        for (int i = 0; i < 3; ++i) c[i] = c[i] * (1 - cover) + k[i] * cover;
        a = a * (1 - cover) + cover;
    }
    // Adds light without changing the coverage. The cap at a keeps c a valid premultiplied colour,
    // so dividing by a later gives at most 1.
    void add(const float* k, float amount) {
        for (int i = 0; i < 3; ++i) c[i] = std::min(c[i] + k[i] * amount, a);
    }
};

}  // namespace

ArtStyle layerStyle(int layer) {
    ArtStyle s;
    switch (layer) {
        case 1:
            set3(s.body, kAmber);
            hoverLook(s);
            s.highlightMix = 1;
            s.halo = 0.5f;
            break;
        case 2:
            set3(s.body, kAmber);
            pressedLook(s);
            s.highlightMix = 1;
            s.halo = 0.3f;
            break;
        case 3:
        case 4:
        case 5:
            set3(s.body, kYellow);
            s.rimWidth = 3;
            s.highlightMix = 1;
            s.innerGlow = 0.3f;
            s.halo = layer == 3 ? 0.35f : layer == 4 ? 0.5f : 0.25f;
            s.haloSigma = layer == 4 ? 8.0f : 6.0f;
            if (layer == 4) hoverLook(s);
            if (layer == 5) pressedLook(s);
            break;
        case 6:
            s.greyOut = true;
            break;
        default:
            break;
    }
    return s;
}

// The 0.001 absorbs rounding noise just above a half step: 1.25 gives ceil(2.499) / 2 = 1.5, while
// 1.5001 stays at 1.5 instead of jumping to 2.
float artRasterScale(float q) { return q > 1 ? std::ceil(2 * q - 0.001f) / 2 : 1.0f; }

ArtImage rasteriseButton(const ArtStyle& S, float w, float h, float Q) {
    ArtImage image;
    // Leaves 14 units on each side for shadow and halo. A 144 by 40 button at scale 1.5 becomes
    // 258 by 102 pixels.
    image.width = std::max(1, static_cast<int>(std::ceil((w + 28) * Q)));
    image.height = std::max(1, static_cast<int>(std::ceil((h + 28) * Q)));
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    const float r = h / 2;
    const float L = w / 2 - r;
    const float xm = 14 + w / 2;
    const float yt = 14 + S.sink;
    const float yc = yt + r;
    // Signed distance to the pill's outline in unscaled units: negative inside, 0 on the line.
    // Taking off the half length L of the straight part reduces the pill to a circle of radius r.
    const auto sdf = [&](float x, float y) {
        const float dx = std::max(std::fabs(x - xm) - L, 0.0f);
        return std::sqrt(dx * dx + (y - yc) * (y - yc)) - r;
    };
    const float k = S.spread < 1 ? 0.6f : 1.0f;
    const float g = 0.4f * S.spread + 0.6f;
    const float gx = 14 + 0.62f * r, gy = yt + 0.33f * h;
    const float rho0 = std::max(1.4f, r / 27.5f * 2.75f * S.glossSize);
    const float tw = std::max(0.6f, 0.7f / Q);
    const float xl = 14 + r;
    for (int i = 0; i < image.height; ++i) {
        for (int j = 0; j < image.width; ++j) {
            const float x = (static_cast<float>(j) + 0.5f) / Q;
            const float y = (static_cast<float>(i) + 0.5f) / Q;
            const float sd = sdf(x, y);
            const float di = sd + S.rimWidth;
            Pixel p;
            // Half the complementary error function of the distance is the edge of a shape blurred
            // with sigma 4.5: half strength on the outline, so 0.4 there with the default alpha of
            // 0.8.
            const float shadow =
                clamp01(0.5f * std::erfc(sdf(x - S.shadowX, y - S.shadowY) / (4.5f * std::sqrt(2.0f))) * S.shadowAlpha);
            for (int c = 0; c < 3; ++c) p.c[c] = kShadow[c] * shadow;
            p.a = shadow;
            if (S.halo > 0)
                p.over(kOrange, clamp01(S.halo * 0.5f * std::erfc((sd - 1) / (std::sqrt(2.0f) * S.haloSigma))));
            // Coverage of the outline as a ramp one pixel wide: 0.5 when the line runs through the
            // pixel's centre, 1 from half a pixel inside. D does the same for the face, which lies
            // rimWidth further in.
            const float C = clamp01(0.5f - sd * Q);
            if (C > 0) {
                const float t = clamp01(1 - (0.6f * (x - 14) / w + 0.4f * (y - yt) / h));
                float rim[3];
                for (int c = 0; c < 3; ++c) rim[c] = clamp01(S.body[c] * (0.72f + 0.43f * t));
                p.over(rim, C);
            }
            const float D = clamp01(0.5f - Q * di);
            if (D > 0) {
                const float cx = 14 + std::min(1.76f * r, 0.22f * w), cy = yt + 0.18f * h;
                const float q =
                    clamp01(std::sqrt(std::pow((x - cx) / (0.85f * w), 2.0f) + std::pow((y - cy) / (1.3f * h), 2.0f)));
                float face[3];
                for (int c = 0; c < 3; ++c)
                    face[c] = S.faceTop[c] + (S.faceBottom[c] - S.faceTop[c]) * std::pow(q, 0.8f);
                p.over(face, D);
                const Pixel base = p;
                const float sx = (x - (14 + 1.05f * r)) / (0.95f * r * g),
                            sy = (y - (yt + 0.34f * h)) / (0.26f * h * g);
                p.add(kMint, std::exp(-(sx * sx + sy * sy)) * D * S.specular * k);
                // s is the arc length along the outline from the leftmost point, positive over the
                // top and negative below. The cap reaches r * pi / 2 at its top, where the
                // straight branch takes over with the same value, so the rim light crosses the
                // joint without a step.
                const float theta = std::atan2(y - yc, x - xl);
                bool rimLit = true;
                float s = 0;
                if (x < xl)
                    s = y < yc ? r * (kPi + theta) : -r * (kPi - theta);
                else if (y <= yc + 1)
                    s = (x - xl) + r * kPi / 2;
                else
                    rimLit = false;
                if (rimLit) {
                    const float a1 = (di + 3) / 1.4f, a2 = (s - 0.95f * r) / (0.55f * r * S.spread);
                    p.add(kWhite, std::exp(-a1 * a1) * std::exp(-a2 * a2) * D * S.rimLight * k);
                }
                const float dx = x - gx, dy = y - gy;
                const float rho = std::sqrt(1.3225f * dy * dy + dx * dx);
                p.add(kWhite, std::min(1.0f, clamp01(0.5f - (rho - rho0) / std::max(0.8f, 1 / Q))) * D);
                p.add(kWhite, 0.5f * std::exp(-std::pow(rho / (2.2f * rho0), 2.0f)) * D);
                const float sp = (std::exp(-std::pow(dy / (2.4f * rho0), 2.0f)) * std::exp(-std::pow(dx / tw, 2.0f)) +
                                  std::exp(-std::pow(dx / (3.2f * rho0), 2.0f)) * std::exp(-std::pow(dy / tw, 2.0f))) *
                                 0.55f * D * S.sparkle;
                p.add(kWhite, sp);
                // add leaves the coverage as it was, so colours alone need mixing back towards
                // base: 0.75 keeps three quarters of the light added since then. The edge light
                // and inner glow below come later and keep their full strength.
                if (S.highlightMix < 1) {
                    for (int c = 0; c < 3; ++c)
                        p.c[c] = base.c[c] + (p.c[c] - base.c[c]) * std::max(S.highlightMix, 0.0f);
                }
                const float xr = clamp01(((x - 14) / w - 0.55f) / 0.45f);
                const float yr = 2 * ((y - yt) / h - 0.5f);
                if (yr > 0) {
                    const float e = (di + 1.5f) / 1.25f;
                    p.add(kLeafLight, 0.25f * D * std::exp(-e * e) * xr * std::min(yr, 1.0f));
                }
                if (S.innerGlow > 0) p.add(kAmber, std::exp(std::min(di, 0.0f) / 3.5f) * D * S.innerGlow);
            }
            // Greying works on straight colour, so the coverage is divided out and multiplied
            // back; the floor on A avoids dividing by zero. White has a luminance of 1 and ends at
            // 0.62 + 0.05 = 0.67.
            if (S.greyOut && C > 0) {
                const float e = clamp01(0.5f - (sd - 0.5f) * Q);
                const float A = std::max(p.a, 0.00001f);
                float u[3];
                for (int c = 0; c < 3; ++c) u[c] = p.c[c] / A;
                const float lum = 0.3f * u[0] + 0.59f * u[1] + 0.11f * u[2];
                for (int c = 0; c < 3; ++c) {
                    const float grey = 0.62f * (u[c] + 0.8f * (lum - u[c])) + 0.05f;
                    p.c[c] = (u[c] + (grey - u[c]) * e) * A;
                }
            }
            if (p.a <= 0) continue;
            const float A = std::min(p.a, 1.0f);
            std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(i) * image.width + j) * 4];
            // The image holds straight alpha, so the premultiplied colour is divided by its
            // coverage here.
            if (A > 0.00001f) {
                for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::lround(clamp01(p.c[c] / A) * 255));
            }
            out[3] = static_cast<std::uint8_t>(std::lround(255 * A));
        }
    }
    return image;
}

ArtImage rasteriseShine(int size) {
    const int n = std::max(4, size);
    ArtImage image{n, n, std::vector<std::uint8_t>(static_cast<std::size_t>(n) * n * 4, 255)};
    const float unit = static_cast<float>(n) / 32;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const float px = (static_cast<float>(j) + 0.5f - static_cast<float>(n) / 2) / unit;
            const float py = (static_cast<float>(i) + 0.5f - static_cast<float>(n) / 2) / unit;
            const float rho = std::sqrt(px * px + py * py);
            // A glow, a core and two crossing arms that thicken outwards; their sum passes 1 near
            // the centre, hence the clamp.
            const float a =
                0.35f * std::exp(-std::pow(rho / 6, 2.0f)) + std::exp(-std::pow(rho / 2.2f, 2.0f)) +
                std::exp(-std::pow(px / 13, 2.0f)) * std::exp(-std::pow(py / (0.02f * std::fabs(px) + 0.9f), 2.0f)) +
                std::exp(-std::pow(py / 13, 2.0f)) * std::exp(-std::pow(px / (0.02f * std::fabs(py) + 0.9f), 2.0f));
            image.rgba[(static_cast<std::size_t>(i) * n + j) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(255 * clamp01(a)));
        }
    }
    return image;
}

void animateButton(ButtonAnim& b, bool hovered, bool held, bool selected, bool disabled, float dt) {
    // Exponential approach that covers 1 - exp(-3), about 95 percent, of the distance in T seconds
    // whatever the frame rate. The last 0.002 is snapped, so a settled value equals its target
    // exactly.
    const auto ease = [dt](float& v, float target, float T) {
        if (dt <= 0) return;
        v += (1 - std::exp(-3 * dt / T)) * (target - v);
        if (std::fabs(target - v) < 0.002f) v = target;
    };
    // A button first seen selected or disabled starts in that look instead of fading into it.
    if (!b.initialised) {
        b.selected = selected ? 1.0f : 0.0f;
        b.disabled = disabled ? 1.0f : 0.0f;
        b.initialised = true;
    }
    // The shine starts when the pointer arrives and runs for 0.55 seconds; -1 means none is
    // running. lastHovered is updated for disabled buttons too, so enabling one under a resting
    // pointer doesn't set it off.
    if (hovered && !b.lastHovered && !disabled)
        b.shine = dt;
    else if (b.shine >= 0)
        b.shine += dt;
    if (b.shine >= 0.55f) b.shine = -1;
    b.lastHovered = hovered;
    // A short click still shows: the latch keeps press rising after release until it reaches 0.85,
    // and then lets it fall. At 16 ms a frame that takes three frames: 0.47, 0.72 and 0.85.
    if (held) {
        b.pressLatch = true;
        ease(b.press, 1, 0.075f);
    } else if (b.press >= 0.85f) {
        b.pressLatch = false;
        ease(b.press, 0, 0.12f);
    } else if (b.pressLatch) {
        ease(b.press, 1, 0.075f);
        if (b.press >= 0.85f) b.pressLatch = false;
    } else {
        ease(b.press, 0, 0.12f);
    }
    ease(b.hover, hovered ? 1.0f : 0.0f, 0.15f);
    ease(b.selected, selected ? 1.0f : 0.0f, 0.18f);
    ease(b.disabled, disabled ? 1.0f : 0.0f, 0.15f);
}

ButtonLook computeButtonLook(const ButtonAnim& b) {
    const float h = b.hover, p = b.press, s = b.selected, d = b.disabled;
    ButtonLook l;
    // Disabled, selected, pressed and hover each split what is left, in that order, so the seven
    // weights sum to 1 and a full press hides hover.
    l.weights[0] = (1 - d) * (1 - s) * (1 - h) * (1 - p);
    l.weights[1] = (1 - d) * (1 - s) * h * (1 - p);
    l.weights[2] = (1 - d) * (1 - s) * p;
    l.weights[3] = (1 - d) * s * (1 - h) * (1 - p);
    l.weights[4] = (1 - d) * s * h * (1 - p);
    l.weights[5] = (1 - d) * s * p;
    l.weights[6] = d;
    l.pressOffset = p * (1 - d);
    l.labelAlpha = 1 - 0.5f * d;
    if (b.shine >= 0 && d < 1) {
        // e runs from 0 to 1 over the shine. The power 0.6 brings the brightest moment forward to
        // about e = 0.31, and the size peaks at 1.3 near e = 0.42.
        const float e = b.shine / 0.55f;
        l.shineAlpha = (1 - d) * (1 - p) * std::sin(kPi * std::pow(e, 0.6f));
        l.shineAngle = 0.5f * e;
        l.shineScale = 1.2f * e < 1 ? 0.6f + 0.7f * std::sin(1.2f * kPi * e) : 0.6f;
    }
    return l;
}

int dominantLayer(const ButtonLook& l) {
    for (int i = 0; i < kArtLayers; ++i) {
        if (l.weights[i] >= 0.999f) return i;
    }
    return 7;
}

ArtImage blendLayers(const std::vector<const ArtImage*>& layers, const ButtonLook& look) {
    std::vector<std::pair<const ArtImage*, float>> used;
    for (int i = 0; i < kArtLayers && i < static_cast<int>(layers.size()); ++i) {
        const ArtImage* image = layers[static_cast<std::size_t>(i)];
        if (look.weights[i] <= 0.0005f || !image || image->rgba.empty()) continue;
        if (!used.empty() && (image->width != used[0].first->width || image->height != used[0].first->height)) continue;
        used.emplace_back(image, look.weights[i]);
    }
    ArtImage out;
    if (used.empty()) return out;
    out.width = used[0].first->width;
    out.height = used[0].first->height;
    out.rgba.assign(used[0].first->rgba.size(), 0);
    for (std::size_t px = 0; px < out.rgba.size(); px += 4) {
        float A = 0, c[3] = {0, 0, 0};
        for (const auto& [image, w] : used) {
            // Colour is weighted by alpha as well as by layer, so a transparent pixel doesn't
            // darken the mix: opaque white and fully transparent black at 0.5 each give white with
            // alpha 128.
            const float alpha = image->rgba[px + 3];
            A += w * alpha;
            for (int k = 0; k < 3; ++k) c[k] += w * alpha * image->rgba[px + k];
        }
        if (A <= 0) continue;
        for (int k = 0; k < 3; ++k)
            out.rgba[px + k] = static_cast<std::uint8_t>(std::min(255, static_cast<int>(c[k] / A + 0.5f)));
        out.rgba[px + 3] = static_cast<std::uint8_t>(std::min(255, static_cast<int>(A + 0.5f)));
    }
    return out;
}

}  // namespace budlet::launcher
