// The hollec: a fixed creature that only plays its idle motion at its home.
#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_personality.h"
#include "src/sysBrisel/system/run_mode_queries.h"

namespace {

using namespace tekimotion;

class TaiHollecStrategy final : public TaiStrategy {
public:
    TaiHollecStrategy() : TaiStrategy(1, 0) { setState(0, tekiState({tekiNew<TaiMotionAction>(-1, kWait1)})); }

    void start(BTeki& teki) override {
        TaiStrategy::start(teki);
        for (std::uint32_t bit : {BTeki::kVisible, BTeki::kContactTarget, BTeki::kShadow, BTeki::kCollision})
            teki.clearOptions(bit);
    }

    // Back at home every AI step, so that a day played without drawing stays the same.
    void act(BTeki& teki) override {
        teki.position = teki.personality->position;
        TaiStrategy::act(teki);
    }

    // And before every draw, so that nothing pushed it off home between two steps; only the first
    // pass of a frame may change what the simulation reads.
    void draw(BTeki& teki, Graphics& gfx) override {
        if (ambrel::runModeQueries.firstDrawPass()) teki.position = teki.personality->position;
        teki.drawDefault(gfx);
    }
};

}  // namespace

TekiStrategy* makeHollecStrategy(TekiParameters& /*parameters*/) { return tekiNew<TaiHollecStrategy>(); }
