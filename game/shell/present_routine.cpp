#include "game/shell/present_routine.h"

#include "game/gx/present.h"
#include "game/shell/window.h"
#include "src/sysBrisel/os.h"

namespace ambrel::shell {

// Every presented frame is one retrace: the retrace watcher and the loading screen run from its
// callback, on this thread, before the picture goes out.
void presentFrame() {
    vi::advanceRetraceCount();
    if (const vi::RetraceCallback callback = vi::postRetraceCallback()) callback(vi::getRetraceCount());
    gl::present();
    window::present();
}

}  // namespace ambrel::shell
