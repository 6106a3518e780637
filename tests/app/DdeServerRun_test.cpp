// The real editor, headless on the default data folder, driven through zorvel-dde: a layer is
// loaded by a "creationVRML" advise, which saves and exports it, a request answers 0, and
// "quitte" shuts the editor down; hostile peers and a second editor stop nothing.
#include "tests/app/EditorRun.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

namespace fs = std::filesystem;
using DdeServerRun = editor_run::EditorRun;

TEST_F(DdeServerRun, LoadsALayerAnswersRequestsAndQuitsThroughZorvelDde) {
    editor = Spawn({folder + "/bin/Zorvel"}, folder + "/stdout.txt", folder + "/stderr.txt");
    ASSERT_GT(editor, 0);
    ASSERT_TRUE(WaitForSocket(std::chrono::seconds(30))) << Read("stderr.txt");

    const std::string layer =
        "\"" + OsToSystemPath((data / "Collections" / "Peau.SAP").string()) + "\"";
    EXPECT_EQ(Client({"creationVRML", "advise", layer, "request", "x"}), 0)
        << Read("client-err.txt");
    EXPECT_EQ(Read("client-out.txt"), "0\r\n");
    EXPECT_NE(Read("client-err.txt").find("advise: saved and exported as Peau"), std::string::npos)
        << Read("client-err.txt");
    EXPECT_EQ(Read("stderr.txt").find("Could not Load"), std::string::npos) << Read("stderr.txt");

    EXPECT_EQ(Client({"Zorvel"}), 2); // the topic is not the service's
    EXPECT_NE(Read("client-err.txt").find("refused the topic \"Zorvel\""), std::string::npos);

    EXPECT_EQ(Client({"quitte", "advise", "now"}), 0) << Read("client-err.txt");
    const int status = WaitFor(editor, std::chrono::seconds(30));
    ASSERT_NE(status, -1) << "still running";
    editor = -1;
    ASSERT_TRUE(WIFEXITED(status)) << Read("stderr.txt");
    EXPECT_EQ(WEXITSTATUS(status), 0) << Read("stderr.txt");
    EXPECT_FALSE(fs::exists(runtime + "/zorvel-dde/zorvel"));
    EXPECT_EQ(Read("log.txt"), "XTYP_CONNECT \n... bon Topic \nXTYP_ADVSTART \nXTYP_ADVREQ \n"
                               "XTYP_CONNECT \n"
                               "XTYP_CONNECT \n... bon Topic \nXTYP_ADVSTART \n");
}

// Hostile and unlucky peers of the running editor: a layer that does not exist is answered
// without waiting for anyone, sixteen clients that connect and never send lock no one out for
// long, a second editor says it runs without the service, and "quitte" is answered before the
// end screen's wait.
TEST_F(DdeServerRun, NoPeerOrSecondEditorStopsTheService) {
    editor = Spawn({folder + "/bin/Zorvel"}, folder + "/stdout.txt", folder + "/stderr.txt");
    ASSERT_GT(editor, 0);
    ASSERT_TRUE(WaitForSocket(std::chrono::seconds(30))) << Read("stderr.txt");

    const std::string missing =
        "\"" + OsToSystemPath((data / "Collections" / "Missing.SAP").string()) + "\"";
    EXPECT_EQ(Client({"-t", "10000", "creationVRML", "advise", missing}), 3)
        << Read("client-err.txt");
    EXPECT_NE(Read("client-err.txt").find("advise refused: FileMan::Could not Load : "),
              std::string::npos)
        << Read("client-err.txt");

    // Sixteen peers that connect and never send. One that came while the last client's place
    // was still taken is turned away (it reads the refusal and the end): it tries again.
    const auto connectSilent = [&]() {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, (runtime + "/zorvel-dde/zorvel").c_str());
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        return fd;
    };
    std::vector<int> silent;
    for (int i = 0; i < 16; ++i) {
        silent.push_back(connectSilent());
    }
    for (int round = 0; round < 5; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // taken in by the editor
        bool allHeld = true;
        for (int& fd : silent) {
            char byte;
            if (::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) >= 0) {
                ::close(fd);
                fd = connectSilent();
                allHeld = false;
            }
        }
        if (allHeld) {
            break;
        }
    }
    EXPECT_EQ(Client({"creationVRML", "request", "x"}), 2);
    EXPECT_NE(Read("client-err.txt").find("the server is full"), std::string::npos)
        << Read("client-err.txt");
    std::this_thread::sleep_for(std::chrono::seconds(6));
    EXPECT_EQ(Client({"creationVRML", "request", "x"}), 0) << Read("client-err.txt");
    for (int fd : silent) {
        ::close(fd);
    }

    const pid_t second =
        Spawn({folder + "/bin/Zorvel"}, folder + "/stdout2.txt", folder + "/stderr2.txt");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Read("stderr2.txt").find("is not registered") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(second, SIGTERM);
    EXPECT_NE(WaitFor(second, std::chrono::seconds(30)), -1);
    EXPECT_NE(Read("stderr2.txt").find("Zorvel: DDE: the service \"Zorvel\" is not registered, "
                                       "this editor runs without it: another program of this "
                                       "user"),
              std::string::npos)
        << Read("stderr2.txt");
    EXPECT_EQ(Client({"creationVRML", "request", "x"}), 0); // still the first editor's

    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(Client({"quitte", "advise", "now"}), 0) << Read("client-err.txt");
    // The end screen stays up to 10 seconds; the answer came before it.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
    const int status = WaitFor(editor, std::chrono::seconds(30));
    ASSERT_NE(status, -1) << "still running";
    editor = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read("stderr.txt");
}

} // namespace
