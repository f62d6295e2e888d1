#pragma once
// The pane callbacks that animate the HUD: the day number, the sun and moon on the sky path, the
// Budl icon, the field-full warning, the life gauge with its low-health pulse and the captain's
// wobble and portrait. Each reads the HUD it serves through zen::hudPlayer and zen::hudCounts.
#include <cstdint>

#include "game/screens/life_gauge.h"
#include "game/screens/q2d_pane.h"

struct Texture;
class Q2DPicture;

namespace zen {

// What the game core writes into a HUD every frame.
struct HudCounts {
    std::int32_t icon = 0;  // 0..18, the Budl icon shown
    std::int16_t party = 0;
    std::int16_t field = 0;
    std::int16_t total = 0;
};

// The HUD the callbacks serve: set by the HUD's construction, update and draw.
extern int hudPlayer;
extern HudCounts* hudCounts;

class DateCallBack : public Q2DPaneCallBack {
public:
    DateCallBack(Q2DPane* screen);
    int update(Q2DPane* pane) override;
    Q2DPicture* single = nullptr;
    Q2DPicture* tens = nullptr;
    Q2DPicture* ones = nullptr;
    Q2DPicture* singleShadow = nullptr;
    Q2DPicture* tensShadow = nullptr;
    Q2DPicture* onesShadow = nullptr;
};

class SunBaseCallBack : public Q2DPaneCallBack {
public:
    SunBaseCallBack(const float start[2], const float goal[2]);
    int update(Q2DPane* pane) override;
    float startX, startY, goalX, goalY;
};

class SunCapsuleCallBack : public Q2DPaneCallBack {
public:
    int update(Q2DPane* pane) override;
    std::uint16_t phase = 0;
};

class SunIcon1CallBack : public Q2DPaneCallBack {
public:
    explicit SunIcon1CallBack(float step) : angleStep(step) {}
    int update(Q2DPane* pane) override;
    float angleStep;
};

class SunIcon2CallBack : public Q2DPaneCallBack {
public:
    SunIcon2CallBack(const float start[2], const float goal[2], float step);
    int update(Q2DPane* pane) override;
    float startX, startY, goalX, goalY;
    float angleStep;
};

class MoonIconCallBack : public Q2DPaneCallBack {
public:
    MoonIconCallBack(const float start[2], const float goal[2]);
    int update(Q2DPane* pane) override;
    float startX, startY, goalX, goalY;
    float phase = 0.0f;
};

class BudlIconCallBack : public Q2DPaneCallBack {
public:
    static constexpr int kIcons = 19;
    static constexpr float kBounceSeconds = 0.5f;
    BudlIconCallBack();  // loads the icon textures; a missing one is fatal
    int update(Q2DPane* pane) override;
    float bounceTime = kBounceSeconds;
    Texture* textures[kIcons] = {};
    int lastIcon = 0;
};

class MapBudletWindowCallBack : public Q2DPaneCallBack {
public:
    int update(Q2DPane* pane) override;
    float level = 0.0f;
    float phase = 0.0f;
};

class LifeIconCallBack : public Q2DPaneCallBack {
public:
    explicit LifeIconCallBack(LifeGauge* owned) : gauge(owned) {}
    ~LifeIconCallBack() override { delete gauge; }
    int update(Q2DPane* /*pane*/) override { return 1; }
    int draw(Q2DPane* pane) override;
    LifeGauge* gauge;
};

class LifePinchCallBack : public Q2DPaneCallBack {
public:
    int update(Q2DPane* pane) override;
    float level = 0.0f;
    float angle = 0.0f;
    int beat = 0;
    bool hurt = false;
};

class NaviIconCallBack : public Q2DPaneCallBack {
public:
    int update(Q2DPane* pane) override;
    float angle = 0.0f;
    bool active = false;
};

class NaviTexCallBack : public Q2DPaneCallBack {
public:
    int update(Q2DPane* pane) override;
    Texture* own = nullptr;
    bool remembered = false;
};

// The sky point of the clock time between the start and goal centres, rounded.
void skyPoint(float clock, float sx, float sy, float gx, float gy, int& x, int& y);

}  // namespace zen
