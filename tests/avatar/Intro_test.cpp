// The intro page: its sections, the files its choices open (in order, through the avatar
// builder), the parts shown and hidden, dismissing it, and what it refuses to read.
#include "LayerFixture.h"
#include "app/gui/Intro.h"
#include "app/gui/Kestrova.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/WorldServices.h"
#include "platform/os/VirtualKeys.h"
#include "tests/core/scene/MeshFixture.h"

using namespace layer_fixture;

namespace {

// The panel's parts, in node order; both panels share the names.
const char* const kParts[] = {"panel", "homme", "femme", "peau1", "peau2", "tenue1", "tenue2", "ok"};

// Builds a panel with one node for each name. The parts need no real shape, as the tests find them
// by name and click them directly.
EngineObject* BuildPanel() {
    std::vector<mesh_fixture::NodeSpec> nodes;
    for (const char* part : kParts) {
        // The first part has no parent (-1) and the others hang from node 0. Comparing pointers is
        // enough, since part comes from the same array.
        nodes.push_back({part, part == kParts[0] ? -1 : 0, Vector3(0, 0, 0), {Vector3(0, 0, 0)}, 1});
    }
    return mesh_fixture::BuildMesh(nodes);
}

class IntroTest : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_TRUE(ReadSettings("Level,10,20\nMenu,2\n"));
        WorldServices services = GetWorldServices();
        // Copied before the service is replaced and captured by value, so the lambda can outlive
        // SetUp and still pass other meshes to the fixture's importer.
        const auto fallback = services.importMesh;
        services.importMesh = [fallback](const std::string& path, bool weld) -> EngineObject* {
            return path.find("intro") != std::string::npos ? BuildPanel() : fallback(path, weld);
        };
        SetWorldServices(services);
        // Every choice dresses the same Level, so the layer left shows which file came last.
        for (const char* name : {"ModeH", "ModeF", "PeauH", "PeauF", "Peau2H", "Peau2F", "TenueH",
                                 "TenueF", "Tenue2H", "Tenue2F"}) {
            Layer(std::string(name) + ".sap", "10", name);
        }
        gui = new builder_fixture::RecordingController(&root, "Explo");
        gui->Activate();
        cursor = new Kestrova(&root);
    }

    // Writes a scene, opens it and builds the intro from it. Callers vary the modes and groups;
    // scene is a member, so the open file outlives this call.
    Intro* Create(const std::string& groups,
                  const std::string& modes = "homme,ModeH.sap\nfemme,ModeF.sap\nradio,1\n") {
        Write("intro.scn", "[TYPE]\nSCENE\n[Intro-Objects]\nname,Intro-A\nmesh,intro\n"
                           "name,Intro-B\nmesh,intro\n[Intro-modes]\n" +
                               modes + "[Intro-groups]\n" + groups);
        scene = std::make_unique<QRN_File>(nullptr);
        EXPECT_TRUE(scene->Open(Sys("intro.scn")));
        return Intro::Create(&root, world.get(), scene.get());
    }
    // A choice names its part, then its file for homme and its file for femme. radio counts from 1
    // and selected from 0: radio,1 picks peau1 and radio,2 picks tenue2, stored as 1. radio,0
    // picks none and gives -1.
    static constexpr const char* kGroups = "radio,1\npeau1,PeauH.sap,PeauF.sap\n"
                                           "peau2,Peau2H.sap,Peau2F.sap\n"
                                           "radio,2\ntenue1,TenueH.sap,TenueF.sap\n"
                                           "tenue2,Tenue2H.sap,Tenue2F.sap\ndismiss,ok\n";
    std::string Shown() const { return files->layers ? files->layers->name : "(none)"; }
    BodyNode* Part(BodyInstance* panel, const char* name) { return panel->FindNode(name); }
    static bool Hidden(const BodyNode* part) { return (part->flags & BODY_NODE_HIDDEN) != 0; }

    std::unique_ptr<QRN_File> scene;
    builder_fixture::RecordingController* gui = nullptr;
    Kestrova* cursor = nullptr;
};

TEST_F(IntroTest, ShowingOpensTheModeThenTheGroupsFromTheLast) {
    Intro* intro = Create(kGroups);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->groupCount, 2);
    intro->Activate();
    // Mode, then group 2 (Tenue2H), then group 1 (PeauH) last.
    EXPECT_EQ(Shown(), "PeauH");
    EXPECT_FALSE(gui->IsActive()); // the GUI's menus go
    EXPECT_EQ(root.FocusTop(), intro);
    // The chosen part is hidden on panel A and shown on panel B; the part not chosen stays on
    // panel A, where clicks count.
    EXPECT_TRUE(Hidden(Part(intro->panelA, "tenue2")));
    EXPECT_FALSE(Hidden(Part(intro->panelB, "tenue2")));
    EXPECT_FALSE(Hidden(Part(intro->panelA, "tenue1")));
}

TEST_F(IntroTest, AClickOnAGroupsChoiceOpensThatFileOnly) {
    Intro* intro = Create(kGroups);
    intro->Activate();
    // Had the whole set been opened again, PeauH of the first group would have come last, so
    // TenueH shows that one file was opened.
    intro->Click(intro->panelA, Part(intro->panelA, "tenue1"));
    EXPECT_EQ(Shown(), "TenueH");
    EXPECT_EQ(intro->groups[1].selected, 0);
    // The mode decides which file a choice stands for, so all are opened again: ModeF, TenueF,
    // then PeauF last.
    intro->Click(intro->panelA, Part(intro->panelA, "femme")); // a mode: everything again
    EXPECT_EQ(intro->currentMode, 1);
    EXPECT_EQ(Shown(), "PeauF");
    intro->Click(intro->panelA, Part(intro->panelA, "panel")); // no choice: nothing opens
    EXPECT_EQ(Shown(), "PeauF");
    // peau2 is a real choice, so it is the panel and not the part that makes this click count for
    // nothing.
    intro->Click(intro->panelB, Part(intro->panelB, "peau2")); // the other panel: nothing
    EXPECT_EQ(Shown(), "PeauF");
}

TEST_F(IntroTest, TheDismissPartAndEnterGiveTheGuiBack) {
    Intro* intro = Create(kGroups);
    intro->Activate();
    intro->Click(intro->panelA, Part(intro->panelA, "ok"));
    // Both broadcasts reach the GUI, the shown one while it was inactive.
    EXPECT_EQ(gui->received, (std::vector<uint32_t>{INTRO_MSG_SHOWN, INTRO_MSG_DISMISSED}));
    EXPECT_TRUE(gui->IsActive());
    EXPECT_FALSE(intro->IsActive());
    EXPECT_EQ(root.FocusTop(), nullptr);
    intro->Activate();
    intro->Click(nullptr, nullptr); // a click on nothing: the dismiss part is named
    EXPECT_TRUE(intro->IsActive());
    intro->OnKeyUp(VK_RETURN, 0, 0);
    EXPECT_FALSE(intro->IsActive());
    EXPECT_TRUE(gui->IsActive());
}

TEST_F(IntroTest, WithoutADismissPartAClickOnNothingDismisses) {
    // No line names a dismiss part here, and radio,0 leaves the group without a choice, so the
    // mode's file stays the last one opened.
    Intro* intro = Create("radio,0\npeau1,PeauH.sap,PeauF.sap\n");
    intro->Activate();
    EXPECT_EQ(intro->groups[0].selected, -1);
    EXPECT_EQ(Shown(), "ModeH"); // no selection, no file
    intro->Click(nullptr, nullptr);
    EXPECT_FALSE(intro->IsActive());
}

TEST_F(IntroTest, MissingSectionsMakeNoIntro) {
    for (const char* missing : {"[Intro-Objects]", "[Intro-modes]", "[Intro-groups]"}) {
        std::string text = "[TYPE]\nSCENE\n[Intro-Objects]\nname,Intro-A\nmesh,intro\n"
                           "[Intro-modes]\nhomme,ModeH.sap\n[Intro-groups]\nradio,1\n";
        // Only the header is renamed; its lines stay in the file, so it is the section name that
        // is looked for.
        text.replace(text.find(missing), std::string(missing).size(), "[Other]");
        Write("intro.scn", text);
        scene = std::make_unique<QRN_File>(nullptr);
        ASSERT_TRUE(scene->Open(Sys("intro.scn")));
        EXPECT_EQ(Intro::Create(&root, world.get(), scene.get()), nullptr) << missing;
        EXPECT_EQ(Intro::InstanceCount(), 0) << missing;
    }
}

TEST_F(IntroTest, LinesBeyondThePanelOrOutsideTheDataFolderAreDropped) {
    std::string groups = "peau1,PeauH.sap,PeauF.sap\n"; // before any group
    for (int g = 0; g < 9; ++g) {
        // Nine groups are written and eight are kept. The selected file climbs out of the data
        // folder, so its name is emptied and the group opens nothing, which leaves ModeH on show.
        groups += "radio,1\ntenue1,..\\TenueH.sap,TenueF.sap\n";
    }
    Intro* intro = Create(groups, "homme,ModeH.sap\nfemme,ModeF.sap\nx,C:\\y.sap\nradio,1\n");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->modeCount, 2);
    EXPECT_EQ(intro->groupCount, 8);
    EXPECT_EQ(intro->optionFiles[0][0][0], "");
    EXPECT_EQ(boxes.size(), 1u); // one warning for them all
    intro->Activate();
    EXPECT_EQ(Shown(), "ModeH");
}

} // namespace
