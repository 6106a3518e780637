// The editor's DDE server over the real socket, acting on a recorder in place of the editor:
// which conversations it accepts and what its transcript says, how an item's files are read,
// what each outcome answers, the request's fixed answer, and "quitte".
#include "app/DdeServer.h"
#include "core/MessageBoxes.h"
#include "platform/dde/DdeClient.h"
#include "platform/window/MessageBox.h"
#include "tests/platform/DdeServing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

class RecordingEditor : public DdeEditorLink {
  public:
    bool HasAvatarBuilder() override { return hasBuilder; }
    // A file named "missing..." is warned about as the file manager does, through a box.
    void OpenByExtension(const std::string& path) override {
        // Recorded before the warning, so an open that fails still counts as a call.
        calls.push_back("open " + path);
        if (path.find("missing") != std::string::npos) {
            ShowWarningMessage(2, "FileMan::Could not Load :", path);
        }
    }
    // The call is recorded whatever outcome says, so a failed or unavailable save still leaves two
    // calls: the open and the save.
    DdeSaveOutcome SaveAndExport(const std::string& baseName) override {
        calls.push_back("save " + baseName);
        return outcome;
    }
    void Quit() override { calls.push_back("quit"); }
    void RecordError(const std::string& text) override { errors.push_back(text); }

    bool hasBuilder = true;
    DdeSaveOutcome outcome = DdeSaveOutcome::Done;
    std::vector<std::string> calls;
    std::vector<std::string> errors;
};

// Runs a started server on the recorder, with the process moved into the runtime folder and
// message boxes caught in boxes. Tests talk to it through Converse, or through a client of their
// own inside WhileServing when they need several transactions on one connection.
class DdeServerTest : public DdeRuntimeFolder {
  protected:
    void SetUp() override {
        DdeRuntimeFolder::SetUp();
        // The transcript is written in the working folder.
        oldFolder = std::filesystem::current_path();
        // oldFolder has to be read before this move, or TearDown would have no way back. The
        // relative log.txt then lands where Transcript looks for it.
        std::filesystem::current_path(runtime);
        // A box would wait for a person; no DDE action may show one.
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
        server.Start();
        ASSERT_TRUE(server.Running());
    }
    void TearDown() override {
        // The answerer captured this fixture, so it is unhooked before the fixture and its boxes
        // go away.
        OsSetMessageBoxAnswerer(nullptr);
        // Also runs after tests that already stopped the server, so a repeated Stop has to be
        // harmless.
        server.Stop();
        std::filesystem::current_path(oldFolder);
        DdeRuntimeFolder::TearDown();
    }
    // Reads character by character to keep the trailing spaces and line ends that the expectations
    // spell out. A log that was never written reads as an empty string.
    std::string Transcript() const {
        std::ifstream in(runtime + "/log.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Connects on topic and, when accepted, runs one transaction; false when not connected.
    bool Converse(const std::string& service, const std::string& topic, DdeWireKind kind,
                  const std::string& item, DdeAnswer& answer) {
        // Set inside the lambda and returned after it. The same answer goes to Connect and then to
        // Transact, so after an accepted connection the caller sees the transaction's answer.
        bool connected = false;
        WhileServing([&]() {
            DdeClientConversation client(5000);
            std::string error;
            connected = client.Connect(service, topic, answer, error);
            if (connected) {
                EXPECT_TRUE(client.Transact(kind, item, CF_TEXT, "", answer, error)) << error;
            }
        });
        return connected;
    }

    RecordingEditor editor;
    // Holds the address of editor, which is therefore declared first: members are destroyed in
    // reverse order, so the server goes before the recorder it points to.
    DdeServer server{&editor};
    std::filesystem::path oldFolder;
    std::vector<std::string> boxes;
};

// A wrong service gets its own line in the transcript, a wrong topic just the connect line. The
// transaction is ADVSTOP because it opens nothing and logs nothing, which leaves the connection's
// lines alone to compare.
TEST_F(DdeServerTest, AcceptsOnlyItsServiceAndTopicsAsSpelt) {
    const struct Case {
        const char* service;
        const char* topic;
        bool accepted;
        const char* transcript;
    } cases[] = {
        {"Zorvel", "creationVRML", true, "XTYP_CONNECT \n... bon Topic \n"},
        {"Zorvel", "quitte", true, "XTYP_CONNECT \n... bon Topic \n"},
        {"zorvel", "creationVRML", false, "XTYP_CONNECT \npas bon service \n"},
        {"Zorvel", "Quitte", false, "XTYP_CONNECT \n"},
        {"Zorvel", "", false, "XTYP_CONNECT \n"},
    };
    for (const Case& c : cases) {
        // The log grows from one conversation to the next; without this, the second row would also
        // read the first row's lines.
        std::filesystem::remove(runtime + "/log.txt");
        DdeAnswer answer;
        EXPECT_EQ(Converse(c.service, c.topic, DDE_WIRE_ADVSTOP, "x", answer), c.accepted)
            << c.service << " " << c.topic;
        EXPECT_EQ(Transcript(), c.transcript) << c.service << " " << c.topic;
    }
    EXPECT_TRUE(editor.calls.empty());
}

// A quoted name ends at its closing quote, or at the end of the item when there is none. Text
// outside quotes is a name with its leading space kept, hence the two spaces in the third row's
// second call. In the last row the three ".." take away x, a and then C:, leaving evil.wrl, which
// is saved as evil.
TEST_F(DdeServerTest, CreationOpensTheNamedFilesThenSavesUnderTheFirstOnesName) {
    const struct Case {
        const char* item;
        std::vector<std::string> calls;
    } cases[] = {
        {"\"C:\\a\\b.sap\" \"C:\\a\\c.sav\"", {"open C:\\a\\b.sap", "open C:\\a\\c.sav", "save b"}},
        {"C:\\a\\b.sap", {"open C:\\a\\b.sap", "save b"}},
        {"\"C:\\a\\b.sap\" C:\\a\\c.sav", {"open C:\\a\\b.sap", "open  C:\\a\\c.sav", "save b"}},
        {"\"C:\\a\\b.sap", {"open C:\\a\\b.sap", "save b"}},
        {"\"\"", {"open "}}, // nothing to name the save file after
        {"\"C:\\a\\\"", {"open C:\\a\\"}}, // a folder names no save file
        // A peer's '/' and ".." are put in the system's form before they name anything.
        {"\"/home/u/../v/b.SAP\"", {"open \\home\\v\\b.SAP", "save b"}},
        {"\"C:\\a\\x/..\\..\\..\\evil.wrl\"", {"open evil.wrl", "save evil"}},
    };
    for (const Case& c : cases) {
        editor.calls.clear();
        DdeAnswer answer;
        ASSERT_TRUE(Converse("Zorvel", "creationVRML", DDE_WIRE_ADVSTART, c.item, answer));
        EXPECT_TRUE(answer.acknowledged) << c.item;
        EXPECT_EQ(editor.calls, c.calls) << c.item;
    }
}

// The note tells apart cases that acknowledged alone does not: a missing avatar builder is
// acknowledged like a success, yet with 0 calls. It and the control characters are caught before
// the first file is opened, while a failed save comes after it.
TEST_F(DdeServerTest, CreationAnswersWhatCameOfIt) {
    const struct Case {
        const char* what;
        bool hasBuilder;
        DdeSaveOutcome outcome;
        const char* item;
        bool acknowledged;
        const char* note;
        size_t calls;
    } cases[] = {
        {"saved", true, DdeSaveOutcome::Done, "a.sap", true, "saved and exported as a", 2},
        {"not written", true, DdeSaveOutcome::Failed, "a.sap", false,
         "the save or the export as a failed", 2},
        {"no save and export in the editor", true, DdeSaveOutcome::Unavailable, "a.sap", false,
         "opened; not saved nor exported: this editor cannot save and export yet", 2},
        {"no avatar builder", false, DdeSaveOutcome::Done, "a.sap", true,
         "nothing done: the scene has no avatar builder", 0},
        {"control characters", true, DdeSaveOutcome::Done, "\"a\tb.sap\"", false,
         "refused: a file name holds control characters", 0},
    };
    for (const Case& c : cases) {
        editor.calls.clear();
        // The server reaches the recorder through its pointer, so values changed between rows take
        // effect without a restart.
        editor.hasBuilder = c.hasBuilder;
        editor.outcome = c.outcome;
        DdeAnswer answer;
        ASSERT_TRUE(Converse("Zorvel", "creationVRML", DDE_WIRE_ADVSTART, c.item, answer));
        EXPECT_EQ(answer.acknowledged, c.acknowledged) << c.what;
        EXPECT_EQ(answer.note, c.note) << c.what;
        EXPECT_EQ(editor.calls.size(), c.calls) << c.what;
    }
}

TEST_F(DdeServerTest, RequestsAnswerZeroWhateverHappenedBefore) {
    // Makes the advise fail, so the request that follows on the same connection has a failure to
    // ignore.
    editor.outcome = DdeSaveOutcome::Unavailable;
    DdeAnswer advised, requested;
    WhileServing([&]() {
        DdeClientConversation client(5000);
        std::string error;
        DdeAnswer connected;
        // A fatal failure here leaves just the lambda; the checks after WhileServing still run, on
        // answers that were never filled.
        ASSERT_TRUE(client.Connect("Zorvel", "creationVRML", connected, error)) << error;
        EXPECT_TRUE(client.Transact(DDE_WIRE_ADVSTART, "b.sap", CF_TEXT, "", advised, error));
        EXPECT_TRUE(client.Transact(DDE_WIRE_REQUEST, "b.sap", CF_TEXT, "", requested, error));
    });
    EXPECT_FALSE(advised.acknowledged);
    EXPECT_TRUE(requested.acknowledged);
    EXPECT_EQ(requested.format, CF_TEXT);
    // The length is given because the answer's closing zero byte is part of the data: '0', CR, LF
    // and NUL make 4, where a plain literal would stop at 3.
    EXPECT_EQ(requested.data, std::string("0\r\n\0", 4));
    EXPECT_EQ(Transcript(), "XTYP_CONNECT \n... bon Topic \nXTYP_ADVSTART \nXTYP_ADVREQ \n");
    EXPECT_STREQ(server.storedTopic, "creationVRML");
    EXPECT_STREQ(server.storedItem, "b.sap");
}

TEST_F(DdeServerTest, LongItemsAreStoredCutTo255Characters) {
    const std::string item = std::string(300, 'x') + ".sap";
    DdeAnswer answer;
    ASSERT_TRUE(Converse("Zorvel", "creationVRML", DDE_WIRE_ADVSTART, item.substr(0, 255), answer));
    EXPECT_EQ(std::string(server.storedItem).size(), 255u);
}

// One bad file does not stop the action: the second is still opened and the save still runs under
// the first one's name. The warning's two parts are joined by a space, then go to the log with the
// topic in front, and to the note without it, followed by "; " and the save's result.
TEST_F(DdeServerTest, ErrorsOfAnActionGoToTheLogAndTheAnswerNeverToABox) {
    DdeAnswer answer;
    ASSERT_TRUE(Converse("Zorvel", "creationVRML", DDE_WIRE_ADVSTART,
                         "\"C:\\a\\missing.sap\" \"C:\\a\\c.sav\"", answer));
    // boxes.front() is evaluated just when the check fails, so when there is a box to show.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"open C:\\a\\missing.sap",
                                                      "open C:\\a\\c.sav", "save missing"}));
    EXPECT_EQ(editor.errors, std::vector<std::string>{
                                 "DDE creationVRML: FileMan::Could not Load : C:\\a\\missing.sap"});
    EXPECT_FALSE(answer.acknowledged); // a failure is not answered as a success
    EXPECT_EQ(answer.note,
              "FileMan::Could not Load : C:\\a\\missing.sap; saved and exported as missing");

    // Outside an action the box is shown as before.
    ShowWarningMessage(1, "by hand");
    EXPECT_EQ(boxes, std::vector<std::string>{"by hand\n"});
}

TEST_F(DdeServerTest, QuitIsAnsweredThenTheEditorShutsDownAfterTheCallback) {
    DdeAnswer answer, late;
    WhileServing([&]() {
        DdeClientConversation client(5000);
        std::string error;
        DdeAnswer connected;
        ASSERT_TRUE(client.Connect("Zorvel", "quitte", connected, error)) << error;
        ASSERT_TRUE(client.Transact(DDE_WIRE_ADVSTART, "now", CF_TEXT, "", answer, error)) << error;
        // The service closes with the answer: nothing more is done.
        EXPECT_FALSE(client.Transact(DDE_WIRE_ADVSTART, "again", CF_TEXT, "", late, error));
    });
    EXPECT_TRUE(answer.acknowledged);
    EXPECT_EQ(answer.note, "shutting down");
    // Inside the callback only the end of the message loop is asked for: the shutdown, with its
    // end-screen wait, runs in the application's exit, after the answer went out.
    EXPECT_EQ(editor.calls, std::vector<std::string>{"quit"});
    // The recorder's Quit stops nothing, so it is the server that ended its service and removed
    // its socket.
    EXPECT_FALSE(server.Running());
    EXPECT_FALSE(std::filesystem::exists(SocketFolder() + "/zorvel"));
    server.Stop(); // the application's exit stops it again: nothing happens
}

// Answers DDE_FALSE to whatever comes: the holder has to own the name, not to converse.
DdeData HolderCallback(unsigned, unsigned, DdeConversation, DdeString, DdeString, DdeData, uintptr_t,
                       uintptr_t) {
    return DDE_FALSE;
}

TEST_F(DdeServerTest, AnEditorStartedWhileTheNameIsTakenSaysItRunsWithoutTheService) {
    // SetUp already registered the name; it must be given up before the holder can take it.
    server.Stop();
    DdeInstance holder = 0; // the editor that was there first
    ASSERT_EQ(OsDdeInitialize(&holder, &HolderCallback, 0), DMLERR_NO_ERROR);
    ASSERT_NE(OsDdeNameService(holder, OsDdeCreateStringHandle(holder, "Zorvel", CP_WINANSI), 0,
                               DNS_REGISTER),
              DDE_FALSE);
    ::testing::internal::CaptureStderr();
    server.Start();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Released before the checks, since a failed ASSERT would leave the test with the name still
    // held.
    OsDdeUninitialize(holder);
    // Fatal because errors[0] is read next. The count also shows that the failed start is reported
    // once.
    ASSERT_EQ(editor.errors.size(), 1u);
    const std::string& text = editor.errors[0];
    EXPECT_NE(text.find("DDE: the service \"Zorvel\" is not registered, this editor runs "
                        "without it: another program of this user"),
              std::string::npos)
        << text;
    // The same text must reach stderr as well as the log; anything may stand before or after it
    // there.
    EXPECT_NE(err.find(text), std::string::npos) << err;
    EXPECT_TRUE(boxes.empty());
}

} // namespace
