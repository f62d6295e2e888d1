#pragma once
// The launcher's main window. Only what the launcher's entry calls so far: opening it, which
// fails until the window exists, so the entry falls back to its installer.
#include <memory>
#include <string>

namespace budlet::launcher {

struct HubState;  // the launcher entry's record of both games and the tools

class HubWindow {
public:
    virtual ~HubWindow() = default;
    // Null, with the reason in `error`, when no window can be made.
    static std::unique_ptr<HubWindow> open(const HubState& state, std::string& error);
    // Marks a game (0 first, 1 second) installed so that its card offers play.
    virtual void markInstalled(int game, const std::string& dir, const std::string& program,
                               const std::string& discId) = 0;
};

}  // namespace budlet::launcher
