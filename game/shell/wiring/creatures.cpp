// The Budlets: the settings and play-mode queries they read, and the HD models they are drawn with.
#include <algorithm>

#include "game/content/budlet_models.h"
#include "game/enemies/b_teki.h"
#include "game/gx/state/gx_state.h"
#include "game/hdmodel/hd_rig.h"
#include "game/port/coop_state.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/actions/act_attack.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/pellet.h"
#include "game/world/captains/navi.h"
#include "game/world/core/game_stat.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace ambrel::shell {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

std::uint32_t packedColour(const Colour& c) {
    return std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16 | std::uint32_t(c.a) << 24;
}

std::uint8_t highlightOf(int fade) { return static_cast<std::uint8_t>(std::clamp(fade, 0, 255)); }

}  // namespace

void wireCreatures() {
    BudlRules rules;
    rules.twoCaptains = [] { return coop::isTwoCaptainMode() ? 1 : 0; };
    // The game's second-captain flag: a versus stage's second captain, or a two-captain day.
    rules.versusMatch = [] { return Navi::twoCaptains; };
    rules.invincible = settings::budlInvincible;
    rules.allFlowers = settings::allFlowers;
    rules.bluesOnlyWater = settings::bluesOnlyWater;
    rules.dayEnding = [] { return playerState != nullptr && playerState->dayEnded == 1 ? 1 : 0; };
    rules.chainActions = settings::chainActions;
    rules.noTrip = settings::noTrip;
    rules.betterPathfinding = settings::betterPathfinding;
    rules.carrySpeedScale = settings::carrySpeedScale;
    Budl::rules = rules;
    ItemRules itemRules;
    itemRules.breakableGates = settings::breakableGates;
    ItemCreature::rules = itemRules;
    ActAttack::tekiKindOf = [](Creature& teki) { return static_cast<BTeki&>(teki).tekiType; };
    // What the enemies and the collision trace ask of a Budl: whether it flies, is flicked, falls.
    worldHooks().budlStateId = [](Creature& budl) { return static_cast<Budl&>(budl).currentStateId(); };
    worldHooks().countBudlFall = [](Creature& budl) { GameStat::add(GameStat::fall, static_cast<Budl&>(budl).colour); };
    worldHooks().pelletName = [](Creature& pellet) -> const char* {
        const PelletConfig* config = static_cast<Pellet&>(pellet).config;
        return config != nullptr && config->name.value.text != nullptr ? config->name.value.text : "?";
    };
    // The replacement models are the HD models'; the vertex tint is the graphics back end's, which
    // takes red in the lowest byte.
    Budl::modelHooks.setVertexTint = [](const Colour* tint) {
        if (tint == nullptr) {
            gx::clearVertexTint();
            return;
        }
        gx::setVertexTint(packedColour(*tint));
    };
    Budl::modelHooks.drawHdModel = [](Graphics& gfx, Shape& shape, int kind, const Colour*, int fade) {
        if (kind < 0) return false;
        constexpr int kFirstHeadKind = 6, kLastHeadKind = 8;
        if (kind >= kFirstHeadKind && kind <= kLastHeadKind) {
            // The leaf, bud or flower is one rigid piece at its shape's root, which stands on the stem tip.
            if (shape.animMatrices == nullptr || shape.joints.count == 0) return false;
            return drawHdModelRigid(gfx, shape.animMatrices[0], std::uint32_t(kind), kWhite);
        }
        return attachHdModel(gfx, shape, std::uint32_t(kind), kWhite, highlightOf(fade));
    };
    Budl::modelHooks.drawCustomModel = [](Graphics& gfx, Shape& body, const void* model, const Colour* tint, int fade,
                                          Matrix4f& headJoint, bool& hasHead) {
        const auto* path = static_cast<const char*>(model);
        const std::uint32_t colour = tint != nullptr ? packedColour({tint->r, tint->g, tint->b, 255}) : kWhite;
        if (!attachCharacterModel(gfx, body, path, colour, highlightOf(fade))) return false;
        hasHead = characterLeafMatrix(body, path, headJoint);
        return true;
    };
    hdModelHooks().uploadTextures = uploadHdModelTextures;
    // Each colour's installed model as chosen in the settings.
    budletModelSetting = [](int colour) -> const std::string* {
        switch (colour) {
            case kBlueBudlet:
                return &settings::current.budletModelBlue;
            case kRedBudlet:
                return &settings::current.budletModelRed;
            case kYellowBudlet:
                return &settings::current.budletModelYellow;
            default:
                return nullptr;
        }
    };
    Budl::modelHooks.selectedBudletModel = [](int colour) -> const void* { return selectedBudletModel(colour); };
    Budl::modelHooks.selectedBudletModelIsAll = selectedBudletModelIsAll;
}

}  // namespace ambrel::shell
