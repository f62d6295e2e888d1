#pragma once
// Textures of the menus and screens, taken from the system's texture folder of the language in use.
struct Texture;

namespace ambrel::ui {

// The texture "<texture folder><file part of name>" through System::loadTexture; null when it
// cannot be loaded.
Texture* loadMenuTexture(const char* name);

}  // namespace ambrel::ui
