#pragma once
// The main game's world step of a frame, run at the end of the main-game draw once the world and
// its 2D layers are drawn: the chat-presence text, the game clock and the light hour, the game
// core's update, the game info screens, the depth-of-field focus, the opt level, the fader, the
// day-quarter signals, the update-spreading tables, the map's moving collision shapes and then the
// object managers in their fixed update, collision and post-update order.
#include <cstdint>
#include <string>

class DynCollShape;
class MapMgr;
class NewBudlGameSetupSection;

namespace worldpass {

constexpr float kStartLightHour = 7.0f;
constexpr int kStartOptLevel = 2;
enum CullCounter : int { kAiCulled, kViewCulled, kViewTotal, kShapes, kCullCounters };

// Process-wide values of a played day.
extern float lightHour;         // the hour the day manager's lighting follows
extern float shownHourSeconds;  // the HUD clock's mirrors
extern std::int32_t shownMinute;
extern std::int32_t optLevel;  // 0..2: detail lowered when many Budlets play
extern std::int32_t cullCounters[kCullCounters];
extern std::uint8_t fastInsert;  // the AI-performance menu's "Ins [Fast]"

// The whole pass.
void run(NewBudlGameSetupSection& section);

// Step c of the pass: the game clock and the light hour for one frame of `dt` seconds.
// `clockRuns`: no cut scene plays, the mode lets the clock advance and the story is not in its tutorial.
void advanceClock(float dt, bool clockRuns);
// Step 6: the recording aids' debug keys (not in deterministic mode).
void debugKeys();
// Step 5: the free camera's toggle (F3, or the recorded F3 of a deterministic tick): on, it holds
// the world (overlay open and paused) and starts at the current camera's eye and view; off, it
// gives the held words and the camera's roll back.
void toggleFreeCamera(bool toggled);
// Step 7: the free camera's step; the current camera follows its pose.
void followFreeCamera(float dt);
// Step 8: the depth-of-field focus: the first captain's distance along the camera's view.
float focusDistance();
// Step 13: whether a moving collision shape is left as it is this frame (its owner rests).
bool shapeRests(const DynCollShape& shape);
// Updates the map's moving shapes that do not rest, and starts every shape's count of the creatures
// standing on it again.
void updateDynShapes(MapMgr& map);
// The opt level for n Budlets in play; logs the change.
void updateOptLevel(int budletsInPlay);
// The quarter, half and three-quarter signals of the current hour (at most one per frame).
void daySignals();
// The presence texts: large text, state key and details.
struct PresenceTexts {
    std::string large;
    std::string key;
    std::string details;
};
PresenceTexts presenceTexts(int course, bool challenge, int day, int parts, int partsNeeded);

}  // namespace worldpass
