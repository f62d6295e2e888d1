// The generator file codec. The files are built by a small writer of this test (ids stored least
// significant byte first, numbers big-endian), generator by generator.
#include "maplib/gameformats/gen_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/be_writer.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Generator-file bytes: big-endian numbers from BeWriter, ids reversed.
class GenBytes {
public:
    // The array type admits only literals of exactly four characters plus the terminator. Writing
    // from index 3 down to 0 turns "v0.1" into the bytes "1.0v", which the codec reads back as
    // 0x76302E31.
    GenBytes& id(const char (&s)[5]) {
        for (int i = 3; i >= 0; --i) w_.u8(static_cast<std::uint8_t>(s[i]));
        return *this;
    }
    // Used where an object part has a numeric version in place of an id: number(9) writes 09 00 00
    // 00, whereas u32(9) would write 00 00 00 09.
    GenBytes& number(std::uint32_t v) {  // a small number stored least significant byte first
        for (int shift = 0; shift < 32; shift += 8) w_.u8(static_cast<std::uint8_t>(v >> shift));
        return *this;
    }
    GenBytes& u8(std::uint8_t v) {
        return run([&] { w_.u8(v); });
    }
    GenBytes& u32(std::uint32_t v) {
        return run([&] { w_.u32(v); });
    }
    GenBytes& f32(float v) {
        return run([&] { w_.f32(v); });
    }
    GenBytes& zeros(std::size_t n) {
        return run([&] { w_.zeros(n); });
    }
    // The length counts the bytes of the string itself, including an embedded zero; no terminator
    // or padding follows.
    GenBytes& text(const std::string& t) {
        return run([&] { w_.u32(static_cast<std::uint32_t>(t.size())).bytes(t.data(), t.size()); });
    }
    // A parameter head is the three-character id in the upper bytes and the data length, here 4,
    // in the lowest: "p00" gives 0x70303004. Unlike the four-letter ids it is not reversed.
    GenBytes& param(const char (&id3)[4], std::uint32_t value) {
        return run([&] { w_.u32(test::BeWriter::parmId(id3) | 4).u32(value); });
    }
    GenBytes& paramFloat(const char (&id3)[4], float value) {
        return run([&] { w_.u32(test::BeWriter::parmId(id3) | 4).f32(value); });
    }
    // This word stands where the next parameter head would be and closes the list. Without it a
    // reader would take the following part for more parameters.
    GenBytes& end() { return u32(0xFFFFFFFFu); }
    GenBytes& bytes(const Bytes& b) {
        return run([&] { w_.bytes(b.data(), b.size()); });
    }
    const Bytes& data() const { return w_.data(); }

private:
    // Lets the writer methods share one way of returning the object for chaining. The lambda runs
    // at once, so its captured references are still valid.
    template <typename F>
    GenBytes& run(F f) {
        f();
        return *this;
    }
    test::BeWriter w_;
};

// One generator up to its object kind: ids, the skipped word, flags, name, position and offset.
GenBytes generatorHead(const std::string& name = "gen") {
    GenBytes g;
    g.id("gen_").id("v0.1").zeros(4).u32(0x11);
    // The name field has a fixed 32 bytes filled up with zeros. The copy does not check the
    // length, so names passed in must fit.
    Bytes nameBytes(32, 0);
    std::copy(name.begin(), name.end(), nameBytes.begin());
    g.bytes(nameBytes).f32(1).f32(2).f32(3).f32(4).f32(5).f32(6);
    return g;
}

// The area and type parts: a point with no parameters and a single birth with one.
void pointOnce(GenBytes& g, const char (&type)[5] = "1one") {
    // Area part of 24 bytes, then type part of 20. Both have the usual id, version and closed
    // parameter list, so `type` can be any kind that is read that way, such as "aton" or "irnd".
    g.id("pint").id("v0.0").f32(7).f32(8).f32(9).end();
    g.id(type).id("v0.0").param("p01", 90).end();
}

// A whole generator of an enemy of the given kind number (object version 9).
Bytes enemy(std::uint8_t kind, const char (&type)[5] = "1one") {
    // The kind number goes into the name too, so a test can tell which generator it got back. In
    // this version the kind is a single byte followed by two more, not a full word.
    GenBytes g = generatorHead("teki" + std::to_string(kind));
    g.id("teki").number(9).u8(kind).zeros(2).id("ust1").zeros(28).param("p00", 3).end();
    pointOnce(g, type);
    return g.data();
}

// The count is passed apart from the generators so that a header can promise more than the file
// holds.
Bytes fileOf(const std::vector<Bytes>& generators, std::uint32_t count) {
    GenBytes f;
    f.id("v0.1").f32(10).f32(20).f32(30).f32(45).u32(count);
    for (const Bytes& g : generators) f.bytes(g);
    return f.data();
}

// The file is kept even when parsing fails, because the tests also look at the generators read
// before the error.
struct Parsed {
    bool ok = false;
    GenFile file;
    std::string error;
};

Parsed parse(const Bytes& b) {
    Parsed p;
    p.ok = parseGen(b.data(), b.size(), p.file, p.error);
    return p;
}

TEST(GenFile, Headers) {
    Parsed p = parse(GenBytes().id("v0.1").zeros(12).zeros(4).u32(0).data());
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.file.version, 0x76302E31u);
    EXPECT_TRUE(p.file.generators.empty());
    // Version v0.1 has an angle between the start position and the count. Here the count's four
    // bytes are taken as the angle, and nothing is left for the count itself. Version v0.0 has no
    // angle, so the same length is complete there and startAngle stays 0.
    p = parse(GenBytes().id("v0.1").zeros(12).u32(0).data());  // no angle
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, "cabecera rota");
    p = parse(GenBytes().id("v0.0").f32(1).f32(2).f32(3).u32(0).data());
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_FLOAT_EQ(p.file.start.z, 3.0f);
    EXPECT_EQ(p.file.startAngle, 0.0f);
    // 65536 is the highest count accepted. One more is refused in the header, while 65536 itself
    // gets as far as generator 0, which fails with kind 0 because no object kind was read.
    p = parse(fileOf({}, 65537));
    EXPECT_EQ(p.error, "cabecera rota");
    p = parse(fileOf({}, 65536));  // a count the header allows, with no generator behind it
    EXPECT_EQ(p.error, "generador 0 de 65536 cortado o desconocido (0x00000000)");
    p = parse(fileOf({enemy(1)}, 1));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_FLOAT_EQ(p.file.startAngle, 45.0f);
}

TEST(GenFile, ReadsAGeneratorAndKeepsItsBytes) {
    // The length is given explicitly, since the constructor would otherwise stop at the zero
    // inside the literal. Zeros in the name field are left out and reading goes on, so the result
    // is "abcd" and not "ab".
    GenBytes g = generatorHead(std::string("ab\0cd", 5));
    g.id("pelt").id("v0.0").id("ust1").param("p00", 0x01020304).end();
    g.id("circ").id("v0.0").f32(0).f32(0).f32(0).paramFloat("p00", 120.5f).end();
    g.id("irnd").id("v0.0").param("p00", 2).param("p01", 5).end();
    const Bytes generator = g.data();
    const Parsed p = parse(fileOf({generator, Bytes{1, 2, 3}}, 1));  // bytes after the last are ignored
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.file.generators.size(), 1u);
    const GenRecord& r = p.file.generators[0];
    EXPECT_EQ(hex32(r.id), "gen_");
    EXPECT_EQ(r.flags, 0x11u);
    EXPECT_EQ(r.name, "abcd");
    EXPECT_FLOAT_EQ(r.position.y, 2.0f);
    EXPECT_FLOAT_EQ(r.offset.z, 6.0f);
    EXPECT_EQ(r.object.kind, fourCc("pelt"));
    EXPECT_EQ(r.object.itemId, fourCc("ust1"));
    EXPECT_EQ(r.raw, generator);
    // The lookup ignores the lowest byte of the id, which holds the length in the file. Ids ending
    // in 04, in 00 or in a space (fourCc("p00 ")) therefore find the same parameter.
    const GenParam* value = findGenParam(r.object.params, 0x70303004);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(findGenParam(r.object.params, 0x70303000), value);
    EXPECT_EQ(value->u32Value(), 0x01020304u);
    // `offset` points at the parameter's data inside `raw`, not at its head and not into the file,
    // so an editor can patch a value in place. The big-endian 0x01020304 puts 1 first and 4 last.
    EXPECT_EQ(r.raw[value->offset], 1);
    EXPECT_EQ(r.raw[value->offset + 3], 4);
    const GenParam* radius = findGenParam(r.area.params, fourCc("p00 "));
    ASSERT_NE(radius, nullptr);
    EXPECT_FLOAT_EQ(radius->floatValue(), 120.5f);
    EXPECT_EQ(r.type.kind, fourCc("irnd"));
    ASSERT_EQ(r.type.params.size(), 2u);
    EXPECT_EQ(findGenParam(r.type.params, fourCc("p01 "))->u32Value(), 5u);
    EXPECT_EQ(findGenParam(r.type.params, fourCc("p02 ")), nullptr);
    // A parameter with fewer than four bytes reads as 0 instead of running past its data.
    GenParam shortValue;
    shortValue.data = {1, 2, 3};
    EXPECT_EQ(shortValue.u32Value(), 0u);
    EXPECT_EQ(shortValue.floatValue(), 0.0f);
}

TEST(GenFile, AtOnceGeneratorFollowedByAnotherParsesAsTwo) {
    // "aton" carries a version and a parameter list like the other known types. If the parser took
    // it for a kind without data, the next generator would start at the wrong byte and the file
    // would fail.
    const Parsed p = parse(fileOf({enemy(4, "aton"), enemy(5)}, 2));
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.file.generators.size(), 2u);
    const GenRecord& atOnce = p.file.generators[0];
    EXPECT_EQ(hex32(atOnce.type.kind), "aton");
    EXPECT_EQ(atOnce.type.version, fourCc("v0.0"));
    ASSERT_EQ(atOnce.type.params.size(), 1u);
    EXPECT_EQ(atOnce.type.params[0].u32Value(), 90u);
    EXPECT_EQ(atOnce.object.value, 4);
    EXPECT_EQ(p.file.generators[1].object.value, 5);
    EXPECT_EQ(p.file.generators[1].name, "teki5");
}

TEST(GenFile, UnknownAreaAndTypeKindsCarryNoData) {
    GenBytes g = generatorHead();
    // For an unknown area or type only the four id bytes are consumed, so "nota" directly after
    // "zzzz" is already the type kind. An unknown object kind is refused instead, as
    // BrokenGeneratorsAreNamed shows.
    g.id("navi").id("v0.0").end().id("zzzz").id("nota");
    const Parsed p = parse(fileOf({g.data()}, 1));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(hex32(p.file.generators[0].area.kind), "zzzz");
    EXPECT_EQ(hex32(p.file.generators[0].type.kind), "nota");
    EXPECT_TRUE(p.file.generators[0].type.params.empty());
    EXPECT_EQ(p.file.generators[0].raw.size(), g.data().size());
}

TEST(GenFile, ObjectPayloadsHaveTheirKnownSizes) {
    struct Case {
        const char* what;
        GenBytes object;  // from the object kind to its parameter list
        std::int32_t value;
        std::string text;
        std::uint32_t itemId;
        std::int32_t extra;
    };
    // Fields a kind does not have are expected as -1, empty or 0. Boss version 2 packs two numbers
    // in one word: 0x2B splits into value 0xB from the low four bits and extra 2 from those above,
    // where version 1 stores them as separate words. In a map part, the word after the four zero
    // bytes decides whether 24 more bytes follow. Enemies gain an item id at version 8 and a
    // one-byte kind by version 9. Item text ends at its first zero, so "bomb\0x" reads as "bomb".
    const std::vector<Case> cases = {
        {"plant", GenBytes().id("plnt").id("v0.0").u32(6).end(), 6, "", 0, -1},
        {"boss v0.0", GenBytes().id("boss").id("v0.0").u32(3).end(), 3, "", 0, -1},
        {"boss 1", GenBytes().id("boss").number(1).u32(3).u32(2).zeros(12).end(), 3, "", 0, 2},
        {"boss 2", GenBytes().id("boss").number(2).u32(0x2B).end(), 0xB, "", 0, 2},
        {"budlet", GenBytes().id("budl").id("v0.0").end(), -1, "", 0, -1},
        {"item v0.0", GenBytes().id("item").id("v0.0").text(std::string("bomb\0x", 6)).end(), -1, "bomb", 0, -1},
        {"item v0.1", GenBytes().id("item").id("v0.1").text("gate").zeros(64).end(), -1, "gate", 0, -1},
        {"map part", GenBytes().id("mpar").id("v0.0").u32(2).zeros(4).u32(1).zeros(24).end(), 2, "", 0, -1},
        {"map part short", GenBytes().id("mpar").id("v0.0").u32(2).zeros(4).u32(0).end(), 2, "", 0, -1},
        {"enemy 7", GenBytes().id("teki").number(7).u32(9).zeros(8).zeros(40).end(), 9, "", 0, -1},
        {"enemy 8", GenBytes().id("teki").number(8).u32(9).zeros(8).id("ust2").zeros(28).end(), 9, "", fourCc("ust2"),
         -1},
        {"enemy 10", GenBytes().id("teki").number(10).u8(12).zeros(2).id("ust3").zeros(40).end(), 12, "",
         fourCc("ust3"), -1},
        {"work v0.3", GenBytes().id("work").id("v0.3").text("move stone").text("x").zeros(12).end(), -1, "move stone",
         0, -1},
        {"work v0.2", GenBytes().id("work").id("v0.2").text("bridge").text("y").end(), -1, "bridge", 0, -1},
        {"work v0.0", GenBytes().id("work").id("v0.0").text("move stone").end(), -1, "move stone", 0, -1},
    };
    for (const Case& c : cases) {
        GenBytes g = generatorHead();
        g.bytes(c.object.data());
        pointOnce(g);
        // A second generator after it is read whole only when the first took exactly its bytes.
        const Parsed p = parse(fileOf({g.data(), enemy(1)}, 2));
        ASSERT_TRUE(p.ok) << c.what << ": " << p.error;
        ASSERT_EQ(p.file.generators.size(), 2u) << c.what;
        const GenObjectPart& o = p.file.generators[0].object;
        EXPECT_EQ(o.value, c.value) << c.what;
        EXPECT_EQ(o.text, c.text) << c.what;
        EXPECT_EQ(o.itemId, c.itemId) << c.what;
        EXPECT_EQ(o.extra, c.extra) << c.what;
    }
}

TEST(GenFile, BrokenGeneratorsAreNamed) {
    const Bytes whole = enemy(1);
    // Losing 30 bytes removes the whole 20-byte type part and the last 10 bytes of the area. The
    // object part has been read by then, which is why the message can name "teki".
    const Bytes cut(whole.begin(),
                    whole.begin() + static_cast<std::ptrdiff_t>(whole.size() - 30));  // in its parameters
    Parsed p = parse(fileOf({cut}, 1));
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, "generador 0 de 1 cortado o desconocido (teki)");

    // The size of an unknown object's payload cannot be told, so the parser has no way to find the
    // next generator and must stop.
    GenBytes unknown = generatorHead();
    unknown.id("ABCD").id("v0.0").end();
    pointOnce(unknown);
    p = parse(fileOf({enemy(1), unknown.data()}, 2));
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, "generador 1 de 2 cortado o desconocido (ABCD)");
    EXPECT_EQ(p.file.generators.size(), 1u);  // the one before stays

    GenBytes longText = generatorHead();
    // The length is far beyond the bytes that follow and negative as a signed 32-bit number. It
    // must be refused before any of the text is read or memory is set aside for it.
    longText.id("item").id("v0.0").u32(0x80000001u).zeros(8);
    p = parse(fileOf({longText.data()}, 1));
    EXPECT_EQ(p.error, "generador 0 de 1 cortado o desconocido (item)");
}

// A value is shown as text only if all four bytes are printable, and a space counts as printable.
// A single other byte, like 0xAB in the last case, turns the whole value into eight lowercase hex
// digits.
TEST(GenFile, Hex32) {
    EXPECT_EQ(hex32(0x74656B69), "teki");
    EXPECT_EQ(hex32(0x0000FFFF), "0x0000ffff");
    EXPECT_EQ(hex32(0x20202020), "    ");
    EXPECT_EQ(hex32(0), "0x00000000");
    EXPECT_EQ(hex32(0x7465AB69), "0x7465ab69");
}

TEST(GenFile, WritesStoredGeneratorsBack) {
    // With no generators just the header remains: id 4, start position 12, angle 4 and count 4
    // make 24 bytes. The id is stored reversed, hence "1.0v".
    const Bytes empty = writeGen({});
    ASSERT_EQ(empty.size(), 24u);
    EXPECT_EQ(std::string(empty.begin(), empty.begin() + 4), "1.0v");
    Parsed p = parse(empty);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.file.generators.empty());

    const std::vector<Bytes> records = {enemy(1, "aton"), enemy(2)};
    const Bytes file = writeGen(records);
    p = parse(file);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.file.version, fourCc("v0.1"));
    EXPECT_EQ(p.file.start.x, 0.0f);
    ASSERT_EQ(p.file.generators.size(), 2u);
    // Stored bytes must come back unchanged, so that parts of a generator the codec does not
    // interpret survive a load and save.
    EXPECT_EQ(p.file.generators[0].raw, records[0]);
    EXPECT_EQ(p.file.generators[1].raw, records[1]);
    EXPECT_EQ(writeGen({{}, {}}).size(), 24u);  // empty records are counted
    // Byte 23 is the lowest byte of the big-endian count. It is 2 although neither record added
    // any data.
    EXPECT_EQ(writeGen({{}, {}})[23], 2);
}

// The file test needs a fixture for path(), which places its files in a temporary directory.
class GenFileTest : public test::TempDirTest {};

TEST_F(GenFileTest, ReadsFiles) {
    GenFile file;
    std::string error;
    EXPECT_FALSE(readGenFile(path("none.gen"), file, error));
    EXPECT_EQ(error, "no se puede abrir " + path("none.gen"));
    const Bytes bytes = fileOf({enemy(3)}, 1);
    ASSERT_TRUE(platform::writeFile(path("a.gen"), bytes.data(), bytes.size()));
    ASSERT_TRUE(readGenFile(path("a.gen"), file, error)) << error;
    EXPECT_EQ(file.generators.size(), 1u);
}

// Damages a valid file at random and checks two things: a refusal carries a message, and whatever
// is accepted can be written out and read again. The seed is fixed and std::mt19937 gives the same
// sequence on every platform, so a failing case can be repeated.
TEST(GenFile, SeededFuzzFindsNoFault) {
    GenBytes item = generatorHead();
    item.id("item").id("v0.1").text("bomb").zeros(64).end();
    pointOnce(item, "aton");
    // The mix covers a text field, a fixed block of zeros and three type kinds, so damage can hit
    // lengths, ids, versions and list ends.
    const Bytes good = fileOf({enemy(1), item.data(), enemy(2, "irnd")}, 3);
    std::mt19937 random(99);
    constexpr int kCases = 20000;
    for (int i = 0; i < kCases; ++i) {
        Bytes b = good;
        const int flips = 1 + static_cast<int>(random() % 6);
        // Bytes are changed before the file is cut, because the cut can leave it empty and the
        // modulo by its size would then divide by zero. A random byte may equal the old one, so
        // some cases stay intact and take the accepted path.
        for (int f = 0; f < flips; ++f) b[random() % b.size()] = static_cast<std::uint8_t>(random());
        if (random() % 4 == 0) b.resize(random() % b.size());
        const Parsed p = parse(b);
        if (!p.ok) {
            EXPECT_FALSE(p.error.empty());
            continue;
        }
        std::vector<Bytes> raws;
        for (const GenRecord& g : p.file.generators) {
            // Code that patches values through `offset` relies on the data lying wholly inside
            // `raw`, even when the parameter came from a damaged file.
            for (const GenParam& param : g.object.params) EXPECT_LE(param.offset + param.data.size(), g.raw.size());
            raws.push_back(g.raw);
        }
        // Each accepted generator must stand on its own: its raw bytes under a fresh header have
        // to parse again, with none lost and none added.
        const Parsed again = parse(writeGen(raws));
        ASSERT_TRUE(again.ok) << again.error;
        EXPECT_EQ(again.file.generators.size(), raws.size());
    }
}

}  // namespace
}  // namespace ambrel
