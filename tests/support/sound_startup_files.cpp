#include "tests/support/sound_startup_files.h"

#include "tests/support/be_writer.h"
#include "tests/support/sequence_assembler.h"
#include "tests/support/sound_bank_builder.h"

namespace ambrel::test {
namespace {

constexpr const char* kRoot = "/assets/dataDir/SndData/";
constexpr std::uint32_t kEntrySpacing = 0x800;  // each sequence starts on its own 2 KiB boundary
constexpr std::uint16_t kNoAlias = 0xFFFF;
constexpr int kObjectSoundChildren = 16;
constexpr std::uint32_t kWaveSamples = 3200;  // 0.1 s of a 16-bit tone

const char* const kEntryNames[22] = {
    "budlse.jam", "sysevent.jam", "dummy",      "dummy",     "tutorial.jam", "play3.jam",   "d_end2.jam", "jungle.jam",
    "dummy",      "yaku.jam",     "cave.jam",   "boss2.jam", "map.jam",      "demobgm.jam", "dummy",      "dummy",
    "boss3.jam",  "flow.jam",     "select.jam", "char.jam",  "cresult.jam",  "fresult.jam"};

// A track that idles for ever.
std::vector<std::uint8_t> idle() {
    SequenceAssembler s;
    s.label("top").wait(255).jump("top");
    return s.build();
}

// Sequence 0: the object-sound root 0x20000 with sixteen children waiting for commands.
std::vector<std::uint8_t> objectSoundRoot() {
    SequenceAssembler s;
    s.trackId(2, 0).registerTrack();
    for (int i = 0; i < kObjectSoundChildren; ++i) s.openChild(static_cast<std::uint8_t>(i), "child");
    s.label("top").wait(255).jump("top");
    s.label("child").wait(255).jump("child");
    return s.build();
}

std::vector<std::uint8_t> sequenceFor(int entry) { return entry == 0 ? objectSoundRoot() : idle(); }

}  // namespace

std::vector<SequenceArchiveEntry> soundStartupSequenceLayout() {
    std::vector<SequenceArchiveEntry> layout;
    std::uint32_t offset = 0;
    for (int i = 0; i < 22; ++i) {
        const bool dummy = std::string(kEntryNames[i]) == "dummy";
        const std::uint32_t size = dummy ? 0 : static_cast<std::uint32_t>(sequenceFor(i).size());
        layout.push_back({kEntryNames[i], static_cast<std::uint16_t>(dummy ? 0 : kNoAlias), dummy ? 0 : offset, size});
        if (!dummy) offset += kEntrySpacing;
    }
    return layout;
}

std::vector<std::uint8_t> soundSequenceArchive() {
    BeWriter archive;
    const std::vector<SequenceArchiveEntry> layout = soundStartupSequenceLayout();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (layout[i].size == 0) continue;
        archive.zeros(layout[i].offset - archive.size());
        const std::vector<std::uint8_t> bytes = sequenceFor(static_cast<int>(i));
        archive.bytes(bytes.data(), bytes.size());
    }
    return archive.data();
}

std::vector<std::uint8_t> soundWaveArchive() {
    BeWriter samples;
    for (std::uint32_t i = 0; i < kWaveSamples; ++i)
        samples.u16(static_cast<std::uint16_t>((i / 40) % 2 ? 0x2000 : 0xE000));
    return samples.data();
}

std::vector<std::uint8_t> soundBankContainer() {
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
    return buildBankContainer({buildWaveSystem(wsys)}, {buildBank(bank)});
}

bool writeSoundStartupFiles(const std::string& dir) {
    const std::string root = dir + kRoot;
    const auto save = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        BeWriter file;
        file.bytes(bytes.data(), bytes.size());
        return file.saveTo(root + name);
    };
    return save("Seqs/budlseq.arc", soundSequenceArchive()) && save("Banks/budl_0.aw", soundWaveArchive()) &&
           save("Banks/budlbank.bx", soundBankContainer());
}

}  // namespace ambrel::test
