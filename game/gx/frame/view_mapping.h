#pragma once
// The mapping between the console's 640 x 480 virtual screen (or a wider one for widescreen HUDs
// and menus) and the pixels of the current render target: how the virtual screen is scaled and
// offset onto the target, virtual rectangles as target pixels for viewports and scissors, the
// pointer back in virtual coordinates, a sub-rectangle for split views, the black bars of
// pillarboxed menus, the off-centre projection offset of split-screen cameras and a few
// switchable diagnostic probes. The current target is the scene target while it is active, else
// the window's drawable. Main thread only.
#include <cstdint>

namespace ambrel::view {

inline constexpr int kVirtualWidth = 640;
inline constexpr int kVirtualHeight = 480;

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // GL convention: y counts up from the bottom
};

struct Scale {
    float x = 0, y = 0;              // target pixels per virtual unit
    float offsetX = 0, offsetY = 0;  // target pixels
};

struct ViewState {
    bool ui43 = false;     // the virtual screen is exactly 640 x 480, letter- or pillarboxed
    bool hudWide = false;  // the virtual screen is widened to the target's aspect
    bool menuClip = false;
    std::int32_t forcedHudWidth = 0;  // used when above 0
    std::int32_t forcedVirtualHeight = 0;
    float forcedAspect = 0;
    bool subRectActive = false;
    float subX0 = 0, subY0 = 0, subX1 = 1, subY1 = 1;    // fractions of the target, y up from the bottom
    float projectionOffsetX = 0, projectionOffsetY = 0;  // normalised device units
    // Red, green and blue factors for what is drawn (the split screen's tinted second half);
    // (1, 1, 1) at rest. The draw paths do not apply them yet.
    float colourMultiplier[3] = {1, 1, 1};
    // Recorded by beginVirtualScreen for pointer mapping.
    Scale recorded;
    float recordedTargetWidth = 0, recordedTargetHeight = 0;
    std::int32_t recordedVirtualWidth = kVirtualWidth, recordedVirtualHeight = kVirtualHeight;
    bool recordedValid = false;
};

// What the view mapping reads of the window layer's pointer (normalised window coordinates 0..1,
// y down). The program's wiring fills them from the input layer; without them there is no pointer.
struct PointerInput {
    bool (*pendingClick)(float& x, float& y) = nullptr;  // false: no click pending
    void (*consumeClick)() = nullptr;
    bool (*position)(float& x, float& y) = nullptr;  // false: outside the window or not valid
};

Scale computeScale(float width, float height);
Scale targetScale();
PixelRect mapRect(float x, float y, float width, float height);
bool beginVirtualScreen(std::int32_t virtualWidth, std::int32_t virtualHeight);
bool pointerToVirtual(bool click, float& x, float& y);

std::int32_t virtualHeight();
std::int32_t hudVirtualWidth();
float aspectRatio();
float windowAspectRatio();
bool isHudWide();
bool isUi43();

void setHudWide(bool on);
void setUi43(bool on);
void setMenuClip(bool on);
void setForcedVirtualSize(std::int32_t hudWidth, std::int32_t height);
void clearForcedVirtualSize();
void setForcedAspect(float aspect);
// The name the cameras' tests use for the forced display aspect (0: follow the window).
inline void setAspectRatio(float aspect) { setForcedAspect(aspect); }
void setSubRect(float x0, float y0, float x1, float y1);
void clearSubRect();
void setProjectionOffset(float x, float y);
void projectionOffset(float& x, float& y);
// The colour multiplier and its rest value (1, 1, 1); either bumps the view epoch only on a change.
void setColourMultiplier(float r, float g, float b);
void resetColourMultiplier();
void colourMultiplier(float& r, float& g, float& b);

bool menusWidened();
std::int32_t menuVirtualWidth();
std::int32_t menuOffsetX();
std::int32_t menuExtraWidth();
void applyMenuPillarbox();
void clipToMenuArea();

// The three view modes back to off (each idle and each frame begin).
void resetFrameModes();

// Diagnostic probes (BUDLET_TITLE_DEBUG, BUDLET_FILESEL_DEBUG).
void titleProbe(const char* stage);
bool fileSelectDebugOn();
void fileSelectProbe(const char* stage);
// The x positions the probes scan: 5, 15, 25, 50, 75, 85 and 95 per cent of the width.
inline constexpr int kScanPoints = 7;
void scanColumns(int width, int out[kScanPoints]);

// What the projection trigger records of the first orthographic projection of a frame for the
// file-select probe.
struct FileSelectPostRecord {
    bool valid = false;
    std::uint64_t frame = 0;
    std::int32_t draws = 0;
    float nearPlane = 0, farPlane = 0, inverseScaleX = 0, inverseScaleY = 0;
    std::int32_t viewport[4] = {};
    std::uint8_t left[4] = {}, centre[4] = {};
    std::uint8_t scan[kScanPoints][4] = {};
};

}  // namespace ambrel::view
