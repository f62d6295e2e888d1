// The sequence command language: notes, waits, note-offs, movers, register arithmetic, the argument
// override prefix and the table commands 0xC0..0xFF.
#include <cmath>
#include <cstring>

#include "game/audio/note_setup.h"
#include "game/audio/seq_track.h"

namespace vaudio::seq {
namespace {

// Runs one track's bytecode from its saved position until a command makes the track wait, asks for
// a restart or ends it. The loop fetches an opcode and dispatches by range; each handler takes its
// operands by advancing the track's pc, then changes the track's registers, ports, movers,
// oscillators or voices. A handler answers with a Result: go on, stop for this tick, restart, or
// end. The interpreter itself keeps nothing between calls, so a later call resumes from the pc,
// stack and wait count in the track. Operands must be read in encoded order and in full, even when
// the command then does nothing, or the next fetch lands inside them.
enum Result { kContinue, kStop, kRestart, kEnd };

constexpr int kMaxCommandsPerTick = 4096;  // a loop without a wait ends the tick instead of hanging
// Marks a note slot as empty in noteKey; a slot holding it is not treated as live, whatever its
// voice pointer says.
constexpr std::uint8_t kNoKey = 255;
constexpr int kMaxArgs = 8;
constexpr int kDebugTextLimit = 128;
constexpr std::uint8_t kOscRunning = 14;
constexpr std::uint8_t kOscOff = 15;
// Maps a signed 16-bit operand to -1.0 up to just under 1.0: 0x4000 becomes 0.5 and 0x8000 becomes
// -1.0.
constexpr float kMoverScale = 1.0f / 32768.0f;

// Argument kinds: 0 byte, 1 16-bit, 2 24-bit, 3 value reference.
struct ArgSpec {
    std::uint8_t count;
    // Only the first count entries matter. Kinds 0 to 2 double as a width, since readArgs reads
    // kind + 1 bytes.
    std::uint8_t kinds[kMaxArgs];
};

// Fixes how many operand bytes a table command takes, so a wrong entry shifts all commands after
// it. 0xD8, for example, takes five 16-bit words, 10 bytes. 0xC4, 0xC8, 0xF9 and 0xFB have
// operands of varying length and read them in their own handlers, so they have no row here.
constexpr ArgSpec argSpec(std::uint8_t op) {
    switch (op) {
        case 0xC1:
        case 0xC2:
        case 0xD7:
        case 0xDF:
            return {2, {0, 2}};
        case 0xC3:
        case 0xC7:
        case 0xEA:
        case 0xED:
        case 0xEE:
            return {1, {2}};
        case 0xC6:
        case 0xCD:
        case 0xCE:
        case 0xD4:
        case 0xD5:
        case 0xD6:
        case 0xD9:
        case 0xDA:
        case 0xDB:
        case 0xDE:
        case 0xE0:
        case 0xF0:
        case 0xF1:
            return {1, {0}};
        case 0xC9:
        case 0xDC:
        case 0xE7:
        case 0xFA:
        case 0xFD:
        case 0xFE:
            return {1, {1}};
        case 0xCB:
            return {2, {0, 0}};
        case 0xCC:
        case 0xD1:
        case 0xD2:
            return {2, {0, 3}};
        case 0xCF:
            return {1, {3}};
        case 0xD0:
            return {2, {1, 1}};
        case 0xD8:
            return {5, {1, 1, 1, 1, 1}};
        case 0xDD:
        case 0xE4:
            return {2, {0, 1}};
        case 0xEB:
            return {5, {0, 0, 0, 0, 0}};
        case 0xEC:
            return {4, {1, 1, 1, 1}};
        case 0xEF:
            return {3, {0, 0, 0}};
        case 0xF2:
            return {3, {0, 2, 2}};
        default:
            return {0, {}};
    }
}

// Filter presets of 0xF1: from row 0 to row 127, rounding toward minus infinity.
std::int16_t filterPreset(int row, int k) {
    constexpr int kRow0[4] = {3932, 2621, 18021, 14745};
    constexpr int kRow127[4] = {32767, 0, 0, 0};
    row = row < 0 ? 0 : (row > 127 ? 127 : row);
    const int delta = (kRow127[k] - kRow0[k]) * row;
    // Integer division truncates toward zero, so a negative delta is negated and rounded up first.
    // For row 64 and k = 1, delta is -2621 * 64 = -167744, step is -1321, and the result is 2621 -
    // 1321 = 1300.
    const int step = delta >= 0 ? delta / 127 : -((-delta + 126) / 127);
    return static_cast<std::int16_t>(kRow0[k] + step);
}

// Both presets end with a point of mode 13, above 10, which is the test copyEnvelope uses for the
// last point of a list. 0xD6 points oscillators straight at these static arrays, so they need no
// copy in the track.
const EnvelopePoint kPresetA[6] = {{0, 0, 0}, {0, 20, 32767}, {0, 20, 0}, {0, 20, -16384}, {0, 20, 0}, {13, 0, 1}};
const EnvelopePoint kPresetB[6] = {{0, 0, 32767}, {0, 20, 0}, {0, 20, -32767}, {0, 20, 0}, {0, 20, 32767}, {13, 0, 1}};

class Interpreter {
public:
    explicit Interpreter(SeqTrack& track) : t(track) {}

    // Returns 0 when the track waits or used up its command budget, 1 when an interrupt return
    // restored an earlier wait, and -1 when the track is over. The pc stays in the track, so
    // hitting the budget only postpones the remaining commands to the next call.
    int run() {
        for (int n = 0; n < kMaxCommandsPerTick; ++n) {
            if (t.pc >= t.dataSize) return -1;  // past the end of its data the track ends
            switch (step()) {
                case kContinue:
                    continue;
                case kStop:
                    return 0;
                case kRestart:
                    return 1;
                case kEnd:
                    return -1;
            }
        }
        return 0;
    }

private:
    std::uint8_t u8() { return readByte(t, t.pc++); }
    std::uint32_t word(int bytes) {
        const std::uint32_t v = readWord(t, t.pc, bytes);
        t.pc += static_cast<std::uint32_t>(bytes);
        return v;
    }
    // Resolves a one-byte reference: below 64 it names a register, with 35 and 40 to 43 read at 32
    // bits, and from 64 up a port, so 66 is port 2. A port number out of range gives 0. Reading a
    // port this way leaves its inFlag set, unlike 0xCB.
    std::uint32_t valueRef(std::uint8_t b) {
        if (b < 64) return (b == 35 || (b >= 40 && b <= 43)) ? readReg32(t, b) : readReg(t, b);
        const int port = b - 64;
        return port < kPortCount ? t.ports[port].value : 0;
    }
    // Tests register 3 as a signed value, which is where compares, port flag reads and 0xE7 leave
    // their results. A value of 0xFFFF therefore counts as -1 and satisfies code 4. Codes 6 to 15
    // are false, so a jump or return using them is not taken.
    bool condition(int code) const {
        const auto r3 = static_cast<std::int16_t>(t.registers[3]);
        switch (code & 15) {
            case 0:
                return true;
            case 1:
                return r3 == 0;
            case 2:
                return r3 != 0;
            case 3:
                return r3 == 1;
            case 4:
                return r3 < 0;
            case 5:
                return r3 >= 0;
            default:
                return false;
        }
    }
    Result waitTicks(std::uint32_t n) {
        // A wait of zero doesn't end the tick; the next command runs at once.
        if (n == 0) return kContinue;
        // Capped so that a large unsigned count can't turn negative: note() stores -1 in waitCount
        // for a note without a length.
        t.waitCount = static_cast<std::int32_t>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n);
        return kStop;
    }
    // Turns a length in ticks and a gate in percent into a sounding time in frames. Gate mode 1
    // divides by the current tick rate; other modes use 120 / timeBase and so ignore tempo. With
    // length 48, gate 50 and timeBase 48, 24 ticks become 24 * 120 / 48 = 60 frames. A zero rate
    // or time base gives 0 instead of a division by zero.
    std::int32_t durationFrames(std::uint32_t length, std::uint32_t gate) const {
        const double ticks = static_cast<double>(length) * gate / 100.0;
        double frames = 0;
        if (t.gateMode == 1) {
            frames = t.ticksPerFrame > 0 ? ticks / t.ticksPerFrame : 0;
        } else {
            frames = t.timeBase != 0 ? ticks * 120.0 / t.timeBase : 0;
        }
        // Written as a negated less-than so that NaN is caught along with values too large for the
        // integer cast.
        if (!(frames < 2147483647.0)) return 0x7FFFFFFF;
        return static_cast<std::int32_t>(frames);
    }

    Result step() {
        const std::uint8_t op = u8();
        if (op < 0x80) return note(op);
        if (op < 0x90) return waitOrNoteOff(op);
        if (op < 0xA0) return setMover(op);
        if (op < 0xB0) return arithmetic(op);
        if (op < 0xC0) return overridePrefix(op);
        // Taken out before table() because its length depends on its first operand byte, which a
        // fixed argument row can't express.
        if (op == 0xF9) return registerNoteOff();
        return table(op, 0, false);
    }

    // Plays a note whose flag byte holds the slide bit (0x40), the tie bit (0x20), a two-bit field
    // (0x18) and the slot (0x07). Slot 0 carries a gate and a length and makes the track wait;
    // slots 1 to 7 carry neither and let the next command run at once, so a chord is written as
    // several slot notes followed by a slot 0 note.
    Result note(std::uint8_t k) {
        int key = k + t.totalTranspose;
        const std::uint8_t f = u8();
        if (f & 0x80) key = static_cast<int>(valueRef(static_cast<std::uint8_t>(key & 0x7F))) + t.totalTranspose;
        const bool slide = f & 0x40;
        const bool tie = f & 0x20;
        int slot = f & 7;
        std::uint32_t velocity = u8();
        if (velocity & 0x80) velocity = valueRef(velocity & 0x7F);
        std::uint32_t gate = 100;
        std::uint32_t length = 0;
        std::int32_t duration = 0;
        if (slot == 0) {
            gate = u8();
            if (gate & 0x80) gate = valueRef(gate & 0x7F);
            // For slot 0 the two-bit field is the byte width of the length. Width 1 may hold a
            // value reference instead (bit 7 set), and width 0 leaves the length at 0, a note
            // without an end of its own.
            const int n = (f >> 3) & 3;
            if (n == 1) {
                const std::uint8_t b = u8();
                length = b >= 0x80 ? valueRef(b & 0x7F) : b;
            } else if (n > 1) {
                length = word(n);
            }
            duration = durationFrames(length, gate);
        } else if ((f >> 3) & 3) {
            // For the other slots a nonzero field makes the slot indirect: flags 0x0B name slot 3,
            // so register 2 supplies the real slot. If that register holds 0, the note becomes a
            // slot 0 note of length 0 and the track waits with -1. A value above 7 ends the tick
            // before any voice or note state is touched.
            const std::uint16_t fromReg = readReg(t, slot - 1);
            if (fromReg > 7) return kStop;
            slot = fromReg;
        }
        // Both must fit a byte from here on, because they are packed into noteWord and the key is
        // stored in the slot.
        key &= 0xFF;
        velocity &= 0xFF;
        // Saved before lastTie is overwritten below: it is the previous note's tie, not this
        // one's, that decides whether a voice is carried on.
        const bool previousTie = t.lastTie;
        VoiceChannel* v = t.noteVoice[slot];
        // A voice can outlive or lose its note while the slot still points to it, so the
        // generation saved when the note started is checked together with the pointer.
        const bool live = t.noteKey[slot] != kNoKey && voice::isLive(v, t.noteGen[slot]);
        // -1 stands for no countdown. It applies to slots 1 to 7, to a tied note and to a slot 0
        // note whose computed duration is 0.
        const std::int32_t held = (slot != 0 || tie) ? -1 : (duration != 0 ? duration : -1);
        // After a tied note the slot's voice is retuned in place rather than started again, so its
        // envelope isn't retriggered here. This branch is chosen by the tie alone: if the voice
        // has already ended, no new one is started.
        if (previousTie) {
            // Only a voice held without a countdown is taken over; one already counting down keeps
            // its pitch and length.
            if (live && v->lengthReload == -1) {
                v->lengthReload = v->lengthCount = held;
                v->noteWord = static_cast<std::uint16_t>(key << 8 | velocity);
                v->keyPitch = keyPitchFor(v, key);
                const float vel = static_cast<float>(velocity) / 127.0f;
                // Loudness follows the square of velocity: 64 gives (64 / 127)^2, about 0.25 of
                // the voice's volume. noteVolume and keyPitch must be set before computeMix.
                v->noteVolume = vel * vel * v->volume;
                voice::computeMix(v);
                v->dirty = 1;
            }
            if (live) t.noteKey[slot] = static_cast<std::uint8_t>(key);
        } else if (!(t.pausedFlag && (t.pauseModes & 0x10)) && !(t.muted && (t.pauseModes & 0x40))) {
            // Reached only when neither pause (mode bit 0x10) nor mute (mode bit 0x40) holds back
            // new notes; a held-back note still updates the track and waits below, so the timing
            // is kept. The slot's old note is ended first, because storing the new voice
            // overwrites the pointer through which it could be released.
            endNoteSlot(t, slot, 0);
            NoteRequest r;
            r.group = &t.group;
            r.program = t.registers[6];
            r.key = key;
            r.velocity = static_cast<int>(velocity);
            // A tied note and slots 1 to 7 pass 0, since their end comes from a later note or a
            // note-off rather than from a gate.
            r.length = tie ? 0 : (slot == 0 ? duration : 0);
            // The weights are the registers that 0xEB fills.
            r.weights[0] = t.registers[8], r.weights[1] = t.registers[9], r.weights[2] = t.registers[10];
            r.trackOscillators[0] = &t.osc[0], r.trackOscillators[1] = &t.osc[1];
            r.trackOscModes[0] = t.oscMode[0], r.trackOscModes[1] = t.oscMode[1];
            // Without banks, or if no voice starts, the note is silent but still takes its time in
            // the track.
            VoiceChannel* started = sequencer().banks != nullptr ? startNote(*sequencer().banks, r) : nullptr;
            if (started != nullptr) {
                started->noteWord = static_cast<std::uint16_t>(key << 8 | velocity);
                t.noteVoice[slot] = started;
                t.noteGen[slot] = started->generation;
                t.noteKey[slot] = static_cast<std::uint8_t>(key);
            }
        }
        if (slide) {
            // A slide acts on slot 0's voice whichever slot the note names, and this may be the
            // voice started just above. The pitch is first put back to the previous key, then slid
            // to the new one over the note's gated duration, so previousKey may be replaced only
            // afterwards.
            VoiceChannel* v0 = t.noteVoice[0];
            if (t.noteKey[0] != kNoKey && voice::isLive(v0, t.noteGen[0])) {
                v0->keyPitch = keyPitchFor(v0, t.previousKey);
                startPitchSlide(v0, keyPitchFor(v0, key), durationFrames(length, gate));
                voice::computeMix(v0);
            }
        }
        t.previousKey = static_cast<std::uint8_t>(key);
        t.lastKey = static_cast<std::uint8_t>(key);
        t.lastTie = tie ? 1 : 0;
        t.lastVelocity = static_cast<std::uint8_t>(velocity);
        if (slot != 0) return kContinue;
        t.lastGate = static_cast<std::uint8_t>(gate);
        t.lastLength = static_cast<std::int32_t>(length);
        // The wait uses the full length while the voice uses the gated one: length 48 with gate 50
        // waits 48 ticks and sounds for half of them. A length of 0 waits with -1.
        t.waitCount = length == 0 ? -1 : static_cast<std::int32_t>(length);
        return kStop;
    }

    // Converts a release byte to the word endNoteSlot expects. Zero means no release override, 1
    // to 100 pass unchanged, and larger bytes are spread over a wider range: 120 gives 440 and 255
    // gives 3140.
    void noteOff(int slot, int releaseByte) {
        int word = 0;
        if (releaseByte >= 1 && releaseByte <= 100) word = releaseByte;
        if (releaseByte > 100) word = releaseByte * 20 - 1960;
        endNoteSlot(t, slot, word);
    }

    Result waitOrNoteOff(std::uint8_t op) {
        // 0x80 and 0x88 would otherwise be note-offs for slot 0, so they serve as waits with a
        // one-byte and a two-byte count. They must be tested before the ranges below, which leaves
        // slots 1 to 7 for 0x81..0x87 and, with a release byte, 0x89..0x8F.
        if (op == 0x80) return waitTicks(u8());
        if (op == 0x88) return waitTicks(word(2));
        if (op < 0x88) {
            noteOff(op - 0x80, 0);
        } else {
            noteOff(op - 0x88, u8());
        }
        return kContinue;
    }

    Result registerNoteOff() {
        const std::uint8_t b = u8();
        // The release byte is consumed before the slot is checked, so the pc is right even when
        // the register holds 0 or a value above 7 and nothing is released.
        const int release = (b & 0x80) ? u8() : 0;
        const std::uint16_t slot = readReg(t, b & 7);
        if (slot >= 1 && slot <= 7) noteOff(slot, (b & 0x80) ? release : 0);
        return kContinue;
    }

    // Operands come as mover index, target, then duration. Bits 2 and 3 of the opcode choose how
    // the target is encoded, bits 0 and 1 how the duration is.
    Result setMover(std::uint8_t op) {
        const int x = op & 15;
        const std::uint8_t m = u8();
        std::uint32_t raw = 0;
        switch (x & 0x0C) {
            case 0:
                raw = readReg(t, u8());
                break;
            case 4:
                raw = u8();
                break;
            case 8:
                // The byte becomes the high half of the value, so 0x40 means 0x4000, a target of
                // 0.5.
                raw = static_cast<std::uint32_t>(u8()) << 8;
                break;
            default:
                raw = word(2);
                break;
        }
        std::int32_t duration = 0;
        const int durationKind = x & 3;
        if (durationKind == 1) duration = static_cast<std::int16_t>(readReg(t, u8()));
        if (durationKind == 2) duration = u8();
        if (durationKind == 3) duration = static_cast<std::int32_t>(word(2));
        // Checked only after all operands are read, so a bad index skips the command without
        // losing the command boundary.
        if (m >= kMoverCount) return kContinue;
        Mover& mv = t.movers[m];
        mv.target = static_cast<float>(static_cast<std::int16_t>(raw)) * kMoverScale;
        if (durationKind == 0) {
            // Without a duration operand the move keeps its remaining steps and only its slope
            // changes, so it still arrives at the time set earlier.
            mv.increment = mv.steps > 0 ? (mv.target - mv.value) / mv.steps : 0;
        } else if (duration <= 0) {
            // Jumps to the target at once. One step with no increment leaves the mover counted as
            // active for one more update without changing its value.
            mv.value = mv.target;
            mv.steps = 1;
            mv.increment = 0;
        } else {
            mv.steps = static_cast<float>(duration);
            // Going from 0 to 0.5 in 8 steps adds 0.0625 per step.
            mv.increment = (mv.target - mv.value) / static_cast<float>(duration);
        }
        return kContinue;
    }

    // Reads the source operand in the form given by bits 2 and 3: register, byte, high byte or
    // 16-bit word. Sign extension affects only the single-byte form, so 0xFF is either -1 or 255
    // depending on the caller.
    std::uint32_t source(int kind, bool signExtendByte) {
        switch (kind & 0x0C) {
            case 0:
                return readReg(t, u8());
            case 4: {
                const std::uint8_t b = u8();
                return signExtendByte ? static_cast<std::uint32_t>(static_cast<std::int8_t>(b)) : b;
            }
            case 8:
                return static_cast<std::uint32_t>(u8()) << 8;
            default:
                return word(2);
        }
    }

    void bitOperation(std::uint8_t o, int d) {
        // The form without an operand keeps this -1. A shift then moves right by one bit, and an
        // exclusive or inverts the register.
        std::uint32_t src = 0xFFFFFFFFu;
        switch (o & 0x0C) {
            case 0:
                src = readReg(t, u8());
                break;
            case 4:
                src = u8();
                break;
            case 12:
                src = word(2);
                break;
            default:
                break;  // none: -1
        }
        const auto dv = static_cast<std::uint16_t>(readReg32(t, d));
        // The sign of the count gives the direction: positive shifts left, negative shifts right.
        const int n = static_cast<std::int16_t>(src);
        std::uint32_t result = src;
        switch (o >> 4) {
            case 1:  // logical shift
                // Counts of 16 or more are turned into 0 here because shifting a C++ integer by
                // its width or more is undefined. For 0x8000 and a count of -4 the result is
                // 0x0800.
                result = n >= 0 ? (n >= 16 ? 0u : static_cast<std::uint32_t>(dv) << n) : (-n >= 16 ? 0u : dv >> -n);
                break;
            case 2: {  // arithmetic shift
                const auto sv = static_cast<std::int16_t>(dv);
                // Right shifts copy the sign bit and are capped at 15, where only the sign is
                // left: 0x8000 with a count of -4 gives 0xFFFFF800, of which the low half is
                // 0xF800.
                result = n >= 0 ? (n >= 16 ? 0u : static_cast<std::uint32_t>(dv) << n)
                                : static_cast<std::uint32_t>(sv >> (-n >= 15 ? 15 : -n));
                break;
            }
            case 3:
                result = dv & src;
                break;
            case 4:
                result = dv | src;
                break;
            case 5:
                result = dv ^ src;
                break;
            case 6:
                result = static_cast<std::uint32_t>(-static_cast<std::int32_t>(static_cast<std::int16_t>(dv)));
                break;
            case 9: {  // random modulo the source; a modulus of 0 gives 0 rather than dividing by it
                const std::uint16_t modulus = static_cast<std::uint16_t>(src);
                // Drawn before the modulus is tested, so the random sequence advances by one even
                // when the result is forced to 0.
                const std::uint32_t r = nextRandom();
                result = modulus != 0 ? r % modulus : 0;
                break;
            }
            default:
                break;
        }
        writeReg(t, d, result);
    }

    // Low nibbles 9, 10 and 11 are taken out first because they would otherwise decode as add,
    // multiply and compare with a high-byte source. For the rest, bits 0 and 1 are the operation
    // and bits 2 and 3 the source form.
    Result arithmetic(std::uint8_t op) {
        const int x = op & 15;
        if (x == 9) {
            // The operation byte is read in a statement of its own because C++ doesn't fix the
            // order in which call arguments are evaluated.
            const std::uint8_t o = u8();
            bitOperation(o, u8());
            return kContinue;
        }
        if (x == 10) {
            const std::uint8_t o = u8();
            // A low nibble of 9 always selects the form without an operand in bitOperation, so
            // 0x69, for example, negates the register named by the next byte.
            if ((o & 0x0F) == 9) {
                bitOperation(o, u8());
                return kContinue;
            }
            const int d = u8();
            const std::uint32_t address = readReg32(t, u8());
            const std::uint32_t index = source(o, false);
            std::uint32_t value = 0;
            // Loads from the sequence data. The high nibble sets element width and index scale:
            // case 2 with index 5 reads three bytes at address + 15, while case 4 reads four bytes
            // at an unscaled offset. Other values store 0.
            switch (o >> 4) {
                case 0:
                    value = readByte(t, address + index);
                    break;
                case 1:
                    value = readWord(t, address + 2 * index, 2);
                    break;
                case 2:
                    value = readWord(t, address + 3 * index, 3);
                    break;
                case 3:
                    value = readWord(t, address + 4 * index, 4);
                    break;
                case 4:
                    value = readWord(t, address + index, 4);
                    break;
                default:
                    break;
            }
            writeReg(t, d, value);
            return kContinue;
        }
        if (x == 11) {
            const int d = u8();
            const std::uint16_t r = readReg(t, u8());
            // This is the subtraction that stores its result in the destination; operation 3 below
            // only compares.
            writeReg(t, d, static_cast<std::uint32_t>(readReg(t, d) - r));
            return kContinue;
        }
        const int d = u8();
        const int operation = x & 3;
        // Only an add sign-extends its byte, so 0xFF adds -1, whereas a load or compare sees 255.
        const std::uint32_t src = source(x, operation == 1);
        const std::uint16_t dv = readReg(t, d);
        switch (operation) {
            case 0:
                writeReg(t, d, src);
                break;
            case 1:
                writeReg(t, d, dv + src);
                break;
            case 2: {
                // A signed 16 by 16 multiply whose product goes to fixed registers, with the low
                // half in 3 and 5 and the high half in 4. For -2 * 3, register 3 holds 0xFFFA and
                // register 4 holds 0xFFFF. The named register is only an input.
                const std::int32_t product = static_cast<std::int16_t>(dv) * static_cast<std::int16_t>(src);
                t.registers[3] = t.registers[5] = static_cast<std::uint16_t>(product);
                t.registers[4] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(product) >> 16);
                break;
            }
            default:
                // A compare: the difference goes to register 3 for condition() and the operand
                // register is left alone. Comparing 5 with 7 leaves -2, which satisfies code 4.
                t.registers[3] = static_cast<std::uint16_t>(dv - src);
                break;
        }
        return kContinue;
    }

    // Bit 3 of the prefix makes the opcode byte itself a value reference, so the command can be
    // chosen at run time. The low three bits give the index of the last argument that may be
    // marked; for n = 1 the mask keeps 0xC0, arguments 0 and 1.
    Result overridePrefix(std::uint8_t op) {
        const int n = op & 7;
        const bool r = op & 8;
        std::uint8_t opcode = u8();
        if (r) opcode = static_cast<std::uint8_t>(valueRef(opcode));
        std::uint8_t marks = 0;
        // With an indirect opcode and n = 0 no flag byte is encoded, so none may be read.
        if (!(r && n == 0)) marks = u8();
        if (opcode < 0xC0 || opcode == 0xF9) return kContinue;  // only table commands take overrides
        // The flag byte's bits from bit 7 down mark arguments 0..n only.
        return table(opcode, static_cast<std::uint8_t>(marks & (0xFF00 >> (n + 1))), true);
    }

    // Reads the arguments of a table command; marked ones (bit 7 down) are value references.
    void readArgs(std::uint8_t op, std::uint8_t marks, bool overridden, std::uint32_t* args) {
        const ArgSpec spec = argSpec(op);
        for (int i = 0; i < spec.count; ++i) {
            const bool marked = overridden && (marks & (0x80 >> i));
            if (marked || spec.kinds[i] == 3) {
                // A reference is one byte whatever the argument's normal width, so marking a
                // 24-bit argument shortens the command by two bytes.
                args[i] = valueRef(u8());
                continue;
            }
            args[i] = word(spec.kinds[i] + 1);
        }
    }

    // The values index the second dimension of the track's envelope storage, so attack and release
    // of an oscillator never overwrite each other.
    enum EnvelopeUse { kAttack = 0, kRelease = 1 };
    // A big-endian point list at an address of the data, copied into the oscillator's own storage.
    const EnvelopePoint* copyEnvelope(std::uint32_t address, int oscillator, EnvelopeUse use) {
        // There is one buffer per oscillator and use, so copying a new list replaces the points an
        // earlier copy returned.
        EnvelopePoint* out = t.envelopes[oscillator][use];
        for (int i = 0; i < kEnvelopeCapacity; ++i) {
            const std::uint32_t at = address + 6u * static_cast<std::uint32_t>(i);
            out[i] = {static_cast<std::int16_t>(readWord(t, at, 2)), static_cast<std::int16_t>(readWord(t, at + 2, 2)),
                      static_cast<std::int16_t>(readWord(t, at + 4, 2))};
            // The end point itself is already stored, so the returned list is complete.
            if (out[i].mode > 10) return out;
        }
        out[kEnvelopeCapacity - 1] = {15, 0, 0};  // a longer list is cut off with an end point
        return out;
    }

    void resetOscillator(int k, std::uint8_t target) {
        // Replaces the whole oscillator, including its envelopes, so callers must assign attack
        // and release after this call.
        t.osc[k] = {target, 1.0f, nullptr, kDefaultReleaseEnvelope, 1.0f, target == kOscPitch ? 1.0f : 0.0f, 0, 0};
    }

    // In the form byte, bit 7 takes the target from a register, bit 6 uses that register as an
    // index into a table of 3-byte addresses, and bit 5 takes the table's address from a register
    // too. Index 2 reads the entry at table + 6. The low four bits are the condition.
    Result jumpForm(bool call) {
        const std::uint8_t k = u8();
        std::uint32_t target = 0;
        if (!(k & 0x80)) {
            target = word(3);
        } else {
            const std::uint32_t value = readReg32(t, u8());
            if (k & 0x40) {
                const std::uint32_t tableAddress = (k & 0x20) ? readReg32(t, u8()) : word(3);
                target = readWord(t, tableAddress + 3 * value, 3);
            } else {
                target = value;
            }
        }
        // Tested after the operands are consumed, so an untaken jump continues at the following
        // command.
        if (!condition(k & 15)) return kContinue;
        if (call) {
            // With a full stack the call is skipped altogether; jumping without a saved return
            // address would make the next return pop the wrong frame.
            if (t.depth >= kStackDepth) return kContinue;
            t.loopCount[t.depth] = 0;
            t.returnStack[t.depth++] = t.pc;
        }
        // The target isn't checked here; run() ends the track before the next command if it lies
        // past the data.
        t.pc = target;
        return kContinue;
    }

    // Delivers a value to a parent or child. The inFlag stays set until the receiver uses 0xCB.
    // Ports 0 and 1 also raise interrupt bits 3 and 4, but only if the receiver has enabled them
    // at the time of the write.
    void writeOtherPort(SeqTrack* other, int port, std::uint32_t value) {
        if (other == nullptr) return;
        other->ports[port].value = static_cast<std::uint16_t>(value);
        other->ports[port].inFlag = 1;
        if (port == 0 && (other->intEnable & 0x08)) other->intPending |= 0x08;
        if (port == 1 && (other->intEnable & 0x10)) other->intPending |= 0x10;
    }

    Result table(std::uint8_t op, std::uint8_t marks, bool overridden) {
        // These read operands whose number depends on earlier bytes, so they must branch off
        // before readArgs. Override marks have no effect on them.
        if (op == 0xC4 || op == 0xC8) return jumpForm(op == 0xC4);
        if (op == 0xFB) return debugText();
        std::uint32_t a[kMaxArgs] = {};
        readArgs(op, marks, overridden, a);
        switch (op) {
            case 0xC1:
                // The mask keeps the address to 24 bits even when an override takes it from a
                // 32-bit register.
                openChild(t, static_cast<std::uint8_t>(a[0]), a[1] & 0xFFFFFF);
                break;
            case 0xC2:
                // Opens a sibling through the parent; a root track has none and ignores the
                // command.
                if (t.parent != nullptr) openChild(*t.parent, static_cast<std::uint8_t>(a[0]), a[1] & 0xFFFFFF);
                break;
            case 0xC3:
                if (t.depth < kStackDepth) {
                    t.loopCount[t.depth] = 0;
                    // The pc is already past the operands, so a return continues at the next
                    // command. Calls and loops share this stack.
                    t.returnStack[t.depth++] = t.pc;
                    t.pc = a[0];
                }
                break;
            case 0xC5:
                // A return with an empty stack does nothing and execution continues.
                if (t.depth > 0) t.pc = t.returnStack[--t.depth];
                break;
            case 0xC6:
                if (condition(static_cast<int>(a[0])) && t.depth > 0) t.pc = t.returnStack[--t.depth];
                break;
            case 0xC7:
                t.pc = a[0];
                break;
            case 0xC9:
                if (t.depth < kStackDepth) {
                    // Saves the start of the loop body, which 0xCA jumps back to.
                    t.returnStack[t.depth] = t.pc;
                    t.loopCount[t.depth] = static_cast<std::uint16_t>(a[0]);
                    ++t.depth;
                }
                break;
            case 0xCA:
                if (t.depth > 0) {
                    std::uint16_t& count = t.loopCount[t.depth - 1];
                    // A count of 3 runs the body three times: 3 becomes 2, 2 becomes 1, then the
                    // frame is popped. A count of 0 runs it once, because the test comes after the
                    // body.
                    if (count <= 1) {
                        --t.depth;
                    } else {
                        --count;
                        t.pc = t.returnStack[t.depth - 1];
                    }
                }
                break;
            case 0xCB: {
                Port& p = t.ports[a[0] & 15];
                // Destinations 32 and 33 discard the value, but the port is still marked as read.
                if (a[1] != 32 && a[1] != 33) writeReg(t, static_cast<int>(a[1]), p.value);
                p.inFlag = 0;
                break;
            }
            case 0xCC:
                // Writing its own port sets outFlag, for a reader outside the track; 0xD1 and 0xD2
                // set the receiver's inFlag instead.
                t.ports[a[0] & 15].value = static_cast<std::uint16_t>(a[1]);
                t.ports[a[0] & 15].outFlag = 1;
                break;
            case 0xCD:
                t.registers[3] = t.ports[a[0] & 15].inFlag;
                break;
            case 0xCE:
                t.registers[3] = t.ports[a[0] & 15].outFlag;
                break;
            case 0xCF:
                return waitTicks(a[0]);
            case 0xD0:
                // Joins two 16-bit halves. Set it before 0xE5, because the registry stores the id
                // it sees at that moment.
                t.id = a[0] << 16 | (a[1] & 0xFFFF);
                break;
            case 0xD1:
                writeOtherPort(t.parent, static_cast<int>(a[0] & 15), a[1]);
                break;
            case 0xD2:
                // High nibble is the child, low nibble the port: 0x31 writes port 1 of child 3.
                writeOtherPort(t.children[(a[0] >> 4) & 15], static_cast<int>(a[0] & 15), a[1]);
                break;
            case 0xD4:
                // Sets the key from which the next slide begins.
                t.previousKey = static_cast<std::uint8_t>(t.totalTranspose + a[0]);
                break;
            case 0xD5:
                t.gateMode = static_cast<std::uint8_t>(a[0]);
                break;
            case 0xD6: {
                const bool presetA = a[0] == 0;
                // Argument 0 puts the pitch preset on oscillator 1; arguments 1 and 2 put the
                // volume preset on oscillators 0 and 1. Larger values change nothing.
                const int k = a[0] == 1 ? 0 : 1;
                if (a[0] > 2) break;
                t.osc[k] = {presetA ? kOscPitch : kOscVolume,
                            presetA ? 0.8f : 1.0f,
                            presetA ? kPresetA : kPresetB,
                            kDefaultReleaseEnvelope,
                            0.0f,
                            1.0f,
                            0,
                            0};
                break;
            }
            case 0xD7:
                if (a[0] == 0) {
                    // Setting the attack resets the oscillator and thereby its release, so a
                    // sequence must send argument 0 before argument 1 to keep both envelopes.
                    resetOscillator(0, kOscVolume);
                    t.osc[0].attack = copyEnvelope(a[1], 0, kAttack);
                } else if (a[0] == 1) {
                    t.osc[0].release = copyEnvelope(a[1], 0, kRelease);
                }
                break;
            case 0xD8: {
                auto s = [](std::uint32_t v) { return static_cast<std::int16_t>(v); };
                // The points are stored in the track because the oscillator keeps pointers to them
                // after this command returns.
                t.builtEnvelope[0] = {0, s(a[0]), 32767};
                t.builtEnvelope[1] = {0, s(a[1]), 32767};
                t.builtEnvelope[2] = {0, s(a[2]), s(a[3])};
                t.builtEnvelope[3] = {14, 0, 0};
                t.builtRelease[0] = {0, s(a[4]), 0};
                t.builtRelease[1] = {15, 0, 0};
                t.osc[0] = {kOscVolume, 1.0f, t.builtEnvelope, t.builtRelease, 1.0f, 0.0f, 0, 0};
                break;
            }
            case 0xD9:
                t.transpose = static_cast<std::int8_t>(a[0]);
                break;
            case 0xDA:
                if (a[0] <= 15 && t.children[a[0]] != nullptr) {
                    stop(*t.children[a[0]]);
                    // Cleared after the stop so that later port writes to this child find null and
                    // are dropped.
                    t.children[a[0]] = nullptr;
                }
                break;
            case 0xDB:
                if (t.params != nullptr) {
                    t.params->flags = static_cast<std::uint16_t>(a[0] & 0xFF);
                    t.params->pending = 0xFFFF;
                }
                break;
            case 0xDC:
                applyParams(t, a[0]);
                break;
            case 0xDD:
                if (a[0] < 6) t.outputMix[a[0]] = static_cast<std::int16_t>(a[1]);
                break;
            case 0xDE:
                t.pauseModes = static_cast<std::uint8_t>(a[0]);
                break;
            case 0xDF:
                t.intEnable = static_cast<std::uint8_t>(t.intEnable | 1u << (a[0] & 7));
                t.intVector[a[0] & 7] = a[1];
                break;
            case 0xE0:
                t.intEnable = static_cast<std::uint8_t>(t.intEnable & ~(1u << (a[0] & 7)));
                break;
            case 0xE1:
                t.intInService = 0;
                break;
            case 0xE2:
                t.intInService = 1;
                break;
            case 0xE3:
                // Restores the wait and position saved for the interrupted code. Returning
                // kRestart leaves the loop at once, so the restored wait isn't skipped by running
                // on.
                t.intInService = 0;
                t.waitCount = t.intSavedWait;
                t.pc = t.intSavedPc;
                return kRestart;
            case 0xE4:
                t.timerRepeat = static_cast<std::int32_t>(a[0]);
                t.timerLeft = t.timerInterval = static_cast<std::int32_t>(a[1]);
                break;
            case 0xE5:
                registerTrack();
                break;
            case 0xE6:
                for (auto& e : sequencer().registry) {
                    // Matches by track rather than id, so the entry is found even if 0xD0 changed
                    // the id after registration.
                    if (e.track == &t) e = {nullptr, 0};
                }
                t.registered = 0;
                break;
            case 0xE7: {
                auto* notify = sequencer().notify;
                // Without a callback the answer is 0xFFFF, which conditions read as -1.
                t.registers[3] = notify != nullptr
                                     ? static_cast<std::uint16_t>(notify(&t, static_cast<std::uint16_t>(a[0])))
                                     : 0xFFFF;
                break;
            }
            case 0xE8: {
                // Each active voice once: a voice without an oscillator that can release stays active,
                // as after any note-off.
                VoiceChannel* active[kVoiceCount];
                int count = 0;
                for (VoiceChannel* v = t.group.activeList; v != nullptr && count < kVoiceCount; v = v->next) {
                    // Collected before anything is released, since a release may relink the voice
                    // and break a walk that follows next.
                    active[count++] = v;
                }
                for (int i = 0; i < count; ++i) {
                    voice::release(active[i], active[i]->dsp != nullptr ? kReleaseNoteOff : kReleaseStop);
                }
                stopReleasing(t.group);
                break;
            }
            case 0xE9:
                stopReleasing(t.group);
                break;
            case 0xEA:
                return waitTicks(a[0]);
            case 0xEB:
                t.registers[8] = static_cast<std::uint16_t>(a[0]);
                t.registers[9] = static_cast<std::uint16_t>(a[1]);
                t.registers[10] = static_cast<std::uint16_t>(a[2]);
                // Scales a percentage to 16 bits: 100 becomes 32767.
                t.registers[11] =
                    static_cast<std::uint16_t>(static_cast<int>(static_cast<float>(a[3] & 0xFF) * 327.67f));
                t.registers[12] =
                    static_cast<std::uint16_t>(static_cast<int>(static_cast<float>(a[4] & 0xFF) * 327.67f));
                break;
            case 0xEC:
                for (int i = 0; i < 4; ++i) {
                    Mover& mv = t.movers[12 + i];
                    mv.value = mv.target = static_cast<float>(static_cast<std::int16_t>(a[i])) * kMoverScale;
                    mv.steps = 1;
                    mv.increment = 0;
                }
                break;
            case 0xED:
                if (t.params != nullptr) {
                    for (int i = 0; i < 8; ++i)
                        t.params->filter[i] = static_cast<std::int16_t>(readWord(t, a[0] + 2u * i, 2));
                    t.params->flags |= 0x80;
                    t.params->pending |= 0x80;
                }
                break;
            case 0xEE:
                adoptParams(a[0]);
                break;
            case 0xEF: {
                constexpr std::uint8_t kParent[8] = {0, 1, 2, 0, 2, 0, 2, 0};
                constexpr std::uint8_t kOwn[8] = {0, 0, 0, 1, 1, 2, 2, 0};
                const std::uint8_t p = static_cast<std::uint8_t>(a[0]), q = static_cast<std::uint8_t>(a[1]),
                                   r = static_cast<std::uint8_t>(a[2]);
                // The low five bits of each byte select the calculation and the top three a pair
                // of blend codes: 0xA3 gives calculation 3, own blend 2 and parent blend 0.
                t.calcPan = p & 31, t.calcFx = q & 31, t.calcSurround = r & 31;
                t.blendPan = kOwn[p >> 5], t.blendParentPan = kParent[p >> 5];
                t.blendFx = kOwn[q >> 5], t.blendParentFx = kParent[q >> 5];
                t.blendSurround = kOwn[r >> 5], t.blendParentSurround = kParent[r >> 5];
                break;
            }
            case 0xF0: {
                const auto b = static_cast<std::uint8_t>(a[0]);
                // Bytes with any of the top three bits set are ignored. Otherwise bit 4 picks the
                // oscillator and the low four bits its mode.
                if (b & 0xE0) break;
                const int k = (b >> 4) & 1;
                t.oscMode[k] = b & 15;
                if (t.oscMode[k] == kOscRunning) {
                    // Only mode 14 restarts the oscillator from a cleared state; other modes keep
                    // the state it has reached.
                    std::memset(&t.oscState[k], 0, sizeof(t.oscState[k]));
                    t.oscState[k].phase = kPhaseStart;
                }
                break;
            }
            case 0xF1:
                for (int i = 0; i < 4; ++i) {
                    Mover& mv = t.movers[12 + i];
                    mv.value = mv.target =
                        static_cast<float>(filterPreset(static_cast<int>(a[0] & 0xFF), i)) / 32767.0f;
                    mv.steps = 1;
                    mv.increment = 0;
                }
                break;
            case 0xF2: {
                const auto f = static_cast<std::uint8_t>(a[0]);
                const int k = (f & 0x10) ? 1 : 0;
                // The reset comes first because it would wipe out envelopes assigned by the two
                // lines below. An address of 0 means no attack, or the default release.
                if (f & 0x80) resetOscillator(k, f & 15);
                if (f & 0x40) t.osc[k].attack = a[1] != 0 ? copyEnvelope(a[1], k, kAttack) : nullptr;
                if (f & 0x20) t.osc[k].release = a[2] != 0 ? copyEnvelope(a[2], k, kRelease) : kDefaultReleaseEnvelope;
                // The copied points were already converted to native values, so they must not be
                // swapped again when read.
                t.osc[k].attackBigEndian = t.osc[k].releaseBigEndian = 0;
                break;
            }
            case 0xFA:
                t.registers[3] = playability(static_cast<std::uint16_t>(a[0]));
                break;
            case 0xFD:
                t.tempo = static_cast<std::uint16_t>(a[0]);
                if (t.parent == nullptr) {
                    recomputeTickRate(t);
                } else {
                    // A child keeps its tempo value but leaves the tick rate to its parent; only a
                    // root recomputes it here.
                    t.followParentTempo = 1;
                }
                break;
            case 0xFE:
                t.timeBase = static_cast<std::uint16_t>(a[0]);
                if (t.parent == nullptr) recomputeTickRate(t);
                break;
            case 0xFF: {
                // Movers take one last step and the tree is updated with all bits set, so changes
                // made in this final tick still take effect before the track ends.
                for (Mover& mv : t.movers) {
                    if (mv.steps > 0) {
                        mv.value += mv.increment;
                        mv.steps -= 1;
                    }
                }
                updateTree(t, 0xFFFFFFFFu);
                return kEnd;
            }
            default:
                break;  // 0xC0, 0xD3, 0xF3..0xF8, 0xFC: nothing
        }
        return kContinue;
    }

    void registerTrack() {
        auto& registry = sequencer().registry;
        for (const auto& e : registry) {
            // The first holder of an id keeps it, even if it is another track, and the new one
            // stays unregistered. A full registry also leaves the track unregistered.
            if (e.track != nullptr && e.id == t.id) return;
        }
        for (auto& e : registry) {
            if (e.track == nullptr) {
                e = {&t, t.id};
                t.registered = 1;
                return;
            }
        }
    }

    // 0xEE: the block in the sequence data becomes the track's parameter block. The track keeps a
    // copy of its own, so that nothing is ever written into the sequence data.
    void adoptParams(std::uint32_t address) {
        TrackParams& p = t.ownParams;
        auto f32 = [&](std::uint32_t at) {
            const std::uint32_t bits = readWord(t, at, 4);
            float v;
            // Copies the bits with memcpy, since reading an integer through a float pointer would
            // break C++ aliasing rules.
            std::memcpy(&v, &bits, 4);
            return v;
        };
        // Drops the reference to a shared block before leaving it. The track's own block is
        // excluded, as its count is simply set to 1 below, and a count of 0 is not taken lower.
        if (t.params != nullptr && t.params != &p && t.params->refCount > 0) --t.params->refCount;
        p.volume = f32(address + 8);
        p.effect = f32(address + 12);
        p.surround = f32(address + 16);
        p.pitch = f32(address + 20);
        p.pan = f32(address + 24);
        p.tempo = f32(address + 28);
        for (int i = 0; i < 8; ++i) p.filter[i] = static_cast<std::int16_t>(readWord(t, address + 32 + 2u * i, 2));
        p.flags = 0;
        p.pending = 0;
        p.refCount = 1;
        t.params = &p;
    }

    // Follows the lookup from bank to wave without starting a voice and reports where it fails: 1
    // no bank, 2 no instrument or region, 3 no wave table, 4 wave absent or not loaded, and 0 when
    // all were found. The argument packs key and velocity as noteWord does, so 0x3C64 is key 60,
    // velocity 100.
    std::uint16_t playability(std::uint16_t kv) const {
        const BankRegistry* banks = sequencer().banks;
        const int bankIndex = t.registers[6] >> 8;
        const Bank* bank = banks != nullptr ? banks->banks[bankIndex] : nullptr;
        if (bank == nullptr) return 1;
        const int key = kv >> 8, velocity = kv & 0xFF;
        const Instrument* inst = bank->instrument(t.registers[6] & 0xFF);
        if (inst == nullptr) return 2;
        const KeyRegion* keys = nullptr;
        for (std::uint32_t i = 0; i < inst->keyCount && keys == nullptr; ++i) {
            // Takes the first region whose upper bound reaches the key, which requires ascending
            // bounds: with 40, 60 and 127, key 60 gets the second. Velocity regions work the same
            // way.
            if (inst->keys[i]->maxKey >= key) keys = inst->keys[i];
        }
        if (keys == nullptr) return 2;
        const VelocityRegion* region = nullptr;
        for (std::uint32_t i = 0; i < keys->count && region == nullptr; ++i) {
            if (keys->regions[i]->maxVelocity >= velocity) region = keys->regions[i];
        }
        if (region == nullptr) return 2;
        const int wsys =
            region->waveSystemId == 0xFFFF
                ? bankIndex
                : (region->waveSystemId < kRegistrableImages ? banks->waveSystemIndex[region->waveSystemId] : kNoIndex);
        if (wsys >= kRegistrableImages || banks->wbct[wsys] == nullptr) return 3;
        const WaveId* id = findWaveId(banks->wbct[wsys], banks->wbct[wsys]->currentScene, region->waveNumber);
        if (id == nullptr || id->wave == nullptr || id->wave == kNoWave || id->wave->loadStatus == nullptr ||
            *id->wave->loadStatus == 0) {
            return 4;
        }
        return 0;
    }

    // Skips a debug message without printing it. Each format except %s has one operand byte placed
    // after the text, so they are counted first and skipped at the end. Formats count toward the
    // length limit as two characters.
    Result debugText() {
        int items = 0;
        for (int i = 0; i < kDebugTextLimit; ++i) {
            const std::uint8_t c = u8();
            if (c == 0) break;
            if (c != '%') continue;
            const std::uint8_t format = u8();
            ++i;
            if (format == 0) break;
            if (format != 's') ++items;
        }
        for (int i = 0; i < items; ++i) u8();
        return kContinue;
    }

    SeqTrack& t;
};

}  // namespace

int runCommands(SeqTrack& track) { return Interpreter(track).run(); }

}  // namespace vaudio::seq
