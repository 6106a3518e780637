// The DDE service with a server instance and a client over the real socket in one process:
// conversations reach the callback in order, refusals and notes come back, broken peers and
// unsafe socket folders are turned away, and an instance can end from inside its callback.
#include "platform/dde/Dde.h"
#include "platform/dde/DdeClient.h"
#include "tests/platform/DdeServing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Drives one server instance through socket conversations and checks both what its callback was
// handed and what the peer got back. Callback appends its calls to seen and answers by fixed
// rules, so a test compares seen, or the types taken from it, with the sequence it expects.
// Register has to come before a connection, and a blocking client runs inside WhileServing,
// because OsDdePoll must go on running on the test's thread while the client waits for replies.
// Raw peers send hand-made bytes instead, and the timeout tests move a fake clock rather than
// wait.
struct Seen {
    unsigned type;
    std::string hsz1;
    std::string hsz2;
    std::string data;
};

// File-level because Callback is a plain function that cannot see the fixture. Zero means no
// instance, and TearDown then has nothing to end.
DdeInstance server = 0;
std::vector<Seen> seen;
bool endInCallback = false;
// Milliseconds, read through the clock that DdeSilentPeers installs. The value stands still until
// a test or the "slow" action adds to it, so a minute can pass at once.
uint64_t fakeNow = 0;
int latePeer = -1; // sends its first frame while the action on the item "slow" runs
std::string ConnectFrame();

// Looks the handle up in server, so it works on the instance the test registered last. Names end
// at 255 characters, so 300 bytes hold the longest one and its zero.
std::string Text(DdeString handle) {
    char buffer[300];
    OsDdeQueryString(server, handle, buffer, sizeof buffer, CP_WINANSI);
    return buffer;
}

// Accepts the topic "accept", acknowledges advise starts on items not named "no" (with a
// note), answers requests with the item's text.
DdeData Callback(unsigned type, unsigned, DdeConversation, DdeString hsz1, DdeString hsz2,
                 DdeData data, uintptr_t, uintptr_t) {
    // Recorded before the switch, so refused calls show up in seen too. The handles are turned
    // into text at once because the tests read seen after the conversation is over.
    seen.push_back(Seen{type, Text(hsz1), Text(hsz2), std::string()});
    switch (type) {
    case XTYP_CONNECT:
        // For a connection hsz1 is the topic and hsz2 the service name.
        return Text(hsz1) == "accept" ? DDE_TRUE : DDE_FALSE;
    case XTYP_ADVSTART:
        if (Text(hsz2) == "slow") { // a save and export that takes seventy seconds
            // Puts the clock far past the few seconds a silent peer is allowed, then sends
            // latePeer's frame. When the server next looks at that peer, its time seems to be up
            // but its frame is already waiting.
            fakeNow += 70000;
            const std::string bytes = ConnectFrame();
            ::send(latePeer, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        }
        // Set before the instance may end below: the test that ends it here still expects this
        // note in the reply.
        OsDdeSetAnswerNote(server, ("note on " + Text(hsz2)).c_str());
        if (endInCallback) {
            OsDdeUninitialize(server);
        }
        return Text(hsz2) == "no" ? DDE_FALSE : DDE_TRUE;
    case XTYP_REQUEST: {
        const std::string answer = "answer " + Text(hsz2);
        // The size counts the terminating zero: the item "x" gives "answer x", eight characters,
        // so nine bytes travel.
        return OsDdeCreateDataHandle(server, answer.c_str(),
                                     static_cast<uint32_t>(answer.size() + 1), 0, hsz2, CF_TEXT, 0);
    }
    case XTYP_POKE:
        (void)data;
        // A poke that got this far would be acknowledged, so a refused one in the CBF_FAIL_POKES
        // test must have been stopped by the flag.
        return DDE_TRUE;
    default:
        return DDE_FALSE;
    }
}

// Gives each test an empty seen and no instance. A test that ends its instance itself sets server
// back to 0, or TearDown would try to end it a second time.
class DdeService : public DdeRuntimeFolder {
  protected:
    void SetUp() override {
        DdeRuntimeFolder::SetUp();
        seen.clear();
        endInCallback = false;
        server = 0;
    }
    void TearDown() override {
        if (server) {
            // Ended before the base class restores XDG_RUNTIME_DIR and deletes the folder, while
            // the socket is still where it was created.
            OsDdeUninitialize(server);
        }
        server = 0;
        DdeRuntimeFolder::TearDown();
    }
    // Starts a server instance registered as service; false when registration failed.
    bool Register(const char* service, uint32_t flags = 0) {
        // EXPECT is used because ASSERT cannot return from a function with a result. When
        // registration fails, server still holds the new instance: end it before the next
        // Register, which overwrites the handle.
        EXPECT_EQ(OsDdeInitialize(&server, &Callback, flags), DMLERR_NO_ERROR);
        const DdeString name = OsDdeCreateStringHandle(server, service, CP_WINANSI);
        return OsDdeNameService(server, name, 0, DNS_REGISTER) != DDE_FALSE;
    }
    std::vector<unsigned> Types() const {
        std::vector<unsigned> types;
        for (const Seen& s : seen) {
            types.push_back(s.type);
        }
        return types;
    }
};

// The refused advise start sits between two accepted transactions to show that a refusal does not
// end the conversation.
TEST_F(DdeService, ConversationReachesTheCallbackInOrderWithAnswersAndNotes) {
    ASSERT_TRUE(Register("Zorvel"));
    struct stat info {};
    ASSERT_EQ(::stat(SocketFolder().c_str(), &info), 0);
    // The mask drops the file type bits; what is left must give access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Kept outside the lambda so they can be checked once WhileServing has joined the client's
    // thread and nothing writes to them any more.
    DdeAnswer advised, refused, requested;
    bool ok = false;
    WhileServing([&]() {
        DdeClientConversation client(5000);
        DdeAnswer connected;
        std::string error;
        // Service names find the socket whatever their case; the callback sees them as sent.
        ok = client.Connect("ZORVEL", "accept", connected, error) &&
             client.Transact(DDE_WIRE_ADVSTART, "item", CF_TEXT, "", advised, error) &&
             client.Transact(DDE_WIRE_ADVSTART, "no", CF_TEXT, "", refused, error) &&
             client.Transact(DDE_WIRE_REQUEST, "x", CF_TEXT, "", requested, error);
        EXPECT_TRUE(ok) << error;
    });
    ASSERT_TRUE(ok);
    EXPECT_TRUE(advised.acknowledged);
    EXPECT_EQ(advised.note, "note on item");
    EXPECT_FALSE(refused.acknowledged);
    EXPECT_EQ(refused.note, "note on no");
    EXPECT_TRUE(requested.acknowledged);
    EXPECT_EQ(requested.format, CF_TEXT);
    // The explicit length keeps the final zero, which a plain literal would lose in the
    // comparison.
    EXPECT_EQ(requested.data, std::string("answer x\0", 9));
    // The disconnection comes when client goes out of scope at the end of the lambda; the last
    // poll in WhileServing picks it up at the latest.
    EXPECT_EQ(Types(), (std::vector<unsigned>{XTYP_CONNECT, XTYP_ADVSTART, XTYP_ADVSTART,
                                              XTYP_REQUEST, XTYP_DISCONNECT}));
    EXPECT_EQ(seen[0].hsz1, "accept");
    EXPECT_EQ(seen[0].hsz2, "ZORVEL");
    EXPECT_EQ(seen[1].hsz1, "accept"); // the conversation's topic
    EXPECT_EQ(seen[1].hsz2, "item");
}

TEST_F(DdeService, RefusedTopicEndsTheConversationWithoutADisconnection) {
    ASSERT_TRUE(Register("Zorvel"));
    WhileServing([&]() {
        DdeClientConversation client(5000);
        DdeAnswer answer;
        std::string error;
        EXPECT_FALSE(client.Connect("Zorvel", "other", answer, error));
        EXPECT_FALSE(answer.acknowledged);
        EXPECT_NE(error.find("refused the topic \"other\""), std::string::npos) << error;
    });
    // A disconnection is reported for conversations that were accepted, so the refused one leaves
    // a single entry.
    EXPECT_EQ(Types(), std::vector<unsigned>{XTYP_CONNECT});
}

TEST_F(DdeService, ExecutesAndPokesFailWithoutTheCallbackWhenTheFlagsSaySo) {
    ASSERT_TRUE(Register("Zorvel", CBF_FAIL_EXECUTES | CBF_FAIL_POKES));
    DdeAnswer execute, poke;
    WhileServing([&]() {
        DdeClientConversation client(5000);
        DdeAnswer connected;
        std::string error;
        // A failed ASSERT leaves just the lambda; the checks after WhileServing still run.
        ASSERT_TRUE(client.Connect("Zorvel", "accept", connected, error)) << error;
        // Transact returns true when a reply arrived, even a negative one. Whether the server
        // agreed is read from acknowledged below.
        EXPECT_TRUE(client.Transact(DDE_WIRE_EXECUTE, "", 0, "[run]", execute, error)) << error;
        EXPECT_TRUE(client.Transact(DDE_WIRE_POKE, "i", CF_TEXT, "v", poke, error)) << error;
    });
    EXPECT_FALSE(execute.acknowledged);
    EXPECT_FALSE(poke.acknowledged);
    EXPECT_EQ(Types(), (std::vector<unsigned>{XTYP_CONNECT, XTYP_DISCONNECT}));
}

// A peer of our own: connects to the service and sends only what it is given.
int ConnectRaw(const std::string& folder) {
    // The caller owns the descriptor and closes it. Connecting can succeed before the server has
    // accepted, since the kernel keeps the connection in the backlog until the next poll.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The socket file has the service's name in lower case. Folder, file name and zero must fit in
    // sun_path, so the runtime folder's path has to stay short.
    std::strcpy(address.sun_path, (folder + "/zorvel").c_str());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The first frame of a conversation on the topic "accept".
std::string ConnectFrame() {
    DdeFrame connect;
    connect.kind = DDE_WIRE_CONNECT;
    // The frame carries the service first and the topic second; the callback receives them the
    // other way round.
    connect.name1 = "Zorvel";
    connect.name2 = "accept";
    std::string bytes;
    EXPECT_TRUE(DdeEncodeFrame(connect, bytes));
    return bytes;
}

// Sends raw bytes on a new connection and reports whether the server closed it.
bool ServerClosesAfter(const std::string& folder, const std::string& bytes) {
    const int fd = ConnectRaw(folder);
    if (fd < 0) {
        return false;
    }
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // Keeps a server that leaves the connection open from hanging the test: after five seconds
    // recv fails with another error and the result is false.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[64];
    // Read once: a server that answers before it closes makes got positive, which counts as not
    // closed.
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    const bool reset = got < 0 && errno == ECONNRESET; // closed before it read what we sent
    ::close(fd);
    return got == 0 || reset;
}

TEST_F(DdeService, BrokenOrOutOfOrderFramesCloseTheConversation) {
    ASSERT_TRUE(Register("Zorvel"));
    DdeFrame request;
    request.kind = DDE_WIRE_REQUEST;
    request.name1 = "x";
    std::string requestFirst;
    ASSERT_TRUE(DdeEncodeFrame(request, requestFirst));
    // The first case holds a length and nothing more, so the server must close on the length alone
    // instead of waiting for a body. The last one needs its count of 16 because a literal by
    // itself would stop at the first zero byte.
    const struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a length of four gigabytes", std::string("\xff\xff\xff\xff", 4)},
        {"a transaction before the connection", requestFirst},
        {"a reply sent to the server",
         std::string("\x0c\x00\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16)},
    };
    for (const Case& c : cases) {
        bool closed = false;
        // Each case has a connection of its own to the same server, which must go on serving after
        // the broken ones before it.
        WhileServing([&]() { closed = ServerClosesAfter(SocketFolder(), c.bytes); });
        EXPECT_TRUE(closed) << c.what;
    }
    EXPECT_TRUE(seen.empty()); // none of them was ever accepted
}

TEST_F(DdeService, PeersOfAnotherUserAreClosedBeforeTheCallback) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs to run as root to connect as another user";
    }
    ASSERT_TRUE(Register("Zorvel"));
    // Opened up for this test only, so that another user can reach the socket at all.
    ::chmod(runtime.c_str(), 0711);
    ::chmod(SocketFolder().c_str(), 0711);
    ::chmod((SocketFolder() + "/zorvel").c_str(), 0777);
    const std::string bytes = ConnectFrame();
    // The other user needs a process of its own, since setuid here would change the server's user
    // as well. The child leaves through _exit and so never reaches TearDown, which would delete
    // the folder its parent still uses. Its exit codes are 0 for closed, 1 for not closed and 2
    // when it could not change user.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setuid(65534) != 0) {
            ::_exit(2);
        }
        ::_exit(ServerClosesAfter(SocketFolder(), bytes) ? 0 : 1);
    }
    // If waitpid fails the -1 stays; its low bits do not read as a normal exit, so the ASSERT on
    // WIFEXITED stops the test.
    int status = -1;
    // The child waits for the server, so the blocking waitpid goes to the second thread while this
    // one polls.
    WhileServing([&]() { ::waitpid(child, &status, 0); });
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << "cannot become another user here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's conversation was not closed";
    EXPECT_TRUE(seen.empty());
}

TEST_F(DdeService, InstanceEndedInsideItsCallbackStillAnswersThenGoes) {
    ASSERT_TRUE(Register("Zorvel"));
    // Makes Callback end the instance while it handles the advise start. The reply and its note
    // must still go out before the socket file disappears.
    endInCallback = true;
    DdeAnswer advised;
    WhileServing([&]() {
        DdeClientConversation client(5000);
        DdeAnswer connected;
        std::string error;
        ASSERT_TRUE(client.Connect("Zorvel", "accept", connected, error)) << error;
        EXPECT_TRUE(client.Transact(DDE_WIRE_ADVSTART, "bye", CF_TEXT, "", advised, error))
            << error;
    });
    EXPECT_TRUE(advised.acknowledged);
    EXPECT_EQ(advised.note, "note on bye");
    EXPECT_FALSE(fs::exists(SocketFolder() + "/zorvel"));
    EXPECT_FALSE(OsDdeUninitialize(server)); // already gone
    server = 0;
}

TEST_F(DdeService, ASecondLiveServerCannotTakeTheNameButALeftoverSocketIsReplaced) {
    ASSERT_TRUE(Register("Zorvel"));
    // Register overwrites server, so the live instance is kept here to be ended later.
    const DdeInstance first = server;
    server = 0;
    // Both spellings lead to the same socket file, so the names clash although their case differs.
    EXPECT_FALSE(Register("zorvel"));
    OsDdeUninitialize(server);
    server = 0;
    // A server that died leaves its socket file behind; nobody answers on it.
    OsDdeUninitialize(first);
    const int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (SocketFolder() + "/zorvel").c_str());
    // bind creates the file and closing the descriptor does not remove it. As nobody listens, a
    // connection to it is refused, which is how a dead server's socket looks.
    ASSERT_EQ(::bind(leftover, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(leftover);
    EXPECT_TRUE(Register("Zorvel"));
}

TEST_F(DdeService, SocketFoldersOthersCouldEnterAreRefused) {
    // Made before the registration, so Register meets an existing folder that others may enter. It
    // must refuse it, not use it as it is.
    ASSERT_EQ(::mkdir(SocketFolder().c_str(), 0755), 0);
    EXPECT_FALSE(Register("Zorvel"));
    OsDdeUninitialize(server);
    server = 0;
    fs::remove(SocketFolder());
    fs::create_directory(runtime + "/elsewhere");
    // The link's target gets mode 0700 below, so the permissions are in order and the refusal must
    // come from the link itself.
    fs::create_directory_symlink(runtime + "/elsewhere", SocketFolder());
    ::chmod((runtime + "/elsewhere").c_str(), 0700);
    EXPECT_FALSE(Register("Zorvel"));
    OsDdeUninitialize(server);
    server = 0;
    std::string error;
    DdeClientConversation client;
    DdeAnswer answer;
    // The client checks the folder too: no server is left, yet the error speaks of the folder and
    // not of a failed connection.
    EXPECT_FALSE(client.Connect("Zorvel", "accept", answer, error));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
}

// True when the server has closed the raw peer (it reads the end, after any answers).
bool ClosedByServer(int fd) {
    char buffer[512];
    // Reads past queued answers until the end, a reset or an empty queue. With MSG_DONTWAIT an
    // empty queue fails at once and means still open, so call OsDdePoll first to let the server
    // act on the current time.
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno == ECONNRESET)) {
            return true;
        }
        if (got < 0) {
            return false;
        }
    }
}

// Runs the server on the fake clock with its sixteen places filled by raw peers. Peers put in
// silent belong to the fixture, which closes them in TearDown.
class DdeSilentPeers : public DdeService {
  protected:
    void SetUp() override {
        DdeService::SetUp();
        fakeNow = 1000;
        // Set before registration, so the connections are timed by fakeNow from the start. The
        // function reads the variable at each call, so adding to it takes effect at the next poll.
        OsDdeSetClock([]() { return fakeNow; });
        ASSERT_TRUE(Register("Zorvel"));
    }
    void TearDown() override {
        for (int fd : silent) {
            ::close(fd);
        }
        // The clock belongs to no instance; left in place, it would stand still for the tests that
        // follow.
        OsDdeSetClock(nullptr);
        DdeService::TearDown();
    }
    // Sixteen peers that connect and never send: every place is taken.
    void FillWithSilentPeers() {
        for (size_t i = 0; i < 16; ++i) {
            const int fd = ConnectRaw(SocketFolder());
            // A failure returns from this helper alone, and the calling test goes on with fewer
            // peers.
            ASSERT_GE(fd, 0);
            silent.push_back(fd);
            OsDdePoll(); // taken from the backlog, as the editor's loop does
        }
    }
    // A client's conversation on "accept"; its error when it was refused.
    bool Converses(std::string& error) {
        bool ok = false;
        WhileServing([&]() {
            DdeClientConversation client(5000);
            DdeAnswer answer;
            // The request after the connection shows that the place can be used, not just that it
            // was granted.
            ok = client.Connect("Zorvel", "accept", answer, error) &&
                 client.Transact(DDE_WIRE_REQUEST, "x", CF_TEXT, "", answer, error);
        });
        return ok;
    }
    std::vector<int> silent;
};

TEST_F(DdeSilentPeers, AFullServerTellsTheClientItIsFull) {
    FillWithSilentPeers();
    std::string error;
    EXPECT_FALSE(Converses(error));
    // The seventeenth peer gets a reason in the reply, where a bare close would look like a broken
    // server.
    EXPECT_EQ(error, "the server refused the conversation: the server is full: 16 conversations "
                     "are open; try again later");
    for (int fd : silent) {
        EXPECT_FALSE(ClosedByServer(fd)); // not yet too long
    }
}

TEST_F(DdeSilentPeers, PeersThatNeverConnectAreClosedAfterAFewSeconds) {
    FillWithSilentPeers();
    // The peers connected at 1000. At 6000 exactly 5000 have passed and they stay; at 6001 they
    // are over the limit and go.
    fakeNow += 5000;
    OsDdePoll();
    EXPECT_FALSE(ClosedByServer(silent[0])); // five seconds is still in time
    fakeNow += 1;
    OsDdePoll();
    for (int fd : silent) {
        EXPECT_TRUE(ClosedByServer(fd));
    }
    // Closing the peers must also free their places, or this client would be refused as well.
    std::string error;
    EXPECT_TRUE(Converses(error)) << error;
}

TEST_F(DdeSilentPeers, AcceptedConversationsThatFallSilentAreClosedAfterAMinute) {
    const std::string bytes = ConnectFrame();
    for (size_t i = 0; i < 16; ++i) {
        const int fd = ConnectRaw(SocketFolder());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
        silent.push_back(fd);
        OsDdePoll();
    }
    OsDdePoll(); // the last one's conversation accepted
    // Accepted at 1000, the conversations are 59000 old at 60000 and stay. The later step to 61001
    // makes them 60001 old, just over a minute.
    fakeNow += 59000;
    OsDdePoll();
    std::string error;
    EXPECT_FALSE(Converses(error)); // the sixteen still hold every place
    EXPECT_NE(error.find("the server is full"), std::string::npos) << error;
    fakeNow += 1001;
    OsDdePoll();
    for (int fd : silent) {
        EXPECT_TRUE(ClosedByServer(fd));
    }
    // Copied before the last Converses, whose own disconnection would raise the count to
    // seventeen.
    const std::vector<unsigned> types = Types();
    EXPECT_EQ(std::count(types.begin(), types.end(), XTYP_DISCONNECT), 16);
    EXPECT_TRUE(Converses(error)) << error;
}

TEST_F(DdeSilentPeers, FramesThatWaitedOnAnotherPeersLongActionAreStillServed) {
    latePeer = ConnectRaw(SocketFolder());
    ASSERT_GE(latePeer, 0);
    silent.push_back(latePeer);
    OsDdePoll();
    // The peer connected at 1000 and is 4000 old at 5000, within its limit. The "slow" action then
    // moves the clock to 75000, but the peer's frame arrives during that action and must be read
    // before its age is judged.
    fakeNow += 4000; // in time, so far
    WhileServing([&]() {
        DdeClientConversation client(5000);
        DdeAnswer answer;
        std::string error;
        ASSERT_TRUE(client.Connect("Zorvel", "accept", answer, error)) << error;
        EXPECT_TRUE(client.Transact(DDE_WIRE_ADVSTART, "slow", CF_TEXT, "", answer, error));
    });
    OsDdePoll();
    // A server that neither answers nor closes makes the test fail after five seconds instead of
    // hanging it.
    timeval timeout{5, 0};
    ::setsockopt(latePeer, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    uint8_t reply[64];
    const ssize_t got = ::recv(latePeer, reply, sizeof reply, 0);
    ASSERT_GT(got, 0) << "closed: its connection was judged after the other's action";
    DdeFrame frame;
    size_t used = 0;
    ASSERT_EQ(DdeParseFrame(reply, static_cast<size_t>(got), frame, used), DdeParse::Frame);
    EXPECT_EQ(frame.status, 1); // accepted
    // TearDown closes the descriptor through silent; the reset keeps a later "slow" action from
    // sending on a number that may have been reused.
    latePeer = -1;
}

TEST_F(DdeService, StringHandlesAreCutToTheirBuffers) {
    ASSERT_EQ(OsDdeInitialize(&server, &Callback, 0), DMLERR_NO_ERROR);
    const std::string longName(300, 'a');
    const DdeString handle = OsDdeCreateStringHandle(server, longName.c_str(), CP_WINANSI);
    char buffer[256];
    // A null buffer of size 0 asks for the length alone. The 300 letters were already cut to
    // DDE_MAX_NAME when the handle was made.
    EXPECT_EQ(OsDdeQueryString(server, handle, nullptr, 0, CP_WINANSI), DDE_MAX_NAME);
    // The size includes the zero and the result does not: ten bytes take nine letters.
    EXPECT_EQ(OsDdeQueryString(server, handle, buffer, 10, CP_WINANSI), 9u);
    EXPECT_STREQ(buffer, "aaaaaaaaa");
    // An unknown handle returns 0 and also empties the buffer, which still held the nine letters.
    EXPECT_EQ(OsDdeQueryString(server, 12345, buffer, sizeof buffer, CP_WINANSI), 0u);
    EXPECT_STREQ(buffer, "");
    // The size claims far more than the 300 bytes behind the pointer, so it has to be refused
    // before the data is read.
    EXPECT_EQ(OsDdeCreateDataHandle(server, longName.data(), DDE_MAX_DATA + 1, 0, 0, CF_TEXT, 0),
              DDE_FALSE);
}

} // namespace
