// The bytes a DDE conversation travels as over the service's Unix-domain socket. Both ends
// frame every message the same way, and every size is bounded before anything is allocated:
//
//   frame := length:u32le body                 1 <= length <= DDE_MAX_BODY
//   body  := kind:u8 status:u8 format:u16le name1 name2 data
//   name  := count:u16le count bytes           count <= DDE_MAX_NAME, no zero byte
//   data  := count:u32le count bytes           count <= DDE_MAX_DATA
//
// The body holds exactly these fields; anything shorter or longer is a broken frame, and the
// end that reads one closes the conversation.
//
// Client to server (status 0):
//   DDE_WIRE_CONNECT   name1 service, name2 topic; the first frame, and only then
//   DDE_WIRE_ADVSTART  name1 item, format
//   DDE_WIRE_ADVSTOP   name1 item, format
//   DDE_WIRE_REQUEST   name1 item, format
//   DDE_WIRE_POKE      name1 item, format, data
//   DDE_WIRE_EXECUTE   data (the command)
// Server to client, one for each frame above, in order:
//   DDE_WIRE_REPLY     status 1 when the transaction was acknowledged, 0 when refused;
//                      name1 a short note on the outcome (may be empty); data the answer of a
//                      request, format its clipboard format.
// A refused connection is answered, then closed by the server. Closing the socket ends the
// conversation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t DDE_MAX_NAME = 255; // DDE string handles hold at most this many characters
constexpr uint32_t DDE_MAX_DATA = 65536; // the largest request answer or poke/execute data
constexpr uint32_t DDE_HEADER_BYTES = 4; // the length word before each body
constexpr uint32_t DDE_MIN_BODY = 1 + 1 + 2 + 2 + 2 + 4;
constexpr uint32_t DDE_MAX_BODY = DDE_MIN_BODY + 2 * DDE_MAX_NAME + DDE_MAX_DATA;

enum DdeWireKind : uint8_t {
    DDE_WIRE_CONNECT = 1,
    DDE_WIRE_ADVSTART = 2,
    DDE_WIRE_ADVSTOP = 3,
    DDE_WIRE_REQUEST = 4,
    DDE_WIRE_POKE = 5,
    DDE_WIRE_EXECUTE = 6,
    DDE_WIRE_REPLY = 7,
};

struct DdeFrame {
    uint8_t kind = 0;
    uint8_t status = 0;
    uint16_t format = 0;
    std::string name1;
    std::string name2;
    std::string data;
};

enum class DdeParse {
    Frame, // one frame read; used tells how many bytes it took
    NeedMore, // the bytes so far are the start of a valid frame
    Broken, // not a frame: the conversation must end
};

// Reads the frame at the start of bytes. Nothing is allocated for a frame whose sizes are out
// of bounds.
DdeParse DdeParseFrame(const uint8_t* bytes, size_t size, DdeFrame& out, size_t& used);

// Appends the frame's bytes to out; false (out unchanged) when a field is out of bounds or a
// name holds a zero byte.
bool DdeEncodeFrame(const DdeFrame& frame, std::string& out);
