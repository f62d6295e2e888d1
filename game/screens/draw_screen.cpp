/*
 * Loads a layout into a pane tree, then updates and draws that tree through a port fitted to the
 * menu area. It also holds helpers that work on pane trees: marking uncollected ship parts,
 * finding a pane's place on the screen and deleting callbacks.
 */
#include "game/screens/draw_screen.h"

#include <cstdio>

#include "game/gx/frame/view_mapping.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/screen_game_queries.h"

namespace zen {
namespace {

constexpr int kStageParts = 5;    // "ust1".."ust5"
constexpr int kForestParts = 11;  // "uf01".."uf11"
constexpr q2d::Rgba kSilhouetteWhite{0, 0, 0, 255};
constexpr q2d::Rgba kSilhouetteBlack{48, 48, 48, 0};

bool partCollected(int part) {
    const ScreenGameQueries& q = screenGameQueries();
    if (q.hasPlayerState == nullptr || !q.hasPlayerState()) return part % 2 == 0;  // odd parts show as missing
    // With a player state but no collection query, every part counts as missing.
    return q.shipPartCollected != nullptr && q.shipPartCollected(shipPartId(part));
}

}  // namespace

DrawScreen::DrawScreen(const char* path, bool withPaneAnimations, bool withTextureAnimations) {
    screen.set(path, withPaneAnimations, withTextureAnimations);
    context = new Q2DPerspGraph(Q2DScreen::kWidth, Q2DScreen::kHeight);
    context->lookAt();
}

DrawScreen::~DrawScreen() {
    // The destructor body runs before the screen member is destroyed, so the panes are still there
    // to be walked.
    deleteCallBacks(&screen);
    delete context;
}

void DrawScreen::update() { Q2DPane::update(&screen); }

void DrawScreen::draw() {
    ambrel::view::applyMenuPillarbox();
    // Built anew for each draw from the current virtual width, whereas context keeps the layout's
    // own width.
    Q2DPerspGraph port(ambrel::view::menuVirtualWidth(), Q2DScreen::kHeight);
    port.setPort();
    ambrel::view::clipToMenuArea();
    screen.draw(ambrel::view::menuOffsetX(), 0, &port);
}

std::uint32_t shipPartId(int part) {
    char name[16];
    if (part <= kStageParts) {
        std::snprintf(name, sizeof name, "ust%d", part);
    } else if (part <= kStageParts + kForestParts) {
        std::snprintf(name, sizeof name, "uf%02d", part - kStageParts);
    } else {
        std::snprintf(name, sizeof name, "un%02d", part - kStageParts - kForestParts);
    }
    return Q2DPane::tagOf(name);
}

void DrawScreen::markMissingParts() {
    for (int part = 1; part <= kShipParts; ++part) {
        char icon[16], label[16];
        std::snprintf(icon, sizeof icon, "ui%02d", part);
        // These tags number all the parts in one run: "un01" here labels part 1, while
        // shipPartId() uses the same tag for part 17.
        std::snprintf(label, sizeof label, "un%02d", part);
        Q2DPane* iconPane = screen.search(Q2DPane::tagOf(icon), true);
        Q2DPane* labelPane = screen.search(Q2DPane::tagOf(label), true);
        // Collected parts are skipped, not restored, so a part darkened by an earlier call stays
        // dark.
        if (partCollected(part)) continue;
        if (iconPane->kind == Q2DPane::kPicture) {
            auto* picture = static_cast<Q2DPicture*>(iconPane);
            picture->white = kSilhouetteWhite;
            picture->black = kSilhouetteBlack;
        }
        if (labelPane->kind == Q2DPane::kPicture) {
            static_cast<Q2DPicture*>(labelPane)->texture = nullptr;  // the name picture draws nothing
        } else if (labelPane->kind == Q2DPane::kTextBox) {
            auto* box = static_cast<Q2DTextBox*>(labelPane);
            box->colour = box->gradientColour = q2d::Rgba{};
        }
    }
}

// A pane at x 100, 40 wide, under a parent at x 20 gives 100 + 20 + 20 = 140. With y 50, height 20
// and a parent at y 30, the centre is 90 from the top, so y is 390.
Vector3f paneEffectPosition(const Q2DPane* pane) {
    int x = pane->rect.x0, y = pane->rect.y0;
    for (const Q2DPane* p = pane->parent(); p != nullptr; p = p->parent()) x += p->rect.x0, y += p->rect.y0;
    return Vector3f{float(x) + float(pane->width()) / 2.0f,
                    float(Q2DScreen::kHeight) - (float(y) + float(pane->height()) / 2.0f), 0.0f};
}

// Covers root and everything below it, but not root's siblings. Clearing each pointer makes a
// second call harmless; root itself must not be null.
void deleteCallBacks(Q2DPane* root) {
    delete root->callBack;
    root->callBack = nullptr;
    for (Q2DPane* c = root->firstChild(); c != nullptr; c = c->nextSibling()) deleteCallBacks(c);
}

}  // namespace zen
