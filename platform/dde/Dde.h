// The DDE server service as the editor uses it: an instance with a callback, string and data
// handles, and a registered service name that other programs of the same user connect to.
// Conversations travel over a Unix-domain socket (DdeWire.h, DdeSocket.h) and are served by
// OsDdePoll, which the message loop calls on the one UI thread: every callback runs there.
#pragma once

#include <cstdint>
#include <string>

using DdeInstance = uint32_t; // 0 is no instance
using DdeString = uintptr_t; // string handle; 0 is none
using DdeData = uintptr_t; // data handle; also the callback's TRUE and FALSE answers
using DdeConversation = uintptr_t;

constexpr DdeData DDE_FALSE = 0;
constexpr DdeData DDE_TRUE = 1;

// Transaction types given to the callback.
enum : unsigned {
    XTYP_CONNECT = 1, // hsz1 topic, hsz2 service: TRUE accepts the conversation
    XTYP_ADVSTART = 2, // hsz1 topic, hsz2 item: TRUE starts the advise loop
    XTYP_ADVSTOP = 3, // hsz1 topic, hsz2 item
    XTYP_REQUEST = 4, // hsz1 topic, hsz2 item: a data handle answers, 0 refuses
    XTYP_ADVREQ = 5, // an advise loop's update; never sent, as no server posts updates
    XTYP_POKE = 6, // hsz1 topic, hsz2 item, data: DDE_TRUE accepts
    XTYP_EXECUTE = 7, // hsz1 topic, data the command: DDE_TRUE accepts
    XTYP_DISCONNECT = 8, // the conversation has ended; the answer is ignored
};

// Initialisation flags.
constexpr uint32_t APPCLASS_STANDARD = 0x0;
constexpr uint32_t CBF_FAIL_EXECUTES = 0x8000; // executes are refused without the callback
constexpr uint32_t CBF_FAIL_POKES = 0x10000; // pokes likewise
// No other server announces its names here, so there is nothing to skip; accepted as given.
constexpr uint32_t CBF_SKIP_REGISTRATIONS = 0x80000;
constexpr uint32_t CBF_SKIP_UNREGISTRATIONS = 0x100000;

constexpr unsigned DNS_REGISTER = 0x1;
constexpr unsigned DNS_UNREGISTER = 0x2;

constexpr int CP_WINANSI = 1004; // the one code page: names are passed through as bytes
constexpr unsigned CF_TEXT = 1;

constexpr unsigned DMLERR_NO_ERROR = 0;
constexpr unsigned DMLERR_INVALIDPARAMETER = 0x4006;
constexpr unsigned DMLERR_SYS_ERROR = 0x400f;

using DdeCallbackFunction = DdeData (*)(unsigned type, unsigned format, DdeConversation conv,
                                        DdeString hsz1, DdeString hsz2, DdeData data,
                                        uintptr_t data1, uintptr_t data2);

// Makes an instance; *instance must be 0 on entry. DMLERR_NO_ERROR or an error code.
unsigned OsDdeInitialize(DdeInstance* instance, DdeCallbackFunction callback, uint32_t flags);

// Ends the instance: its services are unregistered, its conversations closed and its handles
// freed. Called from inside the instance's callback, it takes effect once the callback has
// returned and its answer is sent. False for an unknown instance.
bool OsDdeUninitialize(DdeInstance instance);

// A handle for text (at most DDE_MAX_NAME characters, more are cut), 0 on failure. It lives
// until OsDdeFreeStringHandle or the instance's end.
DdeString OsDdeCreateStringHandle(DdeInstance instance, const char* text, int codePage);
bool OsDdeFreeStringHandle(DdeInstance instance, DdeString handle);

// Copies the handle's text into buffer, cut to bufferChars - 1 characters and zero-ended;
// returns the characters copied (or the full length when buffer is null), 0 for a bad handle.
uint32_t OsDdeQueryString(DdeInstance instance, DdeString handle, char* buffer,
                          uint32_t bufferChars, int codePage);

// Registers (DNS_REGISTER) or unregisters the service: while it is registered, programs of the
// same user can connect to it. Not DDE_FALSE on success; registering fails when another live
// server holds the name or the socket folder is unusable.
DdeData OsDdeNameService(DdeInstance instance, DdeString service, DdeString reserved,
                         unsigned command);

// A data handle holding size bytes of data from offset on, for item in format. Returned from a
// callback, it is sent and then freed by the service. 0 when the size is over DDE_MAX_DATA.
DdeData OsDdeCreateDataHandle(DdeInstance instance, const void* data, uint32_t size,
                              uint32_t offset, DdeString item, unsigned format, unsigned command);

// Why the last OsDdeNameService registration of the instance failed (another live server of
// this user holds the name, the socket folder is unusable, ...); empty after a success.
std::string OsDdeRegisterError(DdeInstance instance);

// Our addition: a short note sent with the answer to the transaction being handled, saying why
// it was refused or what came of it (DDE itself has no way to tell a peer why).
void OsDdeSetAnswerNote(DdeInstance instance, const char* note);
// The note set so far for the answer being made.
std::string OsDdeAnswerNote(DdeInstance instance);

// Tests replace the clock that times silent peers out; null restores the steady clock.
void OsDdeSetClock(uint64_t (*clock)());

// Serves every instance: accepts peers, reads their frames and runs the callbacks. Returns at
// once when nothing waits, and does nothing when called again from inside a callback.
void OsDdePoll();
