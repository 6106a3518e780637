// Gzip round trips of a few sizes and the failures each step must report.
#include "core/Gzip.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The fixed seed gives the same bytes on each run, so a failure can be repeated. Such bytes hardly
// compress, unlike the repeated letters used elsewhere.
std::string RandomBytes(size_t size) {
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

class GzipTest : public ::testing::Test {
  protected:
    // A good gzip file of some text.
    std::string MakeGzip(const std::string& name) {
        // The uncompressed file stays in the folder as name + ".plain", and
        // MissingOrUncreatableFilesFail uses it later as a valid input.
        const std::string plain = folder.File(name + ".plain");
        const std::string gz = folder.File(name);
        // The random half keeps the compressed file large enough for the tests that cut it or
        // change bytes at fixed offsets.
        EXPECT_TRUE(WriteBytes(plain, std::string(5000, 'a') + RandomBytes(5000)));
        EXPECT_TRUE(GzipHelper::GzipFile(plain, gz));
        return ReadBytes(gz);
    }

    TempFolder folder;
};

TEST_F(GzipTest, RoundTripsKeepEveryByte) {
    // The sizes cover empty input, a single byte, 64 KiB exactly, one byte more, and several times
    // that. The 64 KiB case is one repeated letter, so it also covers highly compressible data.
    const size_t sizes[] = {0, 1, 65536, 65537, 300000};
    for (size_t size : sizes) {
        const std::string original = size == 65536 ? std::string(size, 'z') : RandomBytes(size);
        const std::string plain = folder.File("in"), gz = folder.File("in.gz"),
                          back = folder.File("back");
        ASSERT_TRUE(WriteBytes(plain, original));
        ASSERT_TRUE(GzipHelper::GzipFile(plain, gz)) << size;
        const std::string compressed = ReadBytes(gz);
        // A gzip file has at least a 10-byte header and an 8-byte trailer, even for empty input.
        ASSERT_GE(compressed.size(), 18u);
        EXPECT_EQ(static_cast<unsigned char>(compressed[0]), 0x1F);
        EXPECT_EQ(static_cast<unsigned char>(compressed[1]), 0x8B);
        EXPECT_EQ(compressed[8], 2) << "level 9 marks the header as maximum compression";
        ASSERT_TRUE(GzipHelper::GunzipFile(gz, back)) << size;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing up to 300000 bytes of binary
        // data.
        EXPECT_TRUE(ReadBytes(back) == original) << size;
    }
}

TEST_F(GzipTest, DamagedInputFailsToDecompress) {
    const std::string good = MakeGzip("good.gz");
    ASSERT_GT(good.size(), 100u);
    std::string badCrc = good;
    badCrc[badCrc.size() - 8] ^= 0x55; // first byte of the CRC in the trailer
    std::string badData = good;
    // Offsets 20 and 21 lie beyond the ten fixed header bytes.
    badData[20] ^= 0xFF;
    badData[21] ^= 0xFF;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"trailer cut", good.substr(0, good.size() - 4)},
        {"bad crc", badCrc},
        {"bad data", badData},
    };
    // The trailer holds the CRC and then the length, four bytes each, so "trailer cut" loses just
    // the length while the data and CRC stay whole. Decompression must still report failure.
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(folder.File("damaged.gz"), c.bytes));
        EXPECT_FALSE(GzipHelper::GunzipFile(folder.File("damaged.gz"), folder.File("out")))
            << c.what;
    }
}

TEST_F(GzipTest, MissingOrUncreatableFilesFail) {
    MakeGzip("good.gz");
    const std::string missing = folder.File("missing");
    // The parent folder does not exist, so opening this path for writing fails even though the
    // input is good.
    const std::string uncreatable = folder.File("no-such-folder/out");
    EXPECT_FALSE(GzipHelper::GunzipFile(missing, folder.File("out")));
    EXPECT_FALSE(GzipHelper::GunzipFile(folder.File("good.gz"), uncreatable));
    EXPECT_FALSE(GzipHelper::GzipFile(missing, folder.File("out.gz")));
    EXPECT_FALSE(GzipHelper::GzipFile(folder.File("good.gz.plain"), uncreatable));
}

TEST_F(GzipTest, MissingInputLeavesAnExistingOutputAlone) {
    const std::string good = MakeGzip("good.gz");
    // The input has to be opened before the output. Opening good.gz for writing first would empty
    // it before the missing input was noticed.
    EXPECT_FALSE(GzipHelper::GzipFile(folder.File("missing"), folder.File("good.gz")));
    EXPECT_TRUE(ReadBytes(folder.File("good.gz")) == good);
}

} // namespace
