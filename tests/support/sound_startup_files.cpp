/*
 * Builds a small set of sound files in memory and writes them below one folder. sequenceFor makes
 * the bytes of one sequence entry; the layout function measures those bytes and the archive
 * function puts them at the resulting offsets, so both have to go through the same builders. The
 * wave archives and the bank container are tied in a similar way: the container describes each
 * wave as kWaveSamples samples of two bytes, which is what the wave archives hold.
 */
#include "tests/support/sound_startup_files.h"

#include "tests/support/be_writer.h"
#include "tests/support/sequence_assembler.h"
#include "tests/support/sound_bank_builder.h"
#include "tests/support/stream_file_writer.h"

namespace ambrel::test {
namespace {

constexpr const char* kRoot = "/assets/dataDir/SndData/";
constexpr std::uint32_t kEntrySpacing = 0x800;  // each sequence starts on its own 2 KiB boundary
constexpr std::uint16_t kNoAlias = 0xFFFF;
constexpr int kObjectSoundChildren = 16;
constexpr std::uint32_t kWaveSamples = 3200;          // 0.1 s of a 16-bit tone
constexpr std::uint16_t kOscillatorProgram = 0x00F0;  // bank 0, the first oscillator program
constexpr std::uint8_t kTuneKey = 60, kTuneVelocity = 100, kTuneGate = 90;
constexpr std::uint32_t kTuneTicks = 24;
constexpr std::uint32_t kOpeningPairs = 3000;  // 1.5 s at 32000 Hz
// The system-sound children of sequence 1: 0x10003 idle, 0x10007 stick, 0x10008 footsteps,
// 0x10009 system sounds, 0x1000a player sounds, 0x1000f cinematic sounds.
constexpr std::uint8_t kSystemChildren[] = {3, 7, 8, 9, 10, 15};
constexpr int kCinemaScenes = 9;  // wave system 13: the parts and cinematic jingles (scenes 0..8)

// The position in this table is the entry number: sequenceFor picks its special cases 0, 1 and 13
// by it, and "dummy" marks an entry without data, so moving a name changes what the archive holds
// there.
const char* const kEntryNames[22] = {
    "budlse.jam", "sysevent.jam", "dummy",      "dummy",     "tutorial.jam", "play3.jam",   "d_end2.jam", "jungle.jam",
    "dummy",      "yaku.jam",     "cave.jam",   "boss2.jam", "map.jam",      "demobgm.jam", "dummy",      "dummy",
    "boss3.jam",  "flow.jam",     "select.jam", "char.jam",  "cresult.jam",  "fresult.jam"};

// Sequence 0: the object-sound root 0x20000 with sixteen children waiting for commands.
std::vector<std::uint8_t> objectSoundRoot() {
    SequenceAssembler s;
    s.trackId(2, 0).registerTrack();
    // The children can share one label because none of them registers an id of its own; they only
    // wait.
    for (int i = 0; i < kObjectSoundChildren; ++i) s.openChild(static_cast<std::uint8_t>(i), "child");
    s.label("top").wait(255).jump("top");
    s.label("child").wait(255).jump("child");
    return s.build();
}

// Sequence 1: the system-sound root 0x10000 with the children the sound interface addresses.
std::vector<std::uint8_t> systemSoundRoot() {
    SequenceAssembler s;
    s.trackId(1, 0).registerTrack();
    for (std::uint8_t child : kSystemChildren) s.openChild(child, "child" + std::to_string(child));
    s.label("top").wait(255).jump("top");
    for (std::uint8_t child : kSystemChildren) {
        const std::string name = "child" + std::to_string(child);
        // Each child needs code of its own because it registers its own id: child 10 registers as
        // (1, 10), which is 0x1000a. The loop label comes after registerTrack, so the jump repeats
        // the wait and not the registration.
        s.label(name).trackId(1, child).registerTrack().label(name + "loop").wait(255).jump(name + "loop");
    }
    return s.build();
}

// Sequence 13: the jingle track 0x30000.
std::vector<std::uint8_t> jingleRoot() {
    SequenceAssembler s;
    s.trackId(3, 0).registerTrack().label("top").wait(255).jump("top");
    return s.build();
}

// A music sequence: a tune on its first layer, a second layer that waits.
std::vector<std::uint8_t> music() {
    SequenceAssembler s;
    s.openChild(0, "tune").openChild(1, "rest");
    s.label("top").wait(255).jump("top");
    // The register is loaded ahead of "again", so it is set once and the endless loop holds just
    // the note.
    s.label("tune").loadReg(6, kOscillatorProgram);
    s.label("again").note(kTuneKey, kTuneVelocity, kTuneGate, kTuneTicks).jump("again");
    s.label("rest").wait(255).jump("rest");
    return s.build();
}

// The default would also give a tune to the dummy entries, but the layout function does not ask
// for them and soundSequenceArchive skips them by their zero size.
std::vector<std::uint8_t> sequenceFor(int entry) {
    switch (entry) {
        case 0:
            return objectSoundRoot();
        case 1:
            return systemSoundRoot();
        case 13:
            return jingleRoot();
        default:
            return music();
    }
}

}  // namespace

std::vector<SequenceArchiveEntry> soundStartupSequenceLayout() {
    std::vector<SequenceArchiveEntry> layout;
    std::uint32_t offset = 0;
    for (int i = 0; i < 22; ++i) {
        const bool dummy = std::string(kEntryNames[i]) == "dummy";
        const std::uint32_t size = dummy ? 0 : static_cast<std::uint32_t>(sequenceFor(i).size());
        // A dummy gets alias 0, so it stands for entry 0, and has neither offset nor size.
        layout.push_back({kEntryNames[i], static_cast<std::uint16_t>(dummy ? 0 : kNoAlias), dummy ? 0 : offset, size});
        // Dummies take no room: entries 0 and 1 lie at 0 and 0x800, entries 2 and 3 are dummies,
        // and entry 4 follows at 0x1000.
        if (!dummy) offset += kEntrySpacing;
    }
    return layout;
}

std::vector<std::uint8_t> soundSequenceArchive() {
    BeWriter archive;
    const std::vector<SequenceArchiveEntry> layout = soundStartupSequenceLayout();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (layout[i].size == 0) continue;
        // Pads from the end of the previous sequence to the start of this one. Every sequence but
        // the last must fit in kEntrySpacing bytes, or this difference would be negative.
        archive.zeros(layout[i].offset - archive.size());
        const std::vector<std::uint8_t> bytes = sequenceFor(static_cast<int>(i));
        archive.bytes(bytes.data(), bytes.size());
    }
    return archive.data();
}

std::vector<std::uint8_t> soundWaveArchive() {
    BeWriter samples;
    // A square wave: 40 samples of 0xE000 (-8192), then 40 of 0x2000 (8192). One period is 80
    // samples, so at the container's 32000 Hz the tone is 400 Hz.
    for (std::uint32_t i = 0; i < kWaveSamples; ++i)
        samples.u16(static_cast<std::uint16_t>((i / 40) % 2 ? 0x2000 : 0xE000));
    return samples.data();
}

// The container gives the waves of both archives the same size and sample count, so the same bytes
// serve for both.
std::vector<std::uint8_t> soundMusicWaveArchive() { return soundWaveArchive(); }

std::vector<std::uint8_t> soundOpeningStream() {
    StreamFileSpec spec;
    spec.pairs = kOpeningPairs;
    return streamFile(spec);
}

std::vector<SoundWaveSystemLayout> soundWaveSystems() {
    std::vector<SoundWaveSystemLayout> layout;
    // Id 13 is absent here because it is added below with its nine scenes; listing it twice would
    // put two systems with one id into the container.
    for (std::uint32_t id : {2u, 4u, 5u, 7u, 8u, 9u, 10u, 11u, 12u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 21u}) {
        layout.push_back({id, 1});
    }
    layout.push_back({13, kCinemaScenes});
    return layout;
}

std::vector<std::uint8_t> soundBankContainer() {
    std::vector<SoundBytes> systems;
    for (const SoundWaveSystemLayout& w : soundWaveSystems()) {
        WaveSystemSpec spec;
        spec.id = w.id;
        for (int scene = 0; scene < w.scenes; ++scene) {
            // Each scene adds exactly one wave, so a wave's index equals its scene number; the
            // archive and scene entries below rely on that.
            spec.waves.push_back({.format = 3,
                                  .baseKey = 60,
                                  .sampleRate = 32000.0f,
                                  .dataSize = 2 * kWaveSamples,
                                  .sampleCount = kWaveSamples,
                                  .loadStatus = 0});
            spec.archives.push_back({"music_0.aw", {scene}});
            BankSceneSpec sceneSpec;
            // The scene number forms the upper 16 bits of the wave id: scene 2 pairs id 0x20000
            // with wave 2.
            sceneSpec.defaults = std::vector<BankWaveIdSpec>{{static_cast<std::uint32_t>(scene) << 16 | 0u, scene}};
            spec.scenes.push_back(sceneSpec);
        }
        systems.push_back(buildWaveSystem(spec));
    }
    WaveSystemSpec wsys;
    wsys.waves.push_back({.format = 3,
                          .baseKey = 60,
                          .sampleRate = 32000.0f,
                          .dataSize = 2 * kWaveSamples,
                          .sampleCount = kWaveSamples,
                          .loadStatus = 0});
    wsys.archives.push_back({"budl_0.aw", {0}});
    BankSceneSpec scene;
    scene.defaults = std::vector<BankWaveIdSpec>{{0, 0}};
    wsys.scenes.push_back(scene);
    BankSpec bank;
    bank.instruments[0] = InstrumentSpec{};
    // Wave system 0 is built last but inserted at the front, so it leads the container.
    systems.insert(systems.begin(), buildWaveSystem(wsys));
    return buildBankContainer(systems, {buildBank(bank)});
}

bool writeSoundStartupFiles(const std::string& dir) {
    const std::string root = dir + kRoot;
    const auto save = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        BeWriter file;
        file.bytes(bytes.data(), bytes.size());
        return file.saveTo(root + name);
    };
    // The chain stops at the first file that fails: later files are not written, earlier ones
    // stay.
    return save("Seqs/budlseq.arc", soundSequenceArchive()) && save("Banks/budl_0.aw", soundWaveArchive()) &&
           save("Banks/music_0.aw", soundMusicWaveArchive()) && save("Banks/budlbank.bx", soundBankContainer()) &&
           save("opening.stx", soundOpeningStream());
}

}  // namespace ambrel::test
