#pragma once
// The hub's button art: each look of a pill (normal, hover, pressed, the three selected ones and
// disabled) rasterised on the CPU from distances to its outline, and the eased state that blends
// the looks and flares a shine when the pointer arrives.
#include <cstdint>
#include <vector>

namespace budlet::launcher {

struct ArtImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

struct ArtStyle {
    float body[3] = {232 / 255.f, 150 / 255.f, 42 / 255.f};
    float rimWidth = 2;
    float faceTop[3] = {92 / 255.f, 192 / 255.f, 100 / 255.f};
    float faceBottom[3] = {18 / 255.f, 63 / 255.f, 23 / 255.f};
    float specular = 0.3f, rimLight = 1.0f, glossSize = 1.0f, sparkle = 0.7f, spread = 1.0f, highlightMix = 0.75f;
    float halo = 0, haloSigma = 8, innerGlow = 0;
    float shadowX = 3.5f, shadowY = 5.0f, shadowAlpha = 0.8f;
    float sink = 0;
    bool greyOut = false;
};

constexpr int kArtLayers = 7;  // normal, hover, pressed, selected, selected hover, selected pressed, disabled
ArtStyle layerStyle(int layer);
ArtImage rasteriseButton(const ArtStyle& style, float width, float height, float scale);
inline ArtImage rasteriseLayer(int layer, float width, float height, float scale) {
    return rasteriseButton(layerStyle(layer), width, height, scale);
}
ArtImage rasteriseShine(int size);
// The raster scale for a framebuffer scale: above 1 rounded up to the next half.
float artRasterScale(float framebufferScale);

struct ButtonAnim {
    float hover = 0, press = 0, selected = 0, disabled = 0;
    float shine = -1;
    bool pressLatch = false, lastHovered = false, initialised = false;
};
struct ButtonLook {
    float weights[kArtLayers] = {1, 0, 0, 0, 0, 0, 0};
    float pressOffset = 0, labelAlpha = 1, shineAlpha = 0, shineScale = 1, shineAngle = 0;
};
void animateButton(ButtonAnim& anim, bool hovered, bool held, bool selected, bool disabled, float dt);
ButtonLook computeButtonLook(const ButtonAnim& anim);
// The layer whose weight is at least 0.999, or 7 when the look is a blend.
int dominantLayer(const ButtonLook& look);
// The weighted mix of the layers (those above 0.0005 of the first one's size); empty when none.
ArtImage blendLayers(const std::vector<const ArtImage*>& layers, const ButtonLook& look);

}  // namespace budlet::launcher
