#pragma once
// The launcher's icon for both of its windows, built into the program as 64 x 64 RGBA pixels.
struct SDL_Window;

namespace budlet::launcher {

void setWindowIcon(SDL_Window* window);

}  // namespace budlet::launcher
