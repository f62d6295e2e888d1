#pragma once
// Playback of one H4M video: the decode thread splits the file's stream into records, sends the
// audio records into the audio ring the movie sound stream reads and decodes the pictures into a
// ring of picture slots; the main thread shows the picture of the frame the audio clock says is
// due. Every value the two threads share is an atomic with one writer (acquire/release, no locks).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "game/audio/stream_player.h"  // the audio ring is the movie sound stream's memory source
#include "game/screens/h4m_decoder.h"

struct H4mFileHeader {
    static constexpr int kSize = 68;
    std::uint32_t groups = 0;
    std::uint32_t audioSize = 0;
    std::uint16_t width = 0, height = 0;
    std::uint8_t hSampling = 1, vSampling = 1;
    std::uint8_t audioFormat = 0;
    std::uint32_t sampleRate = 0;
    std::uint8_t raw[kSize] = {};
    static H4mFileHeader parse(const std::uint8_t* bytes);
    // The movie stream's sample count by the audio format (2: value/2, 3: value, 4: x8/9, 5: x4/9).
    std::uint32_t sampleCount() const;
};

// What playback needs of the outside: the stream bytes and the movie audio stream.
struct H4mPlaybackHooks {
    // n bytes from the stream at position into destination: n, 0 (not there yet) or -1 (failed).
    std::int32_t (*read)(std::uint32_t position, std::uint32_t length, std::uint8_t* destination) = nullptr;
    std::int32_t (*audioState)() = nullptr;  // 2 playing, 3 and 4 stopping and stopped
    // The due frame: samples played x 30 / rate rounded; 0 before the start, -1 at the end.
    std::int32_t (*frameClock)() = nullptr;
    void (*stopAudio)() = nullptr;
    void (*startVolume)() = nullptr;            // the stream's start volume words, when the audio starts
    std::uint32_t (*ticks)() = nullptr;         // the console clock (0 when absent: every record counts as quick)
    std::uint32_t (*audioCounter)() = nullptr;  // the sound system's counter, waited for once at the start
};

class H4mPlayback {
public:
    static constexpr std::size_t kArenaSize = 0xe00000;
    static constexpr std::size_t kAudioRingSize = 0x40000;
    static constexpr std::size_t kRecordBufferOffset = 0x40000;
    static constexpr std::size_t kRecordBufferSize = 0xa0000 - 0x40000;  // below the first read buffer
    static constexpr std::size_t kDecoderOffset = 0x220000;
    static constexpr std::size_t kDecoderAndSlots = 0xbdffe0;
    static constexpr std::size_t kSlotPictureBytes = 460800;  // 640 x 480 x 1.5
    static constexpr int kMaxSlots = 24;
    static constexpr std::uint32_t kQuickRecordTicks = 500000;  // a record quicker than this allows a second
    static constexpr int kFramesNotShown = 3;                   // frames 0, 1 and 2 are never shown
    static constexpr std::int32_t kAudioPlaying = 2;            // the movie stream's state while it plays
    static constexpr std::int32_t kAudioStopping = 3;
    static constexpr std::int32_t kAudioStopped = 4;
    // The start waits this long at most for the sound system's counter to move.
    static constexpr std::chrono::milliseconds kAudioWaitLimit{2000};
    // Once the data has ended early, the audio clock standing still this many presentation frames
    // (half a second) ends the video: the starved movie sound would never end it.
    static constexpr std::uint32_t kEndedStillFrames = 30;

    enum SlotState : std::uint32_t { kFree = 0, kDecoded = 1, kShown = 2 };
    enum RecordType : std::uint16_t { kAudio = 0, kVideo = 1 };

    // Lays out the arena from the file header (already read: the stream position is 68).
    // False when the picture size cannot be decoded (there are then no slots).
    bool start(const H4mFileHeader& header, const H4mPlaybackHooks& hooks);
    int slotCount() const { return slotCount_; }
    vaudio::MemorySource& audioSource() { return audio_; }
    const H4mFileHeader& header() const { return header_; }

    // Joined here too: a playback torn down with its thread running must not end the process.
    ~H4mPlayback() { stopThread(); }

    // One pass of the decode thread (at most two records).
    void decodePass();
    void startThread();
    // Forces the end of the stream, stops and joins the thread.
    void stopThread();
    bool threadRunning() const { return thread_.joinable(); }

    // One frame of presentation: -1 ended, 0 loading (the start's wait for the sound system's
    // counter: polled once a frame, never blocking the thread that advances it, and bounded by
    // kAudioWaitLimit), 1 waiting for the audio, D + 1 showing frame D. The
    // picture to show (Y, Cb, Cr planes) or null.
    struct Presented {
        std::int32_t status = 0;
        const std::uint8_t* picture = nullptr;
        std::uint32_t frame = 0;
    };
    Presented present();
    // Ends decoding: the group number is forced to the end.
    void finishStream() { groupNumber_.store(header_.groups, std::memory_order_release); }

    // A read failed (a damaged or truncated file): the stream was finished at that record.
    bool dataEnded() const { return dataEnded_.load(std::memory_order_acquire) != 0; }
    bool firstWait() const { return firstWait_.load(std::memory_order_acquire) != 0; }
    std::uint32_t picturesDecoded() const { return picturesDecoded_.load(std::memory_order_acquire); }
    std::uint32_t groupNumber() const { return groupNumber_.load(std::memory_order_acquire); }
    std::uint32_t pictureStalls() const { return pictureStalls_.load(std::memory_order_acquire); }
    std::uint32_t audioStalls() const { return audioStalls_.load(std::memory_order_acquire); }
    std::uint32_t audioBytes() const { return audioBytes_.load(std::memory_order_acquire); }
    std::uint32_t refusedRecords() const { return refused_.load(std::memory_order_acquire); }
    std::uint32_t slotState(int i) const { return slots_[i].state.load(std::memory_order_acquire); }
    std::uint32_t slotFrame(int i) const { return slots_[i].frame.load(std::memory_order_acquire); }

    // BT.601 studio range to RGBA, the chroma of each 2 x 2 block shared.
    static void toRgba(const std::uint8_t* yuv, int width, int height, std::uint8_t* rgba);

private:
    struct Slot {
        std::uint8_t* picture = nullptr;
        std::atomic<std::uint32_t> frame{0};
        std::atomic<std::uint32_t> state{kFree};
    };
    // Handles one record; false when the pass must end.
    bool handleRecord(bool& wasAudio);
    bool readAt(std::uint32_t length, std::uint8_t* destination);
    // No more records can come: the stream is finished where it stands.
    void endData();

    H4mPlaybackHooks hooks_;
    H4mFileHeader header_;
    std::unique_ptr<std::uint8_t[]> arena_;
    H4mDecoder decoder_;
    Slot slots_[kMaxSlots];
    int slotCount_ = 0;
    vaudio::MemorySource audio_;
    std::uint32_t audioWrite_ = 0;  // the decode thread's own copy of the written total

    // Decode-thread state (only the decode thread writes these, except the group number).
    std::uint16_t recordType_ = 0, recordFlags_ = 0;
    std::uint32_t recordSize_ = 0;
    bool pending_ = false;
    int videoStep_ = 0;
    std::uint32_t pictureNumber_ = 0;
    std::uint32_t position_ = 0;
    std::uint32_t groupPictures_ = 0;
    std::int32_t pictureInGroup_ = -1;
    std::uint32_t framesBefore_ = 0;
    std::uint8_t* older_ = nullptr;
    std::uint8_t* newer_ = nullptr;
    bool driftReported_ = false;
    static constexpr std::int32_t kRecordDiagnostics = 16;  // the first records are listed with debugging on
    std::int32_t recordDiagnostic_ = -kRecordDiagnostics;   // the decode thread's
    std::uint32_t presentFrames_ = 0;                       // the main thread's
    std::int32_t lastDue_ = 0;                              // the main thread's, after the data ended
    std::uint32_t stillFrames_ = 0;
    struct HistoryEntry {
        std::int32_t offset;
        std::uint32_t type, size;
    } history_[4] = {};

    std::atomic<std::uint32_t> groupNumber_{0};
    std::atomic<std::uint32_t> picturesDecoded_{0};
    std::atomic<std::uint8_t> firstWait_{1};
    std::atomic<std::uint32_t> fill_{1};
    std::atomic<std::uint8_t> stop_{0};
    std::atomic<std::uint8_t> dataEnded_{0};
    std::atomic<std::uint32_t> audioRecords_{0}, audioBytes_{0}, pictureStalls_{0}, audioStalls_{0}, refused_{0};
    std::atomic<std::uint64_t> passes_{0};
    bool firstShown_ = false;
    bool counterWait_ = false;
    std::uint32_t counterAtStart_ = 0;
    std::chrono::steady_clock::time_point waitStart_;
    std::thread thread_;
};
