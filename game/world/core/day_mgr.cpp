/*
 * Lights the world by the time of day. Five settings (night, morning, day, evening, movie) hold
 * lights, ambient colour and fog; they start from defaults and are overwritten by readSettings
 * from a text block. At each refresh blendAt picks two settings and a factor for the given hour,
 * blend mixes them into the working values, and refresh then places the sun, moves the lights that
 * depend on the sun or the captain, and links them into the graphics layer's light list.
 * dumpSettings writes the settings out in the form the reader takes.
 */
#include "game/world/core/day_mgr.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/day_mgr_menus.h"
#include "game/world/core/menu.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prms.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHoursPerDay = 24.0f;
constexpr float kSunDistance = 2500.0f;
constexpr float kSunOffsetAcross = 20.0f;  // the map's sun offset: the sun position shrunk
constexpr float kSunOffsetUp = 5.0f;
constexpr int kSettingsInDump = DayMgr::kSettingCount;

// Indexed by setting number; the dump adds these names as remarks, and the reader goes by the
// numbers.
const char* const kSettingNames[DayMgr::kSettingCount] = {"night", "morning", "day", "evening", "movie"};
const char* const kLightNames[Light::kMaxLights] = {"main light", "sub light", "+1", "+2", "+3", "+4", "+5"};
const char* const kCutHere = "\n------- cut here -----------------\n";

struct LightDefault {
    float range;
    Vector3f position;
    Vector3f direction;
};
// Even lights shine down and odd ones up. While a light stays parallel, refresh replaces both its
// position and its direction, so these values matter once a settings text gives it another type.
constexpr LightDefault kEvenLight{450.0f, {0.0f, 470.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
constexpr LightDefault kOddLight{3300.0f, {-270.0f, -470.0f, 640.0f}, {0.0f, 1.0f, 0.0f}};
constexpr float kDefaultFov = 45.0f;

void setDefaultLight(Light& light, int index) {
    const LightDefault& d = index % 2 == 0 ? kEvenLight : kOddLight;
    light.kind = Light::kParallel;
    light.refDistance = d.range;
    light.spotAngle = kDefaultFov;
    light.position = d.position;
    light.direction = d.direction;
    light.colour = Colour{255, 255, 255, 255};
    light.update();
}

float mix(float a, float b, float f) { return a + (b - a) * f; }

Vector3f mixVector(const Vector3f& a, const Vector3f& b, float f) {
    return Vector3f{mix(a.x, b.x, f), mix(a.y, b.y, f), mix(a.z, b.z, f)};
}

// The token is used up even when it is not a number, and the result is then 0.
int readInt(TextTokenizer& text) {
    int value = 0;
    std::sscanf(text.readToken(), "%d", &value);
    return value;
}

// A failed scan leaves the value untouched, so a token that is not a number returns `previous`.
float readFloat(TextTokenizer& text, float previous) {
    float value = previous;
    std::sscanf(text.readToken(), "%f", &value);
    return value;
}

// The components are read in separate statements because the order of the tokens matters, and
// function arguments have no fixed order of evaluation. Values outside 0..255 wrap: 256 becomes 0.
Colour readColour(TextTokenizer& text) {
    Colour colour{};
    colour.r = static_cast<std::uint8_t>(readInt(text));
    colour.g = static_cast<std::uint8_t>(readInt(text));
    colour.b = static_cast<std::uint8_t>(readInt(text));
    colour.a = static_cast<std::uint8_t>(readInt(text));
    return colour;
}

Vector3f readVector(TextTokenizer& text) {
    Vector3f v{};
    v.x = readFloat(text, 0.0f);
    v.y = readFloat(text, 0.0f);
    v.z = readFloat(text, 0.0f);
    return v;
}

// The end of the text counts as the end of a block, so a text cut short ends every reading loop
// instead of holding it. The brace itself is left for closeBlock.
bool blockEnds(TextTokenizer& text) { return text.atEnd() || text.isBlockEnd(); }

// After an inner block: its closing brace.
void closeBlock(TextTokenizer& text) {
    if (!text.atEnd()) text.readToken();
}

// Reads a block that holds only "colour" (and, for fog, "dist") lines.
void readColourBlock(TextTokenizer& text, Colour* colour, float* fogNear, float* fogFar) {
    // Words other than the two known ones are passed over one token at a time.
    while (!blockEnds(text)) {
        text.readToken();
        if (text.isToken("colour")) {
            // Read even without a destination, since the four numbers must leave the text before
            // the next word is looked at.
            const Colour read = readColour(text);
            if (colour != nullptr) *colour = read;
        } else if (text.isToken("dist")) {
            const float nearDistance = readFloat(text, 0.0f);
            const float farDistance = readFloat(text, 0.0f);
            if (fogNear != nullptr) *fogNear = nearDistance;
            if (fogFar != nullptr) *fogFar = farDistance;
        }
    }
    closeBlock(text);
}

void printColour(Stream& out, const char* indent, const Colour& c) {
    out.print("%scolour\t%d %d %d %d\n", indent, c.r, c.g, c.b, c.a);
}

// Takes the light out of the frame's light list when it is there already (a second draw pass in
// the same frame); the list may have been emptied by the frame start, so the light's own links
// are not trusted.
void unlinkLight(CoreNode& root, Light& light) {
    // Walking the address of each link lets the head of the list and a later entry be removed by
    // the same assignment. If the light is not in the list, the walk ends on a null link and
    // nothing is cut.
    CoreNode** link = &root.child;
    while (*link != nullptr && *link != &light) link = &(*link)->next;
    if (*link == &light) *link = light.next;
    light.parent = light.next = nullptr;
}

}  // namespace

void dayMgrPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ambrel::ModuleLog{"dayMgr"}.vprint(format, args);
    va_end(args);
}

DayMgr::DayMgr(MapMgr* mapMgr, Controller* controller) : mapMgr(mapMgr) {
    // The working lights and those of all the settings get the same default for their index, so a
    // light the text never mentions still has usable values.
    for (int i = 0; i < Light::kMaxLights; ++i) {
        setDefaultLight(lights[i], i);
        for (TimeSetting& setting : settings) setDefaultLight(setting.lights[i], i);
    }
    // Built last, when the lights and settings it is handed through *this are already filled. The
    // menu belongs to this object and is deleted with it.
    menu = buildDayMgrMenu(*this, controller, gsys != nullptr ? gsys->consoleFont : nullptr);
}

DayMgr::~DayMgr() { delete menu; }

// The spans include their start and exclude their end. With nightEnd 5 and morning 6, an hour of
// 5.5 gives night to morning at 0.5, and exactly 6 already starts morning to day at 0. No divisor
// can be zero: a branch is reached only with t at or past its start and before its end, so two
// equal thresholds simply skip their span.
SettingBlend DayMgr::blendAt(float t, const GamePrms& parms) {
    const float nightEnd = parms.nightEnd.value, morning = parms.morning.value, dayStart = parms.fullDayStart.value,
                dayEnd = parms.fullDayEnd.value, evening = parms.evening.value, nightStart = parms.nightStart.value;
    // Compared before the ranges, so that this special time is not taken for an hour.
    if (t == kMovieTime) return {kMovie, kMovie, 0.0f};
    if (t < nightEnd || t >= nightStart) return {kNight, kNight, 0.0f};
    if (t < morning) return {kNight, kMorning, (t - nightEnd) / (morning - nightEnd)};
    if (t < dayStart) return {kMorning, kDay, (t - morning) / (dayStart - morning)};
    if (t < dayEnd) return {kDay, kDay, 0.0f};
    if (t < evening) return {kDay, kEvening, (t - dayEnd) / (evening - dayEnd)};
    return {kEvening, kNight, (t - evening) / (nightStart - evening)};
}

// Writes the working lights from the stored settings and leaves the settings unchanged. refresh
// later rotates and moves the working lights in place, so it needs this fresh copy each time;
// otherwise the captain's position would add up from one refresh to the next.
void DayMgr::blend(const SettingBlend& b) {
    const TimeSetting& from = settings[b.from];
    const TimeSetting& to = settings[b.to];
    const float f = b.factor;
    ambient = Colour::lerp(from.ambient, to.ambient, f);
    const int n = lightCount < Light::kMaxLights ? lightCount : Light::kMaxLights;
    for (int i = 0; i < n; ++i) {
        const Light& a = from.lights[i];
        const Light& z = to.lights[i];
        Light& light = lights[i];
        light.colour = Colour::lerp(a.colour, z.colour, f);
        light.refDistance = mix(a.refDistance, z.refDistance, f);
        light.spotAngle = mix(a.spotAngle, z.spotAngle, f);
        light.position = mixVector(a.position, z.position, f);
        light.direction = mixVector(a.direction, z.direction, f);
        // The type and the attachment cannot be mixed. They come from the earlier setting and
        // change when the hour passes into the next span.
        light.kind = a.kind;
        attach[i] = from.attach[i];
    }
    fogColour = Colour::lerp(from.fogColour, to.fogColour, f);
    fogNear = mix(from.fogNear, to.fogNear, f);
    fogFar = mix(from.fogFar, to.fogFar, f);
}

void DayMgr::refresh(Graphics& gfx, float t) {
    time = t;
    static GamePrms defaults;
    // The parameter record is read at each refresh, so edits show at once.
    const GamePrms* parms = gameflow().parameters;
    // The defaults stand in while the game flow has no parameter record.
    blend(blendAt(t, parms != nullptr ? *parms : defaults));
    gfx.ambientColour = ambient;

    // Half a turn over 24 hours, with noon at angle 0. At 12 the sun stands straight up at 2500,
    // at 6 its height is 2500 * cos(45 degrees), about 1768, and at 0 and 24 it lies on the
    // horizon.
    const float theta = t / kHoursPerDay * kPi - kPi / 2.0f;
    Matrix4f rotation;
    rotation.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{theta, 0.0f, 0.0f}, Vector3f{0.0f, 0.0f, 0.0f});
    Vector3f sun{0.0f, kSunDistance, 0.0f};
    sun.transformPoint(rotation);
    // The axes are exchanged so that the sun's path, made by a turn about x, runs along the x
    // axis; its z stays 0.
    sunPosition = Vector3f{-sun.z, sun.y, sun.x};
    if (mapMgr != nullptr) {
        mapMgr->sunOffset =
            Vector3f{sunPosition.x / kSunOffsetAcross, sunPosition.y / kSunOffsetUp, sunPosition.z / kSunOffsetAcross};
    }

    const int n = lightCount < Light::kMaxLights ? lightCount : Light::kMaxLights;
    // Lights attached to the captain follow the first captain only, also with two captains; with no
    // captain they keep their setting's world place.
    const Navi* captain = naviMgr != nullptr && naviMgr->numNavis() > 0 ? naviMgr->getNavi(0) : nullptr;
    for (int i = 0; i < n; ++i) {
        Light& light = lights[i];
        if (light.kind == Light::kParallel) {
            // Even lights shine from the sun and odd ones from the point opposite it, which lights
            // the undersides. The blended position and direction are discarded, and the direction
            // needs normalising because it is 2500 long.
            const Vector3f away{-sunPosition.x, -sunPosition.y, -sunPosition.z};
            light.position = i % 2 == 0 ? sunPosition : away;
            light.direction = i % 2 == 0 ? away : sunPosition;
            light.direction.normalise();
        } else if (attach[i] == kAttachToNavi && captain != nullptr) {
            Matrix4f facing;
            facing.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{0.0f, captain->faceDirection, 0.0f},
                           Vector3f{0.0f, 0.0f, 0.0f});
            // The setting's position is an offset in the captain's own frame. It has to be turned
            // before the captain's place is added; the other way round, the light would swing
            // about the world's origin. The direction is turned but not moved.
            light.position.transformDirection(facing);
            light.direction.transformDirection(facing);
            light.position += captain->position;
        }
    }
    for (int i = 0; i < n; ++i) {
        Light& light = lights[i];
        // Runs after the placing above, so that whatever the light derives from its position and
        // direction matches this frame.
        light.update();
        unlinkLight(gfx.rootLight, light);
        light.name = "";
        if (gsys != nullptr) ++gsys->lightCount;
        gfx.rootLight.add(&light);
    }
    setFog(gfx);
}

// Sends the fog of the last blend, so a call on its own repeats what the latest refresh worked
// out.
void DayMgr::setFog(Graphics& gfx) const { gfx.setFogParameters(true, fogColour, 1.0f, fogNear, fogFar); }

// Expects the text to stand just inside the block's opening brace and reads past the closing one.
// Settings without a block here keep the values they had, while the light count starts again from
// zero.
void DayMgr::readSettings(TextTokenizer& text) {
    lightCount = 0;
    while (!blockEnds(text)) {
        text.readToken();
        if (text.isToken("numsettings")) {
            // The number is skipped; the count of settings is fixed by kSettingCount.
            text.readToken();
        } else if (text.isToken("timesetting")) {
            const int index = readInt(text);
            text.readToken();  // "{"
            if (index < 0 || index >= kSettingCount) {
                // An unknown setting's block is read and dropped, never written anywhere.
                dayMgrPrint("timesetting %d is not in [0,%d]: ignored\n", index, kSettingCount - 1);
                TimeSetting ignored;
                readTimeSetting(text, ignored);
            } else {
                readTimeSetting(text, settings[index]);
            }
            // readTimeSetting stops in front of its closing brace and leaves it to this call,
            // whereas readLight and readColourBlock take their own. Closing twice or not at all
            // would shift every block that follows.
            closeBlock(text);
        } else {
            dayMgrPrint("got command %s\n", text.token);
        }
    }
    closeBlock(text);
}

// Overwrites just the values the text names; the rest of the setting stays as it was.
void DayMgr::readTimeSetting(TextTokenizer& text, TimeSetting& setting) {
    while (!blockEnds(text)) {
        text.readToken();
        if (text.isToken("light")) {
            const int index = readInt(text);
            text.readToken();  // "{"
            readLight(text, setting, index);
        } else if (text.isToken("ambient")) {
            text.readToken();
            readColourBlock(text, &setting.ambient, nullptr, nullptr);
        } else if (text.isToken("specular")) {
            text.readToken();
            // Specular colours are accepted but not kept; the block is read to get past it.
            readColourBlock(text, nullptr, nullptr, nullptr);
        } else if (text.isToken("fog")) {
            text.readToken();
            readColourBlock(text, &setting.fogColour, &setting.fogNear, &setting.fogFar);
        }
    }
}

void DayMgr::readLight(TextTokenizer& text, TimeSetting& setting, int index) {
    const bool known = index >= 0 && index < Light::kMaxLights;
    if (!known) dayMgrPrint("light %d is not in [0,%d]: ignored\n", index, Light::kMaxLights - 1);
    // The count is shared by all the settings and follows the highest index seen: a text that
    // names only light 3 gives 4, and lights 0 to 2 then take part with the values they already
    // hold.
    if (known && lightCount < index + 1) lightCount = index + 1;
    Light ignoredLight;
    std::int32_t ignoredAttach = 0;
    // An unknown index is read into throwaway objects, which keeps the reader in step with the
    // braces without writing past the arrays.
    Light& light = known ? setting.lights[index] : ignoredLight;
    std::int32_t& attachMode = known ? setting.attach[index] : ignoredAttach;
    while (!blockEnds(text)) {
        text.readToken();
        if (text.isToken("type")) {
            light.kind = static_cast<std::uint8_t>(readInt(text));
        } else if (text.isToken("attach")) {
            // Scanned straight into the field, so a token that is not a number keeps the old
            // attachment, where readInt would give 0.
            std::sscanf(text.readToken(), "%d", &attachMode);
        } else if (text.isToken("fov")) {
            light.spotAngle = readFloat(text, light.spotAngle);
        } else if (text.isToken("position")) {
            light.position = readVector(text);
        } else if (text.isToken("direction")) {
            light.direction = readVector(text);
        } else if (text.isToken("colour")) {
            light.colour = readColour(text);
        }
    }
    closeBlock(text);
}

// Writes to the log stream and does nothing without one. Debug printing is switched on for the
// dump and put back afterwards, so the caller's choice survives.
void DayMgr::dumpSettings() const {
    if (ambrel::gLogStream == nullptr) return;
    const int saved = gsys != nullptr ? gsys->debugPrint : 0;
    if (gsys != nullptr) gsys->debugPrint = 1;
    dumpSettings(*ambrel::gLogStream);
    if (gsys != nullptr) gsys->debugPrint = saved;
}

// What is written depends on the light's type: position is left out for parallel lights, whose
// place refresh works out from the sun, and the angle and direction appear for spot lights alone.
// Numbers are rounded, so a direction of 0.707 comes back as 0.71.
void DayMgr::dumpSettings(Stream& out) const {
    out.print("%s\n", kCutHere);
    out.print("dayMgr {\n");
    out.print("numsettings %d\n\n", kSettingsInDump);
    // The limit also keeps k inside kLightNames, which has kMaxLights entries.
    const int n = lightCount < Light::kMaxLights ? lightCount : Light::kMaxLights;
    for (int i = 0; i < kSettingCount; ++i) {
        const TimeSetting& setting = settings[i];
        out.print("timesetting %d {\t// %s\n", i, kSettingNames[i]);
        for (int k = 0; k < n; ++k) {
            const Light& light = setting.lights[k];
            out.print("\tlight %d {\t// %s\n", k, kLightNames[k]);
            out.print("\t\ttype\t%d\n", light.kind);
            out.print("\t\tattach\t%d\n", setting.attach[k]);
            if (light.kind == Light::kSpot) out.print("\t\tfov\t%.1f\n", double(light.spotAngle));
            if (light.kind != Light::kParallel) {
                out.print("\t\tposition\t%.2f %.2f %.2f\n", double(light.position.x), double(light.position.y),
                          double(light.position.z));
            }
            if (light.kind == Light::kSpot) {
                out.print("\t\tdirection\t%.2f %.2f %.2f\n", double(light.direction.x), double(light.direction.y),
                          double(light.direction.z));
            }
            printColour(out, "\t\t", light.colour);
            out.print("\t\t}\n");
        }
        out.print("\tambient {\n");
        printColour(out, "\t\t", setting.ambient);
        out.print("\t\t}\n");
        out.print("\tfog {\n");
        printColour(out, "\t\t", setting.fogColour);
        out.print("\t\tdist\t%.2f %.2f\n", double(setting.fogNear), double(setting.fogFar));
        out.print("\t\t}\n");
        out.print("\t}\n");
    }
    out.print("}\n\n");
    out.print("%s", kCutHere);
}
