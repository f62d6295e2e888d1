/*
 * Holds the settings and high-score tables in memory and moves them to and from a fixed byte
 * record. A read fills the fields from the stream, then pushes them out to the audio system, the
 * rumble manager and the language hook, so loading has side effects beyond the object. The setters
 * raise `changed` when a stored bit really differs, and a write clears it. The record functions at
 * the end work on the one GamePrefs inside the game flow; the merge wraps a read so that the
 * settings in force survive it. PlayState is the separate, smaller record with its own read and
 * write.
 */
#include "game/world/flow/game_prefs.h"

#include <cstdio>

#include "game/audio/sound_interface.h"
#include "game/port/card/save_layout.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"GamePrefs"};

constexpr std::uint32_t kResetFlags = GamePrefs::kRumbleBit | GamePrefs::kStereoBit;
constexpr std::uint8_t kResetVolume = 8;
constexpr std::int32_t kResetDay = 30;
constexpr std::int32_t kResetLost = 9999;
constexpr int kLastFile = 3;  // the third file's head carries 0

// Moves the entries from `place` down one (the last falls out); the caller fills `place`.
template <typename T>
void makeRoom(T (&table)[GamePrefs::kEntries], int place) {
    // Runs from the end so that each entry is copied before it is overwritten. With place 1 the
    // moves are 3 to 4, 2 to 3 and 1 to 2; with place 4 nothing moves and the caller overwrites
    // the last entry.
    for (int i = GamePrefs::kEntries - 1; i > place; --i) table[i] = table[i - 1];
}

LanguageHooks gLanguageHooks;

// Counts the zero bits below the lowest set bit: mask 4 gives 2. The test for a zero mask ends the
// loop, which would otherwise never meet a set bit, and gives shift 0.
int languageShift(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The System object is constant-initialised, so its copy of the mode follows from the start.
void publishLanguage(std::int32_t mode) {
    gameLanguageMode = mode;
    gsys->languageMode = mode;
}

}  // namespace

std::int32_t gameLanguageMode = 0;

RumbleMgr* GamePrefs::rumbleMgr = nullptr;

void GamePrefs::setLanguageHooks(const LanguageHooks& hooks) { gLanguageHooks = hooks; }

const LanguageHooks& GamePrefs::languageHooks() { return gLanguageHooks; }

std::int32_t GamePrefs::getLanguage() const {
    const std::uint32_t mask = gLanguageHooks.mask;
    // With the default mask 4, flags 7 give (7 & 4) >> 2 = 1. A value outside the valid modes is
    // reported as 0, but the flags word keeps its bits.
    const auto mode = static_cast<std::int32_t>((hardFlags & mask) >> languageShift(mask));
    if (mode >= gLanguageHooks.modes) {
        kLog.print("trying to get invalid language mode!!\n");
        return 0;
    }
    return mode;
}

void GamePrefs::storeLanguage(std::int32_t mode) {
    const std::uint32_t mask = gLanguageHooks.mask;
    // The last mask cuts off bits that do not fit the field, so a mode that is too large cannot
    // spill into the rumble, stereo or other flags. With mask 4, mode 3 shifts to 12 and is stored
    // as 4.
    hardFlags = (hardFlags & ~mask) | ((static_cast<std::uint32_t>(mode) << languageShift(mask)) & mask);
}

std::uint32_t GamePrefs::setLanguage(std::int32_t mode) {
    const std::int32_t current = getLanguage();
    if (mode != current) {
        changed = true;
        // The unsigned comparison also catches negative modes, since -1 becomes a very large
        // number.
        if (static_cast<std::uint32_t>(mode) >= static_cast<std::uint32_t>(gLanguageHooks.modes)) {
            std::printf("trying to set invalid language mode (%d)!!\n", mode);
            mode = 0;
        }
    }
    // Setting the current mode too brings the port's language back to it.
    if (gsys->initialised && gLanguageHooks.followMode != nullptr) gLanguageHooks.followMode(mode);
    publishLanguage(mode);
    storeLanguage(mode);
    return hardFlags;
}

// Also runs from the constructor, so the start-mode hook may be handed an object whose other
// fields have not been reset yet.
void GamePrefs::reset() {
    hardFlags = kResetFlags;
    // The start-up language comes first: choosing it may mark the record changed, and a fresh
    // record counts as unchanged whatever language it starts in.
    if (gLanguageHooks.chooseStartMode != nullptr) {
        publishLanguage(0);
        gLanguageHooks.chooseStartMode(*this);
    }
    changed = false;
    musicVolume = kResetVolume;
    effectVolume = kResetVolume;
    saveFileInUse = 0;
    currentFile = 0;
    spareFile = 0;
    coursesReached = 0;
    total = 0;
    for (int i = 0; i < kEntries; ++i) {
        parts[i] = 0;
        // Day 30 and 9999 lost are start values meant to be beaten: on an untouched table a result
        // of 0 parts on day 30 already takes place 0, and a full set of parts with fewer than 9999
        // lost enters the lost table.
        days[i] = kResetDay;
        born[i] = 0;
        lost[i] = kResetLost;
        for (std::int32_t& extra : extras[i]) extra = 0;
    }
    for (std::int32_t& counter : cardCounters) counter = 0;
}

// The order and widths here must match read exactly, as the record carries no field tags. The size
// is 4 + 3 + 4 bytes for the head and 5 entries of 9 integers, 11 + 180 = 191, which is
// kStoredSize.
void GamePrefs::write(Stream& stream) {
    kLog.print("writing game prefs\n");
    stream.writeInt(static_cast<int>(hardFlags));
    stream.writeByte(musicVolume);
    stream.writeByte(effectVolume);
    stream.writeByte(coursesReached);
    stream.writeInt(total);
    for (int i = 0; i < kEntries; ++i) {
        stream.writeInt(parts[i]);
        stream.writeInt(days[i]);
        stream.writeInt(born[i]);
        stream.writeInt(lost[i]);
        for (std::int32_t extra : extras[i]) stream.writeInt(extra);
    }
    changed = false;
}

void GamePrefs::read(Stream& stream) {
    kLog.print("reading game prefs\n");
    hardFlags = static_cast<std::uint32_t>(stream.readInt());
    musicVolume = stream.readByte();
    effectVolume = stream.readByte();
    coursesReached = stream.readByte();
    total = stream.readInt();
    for (int i = 0; i < kEntries; ++i) {
        parts[i] = stream.readInt();
        days[i] = stream.readInt();
        born[i] = stream.readInt();
        lost[i] = stream.readInt();
        for (std::int32_t& extra : extras[i]) extra = stream.readInt();
    }

    // The console reports its sound mode; this platform always reports mono.
    const bool stereo = ambrel::vi::getDTVStatus() != 0;
    kLog.print("fixing stereo mode to %s\n", stereo ? "Stereo" : "Mono");
    // The stereo bit follows the platform, not the record. Stored flags 3 under mono become 1 and
    // mark the record changed, so that the corrected bit counts as something to save.
    const std::uint32_t fixed = stereo ? (hardFlags | kStereoBit) : (hardFlags & ~kStereoBit);
    if (fixed != hardFlags) changed = true;
    hardFlags = fixed;
    kLog.print("got hardFlags %08x : bgmVol %d : sfxVol %d\n", hardFlags, musicVolume, effectVolume);
    kLog.print("got total budls = %d\n", total);
    vaudio::setMusicLevel(musicVolume);
    vaudio::setSeLevel(effectVolume);
    vaudio::setOutputMode((hardFlags & kStereoBit) != 0 ? 1 : 0);
    // The flags already hold the stored bit, so this call finds no difference and does not mark a
    // change. It is made to bring the rumble manager into the same state.
    setRumble((hardFlags & kRumbleBit) != 0);
    if (gLanguageHooks.modeAfterRead != nullptr) gLanguageHooks.modeAfterRead(*this);
}

void GamePrefs::setStereo(bool on) {
    const std::uint32_t flags = on ? (hardFlags | kStereoBit) : (hardFlags & ~kStereoBit);
    if (flags != hardFlags) changed = true;
    hardFlags = flags;
    vaudio::setOutputMode(on ? 1 : 0);
}

// A running rumble is stopped only on the step from on to off. The manager, if there is one, is
// reset and given the switch on every call, even when the bit stays the same.
void GamePrefs::setRumble(bool on) {
    const bool wasOn = (hardFlags & kRumbleBit) != 0;
    if (!on) {
        if (wasOn) {
            if (rumbleMgr != nullptr) rumbleMgr->stopAll();
            changed = true;
        }
        hardFlags &= ~kRumbleBit;
        kLog.print("setting rumbleMgr : %s\n", "OFF");
    } else {
        if (!wasOn) {
            kLog.print("bbrrrrr\n");
            changed = true;
        }
        hardFlags |= kRumbleBit;
        kLog.print("setting rumbleMgr : %s\n", "ON");
    }
    if (rumbleMgr != nullptr) {
        rumbleMgr->reset();
        rumbleMgr->on = on;
    }
}

// Ranks the result in three independent tables: parts with their days, born, and lost. One game
// can therefore take a different place in each, or none, and a full table drops its last entry.
GamePrefs::Places GamePrefs::checkHiscore(const Result& result) {
    kLog.print("checking if (%d parts/ day %d) : born %d budls, dead %d budls is in hiscore\n", result.parts,
               result.day, result.born, result.lost);
    Places places;
    for (int i = 0; i < kEntries; ++i) {
        // More parts win; with equal parts the earlier day wins, and a full tie goes to the newer
        // result. Against an entry of 20 parts on day 15, a result of 20 on day 15 takes its
        // place, while 20 on day 16 looks further down.
        if (parts[i] < result.parts || (parts[i] == result.parts && days[i] >= result.day)) {
            places.parts = i;
            break;
        }
    }
    if (places.parts >= 0) {
        // Both tables move together because a day belongs to the parts count at the same index.
        makeRoom(parts, places.parts);
        makeRoom(days, places.parts);
        parts[places.parts] = result.parts;
        days[places.parts] = result.day;
    }
    for (int i = 0; i < kEntries; ++i) {
        // Strictly less, so here a tie leaves the older entry above the new one.
        if (born[i] < result.born) {
            places.born = i;
            makeRoom(born, i);
            born[i] = result.born;
            break;
        }
    }
    // The fewest lost count only for a game that collected all 30 parts; otherwise places.lost
    // stays -1.
    if (result.parts == kAllParts) {
        for (int i = 0; i < kEntries; ++i) {
            if (lost[i] > result.lost) {
                places.lost = i;
                makeRoom(lost, i);
                lost[i] = result.lost;
                break;
            }
        }
    }
    return places;
}

void writePrefsRecord(std::uint8_t* record) {
    RamStream stream(record, static_cast<int>(ambrel::card::kPrefsRecordSize));
    gameflow().gamePrefs.write(stream);
}

void readPrefsRecord(const std::uint8_t* record) {
    // The stream only reads; it takes a writable buffer.
    RamStream stream(const_cast<std::uint8_t*>(record), static_cast<int>(ambrel::card::kPrefsRecordSize));
    gameflow().gamePrefs.read(stream);
}

void mergePrefsRecord(const std::uint8_t* record) {
    GamePrefs& prefs = gameflow().gamePrefs;
    // These copies must be taken before the read, which overwrites the fields and applies the
    // card's values to sound and rumble.
    const std::uint32_t flags = prefs.hardFlags;
    const std::int32_t language = prefs.getLanguage();
    const std::uint8_t music = prefs.musicVolume;
    const std::uint8_t effect = prefs.effectVolume;
    readPrefsRecord(record);
    // Compares against the card's bit just read and marks a change itself, which is why the rumble
    // bit is not part of `kept` below.
    prefs.setRumble((flags & GamePrefs::kRumbleBit) != 0);
    const std::uint32_t kept = GamePrefs::kStereoBit;
    // Must come before the restoring lines, while the fields still hold what the read left;
    // afterwards there would be no difference to find.
    if (((prefs.hardFlags ^ flags) & kept) != 0 || prefs.musicVolume != music || prefs.effectVolume != effect) {
        prefs.changed = true;
    }
    prefs.hardFlags = (prefs.hardFlags & ~kept) | (flags & kept);
    // Through the setter, so the process-wide mode, the System's and the port's follow the flags.
    prefs.setLanguage(language);
    prefs.musicVolume = music;
    prefs.effectVolume = effect;
    vaudio::setOutputMode((flags & GamePrefs::kStereoBit) != 0 ? 1 : 0);
    vaudio::setMusicLevel(music);
    vaudio::setSeLevel(effect);
}

PlayState PlayState::freshHead(int file) {
    PlayState head;
    head.state = 1;
    head.second = 1;
    head.third = 0;
    // Files 1 and 2 keep their number and file 3 becomes 0. An index that is already 0 passes
    // through unchanged, so a stored index can be fed back in.
    head.fileIndex = static_cast<std::uint8_t>(file == kLastFile ? 0 : file);
    head.values[0] = head.values[1] = head.values[2] = -1;
    head.values[3] = 1;
    return head;
}

// The file index is second in the stream although it is declared last in the class. Four bytes and
// four integers make the 20 bytes of kStoredSize; write must keep the same order.
void PlayState::read(Stream& stream) {
    state = stream.readByte();
    fileIndex = stream.readByte();
    second = stream.readByte();
    third = stream.readByte();
    for (std::int32_t& value : values) value = stream.readInt();
}

void PlayState::write(Stream& stream) {
    stream.writeByte(state);
    stream.writeByte(fileIndex);
    stream.writeByte(second);
    stream.writeByte(third);
    for (std::int32_t value : values) stream.writeInt(value);
}

// Compares the stored fields only; the node part inherited from CoreNode plays no role.
bool PlayState::operator==(const PlayState& other) const {
    if (state != other.state || second != other.second || third != other.third || fileIndex != other.fileIndex) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (values[i] != other.values[i]) return false;
    }
    return true;
}
