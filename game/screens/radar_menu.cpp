/*
 * Shows a course map and a page of controls on faces that swing round a circle, fed by callbacks
 * in one shared RadarWorld. The world should be set before a menu is built, since the constructor
 * already asks it for the creature limit and the figures. After open, update carries the state
 * through fading in, open, fading out, ended and closed. On the map page it also steps the map,
 * which turns input into zoom and offset and places the icons from them. drawMap stores the
 * camera's heading, and the next update scrolls by it.
 */
#include "game/screens/radar_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/state/gx_state.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/screen_prompt_hooks.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxRaderSection"};
const ambrel::ModuleLog kInfoLog{"newBudlGame"};

// Shared by the maps and menus. Callbacks may be null: the code tests each one and then hides the
// icon or uses a default.
RadarWorld gWorld;

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kFaceTurn = kPi / 3.0f;
constexpr float kFaceVisibleBelow = 1.2566371f;  // 72 degrees
constexpr float kFaceVisibleAbove = 5.0265484f;  // 288 degrees
// In radians. A face settles only when both its speed and its remaining angle are below this.
constexpr float kSnap = 0.005f;
constexpr float kFadeSeconds = 0.3f;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kZoomInFactor = 1.1f;
constexpr float kZoomOutFactor = 0.9f;
// The gap between start and stop keeps a stick resting near the threshold from repeating the zoom
// sound: it starts beyond 0.3 and is armed again only below 0.2.
constexpr float kZoomStart = 0.3f;
constexpr float kZoomStop = 0.2f;
constexpr float kCStickRange = 74.0f;
constexpr float kScrollStep = 20.0f;
constexpr float kPartScale = 7.5f;
constexpr int kAlphaStep = 10;
constexpr float kRowSeconds = 1.0f;
constexpr float kBlinkSeconds = 0.166666f;
constexpr float kUnfoldStep = 0.2f;
constexpr float kPulseStep = 0.2f;
constexpr int kSeRowYMenuOn = 301;
constexpr int kSeRowZoomIn = 304;
constexpr int kSeRowZoomOut = 305;
constexpr int kSeRowScroll = 306;
constexpr std::int16_t kPromptPivot = 48;
constexpr int kFinalTrial = 4;  // its compass points the other way from the map
constexpr std::uint32_t kFogOff = 0;
constexpr Q2DRect kFullScissor{0, 0, 640, 480};

struct ScrollArea {
    float x, z, radius;
};
// Indexed by the mapped stage, 0 to 4. Each is a circle in world units that the captain's position
// plus the scroll offset has to stay inside.
constexpr ScrollArea kAreas[5] = {
    {-698.0f, 2024.0f, 2880.0f}, {-334.0f, 2024.0f, 2880.0f}, {-170.0f, 554.0f, 2654.0f},
    {-480.0f, 160.0f, 3950.0f},  {-44.0f, 1504.0f, 2322.0f},
};
constexpr const char* kFaceLayouts[3] = {"screen/blo/m_menu2.blo", "screen/blo/cont_00.blo", "screen/blo/m_menu2m.blo"};
constexpr float kFaceOpening[3] = {0.0f, kFaceTurn, 0.0f};

float wrapPi(float a) {
    a = wrapAngle(a);
    return a > kPi ? a - kTwoPi : a;
}

bool available() { return gWorld.radarAvailable == nullptr || gWorld.radarAvailable(); }

constexpr int kLastMappedStage = 4;  // the five story courses have radar maps

// Stage 3 gives "screen/blo/p_map03.blo". The buffer is static, so the result lasts until the next
// call.
const char* stageLayout(int stage) {
    static char name[32];
    std::snprintf(name, sizeof name, "screen/blo/p_map%02d.blo", stage);
    return name;
}

// The stage whose map is shown: a course without a map of its own shows the first course's.
int mappedStage(int stage) {
    kLog.print("----- RADER MAP (%d) -----\n", stage);
    if (stage >= 0 && stage <= kLastMappedStage) return stage;
    kLog.print("----- UNKNOWN MAP !!! -----\n");
    return 0;
}

}  // namespace

// The struct is copied, so later changes to the caller's own have no effect until it is set again.
void setRadarWorld(const RadarWorld& world) { gWorld = world; }
const RadarWorld& radarWorld() { return gWorld; }

// Maps world x from -2800 to 2600 onto 0 to 3100 and, below, world z from -4300 to 4900 onto 0 to
// 5280. These are tenths of a map unit, which is why the root position divides by 10.
float RadarMap::mapX(float worldX) { return (worldX + 2800.0f) * 310.0f * 10.0f / 5400.0f; }
float RadarMap::mapY(float worldZ) { return (worldZ + 4300.0f) * 528.0f * 10.0f / 9200.0f; }

float RadarMap::cameraYawOf(const Vector3f& eye, const Vector3f& target) {
    return wrapAngle(std::atan2(target.x - eye.x, target.z - eye.z));
}

void RadarMap::setWindow(const Q2DPane& pane) {
    // The window's centre is the point where the captain appears while the scroll offset is zero.
    window = pane.rect;
    viewX = float(pane.rect.x0) + float(pane.width()) / 2.0f;
    viewY = float(pane.rect.y0) + float(pane.height()) / 2.0f;
}

// The stage is brought into 0 to 4 before the body runs, so it can index kAreas and name a layout
// directly.
RadarMap::RadarMap(int course) : stage(mappedStage(course)) {
    const ScrollArea& area = kAreas[stage];
    areaX = area.x, areaZ = area.z, areaRadius = area.radius;
    const int limit = gWorld.creatureLimit != nullptr ? gWorld.creatureLimit() : kMinDots;
    // A limit of 100 gives 202 dots. kMinDots is the floor, and also the limit used when the world
    // supplies none.
    dotCount = std::max(2 * limit + 2, kMinDots);
    dots = new RadarIcon[std::size_t(dotCount)];
    stageMap = new DrawScreen(stageLayout(stage));
    char tag[8];
    std::snprintf(tag, sizeof tag, "map%d", stage);
    // An optional search: without a picture under this tag stagePicture is left unset and
    // applyZoom does nothing.
    Q2DPane* picture = stageMap->screen.search(Q2DPane::tagOf(tag), false);
    if (picture != nullptr && picture->kind == Q2DPane::kPicture) {
        stagePicture = picture;
        if (const Texture* image = static_cast<const Q2DPicture*>(picture)->texture) {
            kLog.print("MAP(%d,%d)\n", image->width, image->height);
        }
    }
}

RadarMap::~RadarMap() {
    delete[] dots;
    delete stageMap;
}

void RadarMap::open(int index) {
    player = index;
    if (!available()) {
        mode = kOff;
        return;
    }
    kLog.print("uxRader start!\n");
    mode = kFadingIn;
    alpha = 0;
    // At 10 per step the fade reaches 200 after 20 steps, and only then does the mode become
    // kShown.
    alphaTarget = 200;
    zoom = 2.0f;
    applyZoom();
    offsetX = offsetZ = 0.0f;
    // Zoom and offset have to be set by now, since the placing uses both. It is done here because
    // step returns early during the fade-in and would leave the icons unplaced.
    placeCaptain();
    placeOnions();
    placeShip();
    placeCreatures();
    placeShipParts();
}

void RadarMap::applyZoom() {
    if (stagePicture == nullptr) return;
    stagePicture->scale[0] = stagePicture->scale[1] = zoom;
}

void RadarMap::stopSounds() { scrolling = zoomingIn = zoomingOut = false; }

// Tries an offset and keeps it only if the captain's position plus that offset lies inside the
// area's circle. A refused step leaves the old offset and ends the scrolling flag. The result
// reports whether the map moved.
bool RadarMap::scroll(float offX, float offZ, float stepX, float stepZ) {
    kLog.print("scroll(%7.2f, %7.2f)  velko(%7.2f, %7.2f)  area(%7.2f, %7.2f)", stepX, stepZ, captainX, captainZ, areaX,
               areaZ);
    const float nextX = offX + stepX;
    const float nextZ = offZ + stepZ;
    const float dx = captainX + nextX - areaX;
    const float dz = captainZ + nextZ - areaZ;
    if (std::sqrt(dx * dx + dz * dz) < areaRadius) {
        offsetX = nextX;
        offsetZ = nextZ;
        playSysSeByIndex(kSeRowScroll);
        scrolling = true;
        return true;
    }
    scrolling = false;
    return false;
}

void RadarMap::placeCaptain() {
    const int count = gWorld.captainCount != nullptr ? gWorld.captainCount() : 1;
    // A player index at or beyond the captain count falls back to captain 0. The second icon takes
    // the other index, 1 - own, and shows only when there are two.
    const int own = player < count ? player : 0;
    for (int i = 0; i < 2; ++i) {
        RadarIcon& icon = captains[i];
        const int index = i == 0 ? own : 1 - own;
        float x = 0.0f, z = 0.0f, facing = 0.0f;
        icon.shown = (i == 0 || count > 1) && gWorld.captain != nullptr && gWorld.captain(index, x, z, facing);
        // A captain that cannot be found leaves the last stored position alone, so the map stays
        // centred where it was.
        if (!icon.shown) continue;
        icon.mapX = mapX(x);
        icon.mapY = mapY(z);
        // Scale times zoom stays at 10, for example 5 at zoom 2, which makes up for the map's
        // magnification.
        icon.scale = 10.0f / zoom;
        icon.rotation = wrapAngle(kPi - facing);
        if (i == 0) captainX = x, captainZ = z, captainFacing = facing;
    }
    // The offset is added in map units here; the scroll test adds it to the world position.
    rootX = viewX - (mapX(captainX) + offsetX) * zoom / 10.0f;
    // With zoom 2, no offset and a map y of 2640, the captain lies 528 below the root, so the root
    // goes to viewY - 528.
    rootY = viewY - (mapY(captainZ) + offsetZ) * zoom / 10.0f;
}

void RadarMap::placeShipParts() {
    for (RadarIcon& part : parts) part.shown = false;
    if (gWorld.shipPart == nullptr) return;
    for (int i = 0; i < kShipParts; ++i) {
        float x = 0.0f, z = 0.0f;
        // Parts are numbered without gaps: the first index the callback refuses ends the list, and
        // the rest stay hidden from the loop above.
        if (!gWorld.shipPart(i, x, z)) break;
        parts[i].shown = true;
        parts[i].mapX = mapX(x), parts[i].mapY = mapY(z);
        parts[i].scale = kPartScale / zoom;
    }
}

void RadarMap::placeOnions() {
    for (int c = 0; c < 3; ++c) {
        float x = 0.0f, z = 0.0f;
        onions[c].shown = gWorld.onion != nullptr && gWorld.onion(c, x, z);
        onions[c].mapX = mapX(x), onions[c].mapY = mapY(z);
        onions[c].scale = 10.0f / zoom;
    }
}

void RadarMap::placeShip() {
    float x = 0.0f, z = 0.0f;
    shipIcon.shown = gWorld.ship != nullptr && gWorld.ship(x, z);
    shipIcon.mapX = mapX(x), shipIcon.mapY = mapY(z);
    shipIcon.scale = 10.0f / zoom;
}

void RadarMap::placeCreatures() {
    for (int i = 0; i < dotCount; ++i) dots[i].shown = false;
    if (gWorld.creatures == nullptr) return;
    // Two floats for each dot, x then z, matching the 2 * i indexing below.
    std::vector<float> xz(static_cast<std::size_t>(dotCount) * 2);
    std::vector<int> colours(static_cast<std::size_t>(dotCount));
    // The count is capped because the callback could report more creatures than the buffers hold.
    const int count = std::min(gWorld.creatures(xz.data(), colours.data(), dotCount), dotCount);
    for (int i = 0; i < count; ++i) {
        dots[i].shown = true;
        dots[i].mapX = mapX(xz[2 * i]);
        dots[i].mapY = mapY(xz[2 * i + 1]);
        // Colours 0 to 2 are kept; anything else shares slot 3.
        dots[i].colour = colours[i] >= 0 && colours[i] <= 2 ? colours[i] : 3;
    }
}

// Advances the map by one update. Input counts only in kShown: the fade-in raises alpha and
// returns, and kOff does nothing.
void RadarMap::step(Controller* controller, float cameraYaw) {
    if (mode == kFadingIn) {
        alpha = static_cast<std::int16_t>(std::min<int>(alpha + kAlphaStep, alphaTarget));
        if (alpha >= alphaTarget) mode = kShown;
        return;
    }
    if (mode != kShown) return;
    const float zoomBefore = zoom;
    float z = controller != nullptr ? float(controller->cStickY) / kCStickRange : 0.0f;
    // The other zoom source is asked only when the C-stick is exactly at rest, so the stick wins.
    if (controller != nullptr && controller->cStickY == 0 && gWorld.zoomInput != nullptr) z = gWorld.zoomInput();
    if (z > kZoomStart) {
        zoom *= kZoomInFactor;
        // At the limit the zoom is clamped and the flag dropped. Holding the stick passes the
        // limit again on each update, so this branch is taken and the sound does not restart.
        if (zoom > kMaxZoom) {
            zoom = kMaxZoom;
            zoomingIn = false;
        } else if (!zoomingIn) {
            playSysSeByIndex(kSeRowZoomIn);
            zoomingIn = true;
        }
    } else if (z < -kZoomStart) {
        zoom *= kZoomOutFactor;
        if (zoom < kMinZoom) {
            zoom = kMinZoom;
            zoomingOut = false;
        } else if (!zoomingOut) {
            playSysSeByIndex(kSeRowZoomOut);
            zoomingOut = true;
        }
    }
    if (z < kZoomStop) zoomingIn = false;
    if (z > -kZoomStop) zoomingOut = false;
    const std::uint32_t held = controller != nullptr ? controller->buttons : 0;
    // Turns stick directions into world steps that match the rotated map. At yaw 0, up takes 20
    // from z and left takes 20 from x.
    const float sn = std::sin(cameraYaw), cs = std::cos(cameraYaw);
    bool any = false;
    if ((held & Controller::kStickUp) != 0) {
        scroll(offsetX, offsetZ, -kScrollStep * sn, -kScrollStep * cs), any = true;
    } else if ((held & Controller::kStickDown) != 0) {
        scroll(offsetX, offsetZ, kScrollStep * sn, kScrollStep * cs), any = true;
    }
    // Tested apart from up and down, so a diagonal makes two scrolls, the second starting from the
    // offset the first left. If the edge refuses one, the other can still slide along it.
    if ((held & Controller::kStickLeft) != 0) {
        scroll(offsetX, offsetZ, -kScrollStep * cs, kScrollStep * sn), any = true;
    } else if ((held & Controller::kStickRight) != 0) {
        scroll(offsetX, offsetZ, kScrollStep * cs, -kScrollStep * sn), any = true;
    }
    if (!any) scrolling = false;
    // Zoom and offset are final from here on. Placing the icons any earlier would leave them one
    // update behind the input.
    if (zoom != zoomBefore) applyZoom();
    placeCaptain();
    placeOnions();
    placeShip();
    placeCreatures();
    placeShipParts();
    Q2DPane::update(&stageMap->screen);
}

RadarMenu::RadarMenu(int player, int stage)
    : backdrop("screen/blo/black.blo"), prompts("screen/blo/cont_y.blo"), map(stage) {
    (void)player;
    Q2DPane* pane = backdrop.screen.search(Q2DPane::tagOf("blck"), true);
    if (pane->kind == Q2DPane::kPicture) black = static_cast<Q2DPicture*>(pane);
    turnToMap = prompts.screen.search(Q2DPane::tagOf("ya_l"), true);
    turnToControls = prompts.screen.search(Q2DPane::tagOf("ya_r"), true);
    // The turn prompts pulse about their arrows' tips.
    turnToMap->pivotX = kPromptPivot, turnToMap->pivotY = kPromptPivot;
    turnToControls->pivotX = 0, turnToControls->pivotY = kPromptPivot;
    for (Q2DPane* prompt : {turnToMap, turnToControls}) {
        // The count is bounded by kMostPromptTexts, so extra text boxes in the layout are passed
        // over instead of overrunning the array.
        for (Q2DPane* c = prompt->firstChild(); c != nullptr && promptTextCount < kMostPromptTexts;
             c = c->nextSibling()) {
            if (c->kind == Q2DPane::kTextBox) promptTexts[promptTextCount++] = c;
        }
    }
    for (int f = 0; f < 3; ++f) faces[f].screen = new DrawScreen(kFaceLayouts[f]);
    if (black != nullptr) fullAlpha = black->alpha;
    // The backdrop dims to the frame's own shade, the alpha of its "se_c".
    if (const Q2DPane* shade = faces[0].screen->screen.search(Q2DPane::tagOf("se_c"), false)) {
        if (shade->kind == Q2DPane::kPicture) fullAlpha = static_cast<const Q2DPicture*>(shade)->alpha;
        if (shade->kind == Q2DPane::kTextBox) fullAlpha = static_cast<const Q2DTextBox*>(shade)->colour.a;
    }
    map.setWindow(*faces[2].screen->screen.search(Q2DPane::tagOf("maps"), true));
    compass = faces[2].screen->screen.search(Q2DPane::tagOf("yaji"), true);
    compass->pivotToCentre();
    compass->rotationAxis = Q2DPane::kAxisZ;
    // The mapped stage, not the argument, so a course without its own map counts as stage 0 here
    // too.
    stageNumber = map.stage;
    showFigures(stage);
    // Kept now because open passes this index back to the map.
    map.player = player;
    state = kStateClosed;
}

// Writes the squad, onion, field and part counts into the digit pictures of the first face. Tags
// the layout lacks, or that are not pictures, are skipped.
void RadarMenu::showFigures(int course) {
    kInfoLog.print("ScrInfo start!\n");
    RadarFigures figures;
    if (gWorld.figures != nullptr) gWorld.figures(figures);
    constexpr int kBlue = 0, kRed = 1, kYellow = 2;
    constexpr int kMostShown = 999;  // three digits
    struct Group {
        const char* tags[3];
        int value;
    };
    const Group groups[] = {
        {{"rp_l", "rp_c", "rp_r"}, figures.squad[kRed]},
        {{"bp_l", "bp_c", "bp_r"}, figures.squad[kBlue]},
        {{"yp_l", "yp_c", "yp_r"}, figures.squad[kYellow]},
        {{"rc_l", "rc_c", "rc_r"}, figures.withOnion[kRed]},
        {{"bc_l", "bc_c", "bc_r"}, figures.withOnion[kBlue]},
        {{"yc_l", "yc_c", "yc_r"}, figures.withOnion[kYellow]},
        {{"fp_l", "fp_c", "fp_r"}, figures.field},
        {{"rt_l", "rt_r", nullptr}, figures.shipParts},
        {{"ro_l", "ro_r", nullptr}, figures.requiredParts},
    };
    Q2DPane& face = faces[0].screen->screen;
    bool digitsLoaded = false;
    for (const Group& group : groups) {
        // A null third tag marks a two-digit group, so its divisor starts at 10 instead of 100.
        const int places = group.tags[2] != nullptr ? 3 : 2;
        int divisor = places == 3 ? 100 : 10;
        const int value = std::clamp(group.value, 0, kMostShown);
        for (int d = 0; d < places; ++d, divisor /= 10) {
            Q2DPane* pane = face.search(Q2DPane::tagOf(group.tags[d]), false);
            if (pane == nullptr || pane->kind != Q2DPane::kPicture) continue;
            if (!digitsLoaded) loadNumberTextures();  // only a face with digits needs them
            digitsLoaded = true;
            // For 42 in three places the divisors 100, 10 and 1 give 0, 4 and 2, leading zero
            // included. In two places 123 shows as 23.
            static_cast<Q2DPicture*>(pane)->texture = digitTexture(value / divisor % 10, false);
        }
    }
    for (const char* tag : {"ti00", "ti01", "ti02", "ti03", "ti04"}) {
        if (Q2DPane* title = face.search(Q2DPane::tagOf(tag), false)) title->hide();
    }
    kInfoLog.print("ScrInfo end STAGE(%d)\n", course);
}

RadarMenu::~RadarMenu() {
    for (Face& face : faces) delete face.screen;
}

// Puts the faces back at their starting angles and starts the fade-in. The map opens before the
// sound test, because map.open decides whether the radar is on.
void RadarMenu::open() {
    page = kMapPage;
    for (int f = 0; f < 3; ++f) {
        faces[f].current = faces[f].target = kFaceOpening[f];
        faces[f].speed = 0.0f;
    }
    map.open(map.player);
    if (map.mode != RadarMap::kOff) playSysSeByIndex(kSeRowYMenuOn);
    // The frame's move and zoom prompts only mean something with the radar.
    for (const char* tag : {"idou", "zoom"}) {
        if (Q2DPane* prompt = faces[0].screen->screen.search(Q2DPane::tagOf(tag), true))
            prompt->setVisible(available());
    }
    timer = 0.0f;
    unfold = 0.0f;
    state = kStateFadingIn;
    // Zero scale straight away, so a draw before the first update does not show the faces at full
    // size.
    fade(0.0f);
}

// Scales the faces and the backdrop's alpha together. k has to stay within 0 to 1, as the alpha is
// cut to a byte: a full alpha of 200 at k = 0.5 gives 100.
void RadarMenu::fade(float k) {
    for (Face& face : faces) {
        Q2DPane& root = face.screen->screen;
        root.scale[0] = root.scale[1] = root.scale[2] = k;
    }
    if (black != nullptr) black->alpha = static_cast<std::uint8_t>(float(fullAlpha) * k);
}

void RadarMenu::turnFaces() {
    // The frame time in sixtieths of a second: 1 at 60 frames per second, 2 at 30.
    const float f = gsys->frameDt / kFrameSeconds;
    for (Face& face : faces) {
        if (turnLeft) face.target = wrapAngle(face.target + kFaceTurn);
        if (turnRight) face.target = wrapAngle(face.target - kFaceTurn);
        if (turnLeft || turnRight) {
            // A turn starts with a fifth of the remaining angle as speed, about 0.209 for 60
            // degrees.
            face.speed = wrapPi(face.target - face.current) / 5.0f;
            vaudio::playSystemSe(vaudio::SYSSE_CMENU_SELECT);
        }
        const float d = wrapPi(face.target - face.current);
        // A damped pull towards the target: a tenth of the remaining angle is added and 0.6 of the
        // sum kept. From 1.047 left and a speed of 0.209 the next speed is about 0.188.
        face.speed = 0.6f * (d / 10.0f + face.speed);
        // Sets the exact target and zero speed, since draw compares both for equality before it
        // unfolds the map.
        if (std::fabs(face.speed) < kSnap && std::fabs(face.current - face.target) < kSnap) {
            face.speed = 0.0f;
            face.current = face.target;
        }
        face.current = wrapAngle(face.current + face.speed * f);
        Q2DPane& root = face.screen->screen;
        // Places the face on a circle: angle 0 is centred at depth 0, and a quarter turn is one
        // radius to the side and one radius back.
        root.move(int(std::sin(face.current) * kFaceRadius), 0, kFaceRadius - std::cos(face.current) * kFaceRadius);
        root.rotationAxis = Q2DPane::kAxisY;
        root.angle = kTwoPi - face.current;
        // Shown within 72 degrees of the front on either side; the second test covers angles just
        // below a full turn.
        root.setVisible(face.current <= kFaceVisibleBelow || face.current >= kFaceVisibleAbove);
        face.screen->update();
    }
}

// Moves to the next row once a second, wrapping after the last. A new row starts lit and returns
// early, so its first blink gets its full time.
void RadarMenu::highlightControls() {
    const float dt = gsys->frameDt;
    rowTimer -= dt;
    if (rowTimer <= 0.0f) {
        rowTimer = kRowSeconds;
        highlightRow = (highlightRow + 1) % kControlRows;
        blink = true;
        blinkTimer = kBlinkSeconds;
        return;
    }
    blinkTimer -= dt;
    if (blinkTimer < 0.0f) {
        blinkTimer = kBlinkSeconds;
        blink = !blink;
    }
}

int RadarMenu::update(Controller* controller) {
    if (state == kStateClosed) return kStateClosed;
    // Runs before the state tests so that the faces keep moving and updating during the fades.
    turnFaces();
    const float dt = gsys->frameDt;
    if (state == kStateFadingIn) {
        timer += dt;
        if (timer >= kFadeSeconds) {
            fade(1.0f);
            state = kStateOpen;
        } else {
            fade(timer / kFadeSeconds);
        }
        return state;
    }
    if (state == kStateFadingOut) {
        timer += dt;
        if (timer >= kFadeSeconds) {
            fade(0.0f);
            state = kStateEnded;
        } else {
            fade((kFadeSeconds - timer) / kFadeSeconds);
        }
        return state;
    }
    // The update that finishes the fade-out returns kStateEnded, and this one turns it into
    // kStateClosed, so a caller sees the end once.
    if (state == kStateEnded) {
        state = kStateClosed;
        return kStateClosed;
    }
    const std::uint32_t pressed = controller != nullptr ? controller->pressed : 0;
    // turnFaces has already run, so a turn asked for below starts with the next update. Clearing
    // the flags here keeps one press to one step while the menu stays open.
    turnLeft = turnRight = false;
    if ((pressed & (Controller::kB | Controller::kY)) != 0) {
        state = kStateFadingOut;
        timer = 0.0f;
        vaudio::playSystemSe(vaudio::SYSSE_CMENU_OFF);
        map.mode = RadarMap::kOff;
        map.stopSounds();
    }
    if (page == kMapPage) {
        turnToMap->hide();
        turnToControls->show();
        // L and R pressed in the same update cancel out on this page.
        if ((pressed & Controller::kR) != 0 && (pressed & Controller::kL) == 0) {
            turnRight = true;
            page = kControlsPage;
            // Switched off before the step below, which then returns at once.
            map.mode = RadarMap::kOff;
            map.stopSounds();
        }
        map.step(controller, map.cameraYaw);
    } else {
        turnToMap->show();
        turnToControls->hide();
        if ((pressed & Controller::kL) != 0) {
            turnLeft = true;
            page = kMapPage;
            // Set directly instead of through open, so the zoom and scroll offset survive a visit
            // to the controls page.
            if (available()) map.mode = RadarMap::kShown;
        }
        highlightControls();
    }
    const q2d::ScreenPromptHooks& hooks = q2d::screenPromptHooks();
    const int style = hooks.showKeyboardPrompts != nullptr && hooks.showKeyboardPrompts() ? 1 : 0;
    // The texts are touched only when the style changes; any style other than 0 hides them.
    if (style != promptStyle) {
        promptStyle = style;
        for (int k = 0; k < promptTextCount; ++k) promptTexts[k]->setVisible(style == 0);
    }
    // The width swings between 0.5 and 1 and the height between 0.75 and 1. At 0.2 per sixtieth of
    // a second a full pulse takes about 31 frames, roughly half a second.
    const float gx = 0.75f + 0.25f * std::sin(-pulse);
    const float gy = 0.875f + 0.125f * std::cos(pulse);
    for (Q2DPane* prompt : {turnToMap, turnToControls}) prompt->scale[0] = gx, prompt->scale[1] = gy;
    pulse = wrapAngle(pulse + kPulseStep * (dt / kFrameSeconds));
    prompts.update();
    return state;
}

void RadarMenu::drawMap(Graphics& gfx) {
    if (gfx.currentCamera != nullptr)
        map.cameraYaw = RadarMap::cameraYawOf(gfx.currentCamera->position, gfx.currentCamera->target);
    Q2DScreen& root = map.stageMap->screen;
    root.move(int(std::lround(map.rootX)), int(std::lround(map.rootY)));
    root.rotationAxis = Q2DPane::kAxisZ;
    root.angle = wrapAngle(map.cameraYaw);
    // The pivot is the window's centre seen from the root, so the map turns about the centre
    // wherever the root has moved. With viewX 320 and rootX -200 it is 520.
    root.pivotX = static_cast<std::int16_t>(std::lround(map.viewX - map.rootX));
    root.pivotY = static_cast<std::int16_t>(std::lround(map.viewY - map.rootY));
    // Only the height grows, so the map opens vertically out of a line.
    root.scale[1] = unfold;
    Q2DPane::setAlpha(&root, static_cast<std::uint8_t>(std::clamp<int>(map.alpha, 0, 255)));  // the fade-in
    ambrel::gx::setFog(kFogOff, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    ambrel::view::applyMenuPillarbox();
    Q2DPerspGraph port(ambrel::view::menuVirtualWidth(), Q2DScreen::kHeight);
    port.setPort();
    const int x = ambrel::view::menuOffsetX();
    // The clip and the drawing below are shifted by the same menu offset, so the map stays lined
    // up with its window in a wider view.
    port.setScissorRect(Q2DRect{static_cast<std::int16_t>(map.window.x0 + x), map.window.y0,
                                static_cast<std::int16_t>(map.window.x1 + x), map.window.y1});
    port.applyScissor();
    root.draw(x, 0, &port);
    // Back to the whole screen, or the face and prompts drawn afterwards would be clipped to the
    // map window.
    port.setScissorRect(kFullScissor);
    port.applyScissor();
}

void RadarMenu::draw(Graphics& gfx) {
    if (state == kStateClosed) return;
    backdrop.draw();
    faces[0].screen->draw();
    faces[1].screen->draw();
    const Face& frame = faces[0];
    // The map unfolds only once the first face has come to rest, in about five draws at 0.2 each.
    // Turning away folds it at once.
    if (page == kMapPage && frame.current == frame.target && frame.speed == 0.0f) {
        unfold = std::min(unfold + kUnfoldStep, 1.0f);
    } else {
        unfold = 0.0f;
    }
    if (state != kStateOpen) return;
    if (map.mode != RadarMap::kOff) drawMap(gfx);
    compass->angle = wrapAngle(map.cameraYaw + (stageNumber == kFinalTrial ? kPi : 0.0f));
    compass->setVisible(available());
    // Drawn after the map, so the compass and the rest of this face lie over it.
    faces[2].screen->draw();
    prompts.draw();
}

}  // namespace zen
