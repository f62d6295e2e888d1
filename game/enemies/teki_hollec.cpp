// The hollec: a fixed creature that only plays its idle motion at its home.
#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_personality.h"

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

    // Back at home every AI step (not when drawn: a day played without drawing stays the same).
    void act(BTeki& teki) override {
        teki.position = teki.personality->position;
        TaiStrategy::act(teki);
    }
};

}  // namespace

TekiStrategy* makeHollecStrategy(TekiParameters& /*parameters*/) { return tekiNew<TaiHollecStrategy>(); }
