/*
 * Runs a controller live from the pad, live while each frame is appended to a stream, or from
 * frames read back out of a stream. Recording and replay both count framesLeft down and return to
 * live mode after the last frame. Without a stream, recording acts like live mode and replay
 * leaves all values as they were.
 */
#include "src/sysBrisel/console/kontroller.h"

#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"

ControllerRecording* Kontroller::recording = nullptr;

namespace {
constexpr ambrel::ModuleLog kLog{"Kontroller"};
}  // namespace

// Must mirror the order in write: the word and eight single bytes make up kFrameSize. The word
// waits in recordedButtons because advanceWords still has to move the old buttons into
// previousButtons.
void Kontroller::read(Stream& in) {
    recordedButtons = static_cast<std::uint32_t>(in.readInt());
    stickX = static_cast<std::int8_t>(in.readByte());
    stickY = static_cast<std::int8_t>(in.readByte());
    cStickX = static_cast<std::int8_t>(in.readByte());
    cStickY = static_cast<std::int8_t>(in.readByte());
    analogA = in.readByte();
    analogB = in.readByte();
    triggerL = in.readByte();
    triggerR = in.readByte();
}

void Kontroller::write() {
    stream->writeInt(static_cast<int>(buttons));
    stream->writeByte(static_cast<std::uint8_t>(stickX));
    stream->writeByte(static_cast<std::uint8_t>(stickY));
    stream->writeByte(static_cast<std::uint8_t>(cStickX));
    stream->writeByte(static_cast<std::uint8_t>(cStickY));
    stream->writeByte(analogA);
    stream->writeByte(analogB);
    stream->writeByte(triggerL);
    stream->writeByte(triggerR);
}

void Kontroller::finishRecording() {
    auto* memory = dynamic_cast<RamStream*>(stream);
    void* buffer = memory != nullptr ? memory->buffer : nullptr;
    int length = stream->getPosition();
    if (buffer != nullptr) ambrel::dc::flushRange(buffer, static_cast<std::uint32_t>(length));
    stream->close();
    // Taken again after closing; this position, not the one used for the flush, is the length
    // handed over.
    length = stream->getPosition();
    if (recording != nullptr) {
        recording->length = static_cast<std::uint32_t>(length);
        recording->buffer = buffer;
        if (recording->header != nullptr) {
            recording->header[0] = 1;
            recording->header[1] = static_cast<std::uint32_t>(length);
            if (recording->headerPresent) {
                ambrel::dc::flushRange(recording->header, ControllerRecording::kHeaderSize);
            }
        }
    }
    kLog.print("************ stopped\n");
    stream = nullptr;
    mode = Live;
}

void Kontroller::update() {
    switch (mode) {
        case Live:
            Controller::update();
            return;
        case Record: {
            Controller::update();
            if (stream == nullptr) return;
            write();
            // Starting from 3, frames are written at 3, 2 and 1, and the third ends the recording.
            const bool last = framesLeft <= 1;
            --framesLeft;
            if (last) finishRecording();
            return;
        }
        case Replay: {
            if (stream == nullptr) return;
            read(*stream);
            const bool last = framesLeft <= 1;
            --framesLeft;
            if (last) {
                kLog.print("************ stopped\n");
                stream = nullptr;
                mode = Live;
            }
            // Runs on the last frame too, so its presses still arrive; the recorded word already
            // holds the stick direction bits.
            advanceWords(recordedButtons);
            return;
        }
        default:
            return;
    }
}
