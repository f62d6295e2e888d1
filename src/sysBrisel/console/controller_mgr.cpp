#include "src/sysBrisel/console/controller_mgr.h"

#include "src/sysBrisel/console/pad_status.h"

bool ControllerMgr::buttonHeld(std::uint32_t mask) {
    // The input layer registers the tick's pad records as the pad status reader.
    return (ambrel::pad::status(kStatePad).buttons & mask) != 0;
}
