// The in-day 2D layers, the running state's 2D pass: over the world, from back to front, the game
// core's world overlay (once, or once per half of a split screen), its sunset warning, the day-end
// countdown, the
// tutorial window, debug text, the HUD (one screen, the local player's in deterministic play, or
// one per half with a banner over the half of a fallen captain), the counter screen and the day
// panel, the controller and account screens, the game-over screen and the pause menu (with the
// AI-performance stop option on, a debug view of the flash texture replaces the HUD's layers). Apart from the
// countdown's once-per-tick step it changes no game state, and every view setting it changes it restores.
#include <algorithm>
#include <iterator>
#include <memory>

#include "game/audio/se_system.h"
#include "game/gx/frame/view_mapping.h"
#include "game/port/coop_state.h"
#include "game/port/menus/randomizer_menu.h"
#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/count_down_screen.h"
#include "game/screens/draw_account.h"
#include "game/screens/draw_container.h"
#include "game/screens/draw_controller.h"
#include "game/screens/draw_game_info.h"
#include "game/screens/draw_hurry_up.h"
#include "game/screens/game_over_screen.h"
#include "game/screens/movie_player.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/pause_menu.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/ux_scr_message_mgr.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/world_view.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr float kOverlayFar = 10000.0f;
constexpr int kLabelX = 60;
constexpr int kLabelY = 120;
constexpr int kHudHeight = 480;  // the HUD's virtual height
constexpr std::uint8_t kBannerShadowAlpha = 200;
constexpr Colour kBannerColour{255, 90, 90, 255};
constexpr const char* kBannerText = "VELLICK DOWN";
const char* const kIsolationLabels[] = {"",          "HIDE BUDL",   "HIDE TEKI", "HIDE ITEM",
                                        "HIDE BOSS", "HIDE PELLET", "HIDE WORK", "HIDE PLANTS",
                                        "HIDE MAP",  "HIDE 2D"};
constexpr int kIsolationModes = 10;
constexpr int kLayoutWidth = 640;    // the screens' own width
constexpr int kUpperPanesEnd = 299;  // the day panel shows only the panes below this row
constexpr const char* kDayPanelLayout = "screen/blo/play_day.blo";
constexpr float kTintShare = 0.4f;  // how much of the second captain's tint the second HUD takes

// The day panel's digits: one centred digit below day 10, else the tens on the left and the units
// on the right, each with its shadow; set at once and again on every pane update.
class DayDigitsCallBack final : public Q2DPaneCallBack {
public:
    DayDigitsCallBack(Q2DPane* const (&panes)[6]) {
        for (int i = 0; i < 6; ++i) this->panes[i] = panes[i];
    }
    int update(Q2DPane* /*pane*/) override {
        show(gameflow().day);
        return 1;
    }
    void show(int day) {
        enum { kCentre, kLeft, kRight, kCentreShadow, kLeftShadow, kRightShadow };
        const bool one = day < 10;
        const auto set = [&](int slot, bool shown, int digit, bool shadow) {
            panes[slot]->setVisible(shown);
            if (!shown || digit < 0 || digit >= zen::kDigitCount || panes[slot]->kind != Q2DPane::kPicture) return;
            static_cast<Q2DPicture*>(panes[slot])->texture = zen::digitTexture(digit, shadow);
        };
        set(kCentre, one, day, false);
        set(kCentreShadow, one, day, true);
        set(kLeft, !one, day / 10, false);
        set(kLeftShadow, !one, day / 10, true);
        set(kRight, !one, day % 10, false);
        set(kRightShadow, !one, day % 10, true);
    }
    Q2DPane* panes[6] = {};
};

void orthographic(Graphics& gfx, const RectArea& area) {
    Matrix4f projection;
    gfx.setOrthoRect(projection, area);
}
void orthographic(Graphics& gfx) { orthographic(gfx, gfx.screen()); }

bool splitScreenReady() {
    return gameCorePresent && GameCoreSection::current != nullptr && GameCoreSection::current->secondNavi != nullptr &&
           GameCoreSection::current->secondCamera != nullptr && !cinematicPlaying();
}

void worldOverlay(Graphics& gfx) {
    if (!splitScreenReady()) {
        orthographic(gfx);
        if (GameCoreSection::current != nullptr) GameCoreSection::current->drawOverlay(gfx);
        return;
    }
    const int split = ambrel::mainGameHooks().split();
    for (int v = 0; v < 2; ++v) {
        GameCoreSection::current->beginView(gfx, v, kOverlayFar);
        orthographic(gfx);
        if (GameCoreSection::current->splitActive != 0) {
            const int side = worldview::viewSide(GameCoreSection::current->splitSide, v);
            gfx.setScissor(worldview::splitHalf(gfx.screenWidth, gfx.screenHeight, side, split));
        } else {
            gfx.setScissor(gfx.screen());
        }
        GameCoreSection::current->drawOverlay(gfx);
    }
    Camera* camera =
        ambrel::mainGameHooks().mergeCamera() && ambrel::det::isNotSecondPass()
            ? &GameCoreSection::current->playerViews[0]
            : (GameCoreSection::current->firstNavi != nullptr ? GameCoreSection::current->firstNavi->camera : nullptr);
    if (camera != nullptr) GameCoreSection::current->endViews(gfx, *camera);
}

void countdown(Graphics& gfx, std::int32_t modeFlags) {
    const GameFlow& flow = gameflow();
    CountDownScreen* screen = mainGame().countDown;
    if (screen == nullptr || flow.paused != 0 || cinematicPlaying() || (modeFlags & kModeCountdown) == 0) return;
    const GamePrms defaults;
    const GamePrms& prms = flow.parameters != nullptr ? *flow.parameters : defaults;
    const float span = prms.nightStart.value - prms.countdownHour.value;
    if (!(span > 0.0f)) return;
    const float q = (flow.timeOfDay - prms.countdownHour.value) / span;
    if (q < 0.0f || q >= 1.0f) return;
    // The countdown's step is state: once per tick, not again in the presentation pass.
    if (ambrel::det::isFirstDrawPass()) screen->update();
    screen->draw(gfx);
}

void tutorialWindow(Graphics& gfx) {
    TutorialWindow* window = mainGame().tutorialWindow;
    if (window == nullptr || window->manager == nullptr) return;
    orthographic(gfx);
    const int mode = window->manager->status;
    if (window->state != TutorialWindow::kIdle && mode != -1 && mode != 1) window->manager->draw(gfx);
}

// The sound debug's list of the sound system's running events on a dark panel.
void soundEvents(Graphics& gfx, Font* font) {
    constexpr int kPanelX = 20, kPanelY = 60, kPanelWidth = 550, kPanelBase = 120;
    constexpr int kHeaderX = 30, kHeaderY = 70;
    constexpr int kLineX = 55, kFirstLineY = 90, kLineStep = 16;
    constexpr Colour kPanel{55, 55, 55, 128};
    const char* const kKindWords[] = {"-----", "battle", "pellet", "onyon", "build", "water", "free", "????", "DAME"};
    constexpr int kKindWordCount = 9;
    const SeSystem& sounds = *seSystem;
    const int n = sounds.count;
    const bool lighting = gfx.setLighting(false);
    gfx.useTexture(nullptr, 0);
    gfx.setColour(kPanel);
    gfx.fillRect(RectArea{kPanelX, kPanelY, kPanelX + kPanelWidth, kPanelY + kLineStep * n + kPanelBase});
    gfx.setColour(Colour{255, 255, 255, 255});
    gfx.print(font, kHeaderX, kHeaderY, "-- se events -- %d/%d (%.1f %.1f %.1f): clock %d", n, SeSystem::kCapacity,
              double(sounds.listener.x), double(sounds.listener.y), double(sounds.listener.z), int(sounds.clock));
    for (int i = 0; i < n; ++i) {
        const SeSystem::Item& item = sounds.items[i];
        const int y = kFirstLineY + kLineStep * i;
        if (item.context == nullptr) {
            gfx.print(font, kLineX, y, "(%d) : handle %d , seContext = %x", i, int(item.handle), 0u);
            continue;
        }
        const SeContext& context = *item.context;
        const char* owner = context.owner != nullptr ? ObjectKind::getName(context.owner->objType) : "<pos>";
        const int kind = context.eventType;
        const char* word = kind >= 0 && kind < kKindWordCount ? kKindWords[kind] : "????";
        gfx.print(font, kLineX, y, "(%d) : %s %d %s (%d)", i, owner, int(item.handle), word,
                  int(sounds.clock - item.start));
    }
    gfx.setLighting(lighting);
}

void debugText(Graphics& gfx) {
    orthographic(gfx);
    gfx.setColour(Colour{255, 255, 255, 255});
    const int mode = GameCoreSection::current != nullptr ? GameCoreSection::current->drawIsolationMode : 0;
    Font* font = gsys != nullptr ? gsys->consoleFont : nullptr;
    if (mode > 0 && mode < kIsolationModes && font != nullptr) {
        gfx.print(font, kLabelX, kLabelY, "%s", kIsolationLabels[mode]);
    }
    if (AIPerf::soundDebug && seSystem != nullptr && font != nullptr) soundEvents(gfx, font);
}

void fallenCaptainBanner(Graphics& gfx, Navi* captain, float aspect) {
    Font* font = gsys != nullptr ? gsys->consoleFont : nullptr;
    if (captain == nullptr || font == nullptr || captain->stateId != Navi::kStateDown) return;
    int width = 0;
    int height = 0;
    worldview::hudHalfSize(aspect, width, height);
    ambrel::view::setForcedVirtualSize(width, height);
    ambrel::view::setHudWide(true);
    const RectArea area{0, 0, width, height};
    orthographic(gfx, area);
    gfx.setViewport(area);
    gfx.setScissor(area);
    const int y = height / 2 - font->cellHeight / 2;
    const int x = (width - font->textWidth(kBannerText)) / 2;
    gfx.setColour(Colour{0, 0, 0, kBannerShadowAlpha});
    gfx.print(font, x + 2, y + 2, "%s", kBannerText);
    gfx.setColour(kBannerColour);
    gfx.print(font, x, y, "%s", kBannerText);
    ambrel::view::setHudWide(false);
    ambrel::view::clearForcedVirtualSize();
}

// A HUD screen drawn at scale 1 whatever its zoom, then given its zoom back.
void drawUnscaled(Q2DScreen& screen, int x, int y, Q2DPerspGraph& port) {
    float kept[3];
    std::copy(std::begin(screen.scale), std::end(screen.scale), kept);
    std::fill(std::begin(screen.scale), std::end(screen.scale), 1.0f);
    screen.draw(x, y, &port);
    std::copy(std::begin(kept), std::end(kept), screen.scale);
}

// One half's HUD in a u x v context: its damage flash, its second screen at the bottom left and,
// at the bottom right, only the lower panes of its day screen (the upper ones are hidden for this
// draw and shown again after it).
void hudHalf(Graphics& gfx, zen::DrawGameInfo& hud, int u, int v) {
    constexpr int kMostPanes = 64;  // far more than a day screen holds
    hud.serve();
    if (hud.flashTime > 0.0f) zen::drawDamageFlash(hud.flashTime, gfx);
    Q2DPerspGraph port(u, v);
    port.setPort();
    if (hud.captainScreen != nullptr) drawUnscaled(hud.captainScreen->screen, 0, v - kHudHeight, port);
    if (hud.countsScreen == nullptr) return;
    Q2DScreen& day = hud.countsScreen->screen;
    Q2DPane* root = day.search(Q2DPane::tagOf("ROOT"), false);
    if (root == nullptr) root = &day;
    Q2DPane* hidden[kMostPanes];
    int count = 0;
    for (Q2DPane* c = root->firstChild(); c != nullptr && count < kMostPanes; c = c->nextSibling()) {
        if (c->rect.y0 <= kUpperPanesEnd && c->isVisible()) {
            c->hide();
            hidden[count++] = c;
        }
    }
    drawUnscaled(day, u - kLayoutWidth, v - kHudHeight, port);
    for (int i = 0; i < count; ++i) hidden[i]->show();
}

void hud(Graphics& gfx) {
    if (GameCoreSection::current == nullptr) return;
    zen::DrawGameInfo* first = GameCoreSection::current->gameInfo[0];
    zen::DrawGameInfo* second = GameCoreSection::current->gameInfo[1];
    if (ambrel::det::deterministicMode()) {
        const bool secondView = GameCoreSection::current->secondNavi != nullptr &&
                                GameCoreSection::current->secondCamera != nullptr && !cinematicPlaying() &&
                                ambrel::det::localPlayer() == 1 && second != nullptr;
        zen::DrawGameInfo* shown = secondView ? second : first;
        if (shown != nullptr) shown->draw(gfx);
        return;
    }
    if (GameCoreSection::current->secondNavi == nullptr || GameCoreSection::current->secondCamera == nullptr ||
        second == nullptr || cinematicPlaying()) {
        if (first != nullptr) first->draw(gfx);
        return;
    }
    const int split = ambrel::mainGameHooks().split();
    const float aspect = ambrel::view::windowAspectRatio() * (split == 1 ? 2.0f : 0.5f);
    for (int h = 0; h < 2; ++h) {
        const worldview::SubRect r =
            worldview::splitSubRect(worldview::viewSide(GameCoreSection::current->splitSide, h), split);
        ambrel::view::setSubRect(r.x0, r.y0, r.x1, r.y1);
        ambrel::view::setForcedAspect(aspect);
        // Both players on one captain: the second half's HUD takes a share of the second captain's tint.
        const bool tinted = h == 1 && ambrel::coop::sameCaptainChosen();
        if (tinted) {
            const ambrel::coop::Tint tint = ambrel::coop::secondCaptainTint();
            const auto factor = [](std::uint8_t c) { return 1.0f - (1.0f - float(c) / 255.0f) * kTintShare; };
            ambrel::view::setColourMultiplier(factor(tint.red), factor(tint.green), factor(tint.blue));
        }
        int u = 0;
        int v = 0;
        worldview::hudHalfSize(aspect, u, v);
        ambrel::view::setForcedVirtualSize(u, v);
        ambrel::view::setHudWide(true);
        orthographic(gfx, RectArea{0, 0, u, v});
        if (zen::DrawGameInfo* own = h == 0 ? first : second) hudHalf(gfx, *own, u, v);
        ambrel::view::setHudWide(false);
        ambrel::view::clearForcedVirtualSize();
        Navi* captain = h == 0 ? GameCoreSection::current->firstNavi : GameCoreSection::current->secondNavi;
        if (h != 0 || captain != nullptr) fallenCaptainBanner(gfx, captain, aspect);
        if (tinted) ambrel::view::resetColourMultiplier();
    }
    ambrel::view::setForcedAspect(0.0f);
    ambrel::view::clearSubRect();
    gfx.setViewport(gfx.screen());
    gfx.setScissor(gfx.screen());
}

// Layer 5: the debug view of the screen flash's texture over the whole screen.
void flashTextureView(Graphics& gfx) {
    orthographic(gfx);
    Texture* texture = GameCoreSection::current != nullptr ? GameCoreSection::current->flashTexture : nullptr;
    if (texture == nullptr) return;
    gfx.setColour(Colour{255, 255, 255, 255});
    gfx.useTexture(texture, 0);
    gfx.drawTexturedRect(gfx.screen(), RectArea{0, 0, texture->width, texture->height}, nullptr);
    gfx.useTexture(nullptr, 0);
}

// The children of the screen's "ROOT" pane (or of the screen) whose top edge is above the row.
void hideUpperPanes(Q2DScreen& screen) {
    Q2DPane* root = screen.search(Q2DPane::tagOf("ROOT"), false);
    if (root == nullptr) root = &screen;
    for (Q2DPane* c = root->firstChild(); c != nullptr; c = c->nextSibling()) {
        if (c->rect.y0 > kUpperPanesEnd) c->hide();
    }
}

// The first HUD's day panel, built on first use.
zen::HudScreen* dayPanel(zen::DrawGameInfo& hud) {
    if (hud.spareDayScreen != nullptr) return hud.spareDayScreen.get();
    hud.spareDayScreen = std::make_unique<zen::HudScreen>(kDayPanelLayout);
    Q2DScreen& screen = hud.spareDayScreen->screen;
    hideUpperPanes(screen);
    Q2DPane* panes[6] = {};
    int found = 0;
    for (const char* tag : {"dc_c", "dc_l", "dc_r", "dcsc", "dcsl", "dcsr"}) {
        panes[found] = screen.search(Q2DPane::tagOf(tag), false);
        if (panes[found] != nullptr) ++found;
    }
    if (found == 6) {
        zen::loadNumberTextures();
        auto* digits = new DayDigitsCallBack(panes);
        digits->show(gameflow().day);
        panes[0]->callBack = digits;
    }
    Q2DPane::makeResidentTree(&screen);
    screen.scale[0] = screen.scale[1] = 1.0f;
    return hud.spareDayScreen.get();
}

// Layer 7: the counter screen a second time and the day panel, outside two-captain play.
void counterAndDayPanel() {
    zen::DrawGameInfo* first = GameCoreSection::current != nullptr ? GameCoreSection::current->gameInfo[0] : nullptr;
    if (first == nullptr) return;
    zen::HudScreen* panel = dayPanel(*first);
    const bool twoCaptains = ambrel::coop::isTwoCaptainMode();
    ambrel::view::setHudWide(true);
    const int w = std::max(kLayoutWidth, int(ambrel::view::hudVirtualWidth()));
    Q2DPerspGraph port(w, kHudHeight);
    port.setPort();
    if (!twoCaptains && first->timeScreen != nullptr) first->timeScreen->screen.draw((w - kLayoutWidth) / 2, 0, &port);
    // Once per tick: in deterministic play this layer runs in the presentation pass only.
    Q2DPane::update(&panel->screen);
    if (!twoCaptains) panel->screen.draw(w - kLayoutWidth, 0, &port);
    ambrel::view::setHudWide(false);
}

// A screen centred in a w x h context.
void drawCentred(Q2DScreen& screen) {
    ambrel::view::setHudWide(true);
    const int w = std::max(kLayoutWidth, int(ambrel::view::hudVirtualWidth()));
    const int h = ambrel::view::virtualHeight();
    Q2DPerspGraph port(w, h);
    port.setPort();
    screen.draw((w - kLayoutWidth) / 2, (h - kHudHeight) / 2, &port);
    ambrel::view::setHudWide(false);
}

void controllerScreens(Graphics& gfx) {
    GameCoreSection* core = GameCoreSection::current;
    zen::DrawController* first = core->controllerScreens[0];
    zen::DrawController* second = core->controllerScreens[1];
    const auto drawIfVisible = [](zen::DrawController* screen) {
        if (screen != nullptr && screen->visible != 0) drawCentred(screen->screen);
    };
    const bool twoViews = core->secondNavi != nullptr && core->secondCamera != nullptr && !cinematicPlaying();
    if (ambrel::det::deterministicMode() && twoViews) {
        drawIfVisible(ambrel::det::localPlayer() == 1 && second != nullptr ? second : first);
        return;
    }
    if (ambrel::det::deterministicMode() || !twoViews || second == nullptr) {
        drawIfVisible(first);
        return;
    }
    const int split = ambrel::mainGameHooks().split();
    const float aspect = ambrel::view::windowAspectRatio() * (split == 1 ? 2.0f : 0.5f);
    for (int h = 0; h < 2; ++h) {
        const worldview::SubRect r = worldview::splitSubRect(worldview::viewSide(core->splitSide, h), split);
        ambrel::view::setSubRect(r.x0, r.y0, r.x1, r.y1);
        ambrel::view::setForcedAspect(aspect);
        int u = 0;
        int v = 0;
        worldview::hudHalfSize(aspect, u, v);
        ambrel::view::setForcedVirtualSize(u, v);
        drawIfVisible(h == 0 ? first : second);
    }
    ambrel::view::clearForcedVirtualSize();
    ambrel::view::setForcedAspect(0.0f);
    ambrel::view::clearSubRect();
    gfx.setViewport(gfx.screen());
    gfx.setScissor(gfx.screen());
}

// Layer 8: the controller screens (not in the simulation pass), the sunset warning (not under a
// cut scene or the pause overlay) and the account screen.
void statusScreens(Graphics& gfx) {
    GameCoreSection* core = GameCoreSection::current;
    if (core == nullptr) return;
    orthographic(gfx);
    if (!ambrel::det::isDeterministicFirstPass()) controllerScreens(gfx);
    if (core->hurryUp != nullptr && !cinematicPlaying() && gameflow().pauseMenuOpen == 0) {
        orthographic(gfx);
        core->hurryUp->draw(gfx);
    }
    if (zen::DrawAccount* account = core->accountScreen; account != nullptr && account->active != 0) {
        ambrel::view::setHudWide(true);
        const int w = std::max(kLayoutWidth, int(ambrel::view::hudVirtualWidth()));
        Q2DPerspGraph port(w, kHudHeight);
        port.setPort();
        account->screen.draw((w - kLayoutWidth) / 2, 0, &port);
        ambrel::view::setHudWide(false);
    }
}

}  // namespace

void RunningModeState::draw2d(Graphics& gfx) {
    MainGameRecords& records = mainGame();
    worldOverlay(gfx);
    countdown(gfx, section != nullptr ? section->modeFlags : 0);
    tutorialWindow(gfx);
    debugText(gfx);

    const bool firstCaptainAsleep = GameCoreSection::current != nullptr &&
                                    GameCoreSection::current->firstNavi != nullptr &&
                                    GameCoreSection::current->firstNavi->stateId == Navi::kStateDemoSleep;
    const bool hudShown = !ambrel::mainGameHooks().hudHiddenByRecording();
    if (AIPerf::stopOption != AIPerf::kStop) {
        flashTextureView(gfx);
    } else {
        if (hudShown && !firstCaptainAsleep && !ambrel::det::isDeterministicFirstPass()) {
            hud(gfx);
            counterAndDayPanel();
        }
        if (hudShown) statusScreens(gfx);
    }

    // The container windows, each centred on the render target.
    if (GameCoreSection::current != nullptr) {
        for (zen::DrawContainer* container : GameCoreSection::current->containers) {
            if (container == nullptr || !container->active) continue;
            Q2DPerspGraph port(gfx.screenWidth, gfx.screenHeight);
            port.setPort();
            container->screen.draw((gfx.screenWidth - Q2DScreen::kWidth) / 2,
                                   (gfx.screenHeight - Q2DScreen::kHeight) / 2, &port);
        }
    }
    if (GameOverScreen* over = records.gameOverScreen) {
        orthographic(gfx);
        if (over->mode != 0) over->draw(gfx);
        orthographic(gfx);
    }
    if (PauseMenu* pause = records.pauseMenu; pause != nullptr && pause->state != PauseMenu::kClosed) {
        ambrel::view::applyMenuPillarbox();
        const int width = ambrel::view::menuVirtualWidth();
        ambrel::view::beginVirtualScreen(width, kHudHeight);
        // The menu's own draw lays its screen and its open drawers; the menu mapping is set again
        // after them for the randomizer's panel.
        pause->draw(gfx);
        ambrel::view::beginVirtualScreen(width, kHudHeight);
        ambrel::menu::drawRandomizerCard();
    }
}
