// The editor's DDE server over the real socket, acting on a recorder in place of the editor:
// which conversations it accepts and what its transcript says, how an item's files are read,
// what each outcome answers, the request's fixed answer, and "quitte".
#include "app/DdeServer.h"
#include "platform/dde/DdeClient.h"
#include "tests/platform/DdeServing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

class RecordingEditor : public DdeEditorLink {
  public:
    bool HasAvatarBuilder() override { return hasBuilder; }
    void OpenByExtension(const std::string& path) override { calls.push_back("open " + path); }
    DdeSaveOutcome SaveAndExport(const std::string& baseName) override {
        calls.push_back("save " + baseName);
        return outcome;
    }
    void ShutdownCore() override { calls.push_back("shutdown"); }
    void EndApplication() override { calls.push_back("end"); }

    bool hasBuilder = true;
    DdeSaveOutcome outcome = DdeSaveOutcome::Done;
    std::vector<std::string> calls;
};

class DdeServerTest : public DdeRuntimeFolder {
  protected:
    void SetUp() override {
        DdeRuntimeFolder::SetUp();
        // The transcript is written in the working folder.
        oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(runtime);
        server.Start();
        ASSERT_TRUE(server.Running());
    }
    void TearDown() override {
        server.Stop();
        std::filesystem::current_path(oldFolder);
        DdeRuntimeFolder::TearDown();
    }
    std::string Transcript() const {
        std::ifstream in(runtime + "/log.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Connects on topic and, when accepted, runs one transaction; false when not connected.
    bool Converse(const std::string& service, const std::string& topic, DdeWireKind kind,
                  const std::string& item, DdeAnswer& answer) {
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
    DdeServer server{&editor};
    std::filesystem::path oldFolder;
};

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
        std::filesystem::remove(runtime + "/log.txt");
        DdeAnswer answer;
        EXPECT_EQ(Converse(c.service, c.topic, DDE_WIRE_ADVSTOP, "x", answer), c.accepted)
            << c.service << " " << c.topic;
        EXPECT_EQ(Transcript(), c.transcript) << c.service << " " << c.topic;
    }
    EXPECT_TRUE(editor.calls.empty());
}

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
    editor.outcome = DdeSaveOutcome::Unavailable;
    DdeAnswer advised, requested;
    WhileServing([&]() {
        DdeClientConversation client(5000);
        std::string error;
        DdeAnswer connected;
        ASSERT_TRUE(client.Connect("Zorvel", "creationVRML", connected, error)) << error;
        EXPECT_TRUE(client.Transact(DDE_WIRE_ADVSTART, "b.sap", CF_TEXT, "", advised, error));
        EXPECT_TRUE(client.Transact(DDE_WIRE_REQUEST, "b.sap", CF_TEXT, "", requested, error));
    });
    EXPECT_FALSE(advised.acknowledged);
    EXPECT_TRUE(requested.acknowledged);
    EXPECT_EQ(requested.format, CF_TEXT);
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

TEST_F(DdeServerTest, QuitShutsTheCoreDownStopsTheServerAndEndsTheApplication) {
    DdeAnswer answer;
    ASSERT_TRUE(Converse("Zorvel", "quitte", DDE_WIRE_ADVSTART, "", answer));
    EXPECT_TRUE(answer.acknowledged); // answered before the service closed
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"shutdown", "end"}));
    EXPECT_FALSE(server.Running());
    EXPECT_FALSE(std::filesystem::exists(SocketFolder() + "/zorvel"));
    server.Stop(); // the application's exit stops it again: nothing happens
}

} // namespace
