#include "launcher/hub/hub_window.h"

namespace budlet::launcher {

std::unique_ptr<HubWindow> HubWindow::open(const HubState&, std::string& error) {
    error = "this build has no launcher window";
    return nullptr;
}

}  // namespace budlet::launcher
