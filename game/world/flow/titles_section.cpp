/*
 * Runs the logo section and then the titles section, and turns what the player picks on the titles
 * into the next section. TitlesSection::init reads the preferences, builds the screens into one
 * shared gScreens and adds a set-up node, whose update and draw then do the work of each frame.
 * Press-start, menu and high scores take turns through the flags in gScreens. Leaving goes through
 * leaveFor: it starts a fade to black, and the section change is requested once the fade has
 * reached zero. The opening scene and the banner are drawn around these screens.
 */
#include "game/world/flow/titles_section.h"

#include <cmath>
#include <cstdio>

#include "game/audio/se_system.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_scenes.h"
#include "game/audio/system_sounds.h"
#include "game/custom/campaign_request.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_play.h"
#include "game/gx/frame/view_mapping.h"
#include "game/port/card/prefs_load.h"
#include "game/port/card/save_requests.h"
#include "game/port/coop_direct_start.h"
#include "game/port/coop_state.h"
#include "game/port/quick_save.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/random_streams.h"
#include "game/port/speedrun_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/port/versus_match.h"
#include "game/screens/cine_player.h"
#include "game/screens/draw_hi_score.h"
#include "game/screens/press_start_screen.h"
#include "game/screens/section_setup.h"
#include "game/world/core/day_mgr.h"
#include "game/world/core/menu.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/sound_scene_banks.h"
#include "game/world/flow/title_menu_screen.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/ovi_cache.h"
#include "src/sysBrisel/system/system.h"

// Static, and not reset by the section's init, so a second visit to the logo carries on from the
// time already reached. Once it has passed kLogoSeconds, a later logo section moves on to the
// titles in its first update.
float KorLogoSection::logoTimer = 0.0f;

namespace {

const ambrel::ModuleLog kTitlesLog{"Titles"};
const ambrel::ModuleLog kPrefsLog{"GamePrefs"};

constexpr float kFadeRate = 3.0f;  // per second, both ways
constexpr float kLogoFadeInEnd = 0.5f;
constexpr float kLogoHoldEnd = 2.0f;
constexpr float kLogoBannerScale = 1.5f;
constexpr float kMenuAspect = 4.0f / 3.0f;
constexpr float kAspectTolerance = 1.001f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kStickScale = 1.25f;
constexpr float kOrbitRadius = 1500.0f;
constexpr float kOrbitHeight = 2.0f * 450.0f;
constexpr float kTitleNear = 100.0f;
constexpr float kTitleFar = 15000.0f;
constexpr int kTitleSoundScene = 1;
constexpr int kLoadingDelayFrames = 60;
constexpr int kHoursPerDay = 24;
constexpr const char* kOpeningSettings = "cinemas/opening.ini";
constexpr const char* kOpeningScene = "cinemas/opening.cin";
constexpr float kSceneFramesPerSecond = 30.0f;
constexpr int kShapeCacheEntries = 8000;  // 500 KB of 64-byte entries
constexpr float kLightIntensity = 1.0f;
constexpr int kDebugMenuX = 320;
constexpr int kDebugMenuY = 320;
constexpr float kHiScoreFadeSeconds = 0.25f;
constexpr float kHiScorePopInterval = 0.25f;   // between the panes' pops, last pane first
constexpr std::int32_t kNoHighScoreParts = 0;  // the check made when the titles start
constexpr std::int32_t kNoHighScoreDay = 30;
const Colour kBlack{0, 0, 0, 0};

bool gTitleReached = false;
TitleScreens gScreens;
TitlesMovieInterface gMovieInterface;

// Sets a target only; the level moves later at kFadeRate, so a full fade of 1.0 takes a third of a
// second. Code that needs the fade finished has to watch gsys->fadeLevel, as
// TitleSetupSection::update does.
void fadeTo(float target) {
    gsys->fadeTarget = target;
    gsys->fadeRate = kFadeRate;
}

// Clamps before the conversion, because a float outside the byte's range has no defined result
// when cast. The cast truncates, so 0.5 gives 127 and 1.0 gives 255.
std::uint8_t alphaByte(float alpha) {
    const float clamped = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    return static_cast<std::uint8_t>(clamped * 255.0f);
}

// Rounds to nearest for sizes of zero and up: 300.4 gives 300 and 300.5 gives 301.
int roundedSize(float size) { return static_cast<int>(size + 0.5f); }

void clearWholeTarget(Graphics& gfx) {
    // With drawing suppressed no graphics state is touched; the skipped draw is just counted.
    if (ambrel::det::glSuppressed()) {
        ambrel::det::countSkippedDraw();
        return;
    }
    // Viewport and scissor are widened to the whole screen first, since a scissor left over from
    // an earlier draw would confine the clear to its own rectangle.
    gfx.setViewport(gfx.screen());
    gfx.setScissor(gfx.screen());
    gfx.setClearColour(Colour{0, 0, 0, 255});
    gfx.applyClearColour();
}

// The opening scene's settings: every "dayMgr" block of "cinemas/opening.ini" up to its closing
// brace; without the file the day manager keeps its defaults.
void readOpeningSettings(DayMgr& dayMgr) {
    Stream* file = gsys->openFile(kOpeningSettings, true, true);
    if (file == nullptr) return;
    TextTokenizer text(*file);
    while (!text.atEnd() && !text.isBlockEnd()) {
        text.readToken();
        if (!text.isToken("dayMgr")) continue;
        text.readToken();  // "{"
        dayMgr.readSettings(text);
    }
    file->close();
}

}  // namespace

// Opacity of the logo at t seconds: it rises over the first half second (0.25 gives 0.5), holds at
// 1 until 2.0, then falls at two per second to reach 0 at kLogoSeconds. Times past the end are
// held at 0. There is no upper clamp here; alphaByte limits the value when the banner is drawn.
float logoBannerAlpha(float t) {
    float alpha = 1.0f;
    if (t < kLogoFadeInEnd) {
        alpha = 2.0f * t;
    } else if (t > kLogoHoldEnd) {
        alpha = (KorLogoSection::kLogoSeconds - t) * 2.0f;
    }
    return alpha < 0.0f ? 0.0f : alpha;
}

// Lowers the banner by one unit of alpha per second, so a banner at 1.0 is gone after a second,
// and returns the alpha to draw with. When it runs out, logoBanner is cleared as well, which
// switches drawBanner from the logo's colours and size to the ordinary ones. Once at zero it
// returns early and changes nothing.
float advanceTitleBanner(float frameSeconds) {
    GameFlow& flow = gameflow();
    if (flow.bannerAlpha <= 0.0f) return 0.0f;
    // The fade is state: only the first draw pass of a deterministic tick moves it.
    if (ambrel::det::isFirstDrawPass()) {
        flow.bannerAlpha -= frameSeconds;
        if (flow.bannerAlpha < 0.0f) {
            flow.bannerAlpha = 0.0f;
            flow.logoBanner = 0;
        }
    }
    return flow.bannerAlpha;
}

// Draws the texture centred on the screen, enlarged 1.5 times and in a single red for the logo
// banner, or at its own size in two colours otherwise. A null texture draws nothing, which matters
// because TitlesSection::init clears bannerTexture while the alpha is already 1.
void drawBanner(Graphics& gfx, bool /*fixedStep*/, Texture* texture, float alpha) {
    if (texture == nullptr) return;
    const GameFlow& flow = gameflow();
    Matrix4f projection;
    gfx.setOrthoRect(projection, gfx.screen());
    const std::uint8_t a = alphaByte(alpha);
    if (flow.logoBanner != 0) {
        gfx.setPrimaryColour(Colour{220, 0, 0, a});
        gfx.setSecondaryColour(Colour{220, 0, 0, a});
    } else {
        gfx.setPrimaryColour(Colour{192, 64, 0, a});
        gfx.setSecondaryColour(Colour{255, 192, 0, a});
    }
    gfx.useTexture(texture, 0);
    const float scale = flow.logoBanner != 0 ? kLogoBannerScale : 1.0f;
    float width = float(texture->width) * scale;
    // Measures how much wider than 4:3 the screen is and narrows the banner by that factor to keep
    // its proportions. At 1280 by 720 the ratio is 1.333, so a width of 400 becomes 300. The
    // tolerance keeps rounding from shrinking it on a true 4:3 screen, and narrower screens are
    // left alone.
    const float ratio = float(gfx.screenWidth) / float(gfx.screenHeight) / kMenuAspect;
    if (ratio > kAspectTolerance) width /= ratio;
    const int w = roundedSize(width);
    const int h = roundedSize(float(texture->height) * scale);
    const int x = gfx.screenWidth / 2 - w / 2;
    const int y = flow.logoBanner != 0 ? gfx.screenHeight / 2 - h / 2 : gfx.screenHeight / 2 - texture->height / 2;
    gfx.drawTexturedRect(RectArea{x, y, x + w, y + h}, RectArea{0, 0, texture->width, texture->height}, nullptr);
}

TitleScreens& titleScreens() { return gScreens; }
bool titleScreenReached() { return gTitleReached; }

// ---- the maker's logo ----

Section* KorLogoSection::build() { return ambrel::heapObject<KorLogoSection>(); }

void KorLogoSection::init() {
    name = "<KorLogoSection>";
    setActive(true);
    gsys->showFrameCounters = 0;
    gameflow().gamePrefs.saveFileInUse = 1;
    fadeTo(1.0f);
    add(ambrel::heapObject<KorLogoSetupSection>());
}

KorLogoSetupSection::KorLogoSetupSection() : Node("KorLogo section") { controller = ambrel::heapObject<Controller>(1); }

void KorLogoSetupSection::update() {
    controller->update();
    // An open menu takes the whole frame, so the logo timer stands still until doUpdate hands back
    // null.
    if (activeMenu != nullptr) {
        activeMenu = activeMenu->doUpdate(false);
        return;
    }
    float& t = KorLogoSection::logoTimer;
    GameFlow& flow = gameflow();
    // A start that is already waiting cuts the logo short. The request is not carried out here:
    // the titles pick it up in takeStartRequest.
    const bool startWaits =
        ambrel::vs::vsMapRequested() || ambrel::coop::directStartPendingAtTitle() || ambrel::quicksave::skipLogo();
    if (t >= KorLogoSection::kLogoSeconds || startWaits) {
        flow.nextSectionType = kTitlesSection;
        gsys->sectionChangeRequested = 1;
        return;
    }
    t += gsys->frameDt;
    flow.bannerAlpha = logoBannerAlpha(t);
}

void KorLogoSetupSection::draw(Graphics& gfx) {
    clearWholeTarget(gfx);
    Matrix4f projection;
    gfx.setOrthoRect(projection, gfx.screen());
    gfx.setPrimaryColour(Colour{255, 255, 64, 255});
    gfx.setSecondaryColour(Colour{255, 0, 64, 255});
    if (activeMenu != nullptr) drawMenuChain(gfx, activeMenu);
    drawBanner(gfx, false, gameflow().bannerTexture, gameflow().bannerAlpha);
}

// ---- the titles ----

Section* TitlesSection::build() { return ambrel::heapObject<TitlesSection>(); }

// Code 0 brings up the press-start front; other codes are ignored. The pointer check covers a
// message that arrives while gScreens holds no press-start screen.
int TitlesMovieInterface::message(int code, int /*value*/) {
    if (code != 0) return 0;
    if (gScreens.pressStart != nullptr) gScreens.pressStart->start();
    gScreens.frontVisible = true;
    return 0;
}

// Builds a table holding its own copies of the scores, so it shows the preferences as they were at
// the call. TitlesSection::init therefore runs checkHiscore before it calls this.
zen::HiScoreTable hiScoreTableOf(const GamePrefs& prefs) {
    zen::HiScoreTable table;
    for (int i = 0; i < zen::HiScoreTable::kEntries; ++i) {
        table.parts[i] = prefs.parts[i];
        table.days[i] = prefs.days[i];
        table.born[i] = prefs.born[i];
        table.lost[i] = prefs.lost[i];
    }
    for (int c = 0; c < zen::HiScoreTable::kCourses; ++c) {
        for (int i = 0; i < zen::HiScoreTable::kEntries; ++i) table.challenge[c][i] = prefs.extras[c][i];
    }
    table.coursesOpen = prefs.coursesReached;
    return table;
}

void TitlesSection::init() {
    GameFlow& flow = gameflow();
    zen::resetBlur();
    ambrel::speedrun::setActive(false);
    name = "<TitlesSection>";
    setActive(true);
    gsys->frameRateMode = 1;
    gsys->frameFactors[0] = 1.0f;  // the system's two frame factors of the titles
    gsys->frameFactors[1] = 3.0f;
    gsys->showFrameCounters = 0;
    gsys->currentDirectory = "dataDir/";
    flow.bannerTexture = nullptr;
    flow.bannerAlpha = 1.0f;
    flow.gamePrefs.saveFileInUse = 1;
    // The preferences are loaded only when the card is ready and a save file number was found;
    // otherwise those in memory stay in force. This has to come before the language is read below,
    // or the resources would be chosen from the old setting.
    if (ambrel::card::checkAndReadSave() == ambrel::card::kStatusReady &&
        ambrel::card::cardCheck().saveFileNumber >= 0) {
        ambrel::card::loadPrefs();
    }

    // This system's sound-mode query always answers mono.
    const bool stereo = false;
    kPrefsLog.print("fixing stereo mode to %s\n", stereo ? "Stereo" : "Mono");
    GamePrefs& prefs = flow.gamePrefs;
    // The preferences are marked changed only if the stored bit disagrees with the mode being set.
    // The test must come before setStereo, which would hide the difference. With the stereo bit
    // set on the card, changed becomes true and the bit is then cleared.
    if (((prefs.hardFlags & GamePrefs::kStereoBit) != 0) != stereo) prefs.changed = true;
    prefs.setStereo(stereo);
    vaudio::setOutputMode(stereo ? 1 : 0);

    gsys->beginLoadingScreen(&flow.loadIdler, 1, flow.logoBanner != 0 ? 0 : kLoadingDelayFrames);
    const int language = prefs.getLanguage();
    // Language resources are loaded again only when the language differs from the loaded one.
    // finishMenu relies on this: it sets loadedLanguage to -1 so that the next visit cannot match.
    if (language != flow.loadedLanguage) {
        flow.loadedLanguage = language;
        flow.loadLanguageResources();
    }
    flow.movieToPlay = 0;
    flow.challengeMode = 0;

    if (flow.nextSubSection == 0) {
        // The node comes first because its constructor makes the controller that the day manager
        // and the debug menu are given below.
        auto* setup = ambrel::heapObject<TitleSetupSection>();
        ambrel::heapObject<SeSystem>();  // the titles' sound-effect system, the global one from now
        flow.gameInterface = &gMovieInterface;
        // Clears the pointers and flags kept from an earlier visit before the new screens are
        // filled in.
        gScreens = TitleScreens{};
        gScreens.menu = TitleMenuScreen::create();
        // The menus come from the general allocator: they go with the titles' heap.
        ambrel::registerHeapDestructor(gScreens.menu, [](void* menu) {
            TitleMenuScreen::destroy(static_cast<TitleMenuScreen*>(menu));
            // The pointer is cleared only if it still names the menu being destroyed, so a newer
            // menu already stored there is not lost.
            if (gScreens.menu == menu) gScreens.menu = nullptr;
        });
        gScreens.dayMgr = ambrel::heapObject<DayMgr>(nullptr, setup->controller);
        setup->scene = ambrel::heapObject<zen::CinePlayer>();
        setup->scene->loadScene(kOpeningScene);
        readOpeningSettings(*gScreens.dayMgr);
        flow.hoursPerDay = float(kHoursPerDay);
        setup->debugMenu = ambrel::heapObject<Menu>(setup->controller, gsys->consoleFont, false);
        setup->debugMenu->x = kDebugMenuX;
        setup->debugMenu->y = kDebugMenuY;
        flow.shapeCache = ambrel::heapObject<OviCache>();
        OviCache::create(flow.shapeCache, kShapeCacheEntries);
        flow.gamePrefs.checkHiscore(GamePrefs::Result{kNoHighScoreParts, kNoHighScoreDay, 0, 0});
        gScreens.hiScore = ambrel::heapObject<zen::DrawHiScore>(hiScoreTableOf(flow.gamePrefs));
        gScreens.pressStart = ambrel::heapObject<zen::PressStartScreen>();
        // The opening scene's first cut event puts the front up; without the scene it is up at once.
        gScreens.pressStart->start();
        gScreens.frontVisible = true;
        fadeTo(1.0f);
        add(setup);
    }

    kTitlesLog.print("ending loading!\n");
    gsys->endLoadingScreen();
    kTitlesLog.print("done!\n");
    vaudio::sceneSetup(kTitleSoundScene, 0);
}

TitleSetupSection::TitleSetupSection() : Node("Titles section") {
    controller = ambrel::heapObject<Controller>(1);
    // Scales a random draw to an angle within one full turn; a draw of half randMax gives pi.
    randomAngle = float(ambrel::det::randUi()) * kTwoPi / float(ambrel::det::randMax());
}

// Keeps the destination in the node and starts the fade to black. The game flow's own next-section
// fields are written later, in update, when the screen is dark. From here on exitState is no
// longer kRunning, so the attract timer and the title's input stop.
void TitleSetupSection::leaveFor(int type) {
    nextSectionType = static_cast<std::uint16_t>(type);
    nextSubSection = 0;
    exitState = kLeaving;
    fadeTo(0.0f);
}

void TitleSetupSection::backToPressStart() {
    if (gScreens.pressStart != nullptr) gScreens.pressStart->start();
    gScreens.frontVisible = true;
    gScreens.menuShown = false;
}

// Advances the game clock by one frame and applies the stick and buttons to the camera's target,
// distance and orbit. update skips it while a debug menu is open, so the time of day and the
// camera controls pause together.
void TitleSetupSection::advanceClockAndCamera() {
    GameFlow& flow = gameflow();
    flow.secondsIntoHour += gsys->frameDt;
    if (flow.secondsPerHour > 0.0f && flow.secondsIntoHour >= flow.secondsPerHour) {
        // Subtracting the hour's length rather than zeroing keeps the surplus: with 10 seconds to
        // the hour, 10.02 leaves 0.02. Hour 23 rolls over to 0 and adds a day. With secondsPerHour
        // at zero the clock does not roll, and the divisions below are skipped.
        flow.secondsIntoHour -= flow.secondsPerHour;
        if (++flow.hour > kHoursPerDay - 1) {
            flow.hour = 0;
            ++flow.day;
        }
    }
    if (flow.secondsPerHour > 0.0f) {
        flow.minute = int(60.0f / flow.secondsPerHour * flow.secondsIntoHour);
        flow.timeOfDay = flow.secondsIntoHour / flow.secondsPerHour + float(flow.hour);
    }
    flow.hourStep = flow.timeOfDay - flow.previousTimeOfDay;
    // Crossing midnight makes the difference negative, so a day is added: from 23.9 to 0.1 is
    // -23.8, which becomes a step of 0.2 hours.
    if (flow.hourStep < 0.0f) flow.hourStep += float(kHoursPerDay);
    flow.previousTimeOfDay = flow.timeOfDay;

    // Stick movement follows the camera's own right and forward axes, so pushing up moves the
    // target away from the viewer at whatever angle the orbit stands. Only x and z change; the
    // target keeps its height.
    const float dx = float(controller->stickX) * kStickScale;
    const float dy = float(controller->stickY) * kStickScale;
    target.x += camera.right.x * dx + camera.forward.x * dy;
    target.z += camera.right.z * dx + camera.forward.z * dy;
    // cameraDistance is a factor, not a length. Holding L for one second from 1.0 gives 2.0, which
    // doubles both the orbit radius and the eye's base height.
    if ((controller->buttons & Controller::kL) != 0) cameraDistance += gsys->frameDt;
    if ((controller->buttons & Controller::kR) != 0) cameraDistance -= gsys->frameDt;
    if ((controller->buttons & Controller::kCStickRight) != 0) orbitAngle += gsys->frameDt;
    if ((controller->buttons & Controller::kCStickLeft) != 0) orbitAngle -= gsys->frameDt;
}

void TitleSetupSection::update() {
    controller->update();
    GameFlow& flow = gameflow();
    // The attract countdown runs only while the press-start front is up and nothing is leaving.
    // When it runs out, the current movie is handed over before the index moves on, wrapping to 0
    // after the last, so successive timeouts go through the movies in turn.
    if (exitState == kRunning && gScreens.frontVisible) {
        attractTimer -= gsys->frameDt;
        if (attractTimer < 0.0f) {
            attractTimer = 0.0f;
            flow.movieToPlay = flow.nextAttractMovie;
            flow.nextAttractMovie = (flow.nextAttractMovie + 1) % kAttractMovies;
            leaveFor(kMovieSampleSection);
            return;
        }
    }
    if (activeMenu == nullptr) advanceClockAndCamera();
    // Puts the eye on a circle around the target. At angle 0 and distance 1 it is 1500 along z and
    // 900 up, and the sine of verticalPhase shifts the height by at most one unit.
    const Vector3f eye{target.x + std::sin(orbitAngle) * kOrbitRadius * cameraDistance,
                       target.y + kOrbitHeight * cameraDistance + std::sin(verticalPhase),
                       target.z + std::cos(orbitAngle) * kOrbitRadius * cameraDistance};
    camera.setLookAt(eye, target);
    // doUpdate may return null and so close the menu; the test below then lets the title run in
    // this same frame.
    if (activeMenu != nullptr) activeMenu = activeMenu->doUpdate(false);
    if (scene != nullptr) {
        scene->frameRate = kSceneFramesPerSecond;
        scene->update();
    }

    if (activeMenu != nullptr) {
        // The debug menu owns the input.
    } else if (exitState == kLeaving) {
        if (gsys->fadeLevel == 0.0f) {
            // Moving on to kLeft means neither branch matches in later frames, so the section
            // change is requested once.
            exitState = kLeft;
            flow.nextSectionType = nextSectionType;
            flow.nextSubSection = nextSubSection;
            gsys->sectionChangeRequested = 1;
        }
    } else if (exitState == kRunning) {
        // Reported once per run of the program, however often the titles are built again. The
        // flush gets the line out at once even when the output goes to a file or pipe.
        if (!gTitleReached) {
            gTitleReached = true;
            std::printf("[PC Port] Title screen reached\n");
            std::fflush(stdout);
        }
        if (!takeStartRequest()) runTitle();
    }
    Node::update();
}

// Looks for a start requested from outside the menu and, if there is one, sets up the run and
// leaves; true tells update to skip runTitle. Requests are tried in a fixed order, quick save
// first, and one is served per call. The else-if chain stops at the first hit, so the later take
// functions are not called.
bool TitleSetupSection::takeStartRequest() {
    GameFlow& flow = gameflow();
    int challenge = 0;
    if (ambrel::quicksave::takeTitleStart()) {
        challenge = 0;
    } else if (ambrel::takeMissionStartRequest() || ambrel::takeCampaignStartRequest()) {
        ambrel::setMissionMode(true);
        // The mode is reset before the player count is applied, so that setTwoPlayers has the last
        // word for a two-player mission.
        ambrel::multi::resetMode();
        if (ambrel::missionPlayers() == 2) ambrel::coop::setTwoPlayers(true);
        ambrel::multi::markModeChanged();
        challenge = 1;
    } else if (ambrel::vs::takeVsMapStart()) {
        ambrel::setMissionMode(false);
        ambrel::coop::setTwoPlayers(true);
        ambrel::coop::setSecondCaptainPending(true);
        ambrel::multi::markModeChanged();
        challenge = 1;
    } else if (ambrel::coop::takeDirectStartAtTitle()) {
        ambrel::coop::setTwoPlayers(true);
        ambrel::multi::markModeChanged();
        challenge = 0;
    } else {
        return false;
    }
    flow.gamePrefs.saveFileInUse = 0;
    flow.challengeMode = challenge;
    vaudio::selectTitleSceneBank();
    leaveFor(kOnePlayerSection);
    return true;
}

// Switches from the menu to the high scores and starts their opening fade. hiScore must not be
// null; runTitle checks it before calling.
void TitleSetupSection::openHighScores() {
    zen::DrawHiScore& scores = *gScreens.hiScore;
    gScreens.menuShown = false;
    gScreens.scoresShown = true;
    scores.state = zen::DrawHiScore::kAppearing;
    // The panes pop in from the last one.
    for (int i = 0; i < scores.anims.count; ++i) {
        zen::PaneAnimList::Entry& entry = scores.anims.entries[i];
        entry.timer = 0.0f;
        // The delay shrinks towards the end of the list: with five panes the first waits 1.0
        // second and the last none.
        entry.delay = kHiScorePopInterval * float(scores.anims.count - i - 1);
        entry.stateOperation = zen::PaneAnimList::waitState;
    }
    scores.fade.start(1, kHiScoreFadeSeconds, kHiScoreFadeSeconds, kBlack, kBlack);
}

// Runs the high-score screen through appearing, shown and closing. The fade is updated before the
// switch, so its end is noticed in the same frame. B counts only in the shown state, so the page
// cannot be closed during its opening fade, and the press-start front returns only when the
// closing fade is over.
void TitleSetupSection::runHighScores() {
    zen::DrawHiScore* scores = gScreens.hiScore;
    if (scores == nullptr) return;
    scores->screen.update();
    scores->anims.update();
    if (scores->fade.running != 0) scores->fade.update();
    switch (scores->state) {
        case zen::DrawHiScore::kAppearing:
            if (scores->fade.running == 0) scores->state = zen::DrawHiScore::kShown;
            break;
        case zen::DrawHiScore::kShown:
            if ((controller->pressed & Controller::kB) != 0) {
                vaudio::playSystemSe(kSeRowCancel);
                scores->state = zen::DrawHiScore::kClosing;
                scores->fade.start(1, kHiScoreFadeSeconds, kHiScoreFadeSeconds, kBlack, kBlack);
            }
            break;
        case zen::DrawHiScore::kClosing:
            if (scores->fade.running == 0) {
                scores->state = zen::DrawHiScore::kOff;
                if (gScreens.pressStart != nullptr) gScreens.pressStart->start();
                gScreens.scoresShown = false;
                gScreens.frontVisible = true;
            }
            break;
        default:
            break;
    }
}

void TitleSetupSection::finishMenu() {
    GameFlow& flow = gameflow();
    // Read before storePrefs, which may read the card's copy over the preferences, so the
    // comparison below uses the language as it stood when the menu finished.
    const int language = flow.gamePrefs.getLanguage();
    if (GamePrefs::languageHooks().european) {
        // The language the title comes back in prints even while log output is off.
        const int saved = gsys->debugPrint;
        gsys->debugPrint = 1;
        kTitlesLog.print("got language index %d\n", language);
        gsys->debugPrint = saved;
    }
    TitleMenuScreen::storePrefs(flow.gamePrefs);
    if (language == flow.loadedLanguage) {
        backToPressStart();
    } else {
        // The logo and the titles are built again in the other language.
        flow.loadedLanguage = -1;
        leaveFor(kLogoSection);
    }
}

// One frame of input for whichever title screen is up. The high scores go first and, while shown,
// keep the frame to themselves. After them come the press-start front, which opens the menu, and
// then the menu, whose result picks the next section or screen.
void TitleSetupSection::runTitle() {
    TitleMenuScreen& menu = *gScreens.menu;
    GameFlow& flow = gameflow();
    runHighScores();
    if (gScreens.scoresShown) return;
    zen::PressStartScreen* pressStart = gScreens.pressStart;
    const bool blinking = pressStart != nullptr && pressStart->state == zen::PressStartScreen::kBlinking;
    if (gScreens.frontVisible && !gScreens.menuShown) {
        const TitleMenuHooks& hooks = titleMenuHooks();
        // The pointer's click is taken only while the prompt blinks; the && chain leaves it
        // unasked at other times. A and Start work whenever the front is up, blinking or not.
        const bool clicked = blinking && hooks.takePointerClick != nullptr && hooks.takePointerClick();
        if (clicked || (controller->pressed & (Controller::kA | Controller::kStart)) != 0) {
            if (blinking) pressStart->fadeOut();
            gScreens.frontVisible = false;
            gScreens.menuShown = true;
            menu.open(flow.gamePrefs);
        }
    }
    if (pressStart != nullptr) pressStart->update(controller);

    int state = menu.state;
    if (state == TitleMenuScreen::kCountingDown) {
        // Keeps the press that opened the menu from also choosing an entry. From a countdown of 3,
        // the third call sets kRunning and returns, so the menu first gets input on the fourth.
        if (menu.countdown > 0) --menu.countdown;
        if (menu.countdown == 0) menu.state = TitleMenuScreen::kRunning;
        return;
    }
    if (state == TitleMenuScreen::kFinished) {
        // A finished menu's state is replaced by its result so that one switch serves both. The
        // results start at 3, above every state value, so the two cannot be confused.
        state = menu.result;
    } else if (state == TitleMenuScreen::kRunning) {
        state = menu.update(controller);
        if (state == TitleMenuScreen::kFinished) state = menu.result;
    } else {
        return;
    }
    switch (state) {
        case TitleMenuScreen::kSetup:
        case TitleMenuScreen::kChallengeSetup:
            if (state == TitleMenuScreen::kSetup) {
                kTitlesLog.print("going to SETUP!\n");
            } else {
                kTitlesLog.print("going to CHALLENGE MODE SETUP!\n");
                flow.gamePrefs.saveFileInUse = 0;
                flow.challengeMode = 1;
            }
            // The menu is closed before leaving, so a finished state cannot trigger the same
            // result again. The other results below do likewise.
            menu.state = TitleMenuScreen::kClosed;
            vaudio::selectTitleSceneBank();
            leaveFor(kOnePlayerSection);
            break;
        case TitleMenuScreen::kHighScores:
            menu.state = TitleMenuScreen::kClosed;
            if (gScreens.hiScore != nullptr) {
                openHighScores();
            } else {
                backToPressStart();
            }
            break;
        case TitleMenuScreen::kBackToPressStart:
        case 5:
            menu.state = TitleMenuScreen::kClosed;
            finishMenu();
            break;
        default:
            // A menu that is still running (0) lands here and is left as it is; a result without a
            // case of its own closes the menu.
            if (state > TitleMenuScreen::kFinished) menu.state = TitleMenuScreen::kClosed;
            break;
    }
}

// Draws from back to front: the lit scene, its light pools and flares, then the flat layer with
// press-start, menu and high scores, and last the banner on top of everything. The debug menu,
// when open, replaces the flat screens but not the banner.
void TitleSetupSection::draw(Graphics& gfx) {
    camera.update(float(gfx.screenWidth) / float(gfx.screenHeight), camera.fov, kTitleNear, kTitleFar);
    gfx.setCamera(&camera);
    clearWholeTarget(gfx);
    ambrel::view::titleProbe("after_clear");
    gfx.setLighting(false);
    gfx.setFog(false);
    gfx.useIdentityMatrix();
    if (gScreens.dayMgr != nullptr) {
        // The title scene is lit by the movie setting.
        gScreens.dayMgr->refresh(gfx, DayMgr::kMovieTime);
        gScreens.dayMgr->setFog(gfx);
    }
    if (scene != nullptr) scene->addLights(gfx);
    gfx.applyLights(kLightIntensity);
    Node::draw(gfx);
    // The opening cinematic, then its light pools.
    if (scene != nullptr) {
        // The scene's own passes may leave another mask behind; putting it back lets the pools and
        // menus draw with the one the frame started with.
        const std::int32_t passes = gfx.passMask;
        scene->draw(gfx);
        gfx.passMask = passes;
    }
    lightPool.draw(gfx);
    gsys->drawLightFlares(gfx);
    ambrel::view::titleProbe("after_3d");
    ambrel::view::titleProbe("after_begin_menu");
    Matrix4f projection;
    gfx.setOrthoRect(projection, gfx.screen());
    ambrel::view::titleProbe("after_ortho");
    if (activeMenu != nullptr) {
        drawMenuChain(gfx, activeMenu);
    } else {
        if (gScreens.pressStart != nullptr && gScreens.pressStart->state != zen::PressStartScreen::kInactive) {
            gScreens.pressStart->draw();
        }
        ambrel::view::titleProbe("after_start");
        if (gScreens.menu != nullptr) {
            // The settings-groups menu is hidden while the overlay covers it, so the two are not
            // drawn over each other; the other menus are drawn regardless of the overlay.
            const bool overlayHidesGroups =
                gScreens.menu->subState == TitleMenuScreen::kSettingsGroups && titleOverlayOpen();
            zen::DrawMenu* menu = gScreens.menu->currentMenu();
            if (menu != nullptr && !overlayHidesGroups) menu->draw();
        }
        zen::DrawHiScore* scores = gScreens.hiScore;
        // A fade that is still running keeps this block drawing even when scoresShown is off. The
        // black fill hides the scene behind the scores and is left out in the kOff state.
        if (scores != nullptr && (gScreens.scoresShown || scores->fade.running != 0)) {
            if (scores->state != zen::DrawHiScore::kOff) {
                gfx.setColour(Colour{0, 0, 0, 255});
                gfx.fillRect(gfx.screen());
                scores->screen.draw();
            }
            if (scores->fade.running != 0) scores->fade.draw(gfx);
        }
    }
    ambrel::view::titleProbe("after_title");
    const float alpha = advanceTitleBanner(gsys->frameDt);
    if (alpha > 0.0f) drawBanner(gfx, false, gameflow().bannerTexture, alpha);
}
