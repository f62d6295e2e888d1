/*
 * Builds a small working sound library around each test and lets the test advance it one audio
 * frame at a time. SetUp resets the voices first, then loads the banks, and hands the filled
 * registry to the sequencer. A test starts a sequence with start(), calls frame() or frames(), and
 * looks at the tracks, the channels or the mixed samples. The fixture owns the bytes behind the
 * banks, the sequences and the audio memory, so the pointers given to the library stay valid for
 * the whole test.
 */
#pragma once
// A sound library in a known state for tests: voices, DSP channels, an empty bank of id 0 (so that
// the oscillator programs 240..255 play), the sequencer and the mixer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/audio/bank_container.h"
#include "game/audio/note_setup.h"
#include "game/audio/seq_track.h"
#include "game/audio/voice_render.h"
#include "tests/support/output_capture.h"
#include "tests/support/sound_bank_builder.h"

namespace vaudio::test {

class SoundFixture : public ::testing::Test {
public:
    void SetUp() override {
        resetVoiceSystem(channels);
        registry = std::make_unique<BankRegistry>();
        registry->clear();
        loadBanks(ambrel::test::buildBankContainer({}, {ambrel::test::buildBank({})}));
        resetSequencer(registry.get());
        seedRandom(4096, 21845);
        mixer = std::make_unique<MixerState>();
        resetMixer(*mixer);
        memory.assign(0x20000, 0);
        mixer->audioMemory = memory.data();
        mixer->audioMemorySize = static_cast<std::uint32_t>(memory.size());
    }

    // Can be called again to swap banks. The container is copied into a member first because the
    // loader gets a bare pointer to it, and the registry is emptied before its old record arena is
    // destroyed. Messages on stderr are captured while loading.
    void loadBanks(const ambrel::test::SoundBytes& container) {
        containerBytes = container;
        registry->clear();
        arena = std::make_unique<RecordArena>();
        ambrel::test::StderrCapture quiet;
        loadBankContainer(*registry, *arena, containerBytes.data(), static_cast<std::uint32_t>(containerBytes.size()));
    }

    // Keeps its own heap copy of the bytes, so a caller may pass a temporary and several sequences
    // can run side by side.
    SeqTrack* start(const std::vector<std::uint8_t>& bytes) {
        sequences.push_back(std::make_unique<std::vector<std::uint8_t>>(bytes));
        const auto& data = *sequences.back();
        return startRootTrack(data.data(), static_cast<std::uint32_t>(data.size()), 0);
    }

    // One audio frame: root tempo callbacks, the channel service, the mix.
    void frame() {
        // Root slots may be empty and are skipped. Sequencing runs before the channel service and
        // the mix, so notes started in this frame can already be heard in it.
        for (SeqTrack*& root : sequencer().roots) {
            if (root != nullptr) tempoCallback(root);
        }
        serviceChannels();
        mixAudioFrame(*mixer, channels, out);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    DspChannel channels[kDspChannelCount];
    std::unique_ptr<BankRegistry> registry;
    std::unique_ptr<RecordArena> arena;
    ambrel::test::SoundBytes containerBytes;
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> sequences;
    std::unique_ptr<MixerState> mixer;
    std::vector<std::uint8_t> memory;
    // Reused by each frame(), so look at it between frames.
    std::int16_t out[2 * kFrameSamples];
};

}  // namespace vaudio::test
