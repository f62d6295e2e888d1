/*
 * Sets up the renderer: it borrows the System's matrix pool, allocates three buffers from the
 * System, then starts graphics and video before hooking into the retrace.
 */
#include "src/sysBrisel/bgx_graphics.h"

#include "game/gx/gx_init.h"
#include "src/sysBrisel/log_stream.h"
#include "src/sysBrisel/module_log.h"
#include "src/sysBrisel/system.h"

namespace {
const ambrel::ModuleLog kLog{"Graphics"};
constexpr int kFirstVideoMode = 0;  // the renderer's first video mode, the only one used
}  // namespace

BGXGraphics::BGXGraphics(System& system) {
    kLog.print("bgxgraphics constructor");
    if (ambrel::gLogStream != nullptr) ambrel::gLogStream->flush();

    matrices = system.matrixPool;
    matrixCount = system.matrixPoolSize;
    vertexBuffer = static_cast<std::uint8_t*>(system.allocAligned(kVertexBufferSize));
    attributeBuffer = static_cast<std::uint8_t*>(system.allocAligned(kAttributeBufferSize));
    displayList = static_cast<std::uint8_t*>(system.allocAligned(kDisplayListSize));
    // Has to follow the display-list allocation, because it copies that pointer into the cursor.
    rewindDisplayList();

    GXInit();
    VIInit();
    videoMode = kFirstVideoMode;

    retraceCount = ambrel::vi::getRetraceCount();
    previousRetraceCallback = ambrel::vi::setPostRetraceCallback(&System::retraceCallback);
    ambrel::os::queueInit(&frameWaitQueue, &frameWaitMessage);
}

// Only the cursor and the free count change; bytes already written stay until overwritten.
void BGXGraphics::rewindDisplayList() {
    displayListCursor = displayList;
    displayListFree = kDisplayListSize;
}
