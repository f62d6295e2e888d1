// Scene files and playing a cinematic: the scenes' cameras and lights, the cut that holds the
// clock, backward and looping cuts, the events the clock passes and the end.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/cine_player.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/movie_hooks.h"
#include "game/screens/particle_generator.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/effect_files.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/anim_list_writer.h"
#include "tests/support/anim_writer.h"
#include "tests/support/cinematic_writer.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/mod_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

// Writes scene, model and cinematic files, loads them into a CinePlayer and checks the state that
// update, draw and addLights leave behind. `load` turns a described Cinematic into a player, and
// `at` puts its clock on a chosen frame and updates without letting time pass. Tests that draw
// then begin a frame, hand the graphics the current scene's camera and draw, in that order. The
// movie hooks record into variables at namespace scope, which SetUp empties so that one test's
// records don't reach the next. The effects fixture swaps in a larger system and compares random
// stream states around a played cut.
constexpr float kFrame = 1.0f / 30.0f;  // one cinematic frame per update

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The messages and item events the cinematics send, in order.
std::vector<std::pair<int, int>> gMessages;
// Kept at namespace scope because the hooks that fill it capture nothing.
std::vector<std::pair<int, int>> gItemEvents;
int gDayEndMarks = 0;
int gCaptainFrames = 0;

class CinePlayTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gMessages.clear();
        gItemEvents.clear();
        zen::MovieHooks hooks;
        hooks.message = [](int code, int value) { gMessages.emplace_back(code, value); };
        hooks.itemEvent = [](int target, int action) { gItemEvents.emplace_back(target, action); };
        hooks.markDayEndCaptain = [] { ++gDayEndMarks; };
        // Counts the call and returns true in one expression: the first call raises the count to
        // 1, and 1 > 0. The draw test relies on this answer to have the captain take the place of
        // the actor's model.
        hooks.captainActor = [](const Vector3f&, bool, Graphics&) { return ++gCaptainFrames > 0; };
        zen::setMovieHooks(hooks);
        gDayEndMarks = gCaptainFrames = 0;
    }
    void TearDown() override {
        // An empty MovieHooks replaces the recording ones, so nothing played after this test
        // writes to the variables above.
        zen::setMovieHooks({});
        ScreenTest::TearDown();
    }
    // Every call overwrites the same test.cin, so a test may call this repeatedly and get an
    // independent player at its starting clock each time.
    zen::CinePlayer load(const Cinematic& cine) {
        writeDataFile("cinemas/test.cin", bytesOf(cine.text()));
        StdoutCapture quiet;
        zen::CinePlayer player;
        player.loadScene("cinemas/test.cin");
        return player;
    }
    // Sets the clock and runs one update with no time passing.
    bool at(zen::CinePlayer& cine, float played) {
        // The clock is written directly, and the zero frame time keeps update from adding to it,
        // so the cut is chosen for exactly `played`. The frame time is still zero on return: a
        // caller that wants time to pass while drawing has to set it afterwards. The result is
        // update's own, true once the cinematic has ended.
        cine.framesPlayed = played;
        gsys->frameDt = 0.0f;
        StdoutCapture quiet;
        return cine.update();
    }
};

// A camera whose x position is the constant `x`; a light of constant colour and visibility.
SceneFile oneCameraScene(float x, float visible) {
    SceneFile scene;
    scene.frames = 100;
    scene.cameraValues = {x};
    std::array<SceneTrack, 10> camera{};
    // A track is a value count, an offset into the value table and a tangent mode. {1, 0, 0} is
    // one value at index 0, here `x`; the tracks left zeroed have no values.
    camera[0] = SceneTrack{1, 0, 0};
    scene.cameras.push_back(camera);
    // Both light tracks share this table: channel 3 reads the 200 at offset 0 and channel 6 reads
    // `visible` at offset 1.
    scene.lightValues = {200.0f, visible};
    std::array<SceneTrack, 7> light{};
    light[3] = SceneTrack{1, 0, 0};
    light[6] = SceneTrack{1, 1, 0};
    scene.lights.push_back(light);
    return scene;
}

// The two scenes differ in camera x (11 and 22), light visibility and whether the value table's
// size is declared, so each check can tell which file it came from.
TEST_F(CinePlayTest, SceneFilesAreReadAndOnlyTheLastSceneIsPosed) {
    writeDataFile("cinemas/a.sce", bytesOf(oneCameraScene(11.0f, 1.0f).text()));
    SceneFile second = oneCameraScene(22.0f, 0.0f);
    second.declareSize = false;
    // One value from oneCameraScene plus these 19 make the 20 checked below. The camera's track
    // still reads just the first, 22.
    for (int i = 1; i < 20; ++i) second.cameraValues.push_back(float(i));  // 20 values, no size
    // If the foreign block were read, its count of 9 would show up in the camera count, which has
    // to be 1.
    writeDataFile("cinemas/b.sce",
                  bytesOf("<OTHER_BLOCK> { numcameras 9 }\n" + second.text()));  // skipped up to its brace
    Cinematic c;
    c.scenes = {"cinemas/a.sce", "cinemas/b.sce"};
    // The fields are scene, start frame and end frame. Scene numbers count from 0, so 1 is b.sce.
    c.cuts = {CinematicCut{1, 0, 120}};
    const zen::CinePlayer cine = load(c);

    ASSERT_EQ(cine.scenes.size(), 2u);
    EXPECT_EQ(cine.currentScene, 1);
    const SceneData& a = *cine.scenes[0];
    const SceneData& b = *cine.scenes[1];
    EXPECT_EQ(a.name, "cinemas/a.sce");
    EXPECT_EQ(a.frameCount, 100);
    ASSERT_EQ(a.cameras.size(), 1u);
    ASSERT_EQ(b.cameras.size(), 1u);
    EXPECT_EQ(b.cameraValues->count, 20);
    EXPECT_EQ(b.cameraValues->capacity, 2048);  // grown once without a size
    EXPECT_EQ(a.cameraValues->count, 1);
    EXPECT_EQ(a.cameras[0].channels[0].count, 1);
    EXPECT_FLOAT_EQ(b.cameras[0].camera.position.x, 22.0f);  // posed at frame 0
    EXPECT_FLOAT_EQ(a.cameras[0].camera.position.x, 0.0f);   // not posed
    EXPECT_FLOAT_EQ(b.cameras[0].camera.vFar, 15000.0f);
    ASSERT_EQ(b.lights.size(), 1u);
    EXPECT_EQ(b.lights[0].visible, 0);
    EXPECT_FLOAT_EQ(b.lights[0].light.refDistance, 1000.0f);
    EXPECT_EQ(cine.cuts[0].scene, 1);
}

// The table selects light 5 when just one light exists, so the light_pos_x track after it must be
// dropped. Then it selects light 0, whose light_pos_y "2 3 1" must arrive as count 2, offset 3 and
// tangent mode 1.
TEST_F(CinePlayTest, AMissingSceneFileStillCountsAndBadIndexesAreIgnored) {
    writeDataFile("cinemas/bad.sce",
                  bytesOf("<SCENE_KEY_ANM_INFO> { numcameras -3 numDifLights 1 }\n"
                          "<KEY_DIFFUSE_LIGHT_TABLE> { index 5 light_pos_x 1 0 0 index 0 light_pos_y 2 3 1 }\n"));
    Cinematic c;
    c.scenes = {"cinemas/bad.sce", "cinemas/none.sce"};
    const zen::CinePlayer cine = load(c);
    ASSERT_EQ(cine.scenes.size(), 2u);
    // A scene that can't be opened keeps its place in the list, so the scene numbers that cuts use
    // don't shift.
    EXPECT_EQ(cine.currentScene, 1);  // the missing one
    EXPECT_TRUE(cine.scenes[1]->cameras.empty());
    const SceneData& bad = *cine.scenes[0];
    EXPECT_TRUE(bad.cameras.empty());  // a negative count makes none
    ASSERT_EQ(bad.lights.size(), 1u);
    EXPECT_EQ(bad.lights[0].channels[0].count, 0);  // index 5 selected nothing
    EXPECT_EQ(bad.lights[0].channels[1].count, 2);
    EXPECT_EQ(bad.lights[0].channels[1].offset, 3);
    EXPECT_EQ(bad.lights[0].channels[1].tangentMode, 1);
}

// The cuts last 100 and 50 frames, 150 together. Clock 120 is 20 frames into the second cut, which
// runs down from 200, giving 180; clock 149 is 49 frames in, giving 151.
TEST_F(CinePlayTest, TheClockChoosesTheCutAndItsFrame) {
    Cinematic c;
    c.cuts = {CinematicCut{0, 0, 100}, CinematicCut{0, 200, 150}};
    zen::CinePlayer cine = load(c);
    struct Case {
        float played;
        int cut;
        float frame;
        bool ended;
    };
    // The last case sits exactly on the total: a clock of 150 is already past the end, with no
    // current cut and frame 0.
    for (const Case& k : {Case{0.0f, 0, 0.0f, false}, Case{50.0f, 0, 50.0f, false}, Case{120.0f, 1, 180.0f, false},
                          Case{149.0f, 1, 151.0f, false}, Case{150.0f, -1, 0.0f, true}}) {
        SCOPED_TRACE(k.played);
        EXPECT_EQ(at(cine, k.played), k.ended);
        EXPECT_EQ(cine.currentCut, k.cut);
        EXPECT_FLOAT_EQ(cine.currentFrame, k.frame);  // the second cut plays backwards
        EXPECT_EQ(cine.totalFrames, 150);
    }
}

TEST_F(CinePlayTest, SkipModeTwoEndsAtOnceAndTheClockAdvancesThirtyFramesASecond) {
    Cinematic c;
    c.cuts = {CinematicCut{0, 0, 100}};
    zen::CinePlayer cine = load(c);
    gsys->frameDt = 0.5f;
    StdoutCapture quiet;
    // Half a second at 30 frames a second moves the clock from 0 to 15, well inside the 100-frame
    // cut. A second such step would reach just 30, so the end seen below comes from the skip and
    // not from the clock.
    EXPECT_FALSE(cine.update());
    EXPECT_FLOAT_EQ(cine.framesPlayed, 15.0f);
    cine.skipMode = zen::CinePlayer::kSkipAtOnce;
    EXPECT_TRUE(cine.update());
    EXPECT_EQ(cine.skipMode, 0);  // a one-update request
    EXPECT_EQ(cine.frameRate, 0.0f);
}

TEST_F(CinePlayTest, ALoopingCutStartsAgainOnlyWithGameEventsAndNoSkip) {
    Cinematic c;
    // The fourth field holds the cut's flags, and the cut mode sits in the three bits above the
    // lowest one.
    c.cuts = {CinematicCut{0, 0, 60, 4}};  // cut mode (4 >> 1) & 7 = 2
    for (bool events : {true, false}) {
        SCOPED_TRACE(events);
        // A fresh player for each pass, since the previous one's clock has already run past the
        // cut.
        zen::CinePlayer cine = load(c);
        cine.gameEvents = events ? 1 : 0;
        // This first update makes the cut current, which is when its mode can be read from the
        // player.
        at(cine, 10.0f);
        EXPECT_EQ(cine.cutMode, 2);
        // The cut is 60 frames long. At clock 70 a looping cut is 10 frames into its second pass;
        // without game events the same clock ends the cinematic.
        EXPECT_EQ(at(cine, 70.0f), !events);
        if (events) {
            EXPECT_FLOAT_EQ(cine.currentFrame, 10.0f);
        }
    }
}

TEST_F(CinePlayTest, EventsFireOnceWhenTheClockPassesThem) {
    Cinematic c;
    CinematicCut cut{0, 0, 120};
    // An event is kind, first value, second value and frame, with kind 0 a message and kind 1 an
    // item event. They are listed at frames 60, 90 and 30, out of time order, so firing must go by
    // the frame and not by the place in the list.
    cut.events = {CinematicEvent{0, 5, 3, 60}, CinematicEvent{1, 2, 1, 90}, CinematicEvent{0, 0, 9, 30}};
    c.cuts = {cut};
    zen::CinePlayer cine = load(c);
    cine.gameEvents = 1;
    gsys->frameDt = kFrame * 20.0f;  // 20 frames an update
    const auto run = [](zen::CinePlayer& player) {
        StdoutCapture quiet;
        // Seven updates of 20 frames run the clock to about 140, beyond the 120-frame cut. Frames
        // 30 and 90 fall between two updates, so an event must fire when the clock steps over it,
        // not just when it lands on it.
        for (int i = 0; i < 7; ++i) player.update();
    };
    run(cine);
    // Frame 30's message 0 goes nowhere; 60 once; the item event once.
    EXPECT_EQ(gMessages, (std::vector<std::pair<int, int>>{{5, 3}}));
    EXPECT_EQ(gItemEvents, (std::vector<std::pair<int, int>>{{2, 1}}));

    zen::CinePlayer quietOne = load(c);  // game events off: no messages, item events still
    // The records still hold the first player's events; without clearing them the counts below
    // would mix both runs.
    gMessages.clear();
    gItemEvents.clear();
    run(quietOne);
    EXPECT_TRUE(gMessages.empty());
    EXPECT_EQ(gItemEvents.size(), 1u);
}

TEST_F(CinePlayTest, BudlModelsTakeTheirColourAndTheSceneLightsThatAreOnAreCounted) {
    const std::vector<std::uint8_t> model = sampleModel().build();
    // Material 0 of the model is read after the draw, so a sample model without materials has to
    // stop the test here.
    ASSERT_GT(sampleModel().materials.size(), 0u);
    // The leaf model isn't named by the cinematic, yet it has to be on disk for the Budl actor to
    // carry one.
    for (const char* name : {"budls/bluModel.mod", "objects/other.mod", "budls/happas/leaf.mod"}) {
        writeDataFile(name, model);
    }
    SceneFile scene = oneCameraScene(0.0f, 1.0f);
    writeDataFile("cinemas/lit.sce", bytesOf(scene.text()));
    Cinematic c;
    c.scenes = {"cinemas/lit.sce"};
    c.shapes = {CinematicShape{"budls/bluModel.mod", "", ""}, CinematicShape{"objects/other.mod", "", ""}};
    CinematicCut cut{0, 0, 60};
    // The second and third actors use the same model and differ in their flags, so whatever the
    // draw changes on that shape for one actor must not last.
    cut.actors = {CinematicActor{"budls/bluModel.mod"}, CinematicActor{"objects/other.mod", 0x20000 | 2},
                  CinematicActor{"objects/other.mod", 0x21}};
    c.cuts = {cut};
    zen::CinePlayer cine = load(c);
    // An update has to come before the draw, because it chooses the cut and with it the current
    // scene.
    at(cine, 10.0f);
    ASSERT_NE(cine.scene(), nullptr);
    HeadlessGraphics gfx;
    gfx.beginFrame();
    gfx.setCamera(&cine.scene()->cameras[0].camera);
    Shape& blue = *cine.shapes[0].shape;
    Shape& other = *cine.shapes[1].shape;
    // Taken before the draw, to show that the shape's flags come back unchanged.
    const std::uint32_t otherFlags = other.systemFlags;
    {
        StdoutCapture quiet;
        cine.draw(gfx);
    }
    const Colour& colour = blue.materials[0].colour;
    EXPECT_EQ((std::array<int, 4>{colour.r, colour.g, colour.b, colour.a}), (std::array<int, 4>{0, 50, 255, 255}));
    EXPECT_NE(cine.cuts[0].actors[0].leaf, nullptr) << "a Budl model carries a leaf";
    EXPECT_EQ(other.systemFlags, otherFlags) << "shape flag 4 is forced for the draw only";
    EXPECT_EQ(gDayEndMarks, 1) << "a captain actor at its cut start marks the captain once";
    EXPECT_EQ(gCaptainFrames, 1) << "the captain walks with the actor instead of its model";

    // Beginning a frame returns the light count to 0, so the next count comes from addLights
    // alone.
    gfx.beginFrame();
    EXPECT_EQ(gsys->lightCount, 0);
    cine.addLights(gfx);
    EXPECT_EQ(gsys->lightCount, 1);
    // A light that is on is also linked under the graphics' root light, not merely counted.
    EXPECT_EQ(gfx.rootLight.child, &cine.scene()->lights[0].light);
    cine.scene()->lights[0].visible = 0;
    // Without a new frame the count of 1 from the first addLights would still stand and hide the
    // result.
    gfx.beginFrame();
    cine.addLights(gfx);
    EXPECT_EQ(gsys->lightCount, 0) << "a light that is off is not counted";
}

// The model, the animation list and the bundle holding turn.dck are three separate files, tied
// together by the shape entry. The actor then picks its animation from that list.
TEST_F(CinePlayTest, AnActorPosesFromItsOwnAnimationAndLeavesASharedModelsBindingsAlone) {
    writeDataFile("budls/bluModel.mod", sampleModel().build());
    writeDataFile("budls/happas/leaf.mod", sampleModel().build());
    AnimListDesc list;
    list.baseFolder = "cinemas";
    list.anims = {AnimListEntry{"turn.dck", {}, {}, {0, 30}, {}, {}}};
    writeDataFile("cinemas/turn.key", animListFile(list));
    writeDataFile("cinemas/turn.bun",
                  BundleWriter()
                      .object(BundleWriter::kDckAnimation, "cinemas/turn.dck", animBinary(sampleModelRotation(), true))
                      .file());
    writeDataFile("cinemas/lit.sce", bytesOf(oneCameraScene(100.0f, 1.0f).text()));
    Cinematic c;
    c.scenes = {"cinemas/lit.sce"};
    c.shapes = {CinematicShape{"budls/bluModel.mod", "cinemas/turn.key", "cinemas/turn.bun"}};
    CinematicCut cut{0, 0, 60};
    cut.actors = {CinematicActor{"budls/bluModel.mod", 2, 1, 0}};
    c.cuts = {cut};
    zen::CinePlayer cine = load(c);
    ASSERT_NE(cine.shapes[0].shape, nullptr);
    Shape& blue = *cine.shapes[0].shape;
    // The day's Budlets share this model and bind its joints to their own motion, which has no
    // animation until a Budlet draws.
    AnimContext budlets;
    // Binding at joint 0 reaches the joints below it as well, which is why joint 1 is checked at
    // the end. The shape keeps the pointer, so `budlets` has to live for as long as the shape is
    // drawn.
    blue.overrideJointAnim(0, &budlets);
    HeadlessGraphics gfx;
    const auto armAt = [&](float played) {
        at(cine, played);
        // Must follow `at`, which sets the frame time to zero; the display would otherwise see no
        // time pass.
        gsys->frameDt = 1.0f;  // past the display's cross-fade
        gfx.beginFrame();
        gfx.setCamera(&cine.scene()->cameras[0].camera);
        StdoutCapture quiet;
        cine.draw(gfx);
        // The lambda returns a copy of the matrix, so the pose from the first call survives the
        // second draw.
        return blue.getAnimMatrix(1);
    };
    const Matrix4f start = armAt(0.0f);
    const Matrix4f turned = armAt(15.0f);
    ASSERT_NE(cine.shapes[0].context.data, nullptr) << "the actor plays its animation";
    // Sums the absolute change of all sixteen matrix elements. A pose that didn't change would
    // leave this near 0, well below the 0.1 asked for.
    float moved = 0.0f;
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) moved += std::fabs(turned.m[r][col] - start.m[r][col]);
    }
    EXPECT_GT(moved, 0.1f) << "the arm turns with the actor's animation";
    // The actor has to pose from the context held beside its shape and put the other binding back,
    // or whoever shares the model would lose its own motion.
    EXPECT_EQ(blue.jointContexts[1], &budlets) << "the Budlets' binding of the shared model stays";
}

TEST_F(CinePlayTest, OnionAndConeModesPlaceTheAnchorsAndTurnTheEffectSlots) {
    writeDataFile("objects/other.mod", sampleModel().build());
    // A camera at (0, 400, 600) looking at the origin.
    SceneFile scene = oneCameraScene(0.0f, 1.0f);
    // The tracks below pick from this table by offset: channels 0, 3, 4 and 5 take the 0 at index
    // 3, channel 1 takes 400, channel 2 takes 600 and channel 7 takes 50.
    scene.cameraValues = {0.0f, 400.0f, 600.0f, 0.0f, 50.0f};
    std::array<SceneTrack, 10>& camera = scene.cameras[0];
    camera[0] = camera[3] = camera[4] = camera[5] = SceneTrack{1, 3, 0};
    camera[1] = SceneTrack{1, 1, 0};
    camera[2] = SceneTrack{1, 2, 0};
    camera[7] = SceneTrack{1, 4, 0};
    writeDataFile("cinemas/lit.sce", bytesOf(scene.text()));
    Cinematic c;
    c.scenes = {"cinemas/lit.sce"};
    c.shapes = {CinematicShape{"objects/other.mod", "", ""}};
    CinematicCut cut{0, 0, 60};
    cut.actors = {CinematicActor{"objects/other.mod"}};
    c.cuts = {cut};
    zen::CinePlayer cine = load(c);
    at(cine, 10.0f);
    HeadlessGraphics gfx;
    gfx.beginFrame();
    gfx.setCamera(&cine.scene()->cameras[0].camera);
    zen::ActorInstance& actor = cine.cuts[0].actors[0];
    zen::particleGenerator slots[zen::ActorInstance::kEffectSlots];
    // The draw works on these local generators through the actor's pointers, so the test can read
    // their directions and flags directly.
    for (int i = 0; i < zen::ActorInstance::kEffectSlots; ++i) actor.effects[i] = &slots[i];
    const auto draw = [&] {
        StdoutCapture quiet;
        cine.draw(gfx);
    };
    // Compares each component with a tolerance, because the anchors and directions come out of
    // matrix arithmetic.
    const auto same = [](const Vector3f& a, const Vector3f& b) {
        return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f;
    };

    // The mode is set on the actor itself, so the cinematic needs no Onion flag for this test.
    actor.onionMode = true;
    draw();
    const Vector3f up = actor.up;
    EXPECT_NEAR(up.y, 1.0f, 1e-3f) << "the root joint stands upright";
    const Vector3f p0 = actor.anchors[0];
    EXPECT_TRUE(same(actor.anchors[1], p0 + Vector3f{0.0f, 7.0f, 0.0f}));
    // Anchors 2 and 5 lie on opposite sides of the axis at the same height: 14.4 along both x and
    // z is about 20.4 from the centre.
    EXPECT_TRUE(same(actor.anchors[2], p0 + Vector3f{-14.4f, 14.9f, 14.4f}));
    EXPECT_TRUE(same(actor.anchors[5], p0 + Vector3f{14.4f, 14.9f, -14.4f}));
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 9, 10, 13, 14, 17, 18, 21, 22}) {
        EXPECT_TRUE(same(slots[slot].emitDirection, -up)) << slot;
    }
    // These slots point the opposite way from the ones above, so turning one of them by mistake
    // would show.
    for (int slot : {7, 8, 11, 24}) EXPECT_TRUE(same(slots[slot].emitDirection, Vector3f{0, 1, 0})) << slot;

    actor.onionMode = false;
    actor.coneMode = true;
    // A drift of (3, 4, 0) has length 5, which gives the factor in the check below: the direction
    // is replaced and the length stays.
    slots[4].drift = Vector3f{3.0f, 4.0f, 0.0f};
    draw();
    EXPECT_NEAR(actor.anchors[0].y, p0.y + 134.0f, 1e-3f) << "the cone's top";
    // Slots 0 to 6 were left pointing down by the Onion draw, so cone mode has to turn them round
    // again.
    for (int slot = 0; slot <= 8; ++slot) EXPECT_TRUE(same(slots[slot].emitDirection, up)) << slot;
    EXPECT_NE(slots[4].flags & 0x20000u, 0u);
    EXPECT_EQ(slots[2].flags & 0x20000u, 0u) << "slots 3-8 drift";
    EXPECT_TRUE(same(slots[4].drift, -up * 5.0f)) << "the drift keeps its length";
    // The local generators are destroyed before `cine`, which was declared earlier, so the actor
    // must not keep pointers to them.
    for (auto& slot : actor.effects) slot = nullptr;
}

// A cut scene with the day's effect manager, in deterministic mode.
class CineEffectsTest : public CinePlayTest {
protected:
    void SetUp() override {
        CinePlayTest::SetUp();
        system_.reset();
        // 24 << 20 is 25,165,824 bytes. The base fixture's system is dropped first, so the effect
        // manager is built on the larger one.
        system_.emplace(std::size_t(24) << 20);  // room for the effect manager's pools
        writeWorldEffectFiles();
        det::resetProcessState();
        StdoutCapture quiet;
        const char* argv[] = {"ambrel", "--netplay-deterministic"};
        // The run mode is started before the effect manager is built, so the manager exists in
        // deterministic mode from the beginning.
        det::startRunModes(2, argv);
        effects_.emplace();
    }
    void TearDown() override {
        // The manager goes before the heap that holds its pools is reset; the other way round, its
        // destructor would work on released memory.
        effects_.reset();
        gsys->resetHeap(gsys->currentHeap);
        det::resetProcessState();
        CinePlayTest::TearDown();
    }
    // Optional, so that it can be built after the system is replaced and destroyed ahead of it.
    std::optional<EffectMgr> effects_;
};

// The cut scene's effects (the Onion's at the cut start and those of its animation's effect events)
// are presentation: they run on the screen manager and draw from the screen stream, so playing
// them leaves the simulation stream and the world's effect pools as they were.
TEST_F(CineEffectsTest, ACutScenesEffectsDrawFromTheScreenStreamAndLeaveTheSimulationStreamAlone) {
    writeDataFile("objects/onion.mod", sampleModel().build());
    AnimListDesc list;
    list.baseFolder = "cinemas";
    AnimListEntry entry{"rise.dck", {}, {}, {0, 30}, {}, {}};
    entry.eventKeys = {AnimListEventKey{2, 1, 3}, AnimListEventKey{5, 1, 4}};  // five at a point; three following
    list.anims = {entry};
    writeDataFile("cinemas/rise.key", animListFile(list));
    writeDataFile("cinemas/rise.bun",
                  BundleWriter()
                      .object(BundleWriter::kDckAnimation, "cinemas/rise.dck", animBinary(sampleModelRotation(), true))
                      .file());
    writeDataFile("cinemas/lit.sce", bytesOf(oneCameraScene(100.0f, 1.0f).text()));
    Cinematic c;
    c.scenes = {"cinemas/lit.sce"};
    c.shapes = {CinematicShape{"objects/onion.mod", "cinemas/rise.key", "cinemas/rise.bun"}};
    CinematicCut cut{0, 0, 60};
    cut.actors = {CinematicActor{"objects/onion.mod", 2 | zen::ActorInstance::kOnion, 1, 0}};
    c.cuts = {cut};
    zen::CinePlayer cine = load(c);
    EffectMgr& effects = *effects_;
    HeadlessGraphics gfx;
    // Both states are taken after loading, so the comparison covers just the twelve frames played
    // below.
    const std::uint32_t simulation = det::simulationStreamState();
    const std::uint32_t screen = det::screenStreamState();
    for (int f = 0; f < 12; ++f) {
        at(cine, float(f));
        // Set after `at` has zeroed it, so the cinematic's draw and the effect manager both
        // advance by one frame.
        gsys->frameDt = kFrame;
        gfx.beginFrame();
        gfx.setCamera(&cine.scene()->cameras[0].camera);
        StdoutCapture quiet;
        cine.draw(gfx);
        // The manager runs after the cinematic has drawn, so effects started in this frame are
        // stepped and drawn in it too.
        effects.update();
        effects.draw(gfx);
    }
    // One from the Onion at the cut start, five from the first animation event and three from the
    // second: nine in all.
    EXPECT_EQ(effects.screenMgr.activeGenerators(), 1 + 5 + 3);
    EXPECT_EQ(effects.ptclMgr.activeGenerators(), 0);
    EXPECT_EQ(effects.drawOnlyMgr.activeGenerators(), 0);
    const zen::ActorInstance& actor = cine.cuts[0].actors[0];
    // The three effects that follow the actor are held in its first slots and must still be alive
    // in the screen manager.
    for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(effects.screenMgr.activeContains(actor.effects[slot])) << slot;
    EXPECT_EQ(det::simulationStreamState(), simulation);
    // Guards the check above: if no effect had drawn a random number, the simulation stream would
    // be unchanged for the wrong reason.
    EXPECT_NE(det::screenStreamState(), screen);
}

}  // namespace
}  // namespace ambrel::test
