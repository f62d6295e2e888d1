/*
 * Runs and draws the screen where the player picks the next campaign zone, all around one shared
 * state, gMap. openZoneMap fills that state from the loaded campaign. Each input step then moves
 * the cursor or begins a flight, and zoneMapStepAt starts the day once the flight time has passed.
 * Drawing also feeds input: drawZoneMap stores the layer size and drawWorld the map rectangle,
 * from which item positions, click picking and neighbour search are computed. Items share one
 * numbering, zones first and then points of interest, so an index must be tested with isZone
 * before it is used on the zone list.
 */
#include "game/port/menus/zone_map.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "game/audio/system_sounds.h"
#include "game/custom/content_paths.h"
#include "game/custom/loaded_campaign.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/state/gx_context.h"
#include "game/port/menu_texture.h"
#include "game/port/menus/menu_hooks.h"
#include "game/port/menus/menu_text.h"
#include "game/port/run_mode.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::menu {

namespace {

// Until drawWorld has set the map rectangle its size is zero, so all items share one position and
// zoneNeighbour finds nothing to move to.
ZoneMapState gMap;

constexpr float kPickRadiusSquared = 576.0f;  // a click picks an item within 24 pixels
// The penalties multiply the distance score, so lower is better: a locked zone 100 pixels straight
// ahead scores 160 and loses to an unlocked one at 150.
constexpr float kLockedPenalty = 1.6f;
constexpr float kPointPenalty = 1.3f;
constexpr float kNoScore = 1e9f;
constexpr float kMinCosine = 0.5f;  // within 60 degrees of the direction
// Height in pixels that the flight rises above the straight line at its midpoint.
constexpr float kArc = 46.0f;
constexpr float kArcPi = 3.14159f;  // pi as the flight arc rounds it
constexpr int kFitText = 256;
constexpr ui::Rgba kYellow{255, 229, 120, 255};
constexpr ui::Rgba kLight{214, 224, 245, 255};
constexpr ui::Rgba kRed{255, 110, 90, 255};
constexpr ui::Rgba kMuted{150, 165, 195, 255};
constexpr ui::Rgba kWhite{255, 255, 255, 255};
constexpr ui::Rgba kLockedMarker{110, 110, 120, 200};
constexpr ui::Rgba kCompleted{255, 215, 60, 255};
constexpr ui::Rgba kPathDot{255, 240, 200, 220};
constexpr ui::Rgba kPoint{140, 220, 255, 255};
constexpr ui::Rgba kPointName{170, 220, 255, 255};

std::uint32_t now() { return zoneMapClock != nullptr ? zoneMapClock() : SDL_GetTicks(); }
bool es() { return spanishText(); }
const char* pick(const char* english, const char* spanish) { return es() ? spanish : english; }

const Campaign& doc() { return loadedCampaign().entry.campaign; }
int zoneCount() { return int(doc().zones.size()); }
int pointCount() { return int(doc().pois.size()); }
int itemCount() { return zoneCount() + pointCount(); }
bool isZone(int item) { return item >= 0 && item < zoneCount(); }

void sound(int row) { playSysSeByIndex(row); }

// Textures of the map by name ("screen/tex/%s.bti"), asked for once each.
Texture* mapTexture(const char* name) {
    // The loader's answer is stored even when it is null, so a texture that failed to load is not
    // asked for again on later frames. Callers therefore have to test for null.
    static std::map<std::string, Texture*> cache;
    const auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    char path[96];
    std::snprintf(path, sizeof path, "screen/tex/%s.bti", name);
    Texture* t = ui::loadMenuTexture(path);
    cache[name] = t;
    return t;
}

float distanceSquared(float ax, float ay, float bx, float by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }

int itemAt(float x, float y) {
    int best = -1;
    // The comparison below is strict, so a click exactly 24 pixels away picks nothing. On equal
    // distances the lower index wins, which puts zones ahead of points of interest.
    float bestD = kPickRadiusSquared;
    for (int i = 0; i < itemCount(); ++i) {
        float ix = 0, iy = 0;
        zoneItemPosition(i, ix, iy);
        const float d = distanceSquared(x, y, ix, iy);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// Before its start (the opening delay) a reveal has not begun: it is still to come, not over.
bool beforeReveal(std::uint32_t t) { return static_cast<std::int32_t>(t - gMap.revealStart) < 0; }

// The opening delay counts as revealing. Without that test the unsigned difference would wrap to a
// huge number before the start and the reveal would look finished. Two zones keep this true until
// 1800 ms after revealStart.
bool revealing(std::uint32_t t) {
    if (gMap.reveal.empty()) return false;
    return beforeReveal(t) || t - gMap.revealStart < std::uint32_t(gMap.reveal.size()) * kRevealStepMs;
}

// Success closes the map with result 1. Failure leaves it open, shows the error in the side panel
// and ends the flight, so that input is accepted again.
void startZone(int zone) {
    std::string error;
    if (startCampaignZone(zone, error)) {
        gMap.open = false;
        gMap.result = 1;
    } else {
        gMap.message = error;
        gMap.travel = -1;
    }
}

// Points of interest are ignored here, as only zones can be started. A locked zone gives its sound
// and its unlock text and changes nothing else.
void confirmItem(std::uint32_t t) {
    const int item = gMap.cursor;
    if (!isZone(item)) return;
    if (!zoneUnlocked(item)) {
        sound(kZoneLockedSound);
        gMap.message = campaignUnlockText(item, es());
        return;
    }
    sound(kZoneGoSound);
    gMap.message.clear();
    // Another zone only begins the flight here; zoneMapStepAt calls startZone when it ends. The
    // zone under the ship needs no flight and starts at once.
    if (item != gMap.current) {
        gMap.travel = item;
        gMap.travelStart = t;
    } else {
        startZone(item);
    }
}

// The index is not checked, so callers pass a valid zone number.
const std::string& zoneDisplayName(int zone) {
    const CampaignZone& z = doc().zones[std::size_t(zone)];
    return displayName(z.name, z.nameEn, es());
}

}  // namespace

ZoneMapState& zoneMap() { return gMap; }

void openZoneMap() {
    const LoadedCampaign& c = loadedCampaign();
    // With no campaign loaded the map ends up closed with result -1, and any flight, dialog or
    // message left from an earlier visit is dropped.
    if (!c.loaded) {
        gMap.open = false;
        gMap.result = -1;
        gMap.backDialog = false;
        gMap.travel = -1;
        gMap.message.clear();
        return;
    }
    // The layer size outlives the reset because zoneMapInput needs it to convert a click, and only
    // a drawn frame sets it again.
    const int layerW = gMap.layerWidth, layerH = gMap.layerHeight;
    gMap = ZoneMapState{};
    gMap.layerWidth = layerW;
    gMap.layerHeight = layerH;
    gMap.open = true;
    // The ship stands on the slot's zone. If the campaign has no such zone it takes the start
    // zone, and if that is missing too, index 0.
    const int current = c.entry.campaign.zoneIndex(c.slot.zone);
    gMap.current = current >= 0 ? current : std::max(0, c.entry.campaign.startZoneIndex());
    gMap.cursor = gMap.current;
    // Indices outside the zone list are dropped, since the reveal banner later uses these entries
    // to index the zones directly.
    for (const int z : c.newZones) {
        if (z >= 0 && z < static_cast<int>(c.entry.campaign.zones.size())) gMap.reveal.push_back(z);
    }
    // This lies 400 ms in the future, which is why the time tests must cope with a clock reading
    // earlier than revealStart.
    gMap.revealStart = now() + kRevealDelayMs;
    // The introduction needs some text or a picture, and shows only on day 1 while the diary is
    // still empty.
    gMap.intro = (!c.entry.campaign.intro.empty() || !c.entry.campaign.introEn.empty() ||
                  !c.entry.campaign.introImage.empty()) &&
                 c.slot.diary.empty() && c.slot.day == 1;
    resetMenuInput();
}

// Zones are revealed one after another, each taking kRevealStepMs. The second zone (k = 1) at 1350
// ms has e = 1.5 and so progress 0.5. The result is true while the zone waits or grows, and false
// once it is done or if it is not in the list; in the latter case progress is left untouched, so
// callers preset it to 1.
bool zoneRevealProgress(int zone, float& progress, std::uint32_t t) {
    const auto at = std::find(gMap.reveal.begin(), gMap.reveal.end(), zone);
    if (at == gMap.reveal.end()) return false;
    const float k = float(at - gMap.reveal.begin());
    if (beforeReveal(t)) {
        progress = 0.0f;
        return true;
    }
    const float e = float(std::uint32_t(t - gMap.revealStart)) / float(kRevealStepMs);
    progress = std::clamp(e - k, 0.0f, 1.0f);
    return e < k + 1.0f;
}

// An index outside the item range gives the centre of the map. The result follows the rectangle of
// the last drawn map, so it changes with the layer size.
void zoneItemPosition(int item, float& x, float& y) {
    double px = 0.5, py = 0.5;
    if (isZone(item)) {
        px = doc().zones[std::size_t(item)].x;
        py = doc().zones[std::size_t(item)].y;
    } else if (item >= zoneCount() && item < itemCount()) {
        px = doc().pois[std::size_t(item - zoneCount())].x;
        py = doc().pois[std::size_t(item - zoneCount())].y;
    }
    x = float(gMap.mapX) + float(gMap.mapW) * float(px);
    y = float(gMap.mapY) + float(gMap.mapH) * float(py);
}

// The score is the distance weighted by how far the item lies off the direction, and the lowest
// wins. An unlocked zone 100 pixels straight ahead scores 100, while one 70 pixels away at 60
// degrees scores 1.5 * 70 = 105 and loses.
int zoneNeighbour(int from, float dx, float dy) {
    float fx = 0, fy = 0;
    zoneItemPosition(from, fx, fy);
    int best = -1;
    float bestScore = kNoScore;
    for (int i = 0; i < itemCount(); ++i) {
        if (i == from) continue;
        float ix = 0, iy = 0;
        zoneItemPosition(i, ix, iy);
        const float ox = ix - fx, oy = iy - fy;
        const float length = std::sqrt(ox * ox + oy * oy);
        // Skips items lying on the same spot, which have no direction and would divide by zero
        // below.
        if (length < 1.0f) continue;
        const float c = (ox * dx + oy * dy) / length;
        if (c < kMinCosine) continue;
        float score = (2.0f - c) * length;
        if (isZone(i) && !zoneUnlocked(i)) score *= kLockedPenalty;
        if (!isZone(i)) score *= kPointPenalty;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

// Keeps the picture's proportions and centres it along the spare side. In an area of 600 x 400, an
// 800 x 400 picture becomes 600 x 300 at y = 66, while a 4 x 3 one would need a height of 450, so
// it becomes 533 x 400 at x = 49.
void fitWorldMap(int mw, int mh, int w, int h, int& x, int& y, int& width, int& height) {
    constexpr int kMargin = 16;
    // An empty picture size falls back to 4:3, which also keeps the divisions below away from
    // zero.
    if (w <= 0 || h <= 0) w = 4, h = 3;
    const int fitted = mw * h / w;
    if (fitted > mh) {
        height = mh;
        width = mh * w / h;
        x = kMargin + (mw - width) / 2;
        y = kMargin;
    } else {
        width = mw;
        height = fitted;
        x = kMargin;
        y = kMargin + (mh - height) / 2;
    }
}

// The modes are tested in a fixed order: introduction, flight, reveal, back dialog, then the map
// itself. The first four return early while active, so one press cannot both close a window and
// act on the map under it.
void zoneMapStepInput(const ZoneSignals& in, std::uint32_t t) {
    if (!gMap.open || !loadedCampaign().loaded) return;
    int clicked = -1;
    bool clickedItem = false;
    if (in.clicked && gMap.travel < 0 && !gMap.intro && !gMap.backDialog) {
        clicked = itemAt(in.x, in.y);
        clickedItem = clicked >= 0;
    }
    if (gMap.intro) {
        if (in.confirm || in.back) gMap.intro = false;
        return;
    }
    // Input is dropped during a flight, which ends only through zoneMapStepAt.
    if (gMap.travel >= 0) return;
    if (!gMap.reveal.empty()) {
        // Skipping moves revealStart back by the reveal's whole length, so the next step finds it
        // over. Returning at once keeps that same confirm from also starting a zone.
        if (revealing(t)) {
            // Confirm skips to the end of the reveal.
            if (in.confirm) gMap.revealStart = t - std::uint32_t(gMap.reveal.size()) * kRevealStepMs;
            return;
        }
        // The campaign's own list is cleared along with the map's copy, or the next openZoneMap
        // would reveal the same zones again. This step then goes on to handle its input normally.
        gMap.reveal.clear();
        loadedCampaign().newZones.clear();
    }
    if (gMap.backDialog) {
        if (in.confirm) {
            gMap.result = 0;
            gMap.open = false;
        } else if (in.back) {
            gMap.backDialog = false;
        }
        return;
    }
    bool confirm = in.confirm;
    // A click on another item only selects it. A click on the item already under the cursor counts
    // as confirm.
    if (clickedItem) {
        if (clicked != gMap.cursor) {
            gMap.cursor = clicked;
            gMap.message.clear();
            sound(kZoneMoveSound);
        } else {
            confirm = true;
        }
    }
    // Directions are applied one by one, each from the cursor the previous one left, so up and
    // right in the same step can move twice.
    const struct {
        bool pressed;
        float dx, dy;
    } directions[] = {{in.up, 0, -1}, {in.down, 0, 1}, {in.left, -1, 0}, {in.right, 1, 0}};
    for (const auto& d : directions) {
        if (!d.pressed) continue;
        const int next = zoneNeighbour(gMap.cursor, d.dx, d.dy);
        if (next < 0) continue;
        gMap.cursor = next;
        gMap.message.clear();
        sound(kZoneMoveSound);
    }
    // Confirm wins when both arrive in one step. It is handled after the moves, so it acts on the
    // item the cursor has just reached.
    if (in.back && !confirm) {
        gMap.backDialog = true;
        return;
    }
    if (confirm) confirmItem(t);
}

void zoneMapInput() {
    if (!gMap.open || !loadedCampaign().loaded) return;
    const MenuSignals s = readMenuSignals();
    ZoneSignals in{s.up, s.down, s.left, s.right, s.confirm, s.back};
    // The pending pointer click is taken every frame; it picks an item only outside deterministic play.
    const view::PointerInput& pointer = gx::context().pointerInput;
    float fx = 0, fy = 0;
    // The click is consumed before any condition is tested, so one that cannot be used now does
    // not stay pending and pick something later.
    if (pointer.pendingClick != nullptr && pointer.pendingClick(fx, fy)) {
        if (pointer.consumeClick != nullptr) pointer.consumeClick();
        const int ww = gl::drawableWidth(), wh = gl::drawableHeight();
        if (!det::isDeterministic() && ww > 0 && wh > 0 && gMap.layerWidth > 0 && gMap.layerHeight > 0) {
            // The layer is scaled to fit the window and centred, so the bars at the sides are
            // subtracted first. For a 640 x 480 layer in a 1920 x 1080 window the scale is 2.25
            // and the side bars are 240 wide: a click at fx = 0.5 is 960 - 240 = 720, or layer x =
            // 320.
            const float scale = std::min(float(ww) / float(gMap.layerWidth), float(wh) / float(gMap.layerHeight));
            in.clicked = true;
            in.x = (fx * float(ww) - (float(ww) - float(gMap.layerWidth) * scale) / 2.0f) / scale;
            in.y = (fy * float(wh) - (float(wh) - float(gMap.layerHeight) * scale) / 2.0f) / scale;
        }
    }
    zoneMapStepInput(in, now());
}

// Has to be called regularly while the map is open, because this is where a flight ends. The
// unsigned difference stays right when the millisecond clock wraps.
std::int32_t zoneMapStepAt(std::uint32_t t) {
    if (gMap.open && gMap.travel >= 0 && t - gMap.travelStart >= kFlightMs) {
        // The ship's place is updated before the start is tried, so if startZone fails the ship
        // stays at the zone it flew to. After a success travel keeps its value, and the closed map
        // prevents a second start.
        gMap.current = gMap.travel;
        startZone(gMap.travel);
    }
    return gMap.result;
}

std::int32_t zoneMapStep() { return zoneMapStepAt(now()); }

namespace {

// The art picture of a path in the campaign folder (inside it only), with its texture range.
ui::ArtTexture folderPicture(const std::string& relative) {
    // Gives an empty picture when the path yields no art or no art loader is set; callers test the
    // texture and draw without it.
    const std::string art = contentPictureArt(loadedCampaign().entry.folder, relative);
    if (art.empty() || ui::artTexture == nullptr) return {};
    return ui::artTexture(art.c_str());
}

void drawFitted(int x, int y, const std::string& text, ui::Rgba colour, int size, int height, int width) {
    char fitted[kFitText];
    fitText(text.c_str(), fitted, sizeof fitted, width, size);
    drawMenuText(x, y, fitted, colour, size, height);
}

void drawWorld(Graphics& gfx, int W, int H, int sw) {
    const LoadedCampaign& c = loadedCampaign();
    // The map ends 8 pixels before the side panel and 48 above the bottom, which leaves room for
    // the hint line at H - 36.
    const int mw = W - sw - 40, mh = H - 64;
    Texture* texture = nullptr;
    int w = 4, h = 3;
    float right = 1.0f, bottom = 1.0f;
    // The word "game" selects a built-in texture; other values are taken as a picture path in the
    // campaign folder.
    if (c.entry.campaign.worldMap == "game") {
        texture = mapTexture("w_map");
        if (texture != nullptr) w = texture->width, h = texture->height;
    } else {
        const ui::ArtTexture art = folderPicture(c.entry.campaign.worldMap);
        if (art.texture != nullptr && art.width > 0 && art.height > 0) {
            texture = art.texture;
            w = art.width;
            h = art.height;
            // The picture may fill only part of its texture, so the drawn range is cut to it: 300
            // pixels in a 512 wide texture give about 0.59.
            right = float(w) / float(std::max<int>(1, texture->width));
            bottom = float(h) / float(std::max<int>(1, texture->height));
        }
    }
    // Runs even without a texture, using 4:3, because markers, paths and clicks all depend on this
    // rectangle.
    fitWorldMap(mw, mh, w, h, gMap.mapX, gMap.mapY, gMap.mapW, gMap.mapH);
    if (texture != nullptr) {
        ui::drawImage(gMap.mapX, gMap.mapY, gMap.mapW, gMap.mapH, texture, right, bottom, kWhite, 0.0f);
    } else {
        drawMenuBox(gfx, gMap.mapX, gMap.mapY, gMap.mapW, gMap.mapH);
    }
}

void drawPaths(std::uint32_t t) {
    Texture* dot = mapTexture("dot_24");
    if (dot == nullptr) return;
    constexpr float kDotSpacing = 18.0f;
    constexpr int kMinDots = 2, kMaxDots = 16, kDotSize = 6;
    for (const CampaignPath& p : doc().paths) {
        const int a = doc().zoneIndex(p.first), b = doc().zoneIndex(p.second);
        // Skips a path whose end names no zone of the campaign, and any path touching a locked
        // zone.
        if (a < 0 || b < 0 || !zoneUnlocked(a) || !zoneUnlocked(b)) continue;
        float pa = 1.0f, pb = 1.0f;
        const bool ra = zoneRevealProgress(a, pa, t), rb = zoneRevealProgress(b, pb, t);
        if ((ra && pa <= 0.0f) || (rb && pb <= 0.0f)) continue;
        // The path grows with its less revealed end, and always from the first zone towards the
        // second, whichever of them is new.
        const float v = std::min(ra ? pa : 1.0f, rb ? pb : 1.0f);
        float ax = 0, ay = 0, bx = 0, by = 0;
        zoneItemPosition(a, ax, ay);
        zoneItemPosition(b, bx, by);
        const float length = std::sqrt(distanceSquared(ax, ay, bx, by));
        // About one dot per 18 pixels. A length of 200 gives n = 11 and dots 1 to 10, leaving both
        // ends free for the markers; at half progress only dots 1 to 5 are drawn.
        const int n = std::clamp(int(length / kDotSpacing), kMinDots, kMaxDots);
        for (int k = 1; k < n && float(k) / float(n) <= v; ++k) {
            const float f = float(k) / float(n);
            const int x = int(ax + (bx - ax) * f), y = int(ay + (by - ay) * f);
            ui::drawImage(x - kDotSize / 2, y - kDotSize / 2, kDotSize, kDotSize, dot, 1.0f, 1.0f, kPathDot, 0.0f);
        }
    }
}

void drawMarkers(std::uint32_t t, float seconds) {
    Texture* dot = mapTexture("dot_32");
    const float phase = std::fmod(4.0f * seconds, maths::kTwoPi);
    for (int i = 0; i < zoneCount(); ++i) {
        float x = 0, y = 0;
        zoneItemPosition(i, x, y);
        float p = 1.0f;
        const bool reveal = zoneRevealProgress(i, p, t);
        // An unlocked zone still waiting its turn in the reveal is drawn as locked and without its
        // name, so the map does not give it away early.
        const bool locked = !zoneUnlocked(i) || (reveal && p <= 0.0f);
        int size = locked ? 12 : 22;
        ui::Rgba colour = locked ? kLockedMarker : zoneCompleted(i) ? kCompleted : kWhite;
        // The marker swells past its final size and settles: 12 at the start, 31 halfway, 22 at
        // the end, which matches the normal unlocked size.
        if (!locked && reveal) size = int(p * 10.0f + 12.0f + std::sin(p * maths::kPi) * 14.0f);
        if (dot != nullptr) ui::drawImage(int(x) - size / 2, int(y) - size / 2, size, size, dot, 1, 1, colour, 0);
        if (i == gMap.cursor) ui::drawSpinnerDot(int(x), int(y), 30, phase);
        if (!locked) {
            const std::string& name = zoneDisplayName(i);
            const int w = ui::textWidth(name.c_str(), 9);
            drawMenuText(int(x) - w / 2, int(y) + 14, name.c_str(), i == gMap.cursor ? kYellow : kLight, 9, 13);
        }
    }
    Texture* star = mapTexture("star2");
    // Points of interest fall back to the round dot; if that is missing as well, only their names
    // and the cursor are drawn.
    if (star == nullptr) star = dot;
    for (int j = 0; j < pointCount(); ++j) {
        const int item = zoneCount() + j;
        float x = 0, y = 0;
        zoneItemPosition(item, x, y);
        constexpr int kStar = 16;
        if (star != nullptr) ui::drawImage(int(x) - kStar / 2, int(y) - kStar / 2, kStar, kStar, star, 1, 1, kPoint, 0);
        if (item == gMap.cursor) ui::drawSpinnerDot(int(x), int(y), 24, phase);
        const CampaignPoi& poi = doc().pois[std::size_t(j)];
        const std::string& name = displayName(poi.name, poi.nameEn, es());
        const int w = ui::textWidth(name.c_str(), 9);
        drawMenuText(int(x) - w / 2, int(y) + 10, name.c_str(), item == gMap.cursor ? kYellow : kPointName, 9, 13);
    }
}

void drawShip(std::uint32_t t, float seconds) {
    Texture* ship = mapTexture("i_rocket2");
    if (ship == nullptr || zoneCount() == 0) return;
    float x = 0, y = 0;
    zoneItemPosition(gMap.current, x, y);
    if (gMap.travel >= 0) {
        // Limited to 1 because a frame may be drawn after the flight time has passed but before
        // zoneMapStepAt has ended the flight.
        const float f = std::min(1.0f, float(t - gMap.travelStart) / float(kFlightMs));
        // Eases in and out: f = 0.25 gives about 0.16 and f = 0.5 gives 0.5. The arc below uses
        // the plain f, so it peaks halfway in time.
        const float e = (3.0f - 2.0f * f) * f * f;
        float bx = 0, by = 0;
        zoneItemPosition(gMap.travel, bx, by);
        x += (bx - x) * e;
        y += (by - y) * e - std::sin(f * kArcPi) * kArc;
    }
    // The ship hovers 30 pixels above its marker and bobs by 3 pixels either way.
    y += std::sin(2.5f * seconds) * 3.0f - 30.0f;
    ui::drawImage(int(x) - 16, int(y) - 20, 32, 40, ship, 1, 1, kWhite, 0);
}

void drawSidePanel(Graphics& gfx, int W, int H, int sw) {
    const LoadedCampaign& c = loadedCampaign();
    const CampaignSlot& s = c.slot;
    drawMenuBox(gfx, W - sw - 16, 16, sw, H - 64);
    const int x = W - sw - 4, width = sw - 24;
    drawFitted(x, 28, displayName(c.entry.campaign.name, c.entry.campaign.nameEn, es()), kYellow, 12, 18, width);
    char line[160];
    char limit[24] = "";
    // Extra days are added to the campaign's limit, so a limit of 30 with 5 extra shows "Day 3 /
    // 35". A campaign without a limit shows the day alone, even if the slot has extra days.
    const int total = c.entry.campaign.endingDayLimit + s.mods.extraDays;
    if (c.entry.campaign.endingDayLimit >= 1 && total >= 1) std::snprintf(limit, sizeof limit, " / %d", total);
    std::snprintf(line, sizeof line, pick("Day %d%s", "Día %d%s"), s.day, limit);
    drawFitted(x, 56, line, kLight, 10, 15, width);
    std::snprintf(line, sizeof line, pick("Parts %zu / %d", "Piezas %zu / %d"), s.parts.size(), c.entry.partTotal);
    drawFitted(x, 76, line, kLight, 10, 15, width);
    // The counts are stored as blue, red, yellow but printed as red, yellow, blue, hence the
    // indices 1, 2, 0.
    std::snprintf(line, sizeof line,
                  pick("Budlet: %d red, %d yellow, %d blue", "Budlet: %d rojos, %d amarillos, %d azules"), s.budlet[1],
                  s.budlet[2], s.budlet[0]);
    drawFitted(x, 96, line, kLight, 10, 15, width);
    // From here y follows the item's details downwards, so that the message further down lands 26
    // pixels below their last line.
    int y = 128;
    if (isZone(gMap.cursor)) {
        const CampaignZone& z = c.entry.campaign.zones[std::size_t(gMap.cursor)];
        const bool unlocked = zoneUnlocked(gMap.cursor);
        if (unlocked) {
            ui::ArtTexture photo;
            // A photo comes from a game texture when it starts with "game:", otherwise from the
            // campaign folder, and with no photo set from the zone's own picture if there is one.
            // The name after the prefix must pass isPlainContentName before mapTexture builds a
            // path from it.
            if (z.photo.rfind("game:", 0) == 0) {
                const std::string name = z.photo.substr(5);
                if (isPlainContentName(name)) photo.texture = mapTexture(name.c_str());
                if (photo.texture != nullptr) photo.width = photo.texture->width, photo.height = photo.texture->height;
            } else if (!z.photo.empty()) {
                photo = folderPicture(z.photo);
            } else if (const std::string own = zoneOwnPicture(gMap.cursor); !own.empty()) {
                photo = folderPicture(own);
            }
            if (photo.texture != nullptr && photo.width > 0 && photo.height > 0) {
                constexpr int kMaxPhoto = 140;
                // The height follows the picture's proportions up to 140. At a width of 246, a 400
                // x 300 photo would need 184 and is squeezed to 140.
                const int ph = std::min(kMaxPhoto, width * photo.height / photo.width);
                ui::drawImage(x, 128, width, ph, photo.texture,
                              float(photo.width) / float(std::max<int>(1, photo.texture->width)),
                              float(photo.height) / float(std::max<int>(1, photo.texture->height)), kWhite, 0);
                y = 138 + ph;
            }
        }
        drawFitted(x, y, unlocked ? zoneDisplayName(gMap.cursor) : std::string("???"), kYellow, 12, 18, width);
        if (!unlocked) {
            drawMenuText(x, y + 26, pick("Locked. Needs:", "Cerrada. Falta:"), kRed, 10, 15);
            drawFitted(x, y + 46, campaignUnlockText(gMap.cursor, es()), kLight, 10, 15, width);
        } else {
            const ZoneProgress* progress = campaignZoneProgress(gMap.cursor);
            // A zone without recorded progress gets an empty medal name, which also leaves out the
            // dash in the "Complete" line.
            const char* medal = progress != nullptr ? medalName(progress->medal, es()) : "";
            std::snprintf(line, sizeof line, pick("Parts: %d / %zu", "Piezas: %d / %zu"),
                          zonePartsCollected(gMap.cursor), std::size_t(zonePartCount(gMap.cursor)));
            drawFitted(x, y + 26, line, kLight, 10, 15, width);
            if (zoneCompleted(gMap.cursor)) {
                std::snprintf(line, sizeof line, "%s%s%s", pick("Complete", "Completada"),
                              medal[0] != '\0' ? " - " : "", medal);
            } else if (zoneHasGoal(gMap.cursor)) {
                std::snprintf(line, sizeof line, "%s", pick("Has a goal to complete", "Con un objetivo por cumplir"));
            } else {
                std::snprintf(line, sizeof line, "%s", pick("To explore", "Para explorar"));
            }
            drawFitted(x, y + 46, line, kLight, 10, 15, width);
        }
        y += 46;
    } else if (gMap.cursor >= zoneCount() && gMap.cursor < itemCount()) {
        const CampaignPoi& poi = c.entry.campaign.pois[std::size_t(gMap.cursor - zoneCount())];
        drawFitted(x, 128, displayName(poi.name, poi.nameEn, es()), kYellow, 12, 18, width);
        constexpr int kTextTop = 156, kLineStep = 20;
        const int lines =
            drawParagraph(x, kTextTop, width, displayName(poi.text, poi.textEn, es()).c_str(), kLight, H - 130);
        // Puts y on the last paragraph line: three lines give 196, so a message goes to 222.
        // Without text y goes back to the title line.
        y = lines > 0 ? kTextTop + kLineStep * (lines - 1) : 128;
    }
    if (!gMap.message.empty()) drawFitted(x, y + 26, gMap.message, kRed, 10, 15, width);
    // Values other than 1 and 0 print nothing, which covers a campaign still being played.
    if (s.ending == 1) {
        drawMenuText(x, H - 112, pick("Campaign complete!", "¡Campaña completada!"), kYellow, 11, 17);
    } else if (s.ending == 0) {
        drawMenuText(x, H - 112, pick("Out of days", "Se acabaron los días"), kRed, 11, 17);
    }
}

void drawOverlays(Graphics& gfx, int W, int H, std::uint32_t t) {
    const LoadedCampaign& c = loadedCampaign();
    if (!gMap.reveal.empty()) {
        // Before its start the reveal has not begun: the banner names the first zone to come.
        const std::uint32_t steps = beforeReveal(t) ? 0 : (t - gMap.revealStart) / kRevealStepMs;
        // The list is emptied by the input step, not here, so a frame drawn after the last reveal
        // step would index past the end without this limit.
        const std::size_t k = std::min(gMap.reveal.size() - 1, std::size_t(steps));
        char line[160];
        std::snprintf(line, sizeof line, pick("New zone: %s!", "¡Nueva zona: %s!"),
                      zoneDisplayName(gMap.reveal[k]).c_str());
        const int tw = ui::textWidth(line, 14);
        const int mx = gMap.mapX + gMap.mapW / 2;
        drawMenuBox(gfx, mx - tw / 2 - 16, gMap.mapY + gMap.mapH - 60, tw + 32, 40);
        drawMenuText(mx - tw / 2, gMap.mapY + gMap.mapH - 50, line, kYellow, 14, 21);
    }
    const int pw = std::min(W - 40, 560);
    const int left = W / 2 - pw / 2;
    // The introduction is tested before the back dialog, in the same order as the input step, so
    // the window on screen is the one that receives the buttons.
    if (gMap.intro) {
        const bool picture = !c.entry.campaign.introImage.empty();
        const int height = picture ? 400 : 220;
        const int top = picture ? H / 2 - 200 : H / 2 - 110;
        ui::drawWindow(left, top, pw, height, 18);
        drawMenuText(left + 20, top + 18, displayName(c.entry.campaign.name, c.entry.campaign.nameEn, es()).c_str(),
                     kYellow, 14, 21);
        int textTop = top + 52;
        if (picture) {
            constexpr int kMaxPicture = 180;
            const int h = drawCampaignPicture(c.entry.folder, c.entry.campaign.introImage, left + 20, top + 52, pw - 40,
                                              kMaxPicture);
            // If the picture could not be drawn the text moves up into its place.
            if (h > 0) textTop = top + 52 + h + 10;
        }
        drawParagraph(left + 20, textTop, pw - 40,
                      displayName(c.entry.campaign.intro, c.entry.campaign.introEn, es()).c_str(), kLight,
                      top + height - 50);
        ui::drawHintLine(W / 2, top + height - 34, pick("A: start", "A: empezar"), kMuted, 570);
    } else if (gMap.backDialog) {
        const int top = H / 2 - 60;
        ui::drawWindow(left, top, pw, 120, 18);
        drawMenuText(left + 20, top + 20, pick("Back to the title?", "¿Volver al título?"), kYellow, 13, 19);
        drawMenuText(left + 20, top + 50,
                     pick("The game is saved at the end of each day.", "La partida se guarda al final de cada día."),
                     kLight, 10, 15);
        ui::drawHintLine(W / 2, top + 120 - 34, pick("A: yes   B: no", "A: sí   B: no"), kMuted, 570);
    } else {
        // The hint for a point of interest leaves out "A: go", because confirmItem does nothing
        // there.
        ui::drawHintLine(W / 2, H - 36,
                         isZone(gMap.cursor)
                             ? pick("Arrows: zone   A: go   B: title", "Flechas: zona   A: ir   B: título")
                             : pick("Arrows: choose   B: title", "Flechas: elegir   B: título"),
                         kMuted, 570);
    }
}

}  // namespace

void drawZoneMap() {
    if (!gMap.open || !loadedCampaign().loaded) return;
    ui::MenuFrame frame(true);
    // A frame that cannot be drawn leaves the stored layer size and map rectangle as they were, so
    // input keeps working with the last drawn ones.
    if (!frame.drawing() || !ui::textLayerOpen() || gsys == nullptr || gsys->gfx == nullptr) return;
    const int W = frame.width(), H = frame.height();
    gMap.layerWidth = W;
    gMap.layerHeight = H;
    constexpr int kSideWidth = 270, kNarrowLayer = 810;
    // Narrow layers give the panel a third of their width, 213 at 640. At 810 a third is exactly
    // 270, so the width does not jump at the limit.
    const int sw = W < kNarrowLayer ? W / 3 : kSideWidth;
    // One clock reading serves the whole frame, so paths, markers, ship and banner agree on the
    // progress of the reveal and the flight.
    const std::uint32_t t = now();
    const float seconds = float(t) / 1000.0f;
    Graphics& gfx = *gsys->gfx;
    // The world has to come first, since it sets the rectangle from which the rest takes its
    // positions. The overlays come last to cover everything.
    drawWorld(gfx, W, H, sw);
    drawPaths(t);
    drawMarkers(t, seconds);
    drawShip(t, seconds);
    drawSidePanel(gfx, W, H, sw);
    drawOverlays(gfx, W, H, t);
}

// Also returns the layer size to 640 x 480, unlike openZoneMap. The texture cache is kept.
void resetZoneMap() { gMap = ZoneMapState{}; }

}  // namespace ambrel::menu
