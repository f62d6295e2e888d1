// Sequence tracks and their command language: timing, notes and lengths, waits, calls, loops,
// registers, children, and the bounds that keep damaged sequences harmless.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/audio/seq_pages.h"
#include "tests/audio/sound_fixture.h"
#include "tests/support/output_capture.h"
#include "tests/support/sequence_assembler.h"

namespace vaudio::test {
namespace {

using ambrel::test::SequenceAssembler;

// Each test assembles a small program as bytes and watches its registers. frames() goes through
// the tempo accumulator, so a tick comes only about every fourth frame, while seq::tick runs one
// tick at once and ignores the frame rate. Register 20 is the usual counter: its value tells how
// many times the program passed a point.
class SequencerTest : public SoundFixture {};

// A sequence that adds 1 to register 20 every tick.
std::vector<std::uint8_t> counter() {
    // The wait is what ends each tick. Without it the jump would spin inside one tick, and
    // register 20 would no longer equal the number of ticks.
    SequenceAssembler s;
    s.label("top").addReg(20, 1).wait(1).jump("top");
    return s.build();
}

TEST_F(SequencerTest, TempoAndTimeBaseGiveTicksPerAudioFrame) {
    SeqTrack* t = start(counter());
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->ticksPerFrame, 5760.0 / 24021.375, 1e-6);
    EXPECT_NEAR(t->ticksPerFrame, 0.23979, 1e-5);
    // 400 * 0.239786 is 95.91, so 95 ticks are due. The product is well away from a whole number,
    // so small rounding in the accumulator cannot change the count.
    frames(400);
    // One tick whenever the accumulator passes a whole number: about every fourth audio frame.
    EXPECT_EQ(t->registers[20], static_cast<int>(std::floor(400 * t->ticksPerFrame)));
}

TEST_F(SequencerTest, RunawayTempoIsClampedAndWarnedAtMostEightTimes) {
    SequenceAssembler s;
    // 60000 * 40 / 24021.375 is 99.91 ticks per frame, the factor the warning prints. The commands
    // act only once the first tick has run, which still happens at the starting rate, on the fifth
    // frame.
    s.tempo(60000).timeBase(40).label("top").addReg(20, 1).wait(1).jump("top");
    SeqTrack* t = start(s.build());
    ambrel::test::StderrCapture capture;
    // Frames 6 to 19 already run at the excessive rate. That is more than eight frames, so the
    // limit on warnings has been reached before the measured frame.
    frames(19);
    const int before = t->registers[20];
    frame();
    const std::string log = capture.take();
    std::size_t count = 0;
    // The search goes on from one past the last hit, so each warning line is counted once.
    for (std::size_t at = log.find("[vaudio] tempo runaway: "); at != std::string::npos;
         at = log.find("[vaudio] tempo runaway: ", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 8u) << log;
    EXPECT_NE(log.find("factor=99.9"), std::string::npos) << log;
    EXPECT_NE(log.find("outerTempo=-1\n"), std::string::npos) << log;
    EXPECT_EQ(t->registers[20] - before, 64);  // at most 64 ticks in one audio frame
}

TEST_F(SequencerTest, SlotZeroNoteLengthBecomesAudioFramesAndTheTrackWaitsItsTicks) {
    SequenceAssembler s;
    s.note(60, 127, 100, 48).addReg(20, 1).end();
    SeqTrack* t = start(s.build());
    // Four frames add up to 0.96 of a tick and five to 1.20, so the fifth frame is the first to
    // run the program. Other tests here use the same five frames.
    frames(5);  // the first tick
    VoiceChannel* v = t->noteVoice[0];
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->lengthReload, 200);  // 48 / 0.23979, truncated
    EXPECT_EQ(v->sourceType, kSourceOscillator);
    EXPECT_EQ(t->waitCount, 48);
    // The note holds the track for its 48 ticks, so the add behind it must not have run yet.
    EXPECT_EQ(t->registers[20], 0);
}

TEST_F(SequencerTest, NoteWithoutLengthWaitsUntilItsVoiceEnds) {
    SequenceAssembler s;
    s.note(60, 100, 100, 0).addReg(20, 1).end();
    SeqTrack* t = start(s.build());
    frames(5);
    ASSERT_NE(t->noteVoice[0], nullptr);
    // -1 stands for a wait without a tick count: only the end of the voice lets the track go on.
    EXPECT_EQ(t->waitCount, -1);
    EXPECT_EQ(t->noteVoice[0]->lengthReload, -1);  // held until a note-off
    // About nine more ticks pass, which shows that the passing of ticks alone does not end this
    // wait.
    frames(40);
    EXPECT_EQ(t->registers[20], 0);
    voice::release(t->noteVoice[0], kReleaseStop);
    // Ten frames hold at least two ticks, so the track gets a chance to notice that its voice is
    // gone and to run the add.
    frames(10);
    EXPECT_EQ(t->registers[20], 1);
}

TEST_F(SequencerTest, WaitsOfZeroContinueAndOthersEndTheTick) {
    SequenceAssembler s;
    s.addReg(20, 1).wait(0).addReg(20, 1).wait(5).addReg(20, 1).wait(200);
    SeqTrack* t = start(s.build());
    seq::tick(*t, 0);
    EXPECT_EQ(t->registers[20], 2);
    EXPECT_EQ(t->waitCount, 5);
    // The wait of 5 was set in the first tick. These four ticks count it down without running a
    // command, and the fifth one after them reaches the third add.
    for (int i = 0; i < 4; ++i) seq::tick(*t, 0);
    EXPECT_EQ(t->registers[20], 2);
    seq::tick(*t, 0);
    EXPECT_EQ(t->registers[20], 3);
}

TEST_F(SequencerTest, CallsAndLoopsKeepTheirDepthLimits) {
    SequenceAssembler s;
    // Nine nested calls, sub0 to sub8, each to the code right behind it. When the last is refused,
    // execution falls through into sub9 and its wait, so the tick ends normally either way and
    // only the depth shows the refusal.
    for (int i = 0; i < 9; ++i) s.label("sub" + std::to_string(i)).call("sub" + std::to_string(i + 1));
    s.label("sub9").wait(255);
    SeqTrack* t = start(s.build());
    seq::tick(*t, 0);
    EXPECT_EQ(t->depth, 8u);  // the ninth call is refused
    SequenceAssembler r;
    // A return and a loop end with nothing on the stack must be passed over: the depth stays 0
    // instead of wrapping below it, and the add behind them still runs.
    r.ret().loopEnd().addReg(20, 1).wait(255);
    SeqTrack* u = start(r.build());
    seq::tick(*u, 0);
    EXPECT_EQ(u->depth, 0u);
    EXPECT_EQ(u->registers[20], 1);
}

TEST_F(SequencerTest, LoopCountsZeroAndOnePlayOnceAndThreePlaysThrice) {
    // The count is tested at the end of the loop body, so a count of 0 neither skips the body nor
    // repeats it without end.
    for (const auto& [count, plays] : {std::pair{0, 1}, {1, 1}, {3, 3}}) {
        SequenceAssembler s;
        s.loopStart(static_cast<std::uint16_t>(count)).addReg(20, 1).loopEnd().wait(255);
        SeqTrack* t = start(s.build());
        seq::tick(*t, 0);
        EXPECT_EQ(t->registers[20], plays) << "count " << count;
    }
}

TEST_F(SequencerTest, RegisterArithmetic) {
    SequenceAssembler s;
    s.loadReg(20, 10).addReg(20, -1);                  // 0xA5 with 0xFF adds -1
    s.loadReg(21, 9).bytes({0xA9, 0x18, 21});          // logical shift without a source: right by 1
    s.loadReg(22, 7).bytes({0xA9, 0x94, 22, 0});       // random modulo 0: no division
    s.loadReg(23, 300).bytes({0xAE, 23, 0xFF, 0xFF});  // multiply by -1: product in registers 3..5
    s.wait(255);
    SeqTrack* t = start(s.build());
    seq::tick(*t, 0);
    EXPECT_EQ(t->registers[20], 9);
    EXPECT_EQ(t->registers[21], 4);
    EXPECT_EQ(t->registers[22], 0);
    // 300 * -1 is -300, or 0xFFFFFED4 in 32 bits: register 5 takes the low half 0xFED4, read here
    // as signed, and register 4 the high half 0xFFFF. The source register keeps its 300.
    EXPECT_EQ(static_cast<std::int16_t>(t->registers[5]), -300);
    EXPECT_EQ(t->registers[4], 0xFFFF);
    EXPECT_EQ(t->registers[23], 300);
}

TEST_F(SequencerTest, OverridePrefixMakesArgumentsValueReferences) {
    SequenceAssembler s;
    s.loadReg(20, 3).loadReg(4, 0).loadReg(5, 0);
    s.bytes({0xB1, 0xC1, 0xC0, 20, 35});  // 0xC1 with its slot from register 20 and address from register 35
    s.wait(255);
    s.label("child").addReg(20, 1).wait(255);
    std::vector<std::uint8_t> bytes = s.build();
    // This first build only serves to measure the program. The track made from it is stopped below
    // without having run a tick.
    SeqTrack* t = start(bytes);
    // Register pair 4/5 (register 35) holds the child's address.
    SequenceAssembler patched;
    // The child is the last 5 bytes: an add of 3 and a wait of 2. Loading a register takes the
    // same number of bytes whatever the value, so the offset found here also holds in the patched
    // program.
    const std::uint32_t childAt = static_cast<std::uint32_t>(bytes.size()) - 5;
    patched.loadReg(20, 3)
        .loadReg(4, static_cast<std::uint16_t>(childAt >> 16))
        .loadReg(5, static_cast<std::uint16_t>(childAt));
    // 0xC0 marks both arguments, bit 7 the first and bit 6 the second. Each marked argument is
    // then a single byte naming a register, so slot 3 comes from register 20 and the address from
    // the pair.
    patched.bytes({0xB1, 0xC1, 0xC0, 20, 35}).wait(255).addReg(20, 1).wait(255);
    seq::stop(*t);
    t = start(patched.build());
    seq::tick(*t, 0);
    ASSERT_NE(t->children[3], nullptr);
    // The child already ran within its parent's tick, and on registers of its own: a copy of the
    // parent's 3 would have given 4.
    EXPECT_EQ(t->children[3]->registers[20], 1);
}

TEST_F(SequencerTest, OverrideFlagBitsBeyondItsCountLeaveTheLaterArgumentsAsTheyAre) {
    SequenceAssembler s;
    s.loadReg(20, 3);
    // Only the slot comes from a register. If bit 6 were obeyed too, the first byte of the literal
    // address would be taken for a register number and the rest for commands.
    s.bytes({0xB0, 0xC1, 0xC0, 20}).address("child");  // one marked argument; bit 6 is beyond the count
    s.wait(255);
    s.label("child").addReg(20, 1).wait(255);
    SeqTrack* t = start(s.build());
    seq::tick(*t, 0);
    ASSERT_NE(t->children[3], nullptr);
    EXPECT_EQ(t->children[3]->registers[20], 1);
}

TEST_F(SequencerTest, ChildInAnOccupiedSlotReplacesTheOldOne) {
    SequenceAssembler s;
    s.openChild(2, "a").openChild(2, "b").wait(255);
    s.label("a").addReg(20, 1).wait(255);
    s.label("b").addReg(20, 2).wait(255);
    SeqTrack* t = start(s.build());
    seq::tick(*t, 0);
    ASSERT_NE(t->children[2], nullptr);
    EXPECT_EQ(t->children[2]->registers[20], 2);
    // The parent and child b are in use. If the replaced child had been lost instead of returned,
    // the pool would be one track shorter.
    EXPECT_EQ(sequencer().freeCount, kTrackPoolSize - 2);  // the first child went back to the pool
}

TEST_F(SequencerTest, ChildFollowingHalfThePareTempoTicksEveryOtherParentTick) {
    SequenceAssembler s;
    s.openChild(0, "child").label("top").wait(1).jump("top");
    s.label("child").tempo(60).label("loop").addReg(20, 1).wait(1).jump("loop");
    SeqTrack* t = start(s.build());
    // The child is opened in the first of these 41 ticks and advances on about half of them, close
    // to 20 times. The tolerance of 1 leaves open on which parent tick its accumulator first
    // passes a whole number.
    for (int i = 0; i < 41; ++i) seq::tick(*t, 0);
    SeqTrack* child = t->children[0];
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->followParentTempo, 1);
    EXPECT_NEAR(child->registers[20], 20, 1);
}

TEST_F(SequencerTest, PlayabilityQueryWithoutBankGivesOne) {
    SequenceAssembler s;
    s.loadReg(6, 0x0500).bytes({0xFA, 60, 100}).wait(255);
    SeqTrack* t = start(s.build());
    seq::tick(*t, 0);
    // No bank is loaded in this test, so the query has nothing to look up and still has to leave a
    // definite answer in register 3.
    EXPECT_EQ(t->registers[3], 1);
}

TEST_F(SequencerTest, RegistryFindsTracksByIdUntilTheyEnd) {
    SequenceAssembler s;
    // The first number becomes the high half of the id and the second the low half, hence 0x20000
    // below.
    s.trackId(2, 0).registerTrack().wait(10).end();
    SeqTrack* t = start(s.build());
    frames(5);  // the first tick
    EXPECT_EQ(findTrack(0x20000), t);
    // 60 frames bring about 14 ticks, enough for the wait of 10 and the end behind it. The id must
    // go with the track, or a lookup would return a track already back in the pool.
    frames(60);
    EXPECT_EQ(findTrack(0x20000), nullptr);
    EXPECT_EQ(sequencer().freeCount, kTrackPoolSize);
}

TEST_F(SequencerTest, ParameterBlockFromTheDataIsCopiedAndTheDataStaysUntouched) {
    SequenceAssembler s;
    // The block starts with bookkeeping words that mean nothing in the data. They are filled with
    // striking values so that a count or flags taken over from there would show up in the checks.
    s.bytes({0xEE}).address("block").bytes({0xDB, 0x01}).wait(255);
    s.label("block").u16(0xAAAA).u16(0xBBBB).u16(0xCCCC).u16(0xDDDD);  // count, flags, pending
    // 0x3F0000 followed by a zero byte is 0x3F000000, the float 0.5.
    s.u24(0x3F0000).u8(0);                                             // volume 0.5
    for (int i = 0; i < 11; ++i) s.u16(0x1111);
    const std::vector<std::uint8_t> bytes = s.build();
    SeqTrack* t = start(bytes);
    seq::tick(*t, 0);
    EXPECT_EQ(*sequences.back(), bytes);  // nothing was written into the sequence
    ASSERT_EQ(t->params, &t->ownParams);
    EXPECT_EQ(t->params->refCount, 1u);
    EXPECT_EQ(t->params->flags, 1u);
    EXPECT_FLOAT_EQ(t->params->volume, 0.5f);
    // The volume sits in the parameters until the tree is updated; only then does it reach the
    // group.
    seq::updateTree(*t, 0);
    EXPECT_FLOAT_EQ(t->group.volume, 0.5f);
}

TEST_F(SequencerTest, EachOscillatorKeepsItsOwnEnvelopesFromTheData) {
    SequenceAssembler s;
    s.bytes({0xF2, 0xE0}).address("a0").address("r0");  // oscillator 0: reset, attack, release
    s.bytes({0xF2, 0xF1}).address("a1").address("r1");  // oscillator 1 (pitch): the same
    s.wait(255);
    // Each list: one segment whose time names it, then the end point.
    const struct {
        const char* label;
        std::int16_t time;
    } lists[] = {{"a0", 11}, {"r0", 22}, {"a1", 33}, {"r1", 44}};
    for (const auto& l : lists)
        s.label(l.label).u16(0).u16(static_cast<std::uint16_t>(l.time)).u16(0).u16(15).u16(0).u16(0);
    SeqTrack* t = start(s.build());
    seq::tick(*t, 0);
    // The order must match that of lists, since both are read with the same index.
    const EnvelopePoint* got[] = {t->osc[0].attack, t->osc[0].release, t->osc[1].attack, t->osc[1].release};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(got[i], nullptr) << lists[i].label;
        EXPECT_EQ(got[i][0].time, lists[i].time) << lists[i].label;
        EXPECT_EQ(got[i][1].mode, 15) << lists[i].label;
    }
}

TEST_F(SequencerTest, SequenceRunningOffItsDataEndsAndAJumpLoopWithoutWaitEndsTheTick) {
    SequenceAssembler s;
    s.addReg(20, 1);  // then nothing: the track ends
    start(s.build());
    frames(10);
    EXPECT_EQ(sequencer().freeCount, kTrackPoolSize);
    SequenceAssembler spin;
    spin.label("top").addReg(20, 1).jump("top");
    SeqTrack* t = start(spin.build());
    // Returning from this call is the main check, since the program itself never gives up the
    // tick. The count then shows that many commands ran before the limit stepped in.
    seq::tick(*t, 0);
    EXPECT_GT(t->registers[20], 100);
}

// Bank 0 with instruments 0..3 and a percussion set over three resident waves of each format.
void loadFuzzBanks(SoundFixture& f, std::vector<std::uint8_t>& memory) {
    ambrel::test::WaveSystemSpec wsys;
    for (std::uint8_t format = 0; format < 4; ++format) {
        wsys.waves.push_back({.format = format,
                              .baseKey = static_cast<std::uint8_t>(50 + format),
                              .sampleRate = 22050.0f,
                              .dataSize = 0x800,
                              .loop = format % 2 == 0,
                              .loopStart = 21,
                              .loopEnd = 900,
                              .sampleCount = 1000,
                              .loadStatus = 1});
    }
    wsys.archives.push_back({"fuzz.aw", {0, 1, 2, 3}});
    ambrel::test::BankSceneSpec scene;
    scene.defaults = std::vector<ambrel::test::BankWaveIdSpec>{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    wsys.scenes.push_back(scene);
    ambrel::test::BankSpec bank;
    for (int i = 0; i < 4; ++i) {
        ambrel::test::InstrumentSpec inst;
        inst.flags = static_cast<std::uint32_t>(0x10 * i + i);
        // Instrument i plays wave i, so the four programs together reach all four sample formats.
        inst.keys[0].velocities[0].waveNumber = static_cast<std::uint16_t>(i);
        ambrel::test::OscillatorSpec env;
        env.attack = {{0, 0, 32767}, {0, 40, 16000}, {14, 0, 0}};
        env.release = {{1, 30, 0}, {15, 0, 0}};
        inst.oscillators[0] = env;
        inst.randoms[1] = ambrel::test::RandomEffectSpec{1, 1.0f, 0.05f};
        bank.instruments[i] = inst;
    }
    ambrel::test::PercussionSetSpec perc;
    for (int key = 30; key < 50; ++key) perc.entries[key] = ambrel::test::PercussionEntrySpec{};
    bank.percussion[0] = perc;
    f.loadBanks(
        ambrel::test::buildBankContainer({ambrel::test::buildWaveSystem(wsys)}, {ambrel::test::buildBank(bank)}));
    std::mt19937 noise(7);
    for (int w = 0; w < 4; ++w) {
        // No archive is read here, so the waves get their places in memory by hand. They lie
        // 0x1000 apart with 0x800 bytes each, inside the range filled with noise below.
        f.registry->winf[0]->archives[0]->waves[w]->address = static_cast<std::uint32_t>(0x1000 + 0x1000 * w);
    }
    for (std::size_t i = 0x1000; i < 0x5000; ++i) memory[i] = static_cast<std::uint8_t>(noise());
}

TEST_F(SequencerTest, SeededFuzzOfRandomSequencesRunsWithinBounds) {
    loadFuzzBanks(*this, memory);
    int wavesPlayed = 0;
    std::mt19937 random(40);
    ambrel::test::StderrCapture quiet;
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> bytes(16 + random() % 200);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        // Plenty of notes, waits and table commands.
        for (std::size_t i = 0; i + 4 < bytes.size(); i += 7) {
            if (random() % 3 == 0) bytes[i] = static_cast<std::uint8_t>(0x80 + random() % 2);
        }
        SeqTrack* t = start(bytes);
        if (t == nullptr) continue;
        // One start in three selects a program from 0xF0 to 0xFF, the others instruments 0 to 3.
        // The next line then turns a quarter of all starts into percussion.
        t->registers[6] = static_cast<std::uint16_t>(random() % 3 == 0 ? 0x00F0 + random() % 16 : random() % 4);
        if (random() % 4 == 0) t->registers[6] = 0x00E4;  // the percussion set
        for (int f = 0; f < 40; ++f) {
            frame();
            for (const DspChannel& ch : channels) {
                const bool sampled = ch.kind == kSourceAdpcm4 || ch.kind == kSourceAdpcm2 || ch.kind == kSourcePcm8 ||
                                     ch.kind == kSourcePcm16;
                // Counts running sampled channels frame by frame, so a long note adds more than 1.
                // Only a total above zero matters.
                wavesPlayed += ch.running && sampled ? 1 : 0;
            }
        }
        // By reference, because the slot itself has to be emptied after its track is stopped.
        for (SeqTrack*& root : sequencer().roots) {
            if (root != nullptr) {
                seq::stop(*root);
                root = nullptr;
            }
        }
        frames(2);
    }
    quiet.take();
    // Over 200 rounds, a single track lost by any path of stopping or replacing would leave the
    // pool short.
    EXPECT_EQ(sequencer().freeCount, kTrackPoolSize);
    EXPECT_GT(wavesPlayed, 0);  // the fuzz reaches the sampled sources
}

}  // namespace
}  // namespace vaudio::test

namespace vaudio::test {
namespace {

TEST_F(SequencerTest, PagedSequencesReadAcrossPagesAndFreeingShiftsTheLaterPages) {
    // The pages are shared by all tests, so they are emptied both before and after this one.
    resetSequencePages();
    std::vector<std::uint8_t> first(100, 0);
    ASSERT_TRUE(storePagedSequence(1, first.data(), static_cast<std::uint32_t>(first.size())));
    SequenceAssembler s;
    s.jump("far");
    while (s.here() < 4094) s.u8(0);
    // The add starts at offset 4094: two of its bytes end the first page and the third opens the
    // next, so one command is read from two pages.
    s.label("far").addReg(20, 7).wait(255);  // straddles the page boundary
    const std::vector<std::uint8_t> bytes = s.build();
    ASSERT_TRUE(storePagedSequence(2, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    // Sequence 1 fills page 0 with its 100 bytes, so sequence 2 gets pages 1 and 2.
    EXPECT_EQ(sequencePages().first[2], 1);
    SeqTrack* t = startPagedRootTrack(2, 2, 0);
    ASSERT_NE(t, nullptr);
    seq::tick(*t, 0);
    EXPECT_EQ(t->registers[20], 7);
    EXPECT_EQ(seq::readByte(*t, 2 * kSequencePageSize), 0);  // beyond the last page
    freeSequencePages(1);
    EXPECT_EQ(sequencePages().first[2], 0);
    EXPECT_EQ(sequencePages().owner[2], -1);
    // The started track still reads the right byte although its pages moved down by one.
    EXPECT_EQ(seq::readByte(*t, 4094), bytes[4094]);
    // The buffer holds little more than one page, so a size of 17 pages has to be refused before
    // anything is copied.
    EXPECT_FALSE(storePagedSequence(3, bytes.data(), 17 * kSequencePageSize));
    resetSequencePages();
}

}  // namespace
}  // namespace vaudio::test
