/*
 * Checks the light and fog settings of the day in three ways: written as text and read back,
 * blended between two times of day, and applied to a frame's lights. dumpOf and readInto are the
 * two halves of a round trip through memory streams, and readInto also feeds hand-written blocks
 * with odd or refused numbers. blendAt turns an hour into two settings and a factor, and blend
 * mixes that pair into the manager's current values, which refresh also fills. The refresh test
 * works on the globals naviMgr and gsys, so it sets them anew for each case.
 */
#include "game/world/core/day_mgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/flow/game_prms.h"
#include "game/world/gen_object.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/headless_graphics.h"
#include "tests/world/generator_fixtures.h"

namespace {

constexpr int kDumpCapacity = 16384;

// The length comes from the stream's position, so the zero bytes left in the buffer are not part
// of the text.
std::string dumpOf(const DayMgr& mgr) {
    std::vector<char> buffer(kDumpCapacity, '\0');
    RamStream out(buffer.data(), kDumpCapacity);
    mgr.dumpSettings(out);
    return std::string(buffer.data(), std::size_t(out.getPosition()));
}

// Reads a scene text the way the titles do: up to the "dayMgr" keyword and its brace, then the block.
void readInto(DayMgr& mgr, std::string text) {
    RamStream in(text.data(), int(text.size()));
    TextTokenizer tokens(in);
    while (!tokens.atEnd()) {
        tokens.readToken();
        if (!tokens.isToken("dayMgr")) continue;
        tokens.readToken();  // "{"
        mgr.readSettings(tokens);
        return;
    }
    // Reached only when the text ran out. FAIL() returns from this function alone, so the calling
    // test goes on with its own checks.
    FAIL() << "no dayMgr block";
}

bool sameColour(const Colour& a, const Colour& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(DayMgr, ADumpReadBackRestoresAllFiveTimeSettings) {
    DayMgr original;
    original.lightCount = 3;
    for (int s = 0; s < DayMgr::kSettingCount; ++s) {
        TimeSetting& setting = original.settings[s];
        // The setting number is worked into several values, so a block read back into the wrong
        // setting shows up in the comparison.
        setting.ambient = Colour{std::uint8_t(10 + s), 20, 30, 40};
        setting.fogColour = Colour{std::uint8_t(50 + s), 60, 70, 80};
        setting.fogNear = 100.0f * float(s + 1);
        setting.fogFar = 5000.0f + float(s);
        setting.lights[0].colour = Colour{std::uint8_t(200 + s), 1, 2, 3};
        setting.lights[1].kind = Light::kPoint;
        setting.lights[1].position = Vector3f{1.5f, -2.25f, float(s)};
        setting.lights[2].kind = Light::kSpot;
        setting.lights[2].spotAngle = 30.5f;
        setting.lights[2].position = Vector3f{10.0f, 20.0f, 30.0f};
        setting.lights[2].direction = Vector3f{0.0f, -0.5f, 0.75f};
        setting.attach[2] = DayMgr::kAttachToNavi;
    }
    const std::string text = dumpOf(original);
    // rfind with position 0 can match only at the start, so this pins the very first bytes of the
    // dump.
    EXPECT_EQ(text.rfind("\n------- cut here -----------------\n\ndayMgr {\nnumsettings 5\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("timesetting 4 {\t// movie\n"), std::string::npos);

    DayMgr restored;
    readInto(restored, text);
    EXPECT_EQ(restored.lightCount, 3);
    for (int s = 0; s < DayMgr::kSettingCount; ++s) {
        SCOPED_TRACE(s);
        const TimeSetting& want = original.settings[s];
        const TimeSetting& got = restored.settings[s];
        EXPECT_TRUE(sameColour(got.ambient, want.ambient));
        EXPECT_TRUE(sameColour(got.fogColour, want.fogColour));
        EXPECT_FLOAT_EQ(got.fogNear, want.fogNear);
        EXPECT_FLOAT_EQ(got.fogFar, want.fogFar);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(got.lights[k].kind, want.lights[k].kind);
            EXPECT_EQ(got.attach[k], want.attach[k]);
            EXPECT_TRUE(sameColour(got.lights[k].colour, want.lights[k].colour));
        }
        EXPECT_FLOAT_EQ(got.lights[1].position.y, -2.25f);
        EXPECT_FLOAT_EQ(got.lights[1].position.z, float(s));
        EXPECT_FLOAT_EQ(got.lights[2].spotAngle, 30.5f);
        EXPECT_FLOAT_EQ(got.lights[2].direction.z, 0.75f);
    }
}

TEST(DayMgr, SettingsTextStoresLowBytesAndRaisesTheLightCount) {
    DayMgr mgr;
    readInto(mgr,
             "dayMgr { timesetting 2 { light 4 { } light 1 { type 259 colour 300 0 0 255 } "
             "specular { colour 1 1 1 1 } } }");
    // The count becomes the highest light number seen plus one: the empty light 4 block gives 5,
    // and the later light 1 does not lower it.
    EXPECT_EQ(mgr.lightCount, 5);
    // Only the low byte of each number is kept: 259 - 256 = 3, which is kSpot, and the red of 300
    // becomes 300 - 256 = 44.
    EXPECT_EQ(mgr.settings[DayMgr::kDay].lights[1].kind, Light::kSpot);
    EXPECT_EQ(mgr.settings[DayMgr::kDay].lights[1].colour.r, 44);
    EXPECT_TRUE(sameColour(mgr.settings[DayMgr::kDay].ambient, Colour{48, 48, 48, 48}));
}

// Indices from the text outside the five settings and seven lights are refused, never written.
TEST(DayMgr, OutOfRangeSettingAndLightNumbersAreIgnored) {
    // Each text carries a value that would leave a trace if stored: type 3 is not kParallel, and a
    // colour of 9 is not the default 48. The numbers are the first ones past each range (5 and 7),
    // negative ones, and one far beyond.
    for (const char* text : {"dayMgr { timesetting 5 { light 0 { type 3 } ambient { colour 9 9 9 9 } } }",
                             "dayMgr { timesetting -1 { fog { colour 9 9 9 9 dist 1 2 } } }",
                             "dayMgr { timesetting 1 { light 7 { type 3 colour 9 9 9 9 } } }",
                             "dayMgr { timesetting 1 { light -2 { type 3 } } }",
                             "dayMgr { timesetting 1 { light 2000000 { type 3 } } }"}) {
        SCOPED_TRACE(text);
        DayMgr mgr;
        const DayMgr fresh;
        readInto(mgr, text);
        EXPECT_LE(mgr.lightCount, Light::kMaxLights);
        EXPECT_EQ(std::memcmp(&mgr.settings[0].ambient, &fresh.settings[0].ambient, sizeof(Colour)), 0);
        for (const TimeSetting& setting : mgr.settings) {
            EXPECT_TRUE(sameColour(setting.ambient, Colour{48, 48, 48, 48}));
            EXPECT_TRUE(sameColour(setting.fogColour, Colour{48, 48, 48, 48}));
            for (const Light& light : setting.lights) EXPECT_EQ(light.kind, Light::kParallel);
        }
    }
}

TEST(DayMgr, RefreshTimesGiveTheBlendOfTheirInterval) {
    GamePrms parms;  // 7, 8, 9, 17.5, 18.5, 19.5
    struct Case {
        float time;
        int from, to;
        float factor;
    };
    // An interval includes its start: at 7.0 the pair is already night and morning, with factor 0.
    // Inside, the factor is the share of the interval passed, as 8.25 gives (8.25 - 8) / (9 - 8) =
    // 0.25. On the flat stretches from and to are the same setting. The hour 25 selects the movie
    // setting, while 24 itself is still night.
    const Case cases[] = {
        {25.0f, DayMgr::kMovie, DayMgr::kMovie, 0.0f},   {0.0f, DayMgr::kNight, DayMgr::kNight, 0.0f},
        {24.0f, DayMgr::kNight, DayMgr::kNight, 0.0f},   {6.99f, DayMgr::kNight, DayMgr::kNight, 0.0f},
        {7.0f, DayMgr::kNight, DayMgr::kMorning, 0.0f},  {7.5f, DayMgr::kNight, DayMgr::kMorning, 0.5f},
        {8.0f, DayMgr::kMorning, DayMgr::kDay, 0.0f},    {8.25f, DayMgr::kMorning, DayMgr::kDay, 0.25f},
        {9.0f, DayMgr::kDay, DayMgr::kDay, 0.0f},        {17.0f, DayMgr::kDay, DayMgr::kDay, 0.0f},
        {17.5f, DayMgr::kDay, DayMgr::kEvening, 0.0f},   {18.0f, DayMgr::kDay, DayMgr::kEvening, 0.5f},
        {18.5f, DayMgr::kEvening, DayMgr::kNight, 0.0f}, {19.25f, DayMgr::kEvening, DayMgr::kNight, 0.75f},
        {19.5f, DayMgr::kNight, DayMgr::kNight, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const SettingBlend b = DayMgr::blendAt(c.time, parms);
        EXPECT_EQ(b.from, c.from);
        EXPECT_EQ(b.to, c.to);
        EXPECT_FLOAT_EQ(b.factor, c.factor);
    }
}

TEST(DayMgr, BlendingTruncatesColoursAndMixesFog) {
    DayMgr mgr;
    mgr.settings[DayMgr::kNight].ambient = Colour{0, 0, 0, 0};
    mgr.settings[DayMgr::kMorning].ambient = Colour{255, 255, 255, 255};
    mgr.settings[DayMgr::kNight].fogNear = 100.0f;
    mgr.settings[DayMgr::kMorning].fogNear = 200.0f;
    mgr.settings[DayMgr::kNight].lights[0].colour = Colour{0, 0, 0, 0};
    mgr.settings[DayMgr::kMorning].lights[0].colour = Colour{255, 100, 0, 255};
    mgr.settings[DayMgr::kNight].lights[1].kind = Light::kSpot;
    mgr.blend(SettingBlend{DayMgr::kNight, DayMgr::kMorning, 0.5f});
    // 255 * 0.5 is 127.5 and loses its fraction; 100 * 0.5 is 50 below. The fog distance is a
    // float and keeps the exact middle.
    EXPECT_EQ(mgr.ambient.r, 127);
    EXPECT_FLOAT_EQ(mgr.fogNear, 150.0f);
    EXPECT_EQ(mgr.lights[0].colour.r, 127);
    EXPECT_EQ(mgr.lights[0].colour.g, 50);
    EXPECT_EQ(mgr.lights[1].kind, Light::kSpot);  // copied from the first setting, not blended
}

// A light that is not parallel and is attached to the captain turns with the first captain's facing
// and moves with it; without a captain it keeps its setting's place. A parallel light follows the
// sun whatever its attach mode. Each registered light is counted in the frame's light counter.
TEST(DayMgr, AnAttachedLightFollowsTheFirstCaptain) {
    ambrel::test::GeneratorWorld world;
    ambrel::test::HeadlessGraphics gfx;
    const struct {
        bool captain;
        Vector3f position;
        Vector3f direction;
        const char* what;
    } cases[] = {
        {false, {10.0f, 5.0f, 3.0f}, {0.0f, 0.0f, 1.0f}, "no captain: the setting's place"},
        {true, {90.0f, 25.0f, -53.0f}, {0.0f, 0.0f, -1.0f}, "turned half round and moved to the captain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        naviMgr = c.captain ? newOnGameHeap<NaviMgr>(1) : nullptr;
        if (c.captain) {
            Navi* navi = naviMgr->birthNavi();
            ASSERT_NE(navi, nullptr);
            navi->position = Vector3f{100.0f, 20.0f, -50.0f};
            // Half a turn about the vertical axis takes the light's (10, 5, 3) to (-10, 5, -3);
            // adding the captain's (100, 20, -50) gives the expected (90, 25, -53). The direction
            // is turned but not moved.
            navi->faceDirection = 3.14159265f;
        }
        DayMgr mgr;
        mgr.lightCount = 3;
        // All settings get the same spot light, so the result does not depend on which of them the
        // hour picks. Light 0 stays parallel but is attached too, to show that its attach mode is
        // ignored.
        for (TimeSetting& setting : mgr.settings) {
            setting.lights[2].kind = Light::kSpot;
            setting.lights[2].position = Vector3f{10.0f, 5.0f, 3.0f};
            setting.lights[2].direction = Vector3f{0.0f, 0.0f, 1.0f};
            setting.attach[0] = setting.attach[2] = DayMgr::kAttachToNavi;
        }
        // The counter is shared state, zeroed here so that the 3 below counts this refresh alone.
        gsys->lightCount = 0;
        mgr.refresh(gfx, 12.0f);
        const Light& spot = mgr.lights[2];
        EXPECT_NEAR(spot.position.x, c.position.x, 1e-3f);
        EXPECT_NEAR(spot.position.y, c.position.y, 1e-3f);
        EXPECT_NEAR(spot.position.z, c.position.z, 1e-3f);
        EXPECT_NEAR(spot.direction.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(spot.direction.z, c.direction.z, 1e-5f);
        EXPECT_NEAR(mgr.lights[0].position.y, mgr.sunPosition.y, 1e-3f) << "the parallel light stays with the sun";
        EXPECT_EQ(gsys->lightCount, 3);
    }
    naviMgr = nullptr;  // the test heap runs no destructors
}

}  // namespace
