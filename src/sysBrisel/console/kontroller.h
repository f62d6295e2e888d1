#pragma once
// The controller node each captain owns: a Controller that can also record its words and analog
// values frame by frame into a stream, or play them back from one. A finished recording is handed
// to the recording record registered by the setup section.
#include <cstdint>

#include "src/sysBrisel/console/controller.h"

class RandomAccessStream;
class Stream;

// Where a finished recording goes: its length and buffer, and a header that gets the words 1 and
// the length.
struct ControllerRecording {
    static constexpr int kHeaderSize = 256;
    std::uint32_t length = 0;
    void* buffer = nullptr;
    std::uint32_t* header = nullptr;  // kHeaderSize bytes, 32-byte aligned
    bool headerPresent = false;
};

class Kontroller : public Controller {
public:
    enum Mode : std::int32_t { Live = 0, Record = 1, Replay = 2 };
    static constexpr int kFrameSize = 12;  // bytes of one recorded frame

    explicit Kontroller(int channel = 1) : Controller(channel) {}

    // One recorded frame: the button word, then the eight analog bytes.
    void read(Stream& stream) override;
    void update() override;

    std::int32_t mode = Live;
    std::int32_t framesLeft = 0;  // frames still to record or replay; 0 or less: one
    RandomAccessStream* stream = nullptr;
    std::uint32_t recordedButtons = 0;

    // Registered by the setup section; null: a finished recording is only closed.
    static ControllerRecording* recording;

private:
    void write();
    void finishRecording();
};
