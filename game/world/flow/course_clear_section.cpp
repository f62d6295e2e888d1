/*
 * Builds a bench of 2D test screens once, then runs one of them at a time from a list. create()
 * makes every mode object up front, so choosing a row only switches a flag and builds nothing.
 * update() and draw() both branch on that flag and on the selected slot: either the chosen mode
 * gets the controller and the drawing, or the list does. Leaving a mode just turns the flag back,
 * so its object stays and is met again as it was left. Every slot must hold a mode before the
 * first frame, since the list reads each row's text from its mode.
 */
#include "game/world/flow/course_clear_section.h"

#include <cstdio>

#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/port/random_streams.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/particle_setup.h"
#include "game/screens/q2d_font.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_print.h"
#include "game/screens/q2d_text_box.h"
#include "game/world/core/menu.h"
#include "game/world/flow/bench_camera.h"
#include "game/world/flow/course_clear_modes.h"
#include "game/world/flow/game_flow.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"GameCourseClear"};
const ambrel::ModuleLog kPackLog{"ptclGenPack"};
constexpr float kFadeRate = 3.0f;
constexpr float kCameraEye = 200.0f;            // the bench camera looks at the origin from (200, 200, 200)
constexpr std::uint32_t kMenuBackKey = 0x2000;  // B
constexpr std::uint32_t kParticleGenerators = 10;
constexpr std::uint32_t kParticles = 4081;
constexpr std::uint32_t kChildParticles = 4081;
constexpr float kParticleFrameFactor = 60.0f;
constexpr const char* kSoulTexture = "effects/tex/soulf3.bti";
constexpr const char* kSoulDefinition = "effects/pcr/pk_dead.pcr";
constexpr const char* kOwnLayout = "screen/blo/progre.blo";

// Indexed by slot, like kModeLabels and ModeSlot: a mode that moves has to move in all three. A
// name also marks its slot as taken in setMode() and goes to the log when the mode starts.
constexpr const char* kModeNames[GameCourseClearScreen::kModeCount] = {
    "FinalResultMode",    "SaveFailureMode", "SaveMesMode",     "UfoPartsMode", "HiScoreMode",
    "CMcourseSelectMode", "CMresultMode",    "WorldMapMode",    "WMPauseMode",  "ContainerMode",
    "GameOverMode",       "CountDownMode",   "ProgressiveMode", "GameInfoMode", "HurryUpMode",
};

// Read for a slot that create() fills with an EmptyMode; the list itself draws the label each mode
// object carries.
constexpr const char* kModeLabels[GameCourseClearScreen::kModeCount] = {
    "ファイナルリザルト",
    "オプションセーブ",
    "セーブメッセージ",
    "ＵＦＯパーツ",
    "ハイスコア",
    "チャレンジモード・コースセレクト",
    "チャレンジモード・リザルト",
    "ワールドマップ",
    "ワールドマップポーズメニュー",
    "バドレット出し入れ",
    "ゲームオーバー",
    "カウントダウン",
    "プログレッシブモード",
    "ゲーム情報",
    "Hurry Up!",
};
// The numbers count here, not the order of the lines: kHiScore is 4 because entry 4 of kModeNames
// is HiScoreMode.
enum ModeSlot {
    kFinalResult = 0,
    kHiScore = 4,
    kOptionSave = 1,
    kSaveMessage = 2,
    kUfoParts = 3,
    kCourseSelect = 5,
    kCourseResult = 6,
    kWorldMap = 7,
    kWorldMapPause = 8,
    kContainer = 9,
    kGameOver = 10,
    kCountDown = 11,
    kProgressive = 12,
    kGameInfo = 13,
    kHurryUp = 14,
};
constexpr Colour kBackdrop{64, 64, 192, 255};
constexpr Colour kBackdropSecondary{192, 64, 255, 255};
constexpr q2d::Rgba kSelectedTop{192, 64, 255, 255};
constexpr q2d::Rgba kSelectedBottom{64, 64, 192, 255};
constexpr q2d::Rgba kRowTop{192, 255, 255, 255};
constexpr q2d::Rgba kRowBottom{200, 215, 192, 255};
constexpr int kListTop = 70;
constexpr int kListWidth = 640;  // rows are centred on the 640-wide screen

}  // namespace

ParticlePack::ParticlePack() {
    for (int i = 0; i < kSize; ++i) {
        auto* generator = ambrel::heapObject<zen::particleGenerator>();
        // Clears the pause bit alone; the generator's other state bits stay as they were made.
        generator->state &= ~zen::GeneratorParams::kPaused;
        set(i, generator);
    }
}

void ParticlePack::set(int index, zen::particleGenerator* generator) {
    // Valid slots are 0 to 2. A negative index takes the same path as one past the end, and index
    // 3 reports "3 is over 3".
    if (index < 0 || index >= kSize) {
        kPackLog.print("ptcl index %d is over %d. \n", index, kSize);
        kPackLog.error("ptcl index %d is over %d. \n", index, kSize);
    }
    slots[index] = generator;
}

void GameCourseClearSection::init() {
    // Set before create() runs, so the screen and its modes are built with the frame-rate mode in
    // place.
    gsys->frameRateMode = 1;
    add(GameCourseClearScreen::create());
}

// Makes the bare node; its screen follows when init() runs.
Section* GameCourseClearSection::build() { return ambrel::heapObject<GameCourseClearSection>(); }

// Each step uses what earlier ones made: the menu takes the controller, and the soul generator
// takes the particle manager and both textures.
GameCourseClearScreen* GameCourseClearScreen::create() {
    auto* screen = ambrel::heapObject<GameCourseClearScreen>();
    ambrel::heapObject<SeSystem>();  // becomes the global sound-effect system
    screen->controller = ambrel::heapObject<Controller>(1);
    screen->font = ambrel::heapObject<Q2DFont>("bigFont.bti");
    screen->debugMenu = ambrel::heapObject<Menu>(screen->controller, gsys->consoleFont, false);
    screen->debugMenu->addOption(MenuOption::kReleased, kMenuBackKey, menuDelegate(screen->debugMenu, &Menu::back));
    screen->debugMenu->addItem("Quit");
    gsys->fadeTarget = 1.0f;
    gsys->fadeRate = kFadeRate;
    screen->pack = ambrel::heapObject<ParticlePack>();
    // All names go in before the first mode object. setMode() replaces the whole entry and so
    // nulls its mode pointer; called after the loop below, it would drop the mode.
    for (int slot = 0; slot < kModeCount; ++slot) screen->setMode(slot, kModeNames[slot]);
    // Each slot gets its mode in table order; the game-over mode loads its two screens as slot 10.
    for (int slot = 0; slot < kModeCount; ++slot) {
        GameModeBase* mode = nullptr;
        switch (slot) {
            case kFinalResult:
                mode = ambrel::heapObject<FinalResultMode>();
                break;
            case kOptionSave:
                mode = ambrel::heapObject<SaveFailureMode>();
                break;
            case kSaveMessage:
                mode = ambrel::heapObject<SaveMesMode>();
                break;
            case kUfoParts:
                mode = ambrel::heapObject<UfoPartsMode>();
                break;
            case kCourseSelect:
                mode = ambrel::heapObject<CMcourseSelectMode>();
                break;
            case kCourseResult:
                mode = ambrel::heapObject<CMresultMode>();
                break;
            case kProgressive:
                mode = ambrel::heapObject<ProgressiveMode>();
                break;
            case kHiScore:
                mode = ambrel::heapObject<HiScoreMode>();
                break;
            case kCountDown:
                mode = ambrel::heapObject<CountDownMode>();
                break;

            case kWorldMap:
                mode = ambrel::heapObject<WorldMapMode>();
                break;
            case kWorldMapPause:
                mode = ambrel::heapObject<WMPauseMode>();
                break;
            case kContainer:
                mode = ambrel::heapObject<ContainerMode>();
                break;
            case kGameOver:
                mode = ambrel::heapObject<GameOverMode>();
                break;
            case kGameInfo:
                mode = ambrel::heapObject<GameInfoMode>();
                break;
            case kHurryUp:
                mode = ambrel::heapObject<HurryUpMode>();
                break;
            // A slot without a case still gets an object that can be listed, drawn and left, so
            // update() and draw() need no test for null.
            default:
                mode = ambrel::heapObject<EmptyMode>(kModeLabels[slot]);
                break;
        }
        screen->modes[slot].mode = mode;
    }
    screen->particles = ambrel::heapObject<zen::particleManager>();
    // Set before init() and before the soul generator is made, so neither starts out with another
    // source.
    screen->particles->randomSource = &ambrel::det::randUi;  // a presentation effect
    screen->particles->init(kParticleGenerators, kParticles, kChildParticles, kParticleFrameFactor);
    for (Texture*& texture : screen->soulTextures) texture = gsys->loadTexture(kSoulTexture);
    screen->particleFiles = ambrel::heapObject<zen::particleLoader>();
    const std::uint8_t* definition = screen->particleFiles->load(kSoulDefinition);
    // Without a loaded definition the soul is a bare generator taken from the manager, with no
    // definition or textures given to it.
    if (definition != nullptr) {
        screen->soul = zen::createGenerator(*screen->particles, definition, screen->soulTextures[0],
                                            screen->soulTextures[1], Vector3f{}, nullptr, nullptr);
    } else {
        screen->soul = screen->particles->takeGenerator();
    }
    screen->ownScreen = ambrel::heapObject<zen::DrawScreen>(kOwnLayout);
    return screen;
}

// A slot outside 0 to 14 is ignored without a message. A slot counts as filled by its name, not by
// its mode object.
void GameCourseClearScreen::setMode(int slot, const char* modeName) {
    if (slot < 0 || slot >= kModeCount) return;
    if (modes[slot].name != nullptr) kLog.error("setup twice! \n");
    modes[slot] = Mode{modeName, kModeSetUp};
}

// The controller is read first, so the keys tested below are this frame's. The pause is lifted
// again on each frame, before the child nodes update.
void GameCourseClearScreen::update() {
    controller->update();
    gameflow().paused = 0;
    Node::update();
    if (flag == kModeRunning) {
        // The frame that leaves a mode returns as well, so the list does not act on the keys that
        // were released with it.
        if (modes[selected].mode->update(controller)) flag = kListShown;
        return;
    }
    if (flag != kListShown) kLog.error("ITTE YOSI!\n");
    const std::uint32_t released = controller->released;
    // Down gives 1 and up gives -1; both in one frame cancel out to 0.
    const int step =
        ((released & Controller::kStickDown) != 0 ? 1 : 0) - ((released & Controller::kStickUp) != 0 ? 1 : 0);
    // Adding kModeCount keeps the sum from going negative: up from row 0 gives (0 - 1 + 15) % 15 =
    // 14, and down from row 14 gives 30 % 15 = 0.
    selected = (selected + step + kModeCount) % kModeCount;
    // Tested after the move, so stick and A released together open the new row. The mode gets its
    // first update on the next frame and does not see this A.
    if ((released & Controller::kA) != 0) {
        playSysSeByIndex(kSeRowDecide1);
        kLog.print("%s\n", modes[selected].name);
        flag = kModeRunning;
    }
}

// The backdrop and the bench camera are set up for both cases; a running mode then draws in place
// of the list.
void GameCourseClearScreen::draw(Graphics& gfx) {
    if (ambrel::det::glSuppressed()) return;
    gfx.setViewport(gfx.screen());
    gfx.setScissor(gfx.screen());
    gfx.setClearColour(Colour{0, 0, 0, 255});
    gfx.applyClearColour();
    Matrix4f projection;
    gfx.setOrthoRect(projection, gfx.screen());
    gfx.setPrimaryColour(kBackdrop);
    gfx.setSecondaryColour(kBackdropSecondary);
    gfx.fillRect(gfx.screen());
    const Vector3f eye{kCameraEye, kCameraEye, kCameraEye};
    setBenchCamera(gfx, camera, &eye);
    if (flag == kModeRunning) {
        modes[selected].mode->draw(gfx);
        return;
    }
    // Replaces the bench camera's view with flat screen coordinates, which the row positions below
    // are given in.
    Q2DOrthoGraph ortho(Q2DScreen::kWidth, Q2DScreen::kHeight);
    ortho.setPort();
    const int line = zen::fontLineHeight(font);
    for (int i = 0; i < kModeCount; ++i) {
        const bool on = i == selected;
        // The row pitch follows the font: with a line height of 20, row 14 would start at 70 + 14
        // * 20 = 350.
        zen::printLine(font, modes[i].mode->label, 0, kListTop + i * line, kListWidth, Q2DTextBox::kCentreH,
                       on ? kSelectedTop : kRowTop, on ? kSelectedBottom : kRowBottom);
    }
}
