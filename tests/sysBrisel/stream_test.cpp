/*
 * Checks the streams down to their bytes: big-endian values, padded strings, reads and writes cut
 * at the end of memory, the line-buffered log, the refilling reader and files opened through gsys.
 * Input is built with BeWriter or as plain bytes, read through a stream, and compared by value,
 * position and pending count. CapturedLog swaps the global log stream and debugPrint while it
 * lives, and PanicCatcher lets a fatal error be caught as a Panic. The OpenFile tests need the
 * heap and temporary folder of their fixture, and compare the system's counters with values taken
 * just before.
 */
#include "src/sysBrisel/stream/stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/stream/aram_stream.h"
#include "src/sysBrisel/stream/buffered_input_stream.h"
#include "src/sysBrisel/stream/dvd_stream.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/be_writer.h"
#include "tests/support/panic_catcher.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace {

using ambrel::test::BeWriter;
using ambrel::test::CapturedLog;
using Bytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

// A RamStream over a copy of some bytes.
struct RamFile {
    explicit RamFile(Bytes initial) : bytes(std::move(initial)), stream(bytes.data(), int(bytes.size())) {
        stream.name = "ram";
    }
    // Must stay declared before stream: members are built in declaration order, and stream takes
    // its pointer and length from this vector. Growing the vector while the stream is in use would
    // leave that pointer dangling.
    Bytes bytes;
    RamStream stream;
};

// Runs the writer on a buffer of 0xEE and returns the bytes before the final position. The filler
// makes a padding byte that was skipped, not written, show up as 0xEE. The output has to fit in
// room, since a RamStream cuts writes at its length.
Bytes writtenBy(const std::function<void(Stream&)>& write, int room = 64) {
    RamFile file(Bytes(std::size_t(room), 0xEE));
    write(file.stream);
    file.bytes.resize(std::size_t(file.stream.getPosition()));
    return file.bytes;
}

// ---- typed reads and writes ----

struct TypedCase {
    const char* name;
    std::function<void(Stream&)> write;
    Bytes bytes;
    std::function<void(Stream&)> readBack;  // expects the written value
};

TEST(Stream, TypedValuesAreBigEndianBothWays) {
    const std::vector<TypedCase> cases = {
        {"int",
         [](Stream& s) { s.writeInt(0x12345678); },
         {0x12, 0x34, 0x56, 0x78},
         [](Stream& s) { EXPECT_EQ(s.readInt(), 0x12345678); }},
        {"negative int",
         [](Stream& s) { s.writeInt(-2); },
         {0xFF, 0xFF, 0xFF, 0xFE},
         [](Stream& s) { EXPECT_EQ(s.readInt(), -2); }},
        {"short",
         [](Stream& s) { s.writeShort(0x1234); },
         {0x12, 0x34},
         [](Stream& s) { EXPECT_EQ(s.readShort(), 0x1234); }},
        {"negative short",
         [](Stream& s) { s.writeShort(-2); },
         {0xFF, 0xFE},
         [](Stream& s) { EXPECT_EQ(s.readShort(), -2); }},
        {"byte", [](Stream& s) { s.writeByte(0xAB); }, {0xAB}, [](Stream& s) { EXPECT_EQ(s.readByte(), 0xAB); }},
        {"float",
         [](Stream& s) { s.writeFloat(1.0f); },
         {0x3F, 0x80, 0x00, 0x00},
         [](Stream& s) { EXPECT_EQ(s.readFloat(), 1.0f); }},
        {"negative float",
         [](Stream& s) { s.writeFloat(-2.5f); },
         {0xC0, 0x20, 0x00, 0x00},
         [](Stream& s) { EXPECT_EQ(s.readFloat(), -2.5f); }},
    };
    // Writing and reading are both held against the same literal bytes, so the same byte order
    // mistake on both sides cannot cancel out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(writtenBy(c.write), c.bytes);
        RamFile file(c.bytes);
        c.readBack(file.stream);
        // Nothing left over shows that the read took the full width of the type.
        EXPECT_EQ(file.stream.getPending(), 0);
    }
}

TEST(Stream, VectorAndColourReadInOrder) {
    // Three floats and four single bytes lie back to back, so a vector read of the wrong width
    // would spoil the colour too.
    RamFile file(BeWriter().f32(1.5f).f32(-2.0f).f32(3.25f).u8(10).u8(20).u8(30).u8(40).data());
    Vector3f v;
    v.read(file.stream);
    Colour c;
    c.read(file.stream);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 3.25f);
    EXPECT_EQ((Bytes{c.r, c.g, c.b, c.a}), (Bytes{10, 20, 30, 40}));
}

// ---- strings ----

TEST(Stream, WriteStringPadsToFourWithZeros) {
    // The length word holds the padded size, not the character count: "abcde" gives 8, five
    // characters and three zeros. "abcd" fills its four bytes exactly, so no terminator reaches
    // the stream.
    const struct {
        const char* text;
        Bytes bytes;
    } cases[] = {
        {"abc", {0, 0, 0, 4, 'a', 'b', 'c', 0}},
        {"abcd", {0, 0, 0, 4, 'a', 'b', 'c', 'd'}},
        {"", {0, 0, 0, 0}},
        {"abcde", {0, 0, 0, 8, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(writtenBy([&](Stream& s) { s.writeString(c.text); }), c.bytes);
        // The cast is needed because String holds a plain char*. A capacity of 0 does not shorten
        // the output, which follows the text alone.
        String record{0, const_cast<char*>(c.text)};
        EXPECT_EQ(writtenBy([&](Stream& s) { s.writeString(record); }), c.bytes);
    }
}

TEST(Stream, ReadStringIntoRecordReusesOrGrowsItsBuffer) {
    // An empty record gets a buffer with room for one character.
    RamFile empty(BeWriter().str("").data());
    String none;
    EXPECT_STREQ(empty.stream.readString(none), "");
    EXPECT_EQ(none.capacity, 1);
    ASSERT_NE(none.text, nullptr);

    // Large enough: the caller's buffer is used.
    char roomy[16];
    // Capacity leaves out the terminator, so 15 goes with an array of 16.
    String big{15, roomy};
    RamFile abc(BeWriter().str("abc").data());
    EXPECT_EQ(abc.stream.readString(big), roomy);
    EXPECT_STREQ(roomy, "abc");
    EXPECT_EQ(big.capacity, 15);

    // Too small: a new buffer as large as the length on the stream.
    char tiny[2] = {'z', 0};
    String small{1, tiny};
    RamFile abcde(BeWriter().str("abcde").data());
    char* text = abcde.stream.readString(small);
    EXPECT_NE(text, tiny);
    EXPECT_STREQ(text, "abcde");
    // The capacity follows the padded length on the stream, 8, and not the five characters of the
    // text.
    EXPECT_EQ(small.capacity, 8);
    EXPECT_STREQ(tiny, "z");

    char buffer[8];
    RamFile xy(BeWriter().str("xy").data());
    EXPECT_EQ(xy.stream.readString(buffer, 7), buffer);
    EXPECT_STREQ(buffer, "xy");

    RamFile fresh(BeWriter().str("fresh").data());
    EXPECT_STREQ(fresh.stream.readString(), "fresh");
}

// The three string readers, each on a fresh record.
const std::vector<std::pair<const char*, std::function<std::string(Stream&)>>>& stringReaders() {
    // The readers return a std::string copy, so the caller's comparison does not depend on a local
    // record or on the static buffer that the next call reuses.
    static const std::vector<std::pair<const char*, std::function<std::string(Stream&)>>> readers = {
        {"record",
         [](Stream& s) {
             String str;
             return std::string(s.readString(str));
         }},
        {"buffer",
         [](Stream& s) {
             // Room for three characters and the terminator. The cases leave at most two to read,
             // so the buffer size does not change this reader's result.
             static char buffer[4];
             return std::string(s.readString(buffer, 3));
         }},
        {"new text", [](Stream& s) { return std::string(s.readString()); }},
    };
    return readers;
}

TEST(Stream, StringLengthBeyondTheBytesLeftReadsOnlyWhatIsThere) {
    // The length is taken as signed. 0xFFFFFFF0 is -16 and is refused before any text is read, so
    // both bytes stay pending; the two oversized lengths are cut to the two bytes that are there.
    const struct {
        const char* name;
        std::uint32_t length;
        std::string expected;
        int pendingAfter;
        const char* message;
    } cases[] = {
        {"past the end", 0x100, "hi", 0, "string of 256 bytes passes the 2 bytes left in 'ram'"},
        {"huge", 0x7FFFFFFF, "hi", 0, "string of 2147483647 bytes passes the 2 bytes left"},
        {"negative", 0xFFFFFFF0, "", 2, "string length -16 in 'ram' is negative"},
    };
    for (const auto& c : cases) {
        for (const auto& [form, readString] : stringReaders()) {
            SCOPED_TRACE(std::string(c.name) + " / " + form);
            RamFile file(BeWriter().u32(c.length).bytes("hi", 2).data());
            // Made afresh inside both loops, so take() holds only what this reader printed.
            CapturedLog log;
            EXPECT_EQ(readString(file.stream), c.expected);
            EXPECT_EQ(file.stream.getPending(), c.pendingAfter);
            EXPECT_THAT(log.take(), HasSubstr(c.message));
        }
    }
}

// ---- RAM stream ----

TEST(RamStream, ReadPastTheEndIsZeroFilledAndReported) {
    RamFile file({1, 2, 3});
    file.stream.setPosition(1);
    CapturedLog log;
    std::uint8_t out[6];
    // The filler tells bytes that were zeroed from bytes left alone. From position 1 of 3 two
    // bytes can be read, and the other four must become 0.
    std::memset(out, 0xEE, sizeof out);
    file.stream.read(out, 6);
    EXPECT_EQ(Bytes(out, out + 6), (Bytes{2, 3, 0, 0, 0, 0}));
    // The position stops at the length, 3, and does not move on by the 6 bytes asked for.
    EXPECT_EQ(file.stream.getPosition(), 3);
    EXPECT_EQ(file.stream.getPending(), 0);
    EXPECT_EQ(file.stream.readInt(), 0);
    EXPECT_THAT(log.take(), HasSubstr("Stream: RamStream 'ram': read of 6 bytes at 1 passes its length 3\n"));
}

TEST(RamStream, WritePastTheEndIsCutAtTheLength) {
    // Two bytes more than the stream is told of, so a write past its length would show. The short
    // fills bytes 0 and 1, then only 03 and 04 of the int fit.
    Bytes memory(6, 0xEE);
    RamStream stream(memory.data(), 4);
    stream.name = "out";
    CapturedLog log;
    stream.writeShort(0x0102);
    stream.writeInt(0x03040506);
    EXPECT_EQ(memory, (Bytes{1, 2, 3, 4, 0xEE, 0xEE}));
    EXPECT_EQ(stream.getPosition(), 4);
    EXPECT_THAT(log.take(), HasSubstr("RamStream 'out': write of 4 bytes at 2 cut at its length 4\n"));
}

TEST(RamStream, PositionAndLengthAreItsFields) {
    Bytes memory(8);
    RamStream stream(memory.data(), 8);
    stream.setPosition(5);
    EXPECT_EQ(stream.getPending(), 3);
    // Moving the end leaves the position at 5, so pending drops from 3 to 1.
    stream.setLength(6);
    EXPECT_EQ(stream.getLength(), 6);
    EXPECT_EQ(stream.getPending(), 1);
}

// ---- log stream and module prints ----

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    // By now start is just past the last line feed, so any text after it was printed without an
    // end. Empty output passes with no lines, as the case without a line feed needs.
    EXPECT_EQ(start, text.size()) << "unterminated output";
    return lines;
}

TEST(LogStream, SplitsLongLinesAndExpandsTabs) {
    const std::string a254(254, 'a'), a255(255, 'a');
    // A line holds 255 characters, and a full one is printed before the rest goes on in the next.
    // A tab becomes two spaces that are placed one by one: after 254 characters one ends the line
    // and the other starts the next, after 255 both go to the next.
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
        // Characters still held in the open line, which are not printed yet.
        int leftInLine;
    } cases[] = {
        {"300 characters", std::string(300, 'x') + "\n", {std::string(255, 'x'), std::string(45, 'x')}, 0},
        {"tab at 254", a254 + "\tb\n", {a254 + " ", " b"}, 0},
        {"tab at 255", a255 + "\tb\n", {a255, "  b"}, 0},
        {"tab inside", "a\tb\n", {"a  b"}, 0},
        {"no line feed yet", "abc", {}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLog log;
        log.stream.write(c.input.data(), int(c.input.size()));
        EXPECT_EQ(linesOf(log.take()), c.lines);
        EXPECT_EQ(log.stream.lineLength, c.leftInLine);
    }
}

TEST(LogStream, DebugPrintOffDropsTheLine) {
    CapturedLog log(0);
    log.stream.write("a\n", 2);
    EXPECT_EQ(log.take(), "");
    // The dropped line must also be emptied from the buffer, or its text would run into the next
    // one.
    EXPECT_EQ(log.stream.lineLength, 0);
}

TEST(ModuleLog, PrintsUnderItsModuleNameOnlyWithALogStream) {
    {
        CapturedLog log;
        ambrel::ModuleLog{"kusa"}.print("effect created !!!!\n");
        // Printing straight to the stream adds no module name, unlike the print through ModuleLog
        // above.
        log.stream.print("%d-%s\n", 7, "x");
        EXPECT_EQ(log.take(), "kusa: effect created !!!!\n7-x\n");
    }
    CapturedLog log;
    // Cleared only after CapturedLog has installed its own stream. Its destructor puts the earlier
    // stream back, so the null does not outlast this test.
    ambrel::gLogStream = nullptr;
    ambrel::ModuleLog{"kusa"}.print("effect kill\n");
    EXPECT_EQ(log.take(), "");
}

TEST(ModuleLog, WithDebugPrintOffALineLeftOpenStillTakesTheNextPrint) {
    CapturedLog log(0);
    const ambrel::ModuleLog kusa{"kusa"};
    // With debugPrint at 0 the text is still gathered in the line buffer; whether it is shown is
    // settled when the line ends.
    kusa.print("whole %d\n", 1);
    EXPECT_EQ(log.stream.lineLength, 0);
    kusa.print("open %d", 2);
    EXPECT_EQ(std::string(log.stream.line, std::size_t(log.stream.lineLength)), "kusa: open 2");
    // Ends the open line, so the whole of it is dropped; nothing of it reaches a later line.
    kusa.print("closed\n");
    EXPECT_EQ(log.stream.lineLength, 0);
    gsys->debugPrint = 1;
    kusa.print("shown\n");
    EXPECT_EQ(log.take(), "kusa: shown\n");
}

TEST(ModuleLog, ErrorPanicsAtTheSystemModule) {
    ambrel::test::PanicCatcher catcher;
    // The panic carries the system's location although the module is "navi". FAIL() is reached
    // only if error() comes back.
    try {
        ambrel::ModuleLog{"navi"}.error("bad %d", 7);
        FAIL() << "error returned";
    } catch (const ambrel::test::Panic& panic) {
        EXPECT_THAT(panic.what(), HasSubstr("src/sysBrisel/system:1374"));
        EXPECT_THAT(panic.what(), HasSubstr("bad 7"));
    }
}

TEST(AramStream, ReadIsFatal) {
    ambrel::test::PanicCatcher catcher;
    // Left without a name on purpose, which is why the message says '<unknown>'.
    AramStream unnamed;
    std::uint8_t b[4];
    EXPECT_THROW(
        {
            try {
                unnamed.read(b, 4);
            } catch (const ambrel::test::Panic& panic) {
                EXPECT_THAT(panic.what(), HasSubstr("include/system:608"));
                EXPECT_THAT(panic.what(), HasSubstr("AramStream::read reached on PC for '<unknown>'"));
                // Thrown again after the text is checked, so that EXPECT_THROW still sees the
                // type.
                throw;
            }
        },
        ambrel::test::Panic);
}

// ---- buffered input stream ----

TEST(BufferedInputStream, RefillsFromItsSourceThenYieldsZeros) {
    RamFile source(BeWriter().bytes("0123456789abcdefghij", 20).data());
    // Much smaller than the 20-byte source, to force refills. The first read leaves 5 of 8 bytes;
    // the next 14 are those 5, a full refill of 8 and 1 byte of the last refill, which holds only
    // 4.
    std::uint8_t buffer[8];
    BufferedInputStream stream;
    stream.init("buffered", buffer, sizeof buffer, &source.stream);
    EXPECT_EQ(stream.getPending(), 20);

    char out[32] = {};
    stream.read(out, 3);
    stream.read(out + 3, 14);  // crosses two refills
    EXPECT_EQ(std::string(out, 17), "0123456789abcdefg");
    EXPECT_EQ(stream.getPending(), 3);
    std::memset(out, 0x55, sizeof out);
    stream.read(out, 6);
    // The explicit length is needed because a string built from the literal alone would stop at
    // the first zero.
    EXPECT_EQ(std::string(out, 6), std::string("hij\0\0\0", 6));
    // The position counts the bytes asked for, 3 + 14 + 6 = 23, and so runs past the 20 of the
    // source, where a RamStream stops at its length. Pending stays at 0 and does not go negative.
    EXPECT_EQ(stream.getPosition(), 23);
    EXPECT_EQ(stream.getPending(), 0);
}

class OpenFile : public ambrel::test::OpenFileTest {};

TEST_F(OpenFile, TenByteFileGivesTenBytesThenZeros) {
    writeDiscFile("dataDir/ten.bin", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // These counters are shared and carry on from whatever ran before, so only their differences
    // are checked.
    const int discFiles = DVDStream::openFileCount;
    const int opened = gsys->openedFileCount;
    const int bytesRead = gsys->bytesRead;

    // The file lies in dataDir/, which the second argument adds to the path; the stream keeps the
    // name as it was passed.
    Stream* stream = gsys->openFile("ten.bin", true, false);
    ASSERT_NE(stream, nullptr);
    EXPECT_STREQ(stream->name, "ten.bin");
    EXPECT_EQ(stream->getPending(), 10);
    EXPECT_EQ(DVDStream::openFileCount, discFiles + 1);
    EXPECT_EQ(gsys->openedFileCount, opened + 1);
    EXPECT_EQ(gsys->bytesRead, bytesRead + 32);  // one disc read of whole 32-byte units

    std::uint8_t out[16];
    std::memset(out, 0xEE, sizeof out);
    stream->read(out, 16);
    // The disc read brings in 32 bytes, but the stream ends at the file's own 10, and what follows
    // comes back as zeros.
    EXPECT_EQ(Bytes(out, out + 16), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(stream->getPending(), 0);
    stream->close();
    EXPECT_EQ(DVDStream::openFileCount, discFiles);
}

TEST_F(OpenFile, PrefixAndDirectoryAreAddedOnlyWithTheFlag) {
    writeDiscFile("raw.bin", {7});
    const struct {
        const char* path;
        bool withPrefix;
        bool found;
    } cases[] = {
        {"raw.bin", false, true},
        {"raw.bin", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withPrefix);
        const int discFiles = DVDStream::openFileCount;
        const int opened = gsys->openedFileCount;
        Stream* stream = gsys->openFile(c.path, c.withPrefix, false);
        EXPECT_EQ(stream != nullptr, c.found);
        // This counter goes up for a missing file too, so it counts tries. openFileCount follows
        // the files open now and is back at its start in both cases.
        EXPECT_EQ(gsys->openedFileCount, opened + 1);
        if (stream) {
            EXPECT_EQ(stream->readByte(), 7);
            stream->close();
        }
        EXPECT_EQ(DVDStream::openFileCount, discFiles);
    }
}

TEST_F(OpenFile, OpenedFileLineIsShownEvenWithDebugPrintOff) {
    writeDiscFile("dataDir/shown.bin", {1});
    CapturedLog log(0);
    Stream* stream = gsys->openFile("shown.bin", true, false);
    ASSERT_NE(stream, nullptr);
    stream->close();
    EXPECT_THAT(log.take(), HasSubstr("System: Opened file dataDir/shown.bin\n"));
    // The line got through with debugPrint at 0, and the caller's setting must still be 0
    // afterwards.
    EXPECT_EQ(gsys->debugPrint, 0);
}

TEST_F(OpenFile, OverlongPathIsRefused) {
    // With the 8 characters of "dataDir/" this makes a path of exactly 255. One more gives 256,
    // which is refused whether or not the prefix is part of it.
    const std::string fits(255 - std::strlen("dataDir/"), 'p');
    const struct {
        std::string path;
        bool withPrefix;
    } cases[] = {
        {fits + "q", true},
        {std::string(256, 'p'), false},
        {std::string(1000, 'p'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.size());
        const int opened = gsys->openedFileCount;
        CapturedLog log;
        EXPECT_EQ(gsys->openFile(c.path.c_str(), c.withPrefix, false), nullptr);
        // An overlong path is turned away before it counts as a try, unlike a missing file, which
        // still raises the counter.
        EXPECT_EQ(gsys->openedFileCount, opened);
        EXPECT_THAT(log.take(), HasSubstr("is too long to open"));
    }
    // The longest path that fits is still tried (and here missing).
    const int opened = gsys->openedFileCount;
    EXPECT_EQ(gsys->openFile(fits.c_str(), true, false), nullptr);
    EXPECT_EQ(gsys->openedFileCount, opened + 1);
}

TEST(DVDStream, ReadOfAFileThatIsNotOpenIsAShortRead) {
    ambrel::test::PanicCatcher catcher;
    DVDStream stream;
    stream.fileLength = 64;
    // Holds 32 bytes although only 5 are asked for: the read is rounded up to a whole 32-byte
    // unit, which is the 32 in the message.
    std::uint8_t out[32];
    try {
        stream.read(out, 5);
        FAIL() << "read returned";
    } catch (const ambrel::test::Panic& panic) {
        EXPECT_THAT(panic.what(), HasSubstr("Could not read expected amount, only got 0 / 32 bytes!"));
    }
}

}  // namespace
