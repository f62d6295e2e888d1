#pragma once
// The game's renderer. So far its construction at start-up and the per-frame bookkeeping the
// system object does with it.
#include <cstdint>

#include "src/sysBrisel/graphics.h"
#include "src/sysBrisel/os.h"

class System;

class BGXGraphics : public Graphics {
public:
    static constexpr int kVertexBufferSize = 0x60000;
    static constexpr int kAttributeBufferSize = 0x10000;
    static constexpr int kDisplayListSize = 0x20000;
    static constexpr std::uint32_t kFrameDone = 0x444F4E45;  // 'DONE': the frame wait is over

    // Logs its construction, takes the system's matrix pool, makes its buffers from the
    // current game heap, starts the graphics interface and the video output and installs the
    // system's retrace callback.
    explicit BGXGraphics(System& system);

    // The display-list buffer from its start, with its whole size free.
    void rewindDisplayList();

    void* matrices = nullptr;
    int matrixCount = 0;
    std::uint8_t* vertexBuffer = nullptr;
    std::uint8_t* attributeBuffer = nullptr;
    std::uint8_t* displayList = nullptr;
    std::uint8_t* displayListCursor = nullptr;
    int displayListFree = 0;
    int videoMode = 0;
    std::uint32_t retraceCount = 0;  // at the last frame reset
    ambrel::vi::RetraceCallback previousRetraceCallback = nullptr;

    // Counted down by the retrace callback; 'DONE' goes to the queue when it reaches 0.
    int frameWaitCountdown = 0;
    ambrel::os::OSMessageQueue frameWaitQueue{};
    ambrel::os::OSMessage frameWaitMessage = 0;
};
