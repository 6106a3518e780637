// DDE instances and their handles, and the transactions of one conversation: each frame a peer
// sends becomes one callback, whose answer goes back as one reply frame.
#include "platform/dde/Dde_local.h"

#include "platform/dde/DdeWire.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// NOTE: never destroyed, so that an owner destroyed at exit (the static application object)
// can still end its instance.
std::map<DdeInstance, std::unique_ptr<DdeInstanceState>>& Instances() {
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static auto* instances = new std::map<DdeInstance, std::unique_ptr<DdeInstanceState>>();
    return *instances;
}

// Starts at 1 because 0 stands for no instance.
DdeInstance nextInstance = 1;
uintptr_t nextHandle = 0x100; // below are the callback's TRUE and FALSE
DdeConversation nextConversation = 1;

// String and data handles of all instances come from this one counter, so a handle of one kind or
// instance is not found in the tables of another.
uintptr_t NewHandle() {
    return nextHandle++;
}

// The handle's text for the length of one callback.
class CallbackString {
  public:
    // The text is cut to DDE_MAX_NAME like that of any other string handle. The instance must
    // outlive this object, whose destructor erases the handle from it.
    CallbackString(DdeInstanceState& instance, const std::string& text) : owner(instance) {
        handle = NewHandle();
        owner.strings[handle] = text.substr(0, DDE_MAX_NAME);
    }
    ~CallbackString() { owner.strings.erase(handle); }
    // A copy would erase the handle at its own end, while the original still needs it.
    CallbackString(const CallbackString&) = delete;
    CallbackString& operator=(const CallbackString&) = delete;
    DdeString handle = 0;

  private:
    DdeInstanceState& owner;
};

// While inCallback is set, OsDdeUninitialize only marks the instance as ending, so the state used
// here and by the callers survives the callback.
DdeData RunCallback(DdeInstanceState& instance, unsigned type, unsigned format, DdePeer& peer,
                    DdeString hsz1, DdeString hsz2, DdeData data) {
    if (!instance.callback) {
        return DDE_FALSE;
    }
    instance.inCallback = true;
    const DdeData answer =
        instance.callback(type, format, peer.id, hsz1, hsz2, data, 0, instance.id);
    instance.inCallback = false;
    return answer;
}

// Sends the note set during the transaction along with the answer, then clears it so that it
// cannot turn up in the next reply. The frame is only appended to peer.out here.
void Reply(DdeInstanceState& instance, DdePeer& peer, bool acknowledged, unsigned format,
           const std::string& data) {
    DdeFrame reply;
    reply.kind = DDE_WIRE_REPLY;
    reply.status = acknowledged ? 1 : 0;
    reply.format = static_cast<uint16_t>(format);
    reply.name1 = instance.note.substr(0, DDE_MAX_NAME);
    // A name with a zero byte cannot be encoded, so zero bytes are dropped from the note rather
    // than losing the whole reply.
    reply.name1.erase(std::remove(reply.name1.begin(), reply.name1.end(), '\0'), reply.name1.end());
    reply.data = data;
    instance.note.clear();
    if (!DdeEncodeFrame(reply, peer.out)) {
        peer.broken = true;
    }
}

// The first frame of a conversation: the callback accepts or refuses it.
void ServeConnect(DdeInstanceState& instance, DdePeer& peer, const DdeFrame& frame) {
    // The wire carries the service in name1 and the topic in name2, while the callback expects the
    // topic first.
    CallbackString topic(instance, frame.name2);
    CallbackString service(instance, frame.name1);
    const DdeData answer =
        RunCallback(instance, XTYP_CONNECT, 0, peer, topic.handle, service.handle, 0);
    peer.accepted = answer != DDE_FALSE;
    if (peer.accepted) {
        peer.topic = frame.name2;
    } else {
        // The refusal still has to reach the peer, so the conversation closes after sending;
        // meanwhile DdeServeFrames serves no more of its frames.
        peer.closeWhenSent = true;
    }
    Reply(instance, peer, peer.accepted, 0, std::string());
}

// A transaction of an accepted conversation.
void ServeTransaction(DdeInstanceState& instance, DdePeer& peer, const DdeFrame& frame) {
    unsigned type = 0;
    switch (frame.kind) {
    case DDE_WIRE_ADVSTART:
        type = XTYP_ADVSTART;
        break;
    case DDE_WIRE_ADVSTOP:
        type = XTYP_ADVSTOP;
        break;
    case DDE_WIRE_REQUEST:
        type = XTYP_REQUEST;
        break;
    case DDE_WIRE_POKE:
        type = XTYP_POKE;
        break;
    case DDE_WIRE_EXECUTE:
        type = XTYP_EXECUTE;
        break;
    default:
        peer.broken = true;
        return;
    }
    // These flags refuse on the callback's behalf, with a note that tells the peer why.
    if ((type == XTYP_EXECUTE && (instance.flags & CBF_FAIL_EXECUTES)) ||
        (type == XTYP_POKE && (instance.flags & CBF_FAIL_POKES))) {
        instance.note =
            type == XTYP_EXECUTE ? "executes are not accepted" : "pokes are not accepted";
        Reply(instance, peer, false, 0, std::string());
        return;
    }
    CallbackString topic(instance, peer.topic);
    CallbackString item(instance, frame.name1);
    DdeData given = 0;
    if (type == XTYP_POKE || type == XTYP_EXECUTE) {
        // The data handle lives only for the callback and is erased right after it, so a callback
        // that needs the bytes later must copy them.
        given = NewHandle();
        instance.data[given] = frame.data;
    }
    // Drops a note set outside any transaction, which would otherwise go out with this answer.
    instance.note.clear();
    const DdeData answer =
        RunCallback(instance, type, frame.format, peer, topic.handle, item.handle, given);
    if (given) {
        instance.data.erase(given);
    }
    if (type == XTYP_REQUEST) {
        // A callback that answers a request with plain DDE_TRUE is refused too: handles start at
        // 0x100, so 1 is never found in the table.
        const auto it = instance.data.find(answer);
        if (answer == DDE_FALSE || it == instance.data.end()) {
            Reply(instance, peer, false, 0, std::string());
            return;
        }
        // The bytes are copied first because erasing the entry destroys them.
        const std::string bytes = it->second;
        instance.data.erase(it);
        Reply(instance, peer, true, frame.format, bytes);
        return;
    }
    instance.data.erase(answer); // a data handle where a flag was due is freed all the same
    Reply(instance, peer, answer != DDE_FALSE, 0, std::string());
}

} // namespace

// The pointer stays valid while other instances come and go, until DdeReleaseInstance erases this
// one.
DdeInstanceState* DdeFindInstance(DdeInstance instance) {
    const auto it = Instances().find(instance);
    return it == Instances().end() ? nullptr : it->second.get();
}

// Serves the complete frames waiting in peer.in, at most DDE_FRAMES_PER_POLL a call so that one
// busy peer cannot hold up the rest. It also stops once the peer is broken or closing, or a
// callback has ended the instance.
void DdeServeFrames(DdeInstanceState& instance, DdePeer& peer) {
    size_t start = 0;
    for (int served = 0;
         served < DDE_FRAMES_PER_POLL && !peer.broken && !peer.closeWhenSent && !instance.ending;
         ++served) {
        DdeFrame frame;
        size_t used = 0;
        const DdeParse result =
            DdeParseFrame(reinterpret_cast<const uint8_t*>(peer.in.data()) + start,
                          peer.in.size() - start, frame, used);
        if (result == DdeParse::NeedMore) {
            break;
        }
        if (result == DdeParse::Broken) {
            peer.broken = true;
            break;
        }
        start += used;
        // A conversation opens with one connect frame. A transaction before it, or a second
        // connect after acceptance, breaks the peer.
        if (frame.kind == DDE_WIRE_CONNECT && !peer.accepted) {
            ServeConnect(instance, peer, frame);
        } else if (peer.accepted && frame.kind != DDE_WIRE_CONNECT) {
            ServeTransaction(instance, peer, frame);
        } else {
            peer.broken = true;
        }
    }
    // Served frames are removed in one go: with two frames of 20 bytes and 10 bytes of a third,
    // start is 40 and the 10 bytes wait for the rest.
    peer.in.erase(0, start);
    if (start > 0) {
        peer.lastHeard = DdeNow(); // answered now, however long the callbacks took
    }
}

void DdeNotifyDisconnect(DdeInstanceState& instance, DdePeer& peer) {
    if (!peer.accepted || instance.ending) {
        return;
    }
    // Cleared before the callback runs, so a peer is reported as disconnected at most once.
    peer.accepted = false;
    CallbackString topic(instance, peer.topic);
    RunCallback(instance, XTYP_DISCONNECT, 0, peer, topic.handle, 0, 0);
    // No reply follows a disconnect, so a note set by the callback is dropped here.
    instance.note.clear();
}

unsigned OsDdeInitialize(DdeInstance* instance, DdeCallbackFunction callback, uint32_t flags) {
    if (!instance || *instance != 0 || !callback) {
        return DMLERR_INVALIDPARAMETER;
    }
    auto state = std::make_unique<DdeInstanceState>();
    state->id = nextInstance++;
    state->callback = callback;
    state->flags = flags;
    *instance = state->id;
    Instances()[state->id] = std::move(state);
    return DMLERR_NO_ERROR;
}

// Returns false for an instance already ending, so a second call from the same callback has no
// effect.
bool OsDdeUninitialize(DdeInstance instance) {
    DdeInstanceState* state = DdeFindInstance(instance);
    if (!state || state->ending) {
        return false;
    }
    if (state->inCallback) {
        state->ending = true; // the poll finishes it once the answer is out
        return true;
    }
    DdeReleaseInstance(instance);
    return true;
}

void DdeReleaseInstance(DdeInstance instance) {
    auto it = Instances().find(instance);
    if (it == Instances().end()) {
        return;
    }
    // The owner may be gone by now: peers are closed without telling the callback.
    it->second->ending = true;
    // The sockets are closed while the state still exists; the erase then frees it with its
    // strings and data.
    DdeCloseSockets(*it->second);
    Instances().erase(it);
}

DdeString OsDdeCreateStringHandle(DdeInstance instance, const char* text, int codePage) {
    DdeInstanceState* state = DdeFindInstance(instance);
    if (!state || !text || codePage != CP_WINANSI) {
        return 0;
    }
    const DdeString handle = NewHandle();
    state->strings[handle] = std::string(text).substr(0, DDE_MAX_NAME);
    return handle;
}

// Freeing a handle a second time returns false, as its entry is gone.
bool OsDdeFreeStringHandle(DdeInstance instance, DdeString handle) {
    DdeInstanceState* state = DdeFindInstance(instance);
    return state && state->strings.erase(handle) == 1;
}

uint32_t OsDdeQueryString(DdeInstance instance, DdeString handle, char* buffer,
                          uint32_t bufferChars, int) {
    DdeInstanceState* state = DdeFindInstance(instance);
    if (!state) {
        return 0;
    }
    const auto it = state->strings.find(handle);
    if (it == state->strings.end()) {
        if (buffer && bufferChars > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    const std::string& text = it->second;
    // This length leaves out the closing zero, so the caller's buffer needs one character more.
    if (!buffer) {
        return static_cast<uint32_t>(text.size());
    }
    if (bufferChars == 0) {
        return 0;
    }
    // One place is kept for the closing zero: "Editor" with bufferChars 4 copies "Edi" and returns
    // 3.
    const size_t count = std::min<size_t>(text.size(), bufferChars - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<uint32_t>(count);
}

// The offset counts into the source, so data must hold offset + size bytes. Null data is accepted
// when size is 0 and gives a valid handle to empty data.
DdeData OsDdeCreateDataHandle(DdeInstance instance, const void* data, uint32_t size,
                              uint32_t offset, DdeString, unsigned, unsigned) {
    DdeInstanceState* state = DdeFindInstance(instance);
    if (!state || size > DDE_MAX_DATA || (size > 0 && !data)) {
        return 0;
    }
    const DdeData handle = NewHandle();
    const char* bytes = static_cast<const char*>(data);
    state->data[handle] = size > 0 ? std::string(bytes + offset, size) : std::string();
    return handle;
}

// Replaces any earlier note; a null note clears it. Reply cuts it to DDE_MAX_NAME when sending.
void OsDdeSetAnswerNote(DdeInstance instance, const char* note) {
    if (DdeInstanceState* state = DdeFindInstance(instance)) {
        state->note = note ? note : "";
    }
}

std::string OsDdeAnswerNote(DdeInstance instance) {
    const DdeInstanceState* state = DdeFindInstance(instance);
    return state ? state->note : std::string();
}

std::string OsDdeRegisterError(DdeInstance instance) {
    const DdeInstanceState* state = DdeFindInstance(instance);
    return state ? state->registerError : std::string("no such DDE instance");
}

namespace {

uint64_t (*testClock)() = nullptr;

} // namespace

void OsDdeSetClock(uint64_t (*clock)()) {
    testClock = clock;
}

// Milliseconds from a clock that never runs backwards, so changing the system time does not affect
// the timing of peers. The value only means something compared with another one.
uint64_t DdeNow() {
    if (testClock) {
        return testClock();
    }
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

DdeConversation DdeNewConversationId() {
    return nextConversation++;
}

// A copy of the ids, so that instances may be made or released while a caller walks the list; each
// id has to be looked up again before use.
std::vector<DdeInstance> DdeInstanceIds() {
    std::vector<DdeInstance> ids;
    for (const auto& entry : Instances()) {
        ids.push_back(entry.first);
    }
    return ids;
}
