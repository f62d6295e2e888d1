// The bank container and its WSYS and IBNK images: conversion, validation messages, registration,
// wave lookup, and damaged images among good ones.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "game/audio/bank_container.h"
#include "tests/support/output_capture.h"
#include "tests/support/sound_bank_builder.h"

namespace vaudio {
namespace {

using ambrel::test::BankSpec;
using ambrel::test::SoundBytes;
using ambrel::test::WaveSystemSpec;

// The images store their numbers with the high byte first. Each byte is widened before the shift,
// because a plain byte would become a signed int and 24 places could reach its sign bit. There is
// no bounds check: at + 3 must lie inside the image.
std::uint32_t be32(const SoundBytes& b, std::uint32_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}
void put32(SoundBytes& b, std::uint32_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The lists and dependencies are laid out for the lookup tests, and the wave numbers 5, 7 and 9
// are those used by the instrument in sampleBank. There are two archives and two scenes because
// the converter refuses a system in which these counts differ.
WaveSystemSpec sampleWaveSystem(std::uint32_t id = 0) {
    WaveSystemSpec spec;
    spec.id = id;
    spec.waves.push_back({.format = 0, .baseKey = 60, .sampleRate = 32000.0f, .dataSize = 90, .sampleCount = 160});
    spec.waves.push_back({.format = 3,
                          .baseKey = 72,
                          .sampleRate = 16000.0f,
                          .dataOffset = 96,
                          .dataSize = 64,
                          .loop = true,
                          .loopStart = 4,
                          .loopEnd = 32,
                          .sampleCount = 32,
                          .loadStatus = std::nullopt});
    spec.archives.push_back({"se_0.aw", {0, 1}});
    spec.archives.push_back({"se_1.aw", {}});
    ambrel::test::BankSceneSpec scene0;
    // Wave 7 appears twice, first as the marker and then with a real wave, so that a search
    // running past the marker would be noticed.
    scene0.defaults = std::vector<ambrel::test::BankWaveIdSpec>{
        {0x00000005, 0}, {0x00000007, ambrel::test::kWaveIdNoWave}, {0x00000007, 1}};
    scene0.dependencies = {1};
    ambrel::test::BankSceneSpec scene1;
    // The low half of the id is the wave number, 9 here. The high half plays no part in the match.
    scene1.extras = std::vector<ambrel::test::BankWaveIdSpec>{{0x00010009, 1}};
    scene1.dependencies = {0};  // a cycle: the search still ends
    spec.scenes = {scene0, scene1};
    return spec;
}

// One instrument, one percussion set and one voice entry, each in a slot other than 0, so that a
// mix-up of indices shows. The first envelope lands right behind the header of the built image,
// which the test of an unterminated envelope relies on.
BankSpec sampleBank(std::uint32_t id = 0) {
    BankSpec spec;
    spec.id = id;
    ambrel::test::InstrumentSpec inst;
    inst.flags = 0x31;
    inst.volume = 0.5f;
    ambrel::test::OscillatorSpec osc;
    osc.attack = {{0, 0, 32767}, {0, 600, 0}, {15, 0, 0}};
    osc.releaseIsAttack = true;
    inst.oscillators[0] = osc;
    inst.randoms[1] = ambrel::test::RandomEffectSpec{1, 1.0f, 0.1f};
    inst.sensors[0] = ambrel::test::SensorEffectSpec{0, 2, 64, 0.5f, 1.0f};
    // Each maximum closes its range: keys up to 59 use the first map and 60 to 127 the second,
    // where velocities up to 63 take wave 7 and higher ones wave 9.
    inst.keys = {
        {.maxKey = 59, .velocities = {{.maxVelocity = 127, .waveNumber = 5}}},
        {.maxKey = 127, .velocities = {{.maxVelocity = 63, .waveNumber = 7}, {.maxVelocity = 127, .waveNumber = 9}}}};
    spec.instruments[3] = inst;
    ambrel::test::PercussionSetSpec perc;
    perc.entries[36] = ambrel::test::PercussionEntrySpec{};
    perc.pan[36] = 100;
    perc.release[36] = 700;
    spec.percussion[2] = perc;
    spec.voiceEntries[4] = {1, 2, 3, 4, 5, 6, 7, 8};
    return spec;
}

// A fresh registry and arena for each test. The registry holds plain pointers to the converted
// records, so the arena has to stay alive as long as records are looked at; clearing the registry
// between cases of one test only drops the pointers.
class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override { registry.clear(); }
    bool load(const SoundBytes& container) {
        // A copy is kept because the argument is often a temporary, while the loader receives a
        // bare pointer to the bytes.
        data = container;
        return loadBankContainer(registry, arena, data.data(), static_cast<std::uint32_t>(data.size()));
    }
    // Loads and returns what the converter printed.
    std::string loadCapturing(const SoundBytes& container) {
        ambrel::test::StderrCapture capture;
        // The result is dropped, since many callers pass damaged containers on purpose and judge
        // by the log and the registry.
        load(container);
        return capture.take();
    }

    BankRegistry registry;
    RecordArena arena;
    SoundBytes data;
};

TEST_F(SoundBankTest, ContainerConvertsWaveSystemsAndBanksIntoRuntimeRecords) {
    const std::string log = loadCapturing(ambrel::test::buildBankContainer(
        {ambrel::test::buildWaveSystem(sampleWaveSystem(7))}, {ambrel::test::buildBank(sampleBank(9))}));
    // The 4 ids are three in the first scene's list, the marker included, and one in the second
    // scene's. The 4 vmaps are the instrument's three velocity regions and the one of the
    // percussion entry.
    EXPECT_EQ(log,
              "[vaudio-bank] BX ready: 1/1 WSYS, 1/1 IBNK; 2 waves/2 archives/4 ids, 1 inst/1 perc/4 vmaps/1 osc\n"
              "[vaudio-bank] note: 1 legacy Voice entries retained with 0 opaque payload pointers\n");
    // The id 7 is mapped to position 0, the image's place in the container.
    ASSERT_EQ(registry.waveSystemIndex[7], 0);
    const WaveInfo* winf = registry.winf[0];
    ASSERT_NE(winf, nullptr);
    ASSERT_EQ(winf->count, 2u);
    EXPECT_STREQ(winf->archives[0]->fileName, "se_0.aw");
    const WaveRecord* looped = winf->archives[0]->waves[1];
    EXPECT_EQ(looped->format, 3);
    EXPECT_EQ(looped->baseKey, 72);
    EXPECT_FLOAT_EQ(looped->sampleRate, 16000.0f);
    EXPECT_EQ(looped->loopFlag, 1u);
    EXPECT_EQ(looped->loopStart, 4u);
    EXPECT_EQ(looped->loadStatus, nullptr);  // 0xFFFFFFFF: never resident
    ASSERT_NE(winf->archives[0]->waves[0]->loadStatus, nullptr);

    Bank* bank = registry.bankById(9);
    ASSERT_NE(bank, nullptr);
    const Instrument* inst = bank->instrument(3);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->flags, 0x31u);
    EXPECT_FLOAT_EQ(inst->volume, 0.5f);
    ASSERT_NE(inst->oscillators[0], nullptr);
    EXPECT_EQ(inst->oscillators[0]->attack, inst->oscillators[0]->release);  // one shared envelope
    EXPECT_EQ(inst->oscillators[0]->attack[1].time, 600);
    EXPECT_EQ(inst->oscillators[0]->attack[2].mode, 15);
    EXPECT_EQ(inst->randoms[0], nullptr);
    EXPECT_FLOAT_EQ(inst->randoms[1]->range, 0.1f);
    EXPECT_EQ(inst->sensors[0]->split, 64);
    ASSERT_EQ(inst->keyCount, 2u);
    EXPECT_EQ(inst->keys[1]->regions[1]->waveNumber, 9);
    // The bank names no wave system of its own here, and the field then reads 0xFFFF.
    EXPECT_EQ(inst->keys[1]->regions[1]->waveSystemId, 0xFFFF);
    const PercussionSet* perc = bank->percussion(2);
    ASSERT_NE(perc, nullptr);
    EXPECT_EQ(std::memcmp(perc->magic, "PER2", 4), 0);
    EXPECT_NE(perc->entries[36], nullptr);
    EXPECT_EQ(perc->entries[35], nullptr);
    EXPECT_EQ(perc->pan[36], 100);
    EXPECT_EQ(perc->release[36], 700);
}

TEST_F(SoundBankTest, WaveLookupFollowsListsAndDependenciesAndStopsAtTheNoWaveMarker) {
    load(ambrel::test::buildBankContainer({ambrel::test::buildWaveSystem(sampleWaveSystem())}, {}));
    const WaveBankTable* wbct = registry.wbct[0];
    ASSERT_NE(wbct, nullptr);
    const WaveId* five = findWaveId(wbct, 0, 5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->wave, registry.winf[0]->archives[0]->waves[0]);
    // The list stops at its marker, and the dependency scene knows only wave 9, so nothing is left
    // to find.
    EXPECT_EQ(findWaveId(wbct, 0, 7), nullptr);   // the marker decides its list even with a later match
    const WaveId* nine = findWaveId(wbct, 0, 9);  // found in the dependency scene's C-EX list
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->id, 0x00010009u);
    // Scene 0 leads to scene 1 and that one back to scene 0. Without a memory of visited scenes or
    // a limit on depth, a wave in neither of them would keep the search going forever.
    EXPECT_EQ(findWaveId(wbct, 0, 11), nullptr);  // cycle of dependencies ends
    // Scene 5 does not exist in a system of two scenes.
    EXPECT_EQ(findWaveId(wbct, 5, 5), nullptr);
}

TEST_F(SoundBankTest, AListEndedByTheNoWaveMarkerLeavesTheSearchToTheNextListAndTheDependencies) {
    WaveSystemSpec spec = sampleWaveSystem();
    spec.scenes[0].extras = std::vector<ambrel::test::BankWaveIdSpec>{{0x00000008, 0}};
    // Wave 8 now has only the marker in C-DF and a real entry in C-EX of the same scene.
    spec.scenes[0].defaults->push_back({0x00000008, ambrel::test::kWaveIdNoWave});
    // This gives the dependency scene an entry for wave 7, which it lacks in the test above. That
    // is the whole difference between finding nothing there and finding a wave here.
    spec.scenes[1].extras->push_back({0x00010007, 0});
    load(ambrel::test::buildBankContainer({ambrel::test::buildWaveSystem(spec)}, {}));
    const WaveBankTable* wbct = registry.wbct[0];
    ASSERT_NE(wbct, nullptr);
    const struct {
        std::uint16_t wave;
        std::uint32_t id;  // of the WaveId found
    } cases[] = {
        {7, 0x00010007},  // C-DF ends at its marker, before its later match; the dependency has one
        {8, 0x00000008},  // C-DF's only entry is the marker; C-EX of the same scene has the wave
    };
    for (const auto& c : cases) {
        const WaveId* found = findWaveId(wbct, 0, c.wave);
        ASSERT_NE(found, nullptr) << c.wave;
        EXPECT_EQ(found->id, c.id) << c.wave;
        // Both expected entries point at wave 0, while the match behind the marker points at wave
        // 1, so a search that ran on would fail here too.
        EXPECT_EQ(found->wave, registry.winf[0]->archives[0]->waves[0]) << c.wave;
    }
}

TEST_F(SoundBankTest, EmptyBankOfExactlyTheHeaderSizeRegisters) {
    // 996 bytes are the 32 of the header, 4 of BANK magic and 960 of offsets, which stay zero.
    SoundBytes ibnk(996, 0);
    std::memcpy(ibnk.data(), "IBNK", 4);
    // The declared size has to agree with the image, and the id 4 goes into the next word.
    put32(ibnk, 4, 996);
    put32(ibnk, 8, 4);
    std::memcpy(ibnk.data() + 32, "BANK", 4);
    load(ambrel::test::buildBankContainer({}, {ibnk}));
    ASSERT_NE(registry.bankById(4), nullptr);
    // A zero offset in the table means that there is no such instrument, not a record at the start
    // of the image.
    EXPECT_EQ(registry.bankById(4)->instrument(0), nullptr);
}

// The offset of instrument 3's INST record inside the bank image.
std::uint32_t instrumentOffset(const SoundBytes& ibnk) { return be32(ibnk, 36 + 4 * 3); }

// Each case damages one spot of an otherwise good bank, so only the check under test can be the
// one that reports. The lambdas capture nothing, which is what lets them be stored as plain
// function pointers.
TEST_F(SoundBankTest, EachValidationFailureIsReportedOnceWithItsReason) {
    struct Case {
        const char* name;
        void (*damage)(SoundBytes& ibnk);
        const char* message;
    };
    // The keymap count sits at offset 40 of the instrument and its first keymap offset at 44.
    // 0x10001 is above the limit, while 0x10000 is allowed as a count but would need 0x40000 bytes
    // of offsets, far beyond the image; both end in the same message.
    const Case cases[] = {
        {"keymap count above the limit", [](SoundBytes& b) { put32(b, instrumentOffset(b) + 40, 0x10001); },
         "invalid instrument keymap array"},
        {"keymap array past the image", [](SoundBytes& b) { put32(b, instrumentOffset(b) + 40, 0x10000); },
         "invalid instrument keymap array"},
        {"INST magic", [](SoundBytes& b) { b[instrumentOffset(b)] = 'X'; }, "instrument entry is missing INST magic"},
        {"null keymap", [](SoundBytes& b) { put32(b, instrumentOffset(b) + 44, 0); }, "instrument has a null keymap"},
        {"instrument past the end",
         [](SoundBytes& b) { put32(b, 36 + 4 * 3, static_cast<std::uint32_t>(b.size()) - 8); }, "truncated instrument"},
        {"BANK magic", [](SoundBytes& b) { b[33] = 'x'; }, "missing BANK magic"},
        {"unterminated envelope",
         [](SoundBytes& b) {
             // The envelope is the first record after the header: make all of its modes segments.
             for (std::uint32_t at = 996; at + 6 <= b.size(); at += 6) {
                 // A mode of 0 marks a segment, so the converter finds no end point and walks on
                 // until the image ends. The step of 6 is the size of one point.
                 b[at] = 0;
                 b[at + 1] = 0;
             }
         },
         "unterminated oscillator envelope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, and a bank registered earlier would falsify the check at
        // the end.
        registry.clear();
        SoundBytes ibnk = ambrel::test::buildBank(sampleBank());
        c.damage(ibnk);
        const std::string log = loadCapturing(ambrel::test::buildBankContainer({}, {ibnk}));
        // The colon in front and the newline behind pin down the whole message, not just a part of
        // it.
        EXPECT_NE(log.find(std::string(": ") + c.message + "\n"), std::string::npos) << log;
        // The first and the last hit are the same place, so the reason is printed only once.
        EXPECT_EQ(log.find("[vaudio-bank] IBNK[0]"), log.rfind("[vaudio-bank] IBNK[0]")) << log;
        EXPECT_NE(log.find("[vaudio-bank] BX: IBNK[0] conversion/registration failed\n"), std::string::npos) << log;
        EXPECT_EQ(registry.bankById(0), nullptr);
    }
}

TEST_F(SoundBankTest, EnvelopeStartingWithAnEndPointConvertsToOnePoint) {
    BankSpec spec = sampleBank();
    // Mode 11 is already an end point, so the list needs no segment before it.
    spec.instruments[3].oscillators[0]->attack = {{11, 0, 0}};
    load(ambrel::test::buildBankContainer({}, {ambrel::test::buildBank(spec)}));
    ASSERT_NE(registry.bankById(0), nullptr);
    EXPECT_EQ(registry.bankById(0)->instrument(3)->oscillators[0]->attack[0].mode, 11);
}

TEST_F(SoundBankTest, AnEnvelopeOfMoreThan0x10000PointsIsTooLarge) {
    const struct {
        std::size_t points;  // the end point included
        // 0x10000 points are the most a list may have, and one more is refused.
        bool converts;
    } cases[] = {{0x10000, true}, {0x10001, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        registry.clear();
        BankSpec spec = sampleBank();
        auto& attack = spec.instruments[3].oscillators[0]->attack;
        // All points but the last are segments, and the end point added next brings the list to
        // exactly the wanted length.
        attack.assign(c.points - 1, {0, 1, 0});
        attack.push_back({15, 0, 0});
        const std::string log = loadCapturing(ambrel::test::buildBankContainer({}, {ambrel::test::buildBank(spec)}));
        EXPECT_EQ(registry.bankById(0) != nullptr, c.converts) << log;
        // The message has to appear exactly when the conversion fails, so a refusal for another
        // reason would not pass.
        EXPECT_EQ(log.find(": oscillator envelope is too large\n") != std::string::npos, !c.converts) << log;
    }
}

TEST_F(SoundBankTest, DamagedImagesAreSkippedAndTheOthersStillLoad) {
    SoundBytes badWsys = ambrel::test::buildWaveSystem(sampleWaveSystem(1));
    badWsys[0] = 'X';
    SoundBytes badIbnk = ambrel::test::buildBank(sampleBank(1));
    put32(badIbnk, 4, 5);  // declared size below the header
    // Good images stand behind bad ones in both groups, which shows that a failure does not end
    // the walk. The third bank is all zeros and so declares a size of 0.
    const std::string log = loadCapturing(
        ambrel::test::buildBankContainer({badWsys, ambrel::test::buildWaveSystem(sampleWaveSystem(2))},
                                         {badIbnk, ambrel::test::buildBank(sampleBank(2)), SoundBytes(1000, 0)}));
    EXPECT_NE(log.find("[vaudio-bank] WSYS[0] @0x00000000: missing WSYS magic\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[vaudio-bank] BX: WSYS[0] conversion/registration failed\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[vaudio-bank] BX: IBNK[0] has invalid declared size 0x5\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[vaudio-bank] BX: IBNK[2] has invalid declared size 0x0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[vaudio-bank] BX ready: 1/2 WSYS, 1/3 IBNK;"), std::string::npos) << log;
    // The index is the position in the container: the failed image before it still counts, so the
    // first system that loads has index 1.
    EXPECT_EQ(registry.waveSystemIndex[2], 1);
    EXPECT_EQ(registry.waveSystemIndex[1], kNoIndex);
    EXPECT_NE(registry.bankById(2), nullptr);
    EXPECT_EQ(registry.bankById(1), nullptr);
}

TEST_F(SoundBankTest, WaveSystemWithDifferentArchiveAndSceneCountsIsNotRegistered) {
    WaveSystemSpec spec = sampleWaveSystem();
    // Three archives now face two scenes. The scenes are matched to the archives by position, so
    // the system is rejected as a whole.
    spec.archives.push_back({"extra.aw", {}});
    const std::string log = loadCapturing(ambrel::test::buildBankContainer({ambrel::test::buildWaveSystem(spec)}, {}));
    EXPECT_NE(log.find("[vaudio-bank] WSYS[0] @0x00000000: WINF/WBCT group counts differ\n"), std::string::npos) << log;
    EXPECT_EQ(registry.wbct[0], nullptr);
}

TEST_F(SoundBankTest, FirstImageWithAnIdWins) {
    load(ambrel::test::buildBankContainer(
        {}, {ambrel::test::buildBank(sampleBank(6)), ambrel::test::buildBank(sampleBank(6))}));
    EXPECT_EQ(registry.bankIndex[6], 0);
    // Both banks are converted and counted, but the id keeps pointing at the first.
    EXPECT_EQ(registry.banksRegistered, 2u);
}

TEST_F(SoundBankTest, HeaderAndTableProblemsEndTheWalk) {
    // 15 bytes are one short of the header, so not even its fields may be read.
    EXPECT_EQ(loadCapturing(SoundBytes(15, 0)), "[vaudio-bank] BX: missing or truncated header\n");
    SoundBytes header(16, 0);
    // Here the header is complete, but nothing follows it, so it is the table check that ends the
    // walk.
    put32(header, 4, 3);
    EXPECT_EQ(loadCapturing(header), "[vaudio-bank] BX: invalid AddrSize table\n");
}

TEST_F(SoundBankTest, SeededFuzzOfDamagedContainersNeverReadsOutsideTheImage) {
    const SoundBytes good = ambrel::test::buildBankContainer(
        {ambrel::test::buildWaveSystem(sampleWaveSystem(0)), ambrel::test::buildWaveSystem(sampleWaveSystem(1))},
        {ambrel::test::buildBank(sampleBank(0)), ambrel::test::buildBank(sampleBank(1))});
    // A fixed seed makes every run damage the same bytes, so a failure can be repeated.
    std::mt19937 random(20261219);
    ambrel::test::StderrCapture quiet;
    for (int round = 0; round < 1500; ++round) {
        SoundBytes bytes = good;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % bytes.size();
            // Random bytes and single flipped bits hit any field. The third kind writes whole
            // aligned words below 0x3000, values that can pass for offsets or counts and so get
            // further into the converter than wild ones.
            switch (random() % 3) {
                case 0:
                    bytes[at] = static_cast<std::uint8_t>(random());
                    break;
                case 1:
                    bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                    break;
                default:
                    // Rounding down to a multiple of 4 can only move the word towards the start,
                    // so a position that passes this test keeps all four bytes inside.
                    if (at + 4 <= bytes.size())
                        put32(bytes, static_cast<std::uint32_t>(at & ~std::size_t{3}), random() % 0x3000);
            }
        }
        // One container in ten is also cut short, possibly to nothing, and its new size is what
        // the loader is told.
        if (random() % 10 == 0) bytes.resize(random() % bytes.size());
        // Every round starts with an empty registry and arena, so no round sees records of an
        // earlier one.
        BankRegistry local;
        local.clear();
        RecordArena localArena;
        // The result does not matter, because damaged input may load or fail. The test passes by
        // getting through all rounds.
        loadBankContainer(local, localArena, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        for (int i = 0; i < 2; ++i) {
            if (local.wbct[i] != nullptr) {
                // Damage can also survive conversion in ids and dependencies, so the lookups run
                // on whatever was registered. w % 3 also asks for scene 2, which the undamaged
                // system does not have.
                for (std::uint16_t w = 0; w < 12; ++w) findWaveId(local.wbct[i], w % 3, w);
            }
        }
    }
    quiet.take();
}

}  // namespace
}  // namespace vaudio
