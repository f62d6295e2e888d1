// The least of the main-game section that its draw pass and mode states need: the section's own
// construction and update come with the main game's set-up.
#include "game/world/flow/main_game_section.h"

#include "game/port/two_pass_tick.h"
#include "game/world/flow/mode_state.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/system.h"

NewBudlGameSetupSection* mainGameSection = nullptr;

BaseGameSection::BaseGameSection() : Node("") {}

void BaseGameSection::draw(Graphics& gfx) {
    Matrix4f projection;
    gfx.setOrthoRect(projection, gfx.screen());
    if (!ambrel::det::isFirstDrawPass()) return;
    const float step = (gsys != nullptr ? gsys->frameDt : 0.0f) * fadeSpeed;
    if (fadeLevel < fadeTarget) {
        fadeLevel = fadeLevel + step > fadeTarget ? fadeTarget : fadeLevel + step;
    } else if (fadeLevel > fadeTarget) {
        fadeLevel = fadeLevel - step < fadeTarget ? fadeTarget : fadeLevel - step;
    }
    if (modeState != nullptr) modeState->afterFade();
}

NewBudlGameSetupSection::NewBudlGameSetupSection() = default;
