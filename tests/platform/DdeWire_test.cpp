// The DDE frame format: what is read back is what was written, partial frames wait for more,
// and every size out of bounds or inconsistent breaks the conversation.
#include "platform/dde/DdeSocket.h"
#include "platform/dde/DdeWire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Encodes sample frames, then joins, cuts or alters the bytes and checks whether DdeParseFrame
// answers Frame, NeedMore or Broken; a last test turns service names into file names. Sample,
// Encoded and Parse supply the frames, and used says where the next one begins. The altered bytes
// depend on the layout: a four-byte length, low byte first, that does not count itself, then the
// kind at offset 4 and the first name's two-byte count at offset 8.
std::string Encoded(const DdeFrame& frame) {
    std::string bytes;
    EXPECT_TRUE(DdeEncodeFrame(frame, bytes));
    return bytes;
}

DdeParse Parse(const std::string& bytes, DdeFrame& frame, size_t& used) {
    return DdeParseFrame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), frame, used);
}

DdeFrame Sample() {
    DdeFrame frame;
    frame.kind = DDE_WIRE_POKE;
    frame.status = 1;
    frame.format = 1;
    frame.name1 = "\"C:\\a\\b.sap\"";
    frame.name2 = "creationVRML";
    // Unlike names, data may hold zero bytes; the explicit length keeps the last one.
    frame.data = std::string("0\r\n\0", 4);
    return frame;
}

TEST(DdeWire, FramesReadBackAsWrittenOneAfterTheOther) {
    // Each field is filled to its limit, so the largest sizes are shown to be allowed, not just
    // those below them.
    DdeFrame big = Sample();
    big.name1.assign(DDE_MAX_NAME, 'n');
    big.name2.assign(DDE_MAX_NAME, 'm');
    big.data.assign(DDE_MAX_DATA, '\xff');
    const std::string bytes = Encoded(Sample()) + Encoded(big);
    DdeFrame frame;
    size_t used = 0;
    ASSERT_EQ(Parse(bytes, frame, used), DdeParse::Frame);
    EXPECT_EQ(frame.kind, DDE_WIRE_POKE);
    EXPECT_EQ(frame.status, 1);
    EXPECT_EQ(frame.name1, Sample().name1);
    EXPECT_EQ(frame.name2, "creationVRML");
    EXPECT_EQ(frame.data, Sample().data);
    ASSERT_EQ(Parse(bytes.substr(used), frame, used), DdeParse::Frame);
    EXPECT_EQ(frame.name1, big.name1);
    EXPECT_EQ(frame.data.size(), DDE_MAX_DATA);
}

TEST(DdeWire, EveryCutShortFrameWaitsForMore) {
    const std::string bytes = Encoded(Sample());
    for (size_t size = 0; size < bytes.size(); ++size) {
        DdeFrame frame;
        // Starts at 1 so that the check below proves Parse set it to 0.
        size_t used = 1;
        EXPECT_EQ(Parse(bytes.substr(0, size), frame, used), DdeParse::NeedMore) << size;
        EXPECT_EQ(used, 0u);
    }
}

std::string WithLength(std::string bytes, uint32_t length) {
    for (int i = 0; i < 4; ++i) {
        // Low byte first: 0x1234 is written as 34 12 00 00. The rest of the frame stays as it was.
        bytes[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    return bytes;
}

TEST(DdeWire, FramesOutOfBoundsOrInconsistentAreBroken) {
    const std::string good = Encoded(Sample());
    const uint32_t bodyLength = static_cast<uint32_t>(good.size() - 4);
    std::string unknownKind = good;
    unknownKind[4] = 99;
    std::string nameTooLong = good;
    nameTooLong[8] = '\x00'; // name1 count 256
    nameTooLong[9] = '\x01';
    std::string zeroInName = good;
    // Offset 10 is the first character of name1, right behind its count.
    zeroInName[10] = '\0';
    // The two cases about fields hold as many bytes as their length asks for. One leaves two bytes
    // over and the other ends a byte early, so the answer must be Broken: more input could not
    // mend them.
    const struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"length below the fixed fields", WithLength(good, DDE_MIN_BODY - 1)},
        {"length above the largest body", WithLength(good, DDE_MAX_BODY + 1)},
        {"length of four gigabytes", WithLength(good, 0xFFFFFFFFu)},
        {"fields shorter than the length", WithLength(good + "xx", bodyLength + 2)},
        {"fields longer than the length", WithLength(good, bodyLength - 1)},
        {"unknown kind", unknownKind},
        {"name over 255 characters", nameTooLong},
        {"zero byte in a name", zeroInName},
    };
    for (const Case& c : cases) {
        DdeFrame frame;
        size_t used = 0;
        EXPECT_EQ(Parse(c.bytes, frame, used), DdeParse::Broken) << c.what;
    }
}

TEST(DdeWire, FieldsThatCannotTravelAreNotEncoded) {
    DdeFrame frame = Sample();
    frame.name1.assign(DDE_MAX_NAME + 1, 'x');
    // A refused frame must leave the output alone, so this text has to survive all three failures.
    std::string out = "kept";
    EXPECT_FALSE(DdeEncodeFrame(frame, out));
    frame = Sample();
    frame.name2 = std::string("a\0b", 3);
    EXPECT_FALSE(DdeEncodeFrame(frame, out));
    frame = Sample();
    frame.data.assign(DDE_MAX_DATA + 1, 'x');
    EXPECT_FALSE(DdeEncodeFrame(frame, out));
    EXPECT_EQ(out, "kept");
}

TEST(DdeSocket, ServiceNamesMakeSafeFileNames) {
    // An empty file name means the service is refused. The last entry is 65 characters long, which
    // is too many.
    const struct Case {
        const char* service;
        const char* file;
    } cases[] = {
        {"Zorvel", "zorvel"},
        {"zorvel", "zorvel"},
        {"My-Service_2.0", "my-service_2.0"},
        {"", ""},
        {"..", ""},
        {".hidden", ""},
        {"a/b", ""},
        {"..\\x", ""},
        {"sp ace", ""},
        {"1234567890123456789012345678901234567890123456789012345678901234x", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DdeServiceFileName(c.service), c.file) << c.service;
    }
}

} // namespace
