// Operations on pane subtrees that screens use besides search and update.
#include <cstring>

#include "game/screens/q2d_pane.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"

namespace {

constexpr const char* kRelabelText = "Advanced";

}  // namespace

// Keeps the pane's summed offset while changing its parent. If the old ancestors add up to x 100
// and the new ones to 30, a pane at 10 moves to 80, and both sums are 110. The old chain must be
// walked before appendChild links the pane elsewhere.
void Q2DPane::moveUnder(Q2DPane* pane, Q2DPane* newParent) {
    int dx = 0, dy = 0;
    for (Q2DPane* a = pane->parent_; a != nullptr; a = a->parent_) dx += a->rect.x0, dy += a->rect.y0;
    for (Q2DPane* a = newParent; a != nullptr; a = a->parent_) dx -= a->rect.x0, dy -= a->rect.y0;
    pane->rect.add(dx, dy);
    appendChild(newParent, pane);
}

void Q2DPane::setMirrorTree(Q2DPane* pane, std::uint32_t mode) {
    // Panes of other kinds are passed over, but their children are still visited.
    if (pane->kind == kPicture) static_cast<Q2DPicture*>(pane)->mirror = mode;
    for (Q2DPane* c = pane->firstChild_; c != nullptr; c = c->next_) setMirrorTree(c, mode);
}

void Q2DPane::relabel(Q2DPane* pane, const char* text) {
    if (pane->kind == kTextBox) {
        auto* box = static_cast<Q2DTextBox*>(pane);
        // The whole text must match, including case.
        if (std::strcmp(box->textOrEmpty(), text) == 0) box->setText(kRelabelText);
    }
    for (Q2DPane* c = pane->firstChild_; c != nullptr; c = c->next_) relabel(c, text);
}
