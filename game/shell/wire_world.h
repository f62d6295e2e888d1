#pragma once
// The application's registrations: what the application object calls of the shell, the graphics
// layer and the run modes, and the top-level sections under their names.

namespace ambrel::shell {

void wireWorld();

}  // namespace ambrel::shell
