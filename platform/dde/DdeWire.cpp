// Framing of DDE messages: bounded little-endian fields, read without trusting any count.
#include "platform/dde/DdeWire.h"

#include <cstring>

namespace {

// Assembling from single bytes makes the result independent of host byte order and alignment:
// bytes 0x34 0x12 give 0x1234.
uint32_t ReadU16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void PutU16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(std::string& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Reads one counted field of the body; false when it runs past the end or its limit.
bool ReadField(const uint8_t* body, uint32_t length, uint32_t& at, uint32_t countBytes,
               uint32_t limit, std::string& out) {
    // Every caller keeps at <= length, so this subtraction cannot wrap, whereas at + count could
    // for a huge count. The same form guards the field's bytes below.
    if (length - at < countBytes) {
        return false;
    }
    const uint32_t count = countBytes == 2 ? ReadU16(body + at) : ReadU32(body + at);
    at += countBytes;
    if (count > limit || length - at < count) {
        return false;
    }
    out.assign(reinterpret_cast<const char*>(body + at), count);
    at += count;
    return true;
}

bool NameIsValid(const std::string& name) {
    return name.size() <= DDE_MAX_NAME && name.find('\0') == std::string::npos;
}

} // namespace

DdeParse DdeParseFrame(const uint8_t* bytes, size_t size, DdeFrame& out, size_t& used) {
    used = 0;
    if (size < DDE_HEADER_BYTES) {
        return DdeParse::NeedMore;
    }
    const uint32_t length = ReadU32(bytes);
    // The length is judged as soon as its four bytes are in, so an impossible one ends the
    // conversation instead of waiting for a body.
    if (length < DDE_MIN_BODY || length > DDE_MAX_BODY) {
        return DdeParse::Broken;
    }
    if (size - DDE_HEADER_BYTES < length) {
        return DdeParse::NeedMore;
    }
    const uint8_t* body = bytes + DDE_HEADER_BYTES;
    DdeFrame frame;
    frame.kind = body[0];
    frame.status = body[1];
    frame.format = static_cast<uint16_t>(ReadU16(body + 2));
    // Fields start after kind, status and format. With names "a" and "bc" and no data, length is
    // 15 and at moves 4, 7, 11, 15; any leftover byte makes the frame broken.
    uint32_t at = 4;
    if (!ReadField(body, length, at, 2, DDE_MAX_NAME, frame.name1) ||
        !ReadField(body, length, at, 2, DDE_MAX_NAME, frame.name2) ||
        !ReadField(body, length, at, 4, DDE_MAX_DATA, frame.data) || at != length) {
        return DdeParse::Broken;
    }
    if (!NameIsValid(frame.name1) || !NameIsValid(frame.name2)) {
        return DdeParse::Broken;
    }
    // Only the range is checked: whether a kind suits the direction or the moment is left to the
    // caller.
    if (frame.kind < DDE_WIRE_CONNECT || frame.kind > DDE_WIRE_REPLY) {
        return DdeParse::Broken;
    }
    // out is assigned only here, so NeedMore and Broken leave it untouched with used at 0.
    out = std::move(frame);
    used = DDE_HEADER_BYTES + length;
    return DdeParse::Frame;
}

bool DdeEncodeFrame(const DdeFrame& frame, std::string& out) {
    // All checks come before the first append, which keeps out unchanged on failure. The kind is
    // not checked, though the parser would refuse one out of range.
    if (!NameIsValid(frame.name1) || !NameIsValid(frame.name2) ||
        frame.data.size() > DDE_MAX_DATA) {
        return false;
    }
    // The length leaves out its own four bytes. At the limits it is 12 + 255 + 255 + 65536 =
    // 66058, exactly DDE_MAX_BODY, so a frame that passes the checks above also fits the parser's
    // bound.
    const auto length = static_cast<uint32_t>(DDE_MIN_BODY + frame.name1.size() +
                                              frame.name2.size() + frame.data.size());
    PutU32(out, length);
    out.push_back(static_cast<char>(frame.kind));
    out.push_back(static_cast<char>(frame.status));
    PutU16(out, frame.format);
    PutU16(out, static_cast<uint32_t>(frame.name1.size()));
    out += frame.name1;
    PutU16(out, static_cast<uint32_t>(frame.name2.size()));
    out += frame.name2;
    PutU32(out, static_cast<uint32_t>(frame.data.size()));
    out += frame.data;
    return true;
}
