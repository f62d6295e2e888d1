// Voices on DSP channels, the oscillator engine and note set-up: envelopes, release fades,
// pitches, output levels, stealing, stacking, and a note heard through the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/audio/stacking.h"
#include "tests/audio/sound_fixture.h"
#include "tests/support/sequence_assembler.h"

namespace vaudio::test {
namespace {

// Follows a note from its envelope to the mixed output. The oscillator tests step updateOscillator
// by hand on a bare state; the voice and note tests start notes through startNote or a small
// assembled sequence, run frames and inspect the voice, its DSP handle and the channel behind it.
// A voice sits in its group's active list until it is released, then in the releasing list until
// its fade ends and the handle is freed. Banks are built in memory, and the wave address is set by
// hand because no wave file is loaded.
TEST(OscillatorTest, FallingAttackStartsAtFullAndFinishesWhenItsTimeRunsOut) {
    // Points are a curve or command, a time and a target value. The first takes no time and sets
    // full level, the second falls to 0 over 600 units, and command 15 ends the list.
    const EnvelopePoint attack[3] = {{0, 0, 32767}, {0, 600, 0}, {15, 0, 0}};
    const Oscillator osc = {kOscVolume, 1.0f, attack, nullptr, 1.0f, 0.0f, 0, 0};
    OscillatorState s{};
    s.phase = kPhaseStart;
    EXPECT_FLOAT_EQ(updateOscillator(&osc, s), 32767.0f / 32768.0f);
    // Times are converted to updates at about 0.66726 per unit: 600 x 0.66726 = 400.356. The
    // zero-time first point is already used up within the first update.
    EXPECT_NEAR(s.remaining, 400.356, 1e-3);
    int steps = 1;
    float last = 1;
    // The bound on steps ends the loop if the oscillator never finishes.
    while (s.phase != kPhaseFinished && steps < 1000) {
        const float v = updateOscillator(&osc, s);
        EXPECT_LE(v, last + 1e-6f);
        last = v;
        ++steps;
    }
    EXPECT_EQ(steps, 1 + 401);  // the step at which 400.356 has dropped to 0 or below
}

TEST(OscillatorTest, ReleaseWordFadesWithItsCurveAndTime) {
    // Command 14 holds the level reached, so the oscillator stays in the hold phase until a
    // release is requested.
    const EnvelopePoint attack[2] = {{0, 0, 32767}, {14, 0, 0}};
    const Oscillator osc = {kOscVolume, 1.0f, attack, nullptr, 1.0f, 0.0f, 0, 0};
    OscillatorState s{};
    s.phase = kPhaseStart;
    updateOscillator(&osc, s);
    EXPECT_EQ(s.phase, kPhaseHold);
    // The bits from 0x4000 up choose the curve and the rest is the time: curve 1 and 100 units,
    // which become 100 x 0.66726 = 66.726 updates.
    s.releaseWord = 0x4000 + 100;
    // A release is only requested here. The next update reads the word, sets the curve and time
    // and enters the fade.
    s.phase = kPhaseReleaseRequested;
    updateOscillator(&osc, s);
    EXPECT_EQ(s.phase, kPhaseFade);
    EXPECT_EQ(s.curve, 1);
    EXPECT_NEAR(s.remaining, 66.72604, 1e-4);
    // A missing oscillator gives 1, which changes nothing when used as a factor.
    EXPECT_EQ(updateOscillator(nullptr, s), 1.0f);
}

TEST(OscillatorTest, JumpLoopsStayInsideTheirList) {
    // Command 13 continues at the point its last value names. Index 5 does not exist in a list of
    // two.
    const EnvelopePoint forward[2] = {{0, 0, 100}, {13, 0, 5}};  // a jump past the list ends it
    const Oscillator osc = {kOscVolume, 1.0f, forward, nullptr, 1.0f, 0.0f, 0, 0};
    OscillatorState s{};
    s.phase = kPhaseStart;
    updateOscillator(&osc, s);
    EXPECT_EQ(s.phase, kPhaseFinished);
    const EnvelopePoint spin[2] = {{0, 0, 100}, {13, 0, 0}};  // zero-time points looping for ever
    const Oscillator loop = {kOscVolume, 1.0f, spin, nullptr, 1.0f, 0.0f, 0, 0};
    OscillatorState t{};
    t.phase = kPhaseStart;
    // This single call has to return although no point of the loop takes any time. Following the
    // jumps without a limit would hang the audio frame.
    updateOscillator(&loop, t);
    EXPECT_EQ(t.phase, kPhaseFinished);
}

class VoiceTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        initChannelGroup(group);
    }
    // Starts a note that needs no bank or wave, as this program plays a generated square wave. The
    // result may be null, so callers check it before use.
    VoiceChannel* oscillatorNote(int key, int velocity, std::int32_t length = 0) {
        NoteRequest r;
        r.group = &group;
        r.program = 0x00F0;
        r.key = key;
        r.velocity = velocity;
        r.length = length;
        return startNote(*registry, r);
    }
    ChannelGroup group;
};

TEST_F(VoiceTest, OscillatorProgramKeyPitchAndLevelsAtCentrePan) {
    VoiceChannel* v = oscillatorNote(72, 127);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->keyPitch, 1.0450702, 1e-6);
    // Keys above 127 count as 127. That is 55 semitones above key 72, and 1.0450702 x 2^(55/12) =
    // 25.0534.
    EXPECT_NEAR(keyPitchFor(v, 200), 25.05338, 1e-4);
    ASSERT_NE(v->dsp, nullptr);
    const DspChannel& ch = channels[v->dsp->index];
    EXPECT_EQ(ch.running, 1);
    EXPECT_EQ(ch.kind, kSourceSquare);
    // The ratio is fixed-point with 12 fraction bits, cut and not rounded: 1.0450702 x 4096 =
    // 4280.6 is stored as 4280.
    EXPECT_EQ(ch.ratio, static_cast<std::uint16_t>(static_cast<int>(1.0450702f * 4096)));
    EXPECT_EQ(ch.sends[0].bus, 0xD00);
    EXPECT_EQ(ch.sends[1].bus, 0xD60);
    // Pan 0.5 with the default words: both dry outputs sin(128 pi / 512) x 18022.
    const int dry = static_cast<int>(18022 * std::sin(128 * 3.14159265358979 / 512));
    EXPECT_NEAR(ch.sends[0].target, dry, 1);
    EXPECT_NEAR(ch.sends[1].target, dry, 1);
    EXPECT_EQ(ch.sends[2].target, 0);  // effect 0
}

TEST_F(VoiceTest, WaveKeyFarAboveTheBaseKeyPlaysAtTheTopIndex) {
    VoiceChannel* v = oscillatorNote(60, 100);
    ASSERT_NE(v, nullptr);
    WaveRecord wave{};
    wave.baseKey = 40;
    // The running voice is turned into a wave voice by hand, so keyPitchFor can be tried with base
    // keys of the test's choice.
    v->sourceType = kSourceWave;
    v->wave = &wave;
    v->basePitch = 1.0f;
    // The index is 60 plus the distance from the base key: 110 - 40 = 70 would give 130, past the
    // last index of 127.
    EXPECT_FLOAT_EQ(keyPitchFor(v, 110), semitoneRatio(127));  // +70 is clamped to +67
    wave.baseKey = 100;
    // Here 30 - 100 = -70 is held at -60, five octaves down, and 2^-5 = 0.03125.
    EXPECT_FLOAT_EQ(keyPitchFor(v, 30), 0.03125f);  // more than 60 below the base key
    // The wave is a local of this test, while the voice stays in the fixture's group and would
    // keep a dangling pointer.
    v->wave = nullptr;
    v->sourceType = kSourceOscillator;
}

TEST_F(VoiceTest, NoteOffReleasesAndTheVoiceEndsAfterItsFade) {
    VoiceChannel* v = oscillatorNote(60, 127);
    ASSERT_NE(v, nullptr);
    // Generation and channel index are saved first, because the voice may have given up its
    // channel by the time they are compared. The generation tells this note from a later one that
    // reuses the same voice object.
    const std::uint16_t generation = v->generation;
    const int index = v->dsp->index;
    frames(3);
    voice::release(v, kReleaseNoteOff);
    // The move to the releasing list happens within the call; the fade itself needs the frames
    // that follow.
    EXPECT_EQ(group.releasingList, v);
    frames(30);
    EXPECT_FALSE(voice::isLive(v, generation));
    EXPECT_EQ(channels[index].running, 0);
    EXPECT_EQ(voiceSystem().handles[index].state, DspChannelHandle::kFree);
}

TEST_F(VoiceTest, LengthCountsDownToANoteOff) {
    VoiceChannel* v = oscillatorNote(60, 127, 5);
    ASSERT_NE(v, nullptr);
    // Four of the five frames leave the voice active. Two more pass the end of its length, which
    // takes it off the active list, though it may still be fading.
    frames(4);
    EXPECT_EQ(group.activeList, v);
    frames(2);
    EXPECT_NE(group.activeList, v);
}

TEST_F(VoiceTest, LowerPriorityIsNotPlayedWhenAllChannelsAreBusyAndEqualPriorityWaits) {
    group.priority = 5;
    // Takes up each DSP channel at priority 5, so a further note can only sound by taking one
    // away.
    for (int i = 0; i < kDspChannelCount; ++i) ASSERT_NE(oscillatorNote(60, 100), nullptr) << i;
    ChannelGroup low;
    initChannelGroup(low);
    low.priority = 4;
    NoteRequest r;
    r.group = &low;
    r.program = 0x00F0;
    r.key = 60;
    r.velocity = 100;
    EXPECT_EQ(startNote(*registry, r), nullptr);
    // The request points to the group, so the same request now carries the raised priority.
    low.priority = 5;
    VoiceChannel* waiting = startNote(*registry, r);
    // A voice is returned without a channel: it has been accepted and queued, unlike the refusal
    // with null above.
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->dsp, nullptr);
    EXPECT_EQ(voiceSystem().waitingCount, 1);
    frames(20);  // the stolen channel fades, is freed, and the waiting voice starts on it
    EXPECT_NE(waiting->dsp, nullptr);
    EXPECT_EQ(voiceSystem().waitingCount, 0);
}

TEST_F(VoiceTest, NewestWinsLimitOfOneStopsThePreviousVoice) {
    VoiceChannel* first = oscillatorNote(60, 100);
    ASSERT_NE(first, nullptr);
    const std::uint32_t id = stackingId(0x11, 0, 3, 0);  // limit 1, stop instead of hold
    // Stacking is applied after a note has started. The first voice finds no other with its id, so
    // nothing is stopped.
    ASSERT_TRUE(applyStacking(group, first, id));
    VoiceChannel* second = oscillatorNote(62, 100);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(applyStacking(group, second, id));
    // No frame has run since the request, so the first voice still has its channel and the flag
    // can be read there.
    EXPECT_EQ(channels[first->dsp->index].stopRequest, 1);
    EXPECT_EQ(channels[second->dsp->index].stopRequest, 0);
}

TEST_F(VoiceTest, InstrumentNotePlaysItsResidentWaveThroughTheMixer) {
    ambrel::test::WaveSystemSpec wsys;
    wsys.waves.push_back({.format = 3,
                          .baseKey = 60,
                          .sampleRate = 32028.5f,
                          .dataSize = 2 * 4000,
                          .sampleCount = 4000,
                          .loadStatus = 1});
    wsys.archives.push_back({"test.aw", {0}});
    ambrel::test::BankSceneSpec scene;
    // The instrument asks for wave number 3, which the scene maps to the only wave there is. Using
    // the number directly as an index would miss it.
    scene.defaults = std::vector<ambrel::test::BankWaveIdSpec>{{3, 0}};
    wsys.scenes.push_back(scene);
    ambrel::test::BankSpec bank;
    ambrel::test::InstrumentSpec inst;
    inst.keys[0].velocities[0].waveNumber = 3;
    ambrel::test::OscillatorSpec env;
    env.attack = {{0, 0, 32767}, {14, 0, 0}};
    env.release = {{0, 10, 0}, {15, 0, 0}};
    inst.oscillators[0] = env;
    bank.instruments[0] = inst;
    loadBanks(ambrel::test::buildBankContainer({ambrel::test::buildWaveSystem(wsys)}, {ambrel::test::buildBank(bank)}));
    WaveRecord* wave = registry->winf[0]->archives[0]->waves[0];
    wave->address = 0x1000;  // as the scene loader places it
    for (int i = 0; i < 4000; ++i) {
        // Samples are 16 bits with the high byte first.
        memory[0x1000 + 2 * i] = 0x20;  // a steady 0x2000
        memory[0x1000 + 2 * i + 1] = 0;
    }
    ambrel::test::SequenceAssembler s;
    // Register 6 chooses the program, here instrument 0.
    s.loadReg(6, 0x0000).note(60, 127, 100, 48).end();
    SeqTrack* t = start(s.build());
    frames(10);
    ASSERT_NE(t->group.activeList, nullptr);
    EXPECT_EQ(t->group.activeList->wave, wave);
    // The wave is constant and the attack is at full level at once, so each left sample of the
    // last frame must be non-zero. Ten frames of 80 samples use 800 of the wave's 4000, so it
    // cannot have ended.
    int nonZero = 0;
    for (int i = 0; i < kFrameSamples; ++i) nonZero += out[2 * i] != 0 ? 1 : 0;
    EXPECT_EQ(nonZero, kFrameSamples);
    EXPECT_EQ(out[2 * 40], out[2 * 40 + 1]);  // centred
}

}  // namespace
}  // namespace vaudio::test

namespace vaudio::test {
namespace {

// Tests notes with known numbers: the wave's rate is half of 32028.5, which gives a base pitch of
// 0.5, and key 36 of the percussion set doubles that again.
class NoteTest : public SoundFixture {
protected:
    // Bank 0: instrument 0 on a resident 16-bit wave at base key 60, percussion set 0 with key 36.
    void SetUp() override {
        SoundFixture::SetUp();
        ambrel::test::WaveSystemSpec wsys;
        wsys.waves.push_back({.format = 3,
                              .baseKey = 60,
                              .sampleRate = 16014.25f,
                              .dataSize = 0x2000,
                              .sampleCount = 0x1000,
                              .loadStatus = 1});
        wsys.archives.push_back({"notes.aw", {0}});
        ambrel::test::BankSceneSpec scene;
        scene.defaults = std::vector<ambrel::test::BankWaveIdSpec>{{0, 0}};
        wsys.scenes.push_back(scene);
        ambrel::test::BankSpec bank;
        ambrel::test::InstrumentSpec inst;
        ambrel::test::OscillatorSpec env;
        env.attack = {{0, 0, 32767}, {14, 0, 0}};
        inst.oscillators[0] = env;
        // Scales from 0 to 1 with velocity, on top of the normal velocity curve.
        inst.sensors[1] = ambrel::test::SensorEffectSpec{0, 1, 0, 0.0f, 1.0f};  // volume by velocity
        bank.instruments[0] = inst;
        ambrel::test::PercussionSetSpec perc;
        perc.entries[36].pitch = 2.0f;
        perc.pan[36] = 100;
        perc.release[36] = 700;
        bank.percussion[0] = perc;
        loadBanks(
            ambrel::test::buildBankContainer({ambrel::test::buildWaveSystem(wsys)}, {ambrel::test::buildBank(bank)}));
        // Nothing is loaded from a file, so the address is supplied here after the container has
        // been parsed. The load status of 1 already marks the wave as usable.
        registry->winf[0]->archives[0]->waves[0]->address = 0x2000;
    }
};

TEST_F(NoteTest, TiedNoteContinuesItsVoiceWithTheNewKeyAndLength) {
    ambrel::test::SequenceAssembler s;
    // Flag 0x20 ties the first note to the next one.
    s.loadReg(6, 0).note(60, 127, 100, 10, 0x20).note(64, 127, 100, 10).wait(255);
    SeqTrack* t = start(s.build());
    seq::tick(*t, 0);
    VoiceChannel* v = t->noteVoice[0];
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->lengthReload, -1);  // a tied note is held
    // The first tick started the 10-tick note, so the tenth of these reaches the second note. It
    // must take over the same voice instead of starting another.
    for (int i = 0; i < 10; ++i) seq::tick(*t, 0);
    EXPECT_EQ(t->noteVoice[0], v);
    EXPECT_EQ(v->noteWord >> 8, 64);
    // The length is given in ticks and counted down in frames, hence the division by ticks per
    // frame.
    EXPECT_EQ(v->lengthReload, static_cast<std::int32_t>(10 / t->ticksPerFrame));
    EXPECT_FLOAT_EQ(v->keyPitch, v->basePitch * semitoneRatio(64));
}

TEST_F(NoteTest, SlideGlidesFromThePreviousKeyOverTheNoteDuration) {
    ambrel::test::SequenceAssembler s;
    // Flag 0x40 makes the second note slide. It starts on the fifth tick, after the four ticks of
    // the first.
    s.loadReg(6, 0).note(60, 127, 100, 4).note(72, 127, 100, 4, 0x40).wait(255);
    SeqTrack* t = start(s.build());
    for (int i = 0; i < 5; ++i) seq::tick(*t, 0);
    VoiceChannel* v = t->noteVoice[0];
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->noteWord >> 8, 72);
    EXPECT_EQ(v->frameHook, pitchSlide);
    // At its start the voice carries the new key but still sounds at the old pitch; pitchSlide
    // moves it from there on each frame.
    EXPECT_FLOAT_EQ(v->keyPitch, v->basePitch * semitoneRatio(60));
    EXPECT_FLOAT_EQ(v->glideTarget, v->basePitch * semitoneRatio(72));
    EXPECT_EQ(v->glideSteps, static_cast<std::int32_t>(4 / t->ticksPerFrame));
    // One frame more than the glide has steps, so the target has been reached.
    frames(v->glideSteps + 1);
    EXPECT_NEAR(v->keyPitch, v->basePitch * semitoneRatio(72), 1e-5);
}

TEST_F(NoteTest, NoteOffWithAReleaseByteSetsTheReleaseWord) {
    // A release byte of 50 is used as it is, while 150 is stretched: 150 x 20 - 1960 = 1040.
    for (const auto& [releaseByte, word] : {std::pair{50, 50}, {150, 150 * 20 - 1960}}) {
        ambrel::test::SequenceAssembler s;
        s.loadReg(6, 0).noteOn(1, 60, 127).u8(0x89).u8(static_cast<std::uint8_t>(releaseByte)).wait(255);
        SeqTrack* t = start(s.build());
        seq::tick(*t, 0);
        ASSERT_EQ(t->noteVoice[1], nullptr);  // the slot is cleared
        // The track's slot is empty but the voice still exists, so it has to be found in the
        // releasing list.
        const VoiceChannel* v = t->group.releasingList;
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->oscStates[0].releaseWord, word);
        EXPECT_EQ(v->oscStates[0].phase, kPhaseReleaseRequested);
        // Stops the track before the next round starts another sequence.
        seq::stop(*t);
    }
}

TEST_F(NoteTest, NoteOffOfTheWholeGroupReleasesWhatCanReleaseAndLeavesAVoiceWithoutOscillatorsPlaying) {
    // Instrument 1: the same wave without oscillators, so a note-off does not change its voice.
    ambrel::test::WaveSystemSpec wsys;
    wsys.waves.push_back({.format = 3,
                          .baseKey = 60,
                          .sampleRate = 16014.25f,
                          .dataSize = 0x2000,
                          .sampleCount = 0x1000,
                          .loadStatus = 1});
    wsys.archives.push_back({"notes.aw", {0}});
    ambrel::test::BankSceneSpec scene;
    scene.defaults = std::vector<ambrel::test::BankWaveIdSpec>{{0, 0}};
    wsys.scenes.push_back(scene);
    ambrel::test::BankSpec bank;
    ambrel::test::InstrumentSpec withEnvelope;
    ambrel::test::OscillatorSpec env;
    env.attack = {{0, 0, 32767}, {14, 0, 0}};
    withEnvelope.oscillators[0] = env;
    bank.instruments[0] = withEnvelope;
    bank.instruments[1] = ambrel::test::InstrumentSpec{};
    loadBanks(ambrel::test::buildBankContainer({ambrel::test::buildWaveSystem(wsys)}, {ambrel::test::buildBank(bank)}));
    // The wave record belongs to the container just loaded, so its address has to be set again.
    registry->winf[0]->archives[0]->waves[0]->address = 0x2000;
    ambrel::test::SequenceAssembler s;
    // Slot 1 plays instrument 0 and slot 2 instrument 1; 0xE8 then sends a note-off to both.
    s.loadReg(6, 0).noteOn(1, 60, 127).loadReg(6, 1).noteOn(2, 64, 127).bytes({0xE8}).wait(255);
    SeqTrack* t = start(s.build());
    seq::tick(*t, 0);
    const VoiceChannel* plain = t->group.activeList;
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->noteWord >> 8, 64);
    EXPECT_NE(plain->dsp, nullptr);
    EXPECT_EQ(plain->next, nullptr);
    const VoiceChannel* released = t->group.releasingList;
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->noteWord >> 8, 60);
    // The group command asks for a fast stop, not for the ordinary release a single note-off
    // requests.
    EXPECT_EQ(released->oscStates[0].phase, kPhaseFastStopRequested);
    seq::stop(*t);
}

TEST_F(NoteTest, InstrumentPitchVolumeAndSensor) {
    NoteRequest r;
    ChannelGroup g;
    initChannelGroup(g);
    r.group = &g;
    r.program = 0;
    r.key = 72;
    r.velocity = 64;
    VoiceChannel* v = startNote(*registry, r);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->basePitch, 0.5f);
    // Key 72 is an octave above the base key, so the pitch is 0.5 x 2 = 1.
    EXPECT_FLOAT_EQ(v->keyPitch, 0.5f * semitoneRatio(72));
    const float vel = 64.0f / 127.0f;
    // Velocity 64 gives 64 / 127 = 0.50394. Its square is 0.25395, and the sensor multiplies by
    // 0.50394 once more, which leaves about 0.128.
    EXPECT_FLOAT_EQ(v->noteVolume, vel * vel * (0.0f + 1.0f * 64.0f / 127.0f));
    EXPECT_EQ(channels[v->dsp->index].kind, kSourcePcm16);
    EXPECT_EQ(channels[v->dsp->index].start, 0x2000u);
    // The start is the wave's address, while the end is its sample count and not the 0x2000 bytes
    // it occupies.
    EXPECT_EQ(channels[v->dsp->index].end, 0x1000u);
}

TEST_F(NoteTest, PercussionKeyTakesItsPanAndReleaseWord) {
    NoteRequest r;
    ChannelGroup g;
    initChannelGroup(g);
    r.group = &g;
    // Program 228 reaches percussion set 0.
    r.program = 228;
    r.key = 36;
    r.velocity = 127;
    VoiceChannel* v = startNote(*registry, r);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->p1, 100.0f / 127.0f);
    EXPECT_EQ(v->oscStates[0].releaseWord, 700);
    EXPECT_FLOAT_EQ(v->keyPitch, 1.0f);  // half the rate, twice the pitch
    r.key = 37;
    EXPECT_EQ(startNote(*registry, r), nullptr);  // no entry for the key
}

TEST_F(NoteTest, WaveThatLosesItsLoadStatusStops) {
    NoteRequest r;
    ChannelGroup g;
    initChannelGroup(g);
    r.group = &g;
    r.key = 60;
    r.velocity = 100;
    VoiceChannel* v = startNote(*registry, r);
    ASSERT_NE(v, nullptr);
    const int index = v->dsp->index;
    *registry->winf[0]->archives[0]->waves[0]->loadStatus = 0;
    // The load status is read through a pointer while the voice plays, so clearing it affects
    // notes that have already started.
    frames(2);
    // The handle is stopping and not yet free: the channel has been asked to stop and still has to
    // finish.
    EXPECT_EQ(voiceSystem().handles[index].state, DspChannelHandle::kStopping);
    EXPECT_EQ(channels[index].stopRequest, 1);
    EXPECT_EQ(startNote(*registry, r), nullptr);
}

}  // namespace
}  // namespace vaudio::test

namespace vaudio::test {
namespace {

// Linked handles occupy neighbouring channels, so freeing one must free the other or it would stay
// taken without an owner. The link states are set by hand here. The second half checks that
// freeing by owner clears both directions, the voice's pointer as well as the handle.
TEST_F(VoiceTest, FreeingALinkedHandleFreesItsPartnerAndOwnersLetGo) {
    DspChannelHandle* a = allocDspChannel(nullptr);
    DspChannelHandle* b = allocDspChannel(nullptr);
    ASSERT_EQ(b->index, a->index + 1);
    a->state = DspChannelHandle::kLinkedNext;
    b->state = DspChannelHandle::kLinkedPrevious;
    freeDspHandle(a);
    EXPECT_EQ(b->state, DspChannelHandle::kFree);
    VoiceChannel* v = oscillatorNote(60, 100);
    ASSERT_NE(v, nullptr);
    // Saved before the call, since the voice's pointer is null afterwards.
    const int index = v->dsp->index;
    freeDspOwner(v);
    EXPECT_EQ(v->dsp, nullptr);
    EXPECT_EQ(voiceSystem().handles[index].state, DspChannelHandle::kFree);
    EXPECT_EQ(channels[index].running, 0);
}

}  // namespace
}  // namespace vaudio::test
