/*
 * Streams a movie file record by record into an audio ring and a row of picture slots, and picks
 * the picture to show by a clock hook. start() lays out one arena and resets all state, then the
 * decode thread repeats decodePass(), which lets handleRecord() take in one record at a time,
 * while present() chooses among the decoded slots. The two sides meet through atomics: ring
 * totals, slot states, and flags for the first wait, filling and end of data. A slot goes from
 * free to decoded to shown and back to free. A record that finds no room stays pending and is
 * tried again on the next pass.
 */
#include "game/screens/h4m_playback.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr int kGroupHeaderBytes = 20;
constexpr int kRecordHeaderBytes = 8;
constexpr int kPictureNumberBytes = 4;
// A stalled audio record counts one stall per pass, and passes follow each other without sleeping,
// so only the first stall and each four millionth after it are printed.
constexpr std::uint32_t kStallReportEvery = 4000000;

// Each byte is widened before its shift: a plain int would have its sign bit reached by a top byte
// of 0x80 or more. Bytes 00 01 00 02 give 65538.
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// Only the variable's presence counts, whatever its value.
bool debugOn() { return std::getenv("BUDLET_H4M_DEBUG") != nullptr; }

}  // namespace

// `b` must hold at least kSize bytes. Nothing is validated here; start() later refuses a picture
// size that the decoder cannot take.
H4mFileHeader H4mFileHeader::parse(const std::uint8_t* b) {
    H4mFileHeader h;
    std::memcpy(h.raw, b, kSize);
    h.groups = be32(b + 0x18);
    h.audioSize = be32(b + 0x30);
    h.width = be16(b + 0x34);
    h.height = be16(b + 0x36);
    h.hSampling = b[0x38];
    h.vSampling = b[0x39];
    h.audioFormat = b[0x3c];
    // For example, 0x00017D00 is masked to 0x7D00, a rate of 32000.
    h.sampleRate = be32(b + 0x40) & 0xFFFF;  // the low 16 bits are the rate
    return h;
}

// Derives the count from the byte size and rounds down: 900 bytes give 450 samples in format 2,
// 900 in format 3, 800 in format 4 and 400 in format 5. The products are taken in 64 bits because
// audioSize * 8 would overflow 32 bits from 512 MiB on. An unknown format gives 0.
std::uint32_t H4mFileHeader::sampleCount() const {
    switch (audioFormat) {
        case 2:
            return audioSize / 2;
        case 3:
            return audioSize;
        case 4:
            return static_cast<std::uint32_t>(std::uint64_t(audioSize) * 8 / 9);
        case 5:
            return static_cast<std::uint32_t>(std::uint64_t(audioSize) * 4 / 9);
        default:
            return 0;
    }
}

// Must not run while the decode thread or a reader of the ring is active: it replaces the arena
// they point into and resets plain fields without a lock. On a false return slotCount_ stays 0, a
// state that handleRecord() and present() both check for.
bool H4mPlayback::start(const H4mFileHeader& header, const H4mPlaybackHooks& hooks) {
    header_ = header;
    hooks_ = hooks;
    arena_ = std::make_unique<std::uint8_t[]>(kArenaSize);  // zero-filled
    audio_.data = arena_.get();
    audio_.capacity = kAudioRingSize;
    audio_.written.store(0, std::memory_order_release);
    audio_.consumed.store(0, std::memory_order_release);
    audioWrite_ = 0;
    position_ = H4mFileHeader::kSize;
    pending_ = false;
    videoStep_ = 0;
    // -1 means that a group header comes next; from 0 up it counts the pictures already taken from
    // the current group.
    pictureInGroup_ = -1;
    framesBefore_ = 0;
    older_ = newer_ = nullptr;
    driftReported_ = false;
    // Counts up to 0, so that the first kRecordDiagnostics records are logged, numbered from 0.
    recordDiagnostic_ = -kRecordDiagnostics;
    presentFrames_ = 0;
    lastDue_ = 0;
    stillFrames_ = 0;
    dataEnded_.store(0, std::memory_order_release);
    groupNumber_.store(0, std::memory_order_release);
    picturesDecoded_.store(0, std::memory_order_release);
    firstWait_.store(1, std::memory_order_release);
    fill_.store(1, std::memory_order_release);
    stop_.store(0, std::memory_order_release);
    firstShown_ = false;
    // The counter's value is kept now so that present() can tell when it first moves. Without the
    // hook there is no such wait.
    counterWait_ = hooks.audioCounter != nullptr;
    counterAtStart_ = counterWait_ ? hooks.audioCounter() : 0;
    waitStart_ = std::chrono::steady_clock::now();
    slotCount_ = 0;
    // Clears all the slots, not just those about to be used, because their old pointers led into
    // the arena that was just released.
    for (Slot& s : slots_) {
        s.picture = nullptr;
        s.frame.store(0, std::memory_order_release);
        s.state.store(kFree, std::memory_order_release);
    }
    const std::size_t used = decoder_.setup(arena_.get() + kDecoderOffset, kDecoderAndSlots, header.width,
                                            header.height, header.hSampling, header.vSampling);
    // A picture must fit one slot; a size the decoder cannot take gives no slots.
    if (used == 0 || decoder_.pictureSize() > kSlotPictureBytes) return false;
    // The slots share what the decoder left over, and a remainder too small for a whole slot goes
    // unused: room for 3.5 slots gives 3. Their spacing is kSlotPictureBytes, whatever the real
    // picture size.
    const std::size_t slotBytes = kDecoderAndSlots - used;
    slotCount_ = static_cast<int>(std::min<std::size_t>(slotBytes / kSlotPictureBytes, kMaxSlots));
    for (int i = 0; i < slotCount_; ++i)
        slots_[i].picture = arena_.get() + kDecoderOffset + used + static_cast<std::size_t>(i) * kSlotPictureBytes;
    if (debugOn())
        std::printf("[PC Port] H4M: %d picture buffers, %u groups, %ux%u\n", slotCount_, header.groups, header.width,
                    header.height);
    return slotCount_ > 0;
}

// Reads at position_ without moving it; the caller advances once the read succeeds, so a retry
// asks for the same bytes. A short count means try later, while a negative one, or a null read
// hook, ends the stream.
bool H4mPlayback::readAt(std::uint32_t length, std::uint8_t* destination) {
    if (length == 0) return true;
    const std::int32_t got = hooks_.read != nullptr ? hooks_.read(position_, length, destination) : -1;
    if (got == static_cast<std::int32_t>(length)) return true;
    // Bytes not there yet are asked for again next pass; a failed read (past the end of a
    // truncated file, a damaged disc) would fail for ever.
    if (got < 0) endData();
    return false;
}

// Raising the group number to the total makes handleRecord() return at its first check from now
// on, and dataEnded_ lets present() watch for the clock to stop. The message is printed only on
// the first call.
void H4mPlayback::endData() {
    if (!dataEnded_.load(std::memory_order_relaxed))
        std::printf("[PC Port] H4M: stream ended at offset %d before its last group\n", int(position_));
    dataEnded_.store(1, std::memory_order_release);
    groupNumber_.store(header_.groups, std::memory_order_release);
}

// Returns true when a record or an empty group was consumed, and false when nothing could be
// finished. Progress on an unfinished record is kept in pending_ and videoStep_, so the next call
// resumes where this one stopped. `wasAudio` is also set for an audio record that stalls.
bool H4mPlayback::handleRecord(bool& wasAudio) {
    wasAudio = false;
    if (groupNumber_.load(std::memory_order_acquire) >= header_.groups) return false;
    // Holds one record body. A picture body may wait here over many passes until its slot is free,
    // which works because no other record is started while pending_ is set.
    std::uint8_t* record = arena_.get() + kRecordBufferOffset;
    if (pictureInGroup_ < 0) {
        std::uint8_t g[kGroupHeaderBytes];
        if (!readAt(kGroupHeaderBytes, g)) return false;
        // The group ends after this many pictures; audio records do not count towards it.
        groupPictures_ = be32(g + 8);
        position_ += kGroupHeaderBytes;
        pictureInGroup_ = 0;
        if (groupPictures_ == 0) {  // an empty group ends at once
            pictureInGroup_ = -1;
            groupNumber_.store(groupNumber_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
            return true;
        }
    }
    // With pending_ set, the header fields are already loaded and position_ points at the body, so
    // a retry must not read a header again.
    if (!pending_) {
        std::uint8_t h[kRecordHeaderBytes];
        if (!readAt(kRecordHeaderBytes, h)) return false;
        recordType_ = be16(h);
        recordFlags_ = be16(h + 2);
        recordSize_ = be32(h + 4);
        // Drops the oldest entry and puts the new one last. The source and destination overlap,
        // hence memmove.
        std::memmove(history_, history_ + 1, sizeof history_ - sizeof history_[0]);
        history_[3] = {static_cast<std::int32_t>(position_), recordType_, recordSize_};
        if (position_ % 4 != 0 && !driftReported_) {
            driftReported_ = true;
            std::printf("[PC Port] H4M: DRIFT -- header read at %d, not 4-byte aligned\n", int(position_));
            for (int i = 0; i < 4; ++i)
                std::printf("[PC Port] H4M:   previous: offset=%d type=%u size=%u\n", history_[i].offset,
                            history_[i].type, history_[i].size);
            std::printf("[PC Port] H4M:   gopFrame=%u gopSubframe=%d gopHeader[2]=%u picFrame=%u\n", framesBefore_,
                        pictureInGroup_, groupPictures_, pictureNumber_);
        }
        if (recordDiagnostic_ < 0) {
            if (debugOn())
                std::printf("[PC Port] H4M: record %2d type=%u flags=0x%04x size=%u at offset %d\n",
                            recordDiagnostic_ + kRecordDiagnostics, recordType_, recordFlags_, recordSize_,
                            int(position_));
            ++recordDiagnostic_;
        }
        // From here until the record is finished, position_ stays at the start of the body. The
        // range check below adds in 64 bits: position 100 plus size 0xFFFFFFFF would wrap to 99 in
        // 32 bits and look harmless.
        position_ += kRecordHeaderBytes;
        // A body reaching past the largest read position would wrap it back into the file and be
        // met again for ever: the movie is damaged and ends here.
        if (std::uint64_t{position_} + recordSize_ > std::numeric_limits<std::uint32_t>::max()) {
            std::printf("[PC Port] H4M: record of %u bytes at offset %d runs past any file; the movie is damaged\n",
                        recordSize_, int(position_ - kRecordHeaderBytes));
            finishStream();
            return false;
        }
        pending_ = true;
        videoStep_ = 0;
    }
    // A body that could never fit its buffer is refused: skipped whole, so the stream goes on.
    const bool tooBig = recordType_ == kAudio ? recordSize_ > kAudioRingSize || recordSize_ > kRecordBufferSize
                                              : recordSize_ > kRecordBufferSize;
    // Without this, an audio record larger than the ring would stall for ever, since the free
    // space never exceeds kAudioRingSize. Unknown types are not skipped here; they end the stream
    // further down.
    if ((recordType_ == kAudio || recordType_ == kVideo) && tooBig) {
        refused_.store(refused_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        std::printf("[PC Port] H4M: record of %u bytes at offset %d does not fit its buffer; skipped\n", recordSize_,
                    int(position_ - kRecordHeaderBytes));
        position_ += recordSize_;
        pending_ = false;
        if (recordType_ == kVideo) {
            // The picture is lost; its place in the group still counts.
            if (++pictureInGroup_ >= static_cast<std::int32_t>(groupPictures_)) {
                framesBefore_ += groupPictures_;
                pictureInGroup_ = -1;
                groupNumber_.store(groupNumber_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
            }
        }
        return true;
    }
    if (recordType_ == kAudio) {
        wasAudio = true;
        const std::uint32_t consumed = audio_.consumed.load(std::memory_order_acquire);
        // Both totals only grow, and their unsigned difference stays right when one has wrapped:
        // written 10 and consumed 0xFFFFFFF6 leave 20 bytes unread.
        const std::uint32_t freeBytes = kAudioRingSize - (audioWrite_ - consumed);
        if (freeBytes < recordSize_) {
            const std::uint32_t stalls = audioStalls_.load(std::memory_order_relaxed);
            if (debugOn() && stalls % kStallReportEvery == 0)
                std::printf("[PC Port] H4M: stalled sending audio: size=%u type=%u flags=%#06x offset=%d free=%d\n",
                            recordSize_, recordType_, recordFlags_, int(position_), int(freeBytes));
            audioStalls_.store(stalls + 1, std::memory_order_release);
            return false;
        }
        // The body goes through the record buffer because its place in the ring may be split at
        // the end, and so that a failed read leaves the ring untouched.
        if (!readAt(recordSize_, record)) return false;
        std::uint8_t* ring = arena_.get();
        // In a ring of 100 bytes, 10 bytes written from 95 fill 95 to 99 and then 0 to 4.
        for (std::uint32_t i = 0; i < recordSize_; ++i) ring[(audioWrite_ + i) % kAudioRingSize] = record[i];
        // The new total is published only after the bytes are in place; a reader that acquires it
        // can then rely on them being there.
        audioWrite_ += recordSize_;
        // The written total is the only value this side writes; the reader owns the consumed total.
        audio_.written.store(audioWrite_, std::memory_order_release);
        audioRecords_.store(audioRecords_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        audioBytes_.store(audioBytes_.load(std::memory_order_relaxed) + recordSize_, std::memory_order_release);
        pending_ = false;
        position_ += recordSize_;
        return true;
    }
    if (recordType_ != kVideo) {  // an unknown record: nothing after it can be found
        endData();
        return false;
    }

    // In the first wait the slots are filled once, then the next video record is held until the
    // audio plays. Records are taken strictly in order, so everything behind the held one waits
    // too.
    if (firstWait_.load(std::memory_order_acquire) &&
        picturesDecoded_.load(std::memory_order_acquire) >= static_cast<std::uint32_t>(slotCount_)) {
        if (hooks_.audioState == nullptr || hooks_.audioState() != kAudioPlaying) return false;
        if (hooks_.startVolume) hooks_.startVolume();
        if (debugOn())
            std::printf("[PC Port] H4M: audio started after %d records, %u bytes\n",
                        int(audioRecords_.load(std::memory_order_relaxed)),
                        audioBytes_.load(std::memory_order_relaxed));
        firstWait_.store(0, std::memory_order_release);
    }
    if (recordSize_ < kPictureNumberBytes) {  // no picture number: taken as an empty picture record
        position_ += recordSize_;
        pending_ = false;
        return true;
    }
    // Steps of a video record: 0 nothing read, 1 picture number read, 2 body in the record buffer.
    // A picture that waits for its slot therefore does not read the file again on each pass.
    if (videoStep_ == 0) {
        std::uint8_t n[kPictureNumberBytes];
        if (!readAt(kPictureNumberBytes, n)) return false;
        pictureNumber_ = be32(n);
        videoStep_ = 1;
    }
    if (videoStep_ == 1) {
        // readAt() works at position_, so it is moved past the picture number just for this read.
        // Restoring it keeps the rule that a finished record advances by recordSize_ exactly once.
        const std::uint32_t saved = position_;
        position_ += kPictureNumberBytes;
        const bool ok = readAt(recordSize_ - kPictureNumberBytes, record);
        position_ = saved;
        if (!ok) return false;
        videoStep_ = 2;
    }
    // Picture numbers count within a group. After two groups of 30, picture 5 is frame 65, and
    // with 8 slots it belongs in slot 1.
    const std::uint32_t frame = framesBefore_ + pictureNumber_;
    if (slotCount_ == 0) return false;
    Slot& slot = slots_[frame % static_cast<std::uint32_t>(slotCount_)];
    // A slot still waiting to be shown, or on show, must not be overwritten; the body stays in the
    // record buffer until present() frees it.
    if (slot.state.load(std::memory_order_acquire) != kFree) {
        pictureStalls_.store(pictureStalls_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        return false;
    }
    const std::uint32_t bodySize = recordSize_ - kPictureNumberBytes;
    // Kinds 0x10 and 0x20 become the newer reference and push the previous one to older; kind 0x30
    // leaves both alone. For A (0x10), B (0x20), C (0x30), B is predicted from A, C from A and B,
    // and the next 0x20 picture from B.
    switch (recordFlags_ & 0xFF) {
        case H4mDecoder::kIntra:
            decoder_.decodeIntra(record, bodySize, slot.picture);
            older_ = newer_;
            newer_ = slot.picture;
            break;
        case H4mDecoder::kPredictedNewer:
            // Decoding comes before the references shift, since newer_ must still name the
            // previous picture here.
            decoder_.decodePredicted(record, bodySize, slot.picture, newer_, nullptr);
            older_ = newer_;
            newer_ = slot.picture;
            break;
        case H4mDecoder::kPredictedBoth:
            decoder_.decodePredicted(record, bodySize, slot.picture, older_, newer_);
            break;
        default:
            break;  // nothing decoded; the slot is still filled
    }
    // The frame number is stored before the state, and the state's release store publishes it
    // together with the picture bytes. In the other order present() could see a decoded slot with
    // its former frame number.
    slot.frame.store(frame, std::memory_order_release);
    slot.state.store(kDecoded, std::memory_order_release);
    picturesDecoded_.store(picturesDecoded_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    if (++pictureInGroup_ >= static_cast<std::int32_t>(groupPictures_)) {
        framesBefore_ += groupPictures_;
        pictureInGroup_ = -1;
        groupNumber_.store(groupNumber_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    pending_ = false;
    position_ += recordSize_;
    return true;
}

// Handles at most two records, the second only if the first was finished.
void H4mPlayback::decodePass() {
    passes_.store(passes_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    // A video shorter than the slot ring finishes its stream before the slots are full: its first
    // wait ends when the audio plays, or it would never leave it.
    if (firstWait_.load(std::memory_order_acquire) && groupNumber_.load(std::memory_order_acquire) >= header_.groups &&
        hooks_.audioState != nullptr && hooks_.audioState() == kAudioPlaying) {
        if (hooks_.startVolume) hooks_.startVolume();
        firstWait_.store(0, std::memory_order_release);
    }
    const std::uint32_t before = hooks_.ticks ? hooks_.ticks() : 0;
    bool wasAudio = false;
    if (!handleRecord(wasAudio)) return;
    // An audio record, or a missing tick hook, counts as taking no time and so leads to a second
    // record. After a slow picture a second one is taken only while fill_ says that the display is
    // short of pictures.
    const std::uint32_t took = wasAudio || !hooks_.ticks ? 0 : hooks_.ticks() - before;
    if (took < kQuickRecordTicks || fill_.load(std::memory_order_acquire)) handleRecord(wasAudio);
}

// Needs a successful start(), and stopThread() before it is called again: assigning to a
// std::thread that is still joinable terminates the program. The thread captures `this`, so the
// object must stay in place until it is joined.
void H4mPlayback::startThread() {
    stop_.store(0, std::memory_order_release);
    thread_ = std::thread([this] {
        const bool debug = debugOn();
        auto lastReport = std::chrono::steady_clock::now();
        while (!stop_.load(std::memory_order_acquire)) {
            decodePass();
            std::this_thread::yield();
            if (debug && std::chrono::steady_clock::now() - lastReport >= std::chrono::seconds(2)) {
                lastReport = std::chrono::steady_clock::now();
                std::printf("[PC Port] H4M: decode thread alive, %llu passes\n",
                            static_cast<unsigned long long>(passes_.load(std::memory_order_relaxed)));
            }
        }
        if (debug)
            std::printf("[PC Port] H4M: decode thread finished after %llu passes\n",
                        static_cast<unsigned long long>(passes_.load(std::memory_order_relaxed)));
    });
}

// The stop flag is looked at between passes only, so the join waits for a decode or read in
// progress. The joinable check allows a call with no thread running, or a second call.
void H4mPlayback::stopThread() {
    finishStream();
    stop_.store(1, std::memory_order_release);
    if (thread_.joinable()) thread_.join();
}

// Status is 0 while waiting for the audio counter, -1 when the video is over, 1 when no picture is
// due, and otherwise the frame number plus 1. Frame 0 also gives 1, so `picture`, not the status,
// tells whether there is something to draw.
H4mPlayback::Presented H4mPlayback::present() {
    Presented r;
    if (counterWait_) {
        // counterWait_ is set only when the hook exists, so no null check is needed.
        if (hooks_.audioCounter() == counterAtStart_) {
            if (std::chrono::steady_clock::now() - waitStart_ < kAudioWaitLimit) return r;  // status 0
            std::printf("[PC Port] H4M: audio counter never advanced; carrying on without the wait\n");
        }
        counterWait_ = false;
    }
    // A stream that has ended ends the video, in the first wait too: a file that cannot be read
    // never starts its audio and would never leave that wait.
    const std::int32_t due = hooks_.frameClock ? hooks_.frameClock() : 0;
    constexpr std::uint32_t kStateReportEvery = 120;
    if (presentFrames_++ % kStateReportEvery == 0 && debugOn())
        std::printf(
            "[PC Port] H4M: audioFrame=%d picFrame=%u firstWait=%d gopFrame=%u audioRecords=%d audioBytes=%u "
            "stallPic=%u stallStream=%u\n",
            due, picturesDecoded_.load(std::memory_order_acquire), int(firstWait_.load(std::memory_order_acquire)),
            groupNumber_.load(std::memory_order_acquire), int(audioRecords_.load(std::memory_order_acquire)),
            audioBytes_.load(std::memory_order_acquire), pictureStalls_.load(std::memory_order_acquire),
            audioStalls_.load(std::memory_order_acquire));
    // A negative clock ends the video, and returning here also keeps the unsigned conversion below
    // from turning it into a huge frame number.
    if (due < 0) {
        r.status = -1;
        return r;
    }
    // Any change of the clock restarts the count. This stands before the first-wait check so that
    // a stream which ended early can still finish.
    if (dataEnded_.load(std::memory_order_acquire)) {
        // Nothing more reaches the movie sound: once its clock stands still the video is over.
        if (due != lastDue_) {
            lastDue_ = due;
            stillFrames_ = 0;
        } else if (++stillFrames_ >= kEndedStillFrames) {
            r.status = -1;
            return r;
        }
    }
    if (firstWait_.load(std::memory_order_acquire)) {
        r.status = 1;
        return r;
    }
    r.status = 1;
    if (slotCount_ == 0) {
        fill_.store(1, std::memory_order_release);
        return r;
    }
    const auto d = static_cast<std::uint32_t>(due);
    int newest = -1;
    // Keeps the latest frame that is not past the clock and frees the earlier ones. With the clock
    // at 12 and frames 10, 11 and 13 decoded, 10 is picked first, then freed when 11 replaces it,
    // and 13 stays for later.
    for (int i = 0; i < slotCount_; ++i) {
        const std::uint32_t state = slots_[i].state.load(std::memory_order_acquire);
        // A slot already on show competes as well, so its picture is repeated until a newer one is
        // due.
        if (state == kFree) continue;
        const std::uint32_t frame = slots_[i].frame.load(std::memory_order_acquire);
        if (frame > d) {
            if (state == kShown) slots_[i].state.store(kFree, std::memory_order_release);  // shown too early
            continue;
        }
        if (newest < 0 || frame > slots_[newest].frame.load(std::memory_order_acquire)) {
            if (newest >= 0) slots_[newest].state.store(kFree, std::memory_order_release);
            newest = i;
        } else {
            // Reached for an earlier frame, and for a second slot with the same frame number.
            slots_[i].state.store(kFree, std::memory_order_release);
        }
    }
    // No picture is due, so the decoder is told to hurry. The sound is stopped only after the last
    // group, and not again once its state reads stopping or stopped.
    if (newest < 0) {
        fill_.store(1, std::memory_order_release);
        const std::int32_t audio = hooks_.audioState ? hooks_.audioState() : 0;
        if (groupNumber_.load(std::memory_order_acquire) >= header_.groups && audio != kAudioStopping &&
            audio != kAudioStopped && hooks_.stopAudio)
            hooks_.stopAudio();
        return r;
    }
    Slot& s = slots_[newest];
    s.state.store(kShown, std::memory_order_release);
    const std::uint32_t frame = s.frame.load(std::memory_order_acquire);
    // Showing frame 11 when the clock says 12 means that decoding lags, so decodePass() may take a
    // second record even after a slow one.
    fill_.store(frame == d ? 0 : 1, std::memory_order_release);
    r.status = static_cast<std::int32_t>(frame) + 1;
    r.frame = frame;
    // The first kFramesNotShown frames take their turn by the clock but are returned without a
    // picture.
    if (frame >= static_cast<std::uint32_t>(kFramesNotShown)) r.picture = s.picture;
    if (r.picture && !firstShown_) {
        firstShown_ = true;
        std::printf("[PC Port] H4M: first picture %dx%d (status %d)\n", header_.width, header_.height, r.status);
    }
    return r;
}

// Expects even dimensions and chroma planes of half the width and half the height, Cb directly
// after Y and Cr after Cb. `rgba` needs width * height * 4 bytes. The factors are scaled by 256,
// hence the shifts by 8.
void H4mPlayback::toRgba(const std::uint8_t* yuv, int width, int height, std::uint8_t* rgba) {
    const std::uint8_t* cb = yuv + static_cast<std::size_t>(width) * height;
    const std::uint8_t* cr = cb + static_cast<std::size_t>(width / 2) * (height / 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // 4768 is 298 * 16, so luma 16 maps to 0, and 235 gives 65262 >> 8 = 254. Lower luma
            // goes negative here and is clamped only after the chroma is added.
            const int l = (298 * yuv[static_cast<std::size_t>(y) * width + x] - 4768) >> 8;
            // Each 2 x 2 group of pixels shares one chroma sample: at width 8, pixel (5, 3) uses
            // index 1 * 4 + 2 = 6.
            const std::size_t c = static_cast<std::size_t>(y / 2) * (width / 2) + x / 2;
            const int u = cb[c] - 128, v = cr[c] - 128;
            std::uint8_t* o = rgba + 4 * (static_cast<std::size_t>(y) * width + x);
            // The sum can leave the byte range on either side: l = 100 with v = -128 gives 100 -
            // 205 = -105, which without the clamp would wrap to a bright value.
            o[0] = static_cast<std::uint8_t>(std::clamp(l + ((409 * v) >> 8), 0, 255));
            o[1] = static_cast<std::uint8_t>(std::clamp(l - ((208 * v + 100 * u) >> 8), 0, 255));
            o[2] = static_cast<std::uint8_t>(std::clamp(l + ((516 * u) >> 8), 0, 255));
            o[3] = 255;
        }
}
