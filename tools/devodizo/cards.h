#pragma once
// Clickable cards of the map maker, each one Dear ImGui item with shapes on the window's draw
// list: the home screen's mode cards, the ground-shape buttons of a new map and the placement
// catalogue's cards. Each returns
// true on the frame it is clicked and changes nothing itself.
#include <string>

struct ImFont;

namespace am {

class App;

// The card of one game mode: 1 VS, 2 solo, 4 co-op, any other code a campaign; width × height.
bool modeCard(App& app, int mode, float width, float height);
// The five ground shapes: 0 rectangle, 1 oval, 2 cross, 3 two islands, 4 ring.
struct GroundShapeName {
    const char* id;     // the button's id
    const char* label;  // Spanish, shown through tr
};
inline constexpr GroundShapeName kGroundShapes[5] = {
    {"r", "Rectángulo"}, {"o", "Óvalo"}, {"c", "Cruz"}, {"i", "Dos islas"}, {"a", "Anillo"}};
bool shapeButton(App& app, const char* id, int shape, const char* label, float size);
// A thumbnail (texture 0: the name's initial), a star for a favourite and the name.
bool catalogCard(App& app, unsigned int texture, const std::string& name, bool selected, float width, bool favourite);
// The size at which a card draws `name` wrapped at `wrapWidth`: `size`, or smaller so that its
// widest word fits and the wrap breaks only between words (never below 0.7 of `size`).
float cardNameSize(const ImFont& font, float size, const std::string& name, float wrapWidth);
// The first character of the name upper-cased as one whole UTF-8 character ("?" for none).
std::string cardInitial(const std::string& name);

}  // namespace am
