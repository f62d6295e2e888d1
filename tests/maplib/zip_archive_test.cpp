/*
 * Checks the reading and writing of share packs as zip files, along with the CRC-32 they depend
 * on. Good archives come from writeZip, from a separate test writer standing in for other tools,
 * and from a local builder of highly compressed entries that reaches the size limits with small
 * files. Bad ones are made by overwriting single fields at known offsets in a small valid archive.
 * The fixture saves the bytes in a temporary folder and reads them back through readZip, and
 * failures are compared by their translated message, so a test also proves which check refused the
 * file.
 */
#include "maplib/pack/zip_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "maplib/document/text_table.h"
#include "maplib/pack/share_pack.h"
#include "platform/crc32.h"
#include "platform/files.h"
#include "tests/support/deflate_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/zip_writer.h"

namespace ambrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Overwrites two bytes in place, low byte first as zip stores its numbers. The position must lie
// inside the buffer, which never grows.
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// An archive of Deflate entries of zero bytes, with the given names and sizes.
Bytes deflatedArchive(const std::vector<std::pair<std::string, std::size_t>>& zeroEntries) {
    // The directory is gathered beside the archive, since each of its records needs the offset of
    // a local header already placed, and it is appended once all the entries are in.
    Bytes archive, directory;
    auto add16 = [](Bytes& b, std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto add32 = [&](Bytes& b, std::uint32_t v) {
        add16(b, v & 0xFFFF);
        add16(b, v >> 16);
    };
    for (const auto& [name, size] : zeroEntries) {
        const Bytes stream = test::zeroDeflateStream(size);
        // The data is all zeros, so the size alone decides the CRC. Keeping it between calls saves
        // building and summing 32 MiB of zeros again for each entry of the size tests.
        static std::map<std::size_t, std::uint32_t> crcs;
        if (!crcs.count(size)) {
            const Bytes zeros(size, 0);
            crcs[size] = crc32(zeros.data(), zeros.size());
        }
        const std::uint32_t crc = crcs[size];
        // Taken before the local header is appended, because the directory must point at the
        // header's first byte.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        add32(archive, 0x04034B50);
        // Version 2.0, no flags, method 8 (Deflate), then an empty time and date. The directory
        // record repeats these with one more version in front.
        for (std::uint32_t v : {20u, 0u, 8u, 0u, 0u}) add16(archive, v);
        add32(archive, crc);
        add32(archive, static_cast<std::uint32_t>(stream.size()));
        add32(archive, static_cast<std::uint32_t>(size));
        add16(archive, static_cast<std::uint32_t>(name.size()));
        add16(archive, 0);
        archive.insert(archive.end(), name.begin(), name.end());
        archive.insert(archive.end(), stream.begin(), stream.end());
        add32(directory, 0x02014B50);
        for (std::uint32_t v : {20u, 20u, 0u, 8u, 0u, 0u}) add16(directory, v);
        add32(directory, crc);
        add32(directory, static_cast<std::uint32_t>(stream.size()));
        add32(directory, static_cast<std::uint32_t>(size));
        add16(directory, static_cast<std::uint32_t>(name.size()));
        // No extra field or comment, disk 0 and no internal attributes; the 32-bit zero after them
        // is the external attributes.
        for (int i = 0; i < 4; ++i) add16(directory, 0);
        add32(directory, 0);
        add32(directory, offset);
        directory.insert(directory.end(), name.begin(), name.end());
    }
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive.insert(archive.end(), directory.begin(), directory.end());
    add32(archive, 0x06054B50);
    add16(archive, 0);
    add16(archive, 0);
    // The count is written twice, for this disk and for the whole archive; the two agree because
    // the archive is a single piece.
    add16(archive, static_cast<std::uint32_t>(zeroEntries.size()));
    add16(archive, static_cast<std::uint32_t>(zeroEntries.size()));
    add32(archive, static_cast<std::uint32_t>(directory.size()));
    add32(archive, directoryOffset);
    add16(archive, 0);
    return archive;
}

class ZipArchive : public test::TempDirTest {
protected:
    // Without a name each call replaces the same pack.zip, so a path returned earlier then leads
    // to the newest bytes.
    std::string write(const Bytes& b, const std::string& name = "pack.zip") {
        const std::string p = path(name);
        EXPECT_TRUE(platform::writeFile(p, b.data(), b.size()));
        return p;
    }
    // Expects the read to fail and returns its message, so a caller can check the reason as well
    // as the refusal.
    std::string readError(const std::string& file) {
        std::vector<ZipEntry> entries;
        std::string error;
        EXPECT_FALSE(readZip(file, entries, error));
        return error;
    }
    std::vector<ZipEntry> readOk(const std::string& file) {
        std::vector<ZipEntry> entries;
        std::string error;
        EXPECT_TRUE(readZip(file, entries, error)) << error;
        return entries;
    }
    // One stored entry "a.png" holding "hello": the directory header starts at 40.
    Bytes oneEntry() {
        std::string error;
        EXPECT_TRUE(writeZip(path("one.zip"), {{"a.png", bytes("hello")}}, error));
        return *platform::readFile(path("one.zip"));
    }
};

TEST_F(ZipArchive, Crc32) {
    EXPECT_EQ(crc32(nullptr, 0), 0u);
    const Bytes check = bytes("123456789");
    // The well-known check value of CRC-32 for these nine digits, which pins the polynomial, the
    // bit order and the final inversion.
    EXPECT_EQ(crc32(check.data(), check.size()), 0xCBF43926u);
}

TEST_F(ZipArchive, WriteThenRead) {
    std::string error;
    ASSERT_TRUE(writeZip(path("empty.zip"), {}, error));
    // An archive with no entries is just the 22-byte end record.
    EXPECT_EQ(platform::fileSize(path("empty.zip")), 22u);
    EXPECT_TRUE(readOk(path("empty.zip")).empty());

    // Covers a name outside ASCII inside a folder and an entry without data, both of which must
    // come back unchanged and in the same order.
    const std::vector<ZipEntry> entries{{"map.json", bytes("{}")}, {"empty.png", {}}, {"ñ/ü.mod", bytes("x\0y")}};
    ASSERT_TRUE(writeZip(path("pack.zip"), entries, error));
    const Bytes file = *platform::readFile(path("pack.zip"));
    // The zero-byte entry: CRC 0 and both sizes 0 in its local header.
    const std::size_t second = 30 + 8 + 2;
    EXPECT_EQ(file[second + 14] | file[second + 15] | file[second + 18] | file[second + 22], 0);
    const std::vector<ZipEntry> back = readOk(path("pack.zip"));
    ASSERT_EQ(back.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back[i].name, entries[i].name);
        EXPECT_EQ(back[i].data, entries[i].data);
    }
    // The writer does not create missing folders; it fails and names the path.
    EXPECT_FALSE(writeZip(path("missing/folder/pack.zip"), entries, error));
    EXPECT_EQ(error, tr("no se puede escribir ") + path("missing/folder/pack.zip"));
}

// With no entries a share pack reads no directory, wherever the end record says it lies; the
// import then refuses the pack as empty. The texture-pack reader still wants the directory there.
TEST_F(ZipArchive, AnArchiveOfNoEntriesReadsEmptyWhereverItsDirectoryLies) {
    struct Case {
        std::uint32_t directorySize, directoryOffset;
    };
    // Each directory lies at least partly outside the 22-byte file: one starts near 4 GB, one is
    // 65535 bytes long, and one would run from 5 to 105.
    for (const Case& c : {Case{0, 0xFFFFFFF0u}, Case{0xFFFF, 0}, Case{100, 5}}) {
        SCOPED_TRACE(std::to_string(c.directorySize) + " at " + std::to_string(c.directoryOffset));
        Bytes b(22, 0);
        put32(b, 0, 0x06054B50);
        // In the end record the directory size is at 12 and its offset at 16; the entry counts
        // before them stay 0.
        put32(b, 12, c.directorySize);
        put32(b, 16, c.directoryOffset);
        const std::string file = write(b);
        EXPECT_TRUE(readOk(file).empty());
        std::string destination, error;
        EXPECT_FALSE(importPack(file, path("user"), destination, error));
        EXPECT_EQ(error, tr("el paquete está vacío"));
        std::vector<ZipRecord> records;
        // The entry limit is the largest a 16-bit count can hold, so the refusal below is for
        // damage and not for a limit.
        const ZipLimits texturePacks{.fileSize = kMaxPackFileSize,
                                     .entrySize = kMaxPackEntrySize,
                                     .totalSize = kMaxPackTotalSize,
                                     .entries = 0xFFFF};
        EXPECT_EQ(readZipDirectory(ZipMemory(b.data(), b.size()), texturePacks, records), ZipFault::damaged);
    }
}

TEST_F(ZipArchive, OtherToolsArchivesWithFoldersAndALongComment) {
    const std::vector<test::ZipEntry> entries{{"dir/", ""}, {"dir/a.png", "abc"}, {"b.json", "{}"}};
    // 65535 is the longest comment its 16-bit length allows, so the end record lies as far from
    // the end of the file as it can and the reader has to search back that far.
    const std::vector<std::uint8_t> archive = test::zipArchive(entries, std::string(65535, 'c'));
    const std::vector<ZipEntry> back = readOk(write(archive));
    // Three entries go in and two come out: the folder entry "dir/" is dropped, while the file
    // inside keeps its full name.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].name, "dir/a.png");
    EXPECT_EQ(back[0].data, bytes("abc"));
}

// The limit belongs to the reader: writeZip accepts 513 entries and readZip refuses them. The
// entries hold no data, so no size limit can get in the way.
TEST_F(ZipArchive, EntryCountLimit) {
    std::vector<ZipEntry> entries(512);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].name = std::to_string(i) + ".png";
    std::string error;
    ASSERT_TRUE(writeZip(path("512.zip"), entries, error));
    EXPECT_EQ(readOk(path("512.zip")).size(), 512u);
    entries.push_back({"last.png", {}});
    ASSERT_TRUE(writeZip(path("513.zip"), entries, error));
    EXPECT_EQ(readError(path("513.zip")), tr("el paquete tiene demasiados archivos"));
}

// Both limits are tried at their exact value and one byte above. An entry may unpack to 32 MiB,
// and all together to 4 * 32 = 128 MiB, so a fifth entry of a single byte is already too much.
TEST_F(ZipArchive, SizeLimitsOfEntriesAndTotal) {
    constexpr std::size_t k32MiB = 33'554'432;
    const std::vector<ZipEntry> exact = readOk(write(deflatedArchive({{"a.png", k32MiB}})));
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].data.size(), k32MiB);
    EXPECT_EQ(readError(write(deflatedArchive({{"a.png", k32MiB + 1}}))), tr("el paquete es demasiado grande"));
    const std::vector<ZipEntry> total =
        readOk(write(deflatedArchive({{"a.png", k32MiB}, {"b.png", k32MiB}, {"c.png", k32MiB}, {"d.png", k32MiB}})));
    EXPECT_EQ(total.size(), 4u);
    EXPECT_EQ(readError(write(deflatedArchive(
                  {{"a.png", k32MiB}, {"b.png", k32MiB}, {"c.png", k32MiB}, {"d.png", k32MiB}, {"e.png", 1}}))),
              tr("el paquete es demasiado grande"));
}

TEST_F(ZipArchive, FileSizeIsCheckedBeforeReading) {
    // 21 bytes cannot hold even an end record, so the size check answers; 22 zeros pass that check
    // and fail for want of a signature.
    EXPECT_EQ(readError(write(Bytes(21, 0))), tr("no es un paquete válido (tamaño)"));
    EXPECT_EQ(readError(write(Bytes(22, 0))), tr("no es un zip"));
    EXPECT_EQ(readError(path("nothing.zip")), tr("no se puede leer ") + path("nothing.zip"));
    // A sparse file one byte over the limit is refused without being loaded.
    const std::string huge = path("huge.zip");
    // Creates the file empty and closes it, since resize_file needs an existing file. u8path reads
    // the name as UTF-8 on every platform.
    std::ofstream(std::filesystem::u8path(huge)).close();
    std::filesystem::resize_file(std::filesystem::u8path(huge), kMaxPackFileSize + 1);
    EXPECT_EQ(readError(huge), tr("no es un paquete válido (tamaño)"));
}

TEST_F(ZipArchive, DamagedArchives) {
    // 30 bytes of local header, 5 of name and 5 of data. The whole file is 40 + 51 + 22 = 113
    // bytes, and each case damages a fresh copy so that faults do not add up.
    constexpr std::size_t kDir = 40;
    Bytes b = oneEntry();
    b[30 + 5] ^= 1;  // a data byte
    EXPECT_EQ(readError(write(b)), tr("archivo dañado en el paquete: ") + std::string("a.png"));
    b = oneEntry();
    put32(b, kDir + 20, 4);  // compressed size differs from the uncompressed one
    EXPECT_EQ(readError(write(b)), tr("zip dañado"));
    b = oneEntry();
    // Only the directory is changed and the local header still says stored, so the refusal shows
    // that the reader takes the method from the directory.
    put16(b, kDir + 10, 12);
    EXPECT_EQ(readError(write(b)),
              tr("compresión no soportada (solo sin comprimir o Deflate): ") + std::string("a.png"));
    b = oneEntry();
    // Read as Deflate, "hello" opens a stored block, as the low three bits of 'h' (0x68) are 0,
    // but the two length fields that follow are not complements of each other.
    put16(b, kDir + 10, 8);
    EXPECT_EQ(readError(write(b)), tr("no se puede descomprimir: ") + std::string("a.png"));
    b = oneEntry();
    // Bit 0 of the flags marks an encrypted entry.
    put16(b, kDir + 8, 1);
    EXPECT_EQ(readError(write(b)), tr("zip cifrado"));
    // Adding the 30-byte header to 0xFFFFFFF0 in 32 bits would wrap round to 14 and seem to be
    // inside the file. Offset 50 really is inside, but in the middle of the directory, where there
    // is no local header signature.
    for (std::uint32_t offset : {0xFFFFFFFFu, 0xFFFFFFF0u, 50u}) {
        b = oneEntry();
        put32(b, kDir + 42, offset);
        EXPECT_EQ(readError(write(b)), tr("zip dañado")) << offset;
    }
    b = oneEntry();
    // Both sizes get the same value so that the stored-size comparison passes and the size limit
    // is what refuses the entry.
    put32(b, kDir + 20, 0xFFFFFFF0u);  // data far past the end, sizes summed in 64 bits
    put32(b, kDir + 24, 0xFFFFFFF0u);
    EXPECT_EQ(readError(write(b)), tr("el paquete es demasiado grande"));
    b = oneEntry();
    put32(b, b.size() - 6, 0xFFFFFFF0u);  // central directory offset
    EXPECT_EQ(readError(write(b)), tr("zip dañado"));
    b = oneEntry();
    put16(b, kDir + 28, 0xFFFF);  // name past the end
    EXPECT_EQ(readError(write(b)), tr("zip dañado"));
}

}  // namespace
}  // namespace ambrel
