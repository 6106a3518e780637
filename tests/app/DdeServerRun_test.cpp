// The real editor, headless on the default data folder, driven through zorvel-dde: a layer is
// loaded by a "creationVRML" advise, which saves and exports it, a request answers 0, and
// "quitte" shuts the editor down.
#include "tests/app/EditorRun.h"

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

} // namespace
