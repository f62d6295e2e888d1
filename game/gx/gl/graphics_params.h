#pragma once
// The post-processing parameters the settings own and the graphics layer's post-processing chain
// reads every frame; declared here, the lowest layer that needs them.

namespace ambrel::settings {

struct GraphicsParams {
    bool antialiasing = false;
    bool ambientOcclusion = false;
    bool ambientOcclusionDebug = false;
    float ambientOcclusionParams[2] = {40.0f, 0.0f};
    bool bloom = false;
    float bloomParams[2] = {0.75f, 0.0f};
    bool depthOfField = false;
    float depthOfFieldParams[2] = {0.0f, 0.3f};
    float depthOfFieldFactor = 1.0f;
    int depthOfFieldPasses = 1;
    bool shadows = false;  // real-time shadows
    float shadowStrength = 0.0f;
    int shadowMapSize = 2048;     // pixels of the shadow texture; the back end uses at least 256
    float shadowRange = 1400.0f;  // extent of the light's view-projection
    bool colourAdjust = false;
    float gamma = 1.0f;
    float brightness = 0.0f;
    float saturation = 1.0f;
};

}  // namespace ambrel::settings
