// Avatar documents read whole or merged by the builder: layers before worn elements, the model
// replaced only after a yes, merges that keep what is there, and file names kept inside the
// data folder.
#include "LayerFixture.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"

#include <algorithm>

using namespace layer_fixture;

namespace {

constexpr const char* LEVELS = "Level,10,20,30\nMenu,2\n";
constexpr const char* DOCUMENT_HEADER = "[TYPE]\nORVIDAL\n[VERSION]\n1.0a\n[CREATOR]\nOrvidal\n";

class AvatarDocumentTest : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_TRUE(ReadSettings(LEVELS));
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return answer;
        });
    }
    QRN_File& Document(const std::string& body) {
        Write("avatar.orv", std::string(DOCUMENT_HEADER) + body);
        document = std::make_unique<QRN_File>(nullptr);
        EXPECT_TRUE(document->Open(Sys("avatar.orv")));
        return *document;
    }
    bool Boxed(const std::string& text) const {
        return std::any_of(boxes.begin(), boxes.end(), [&](const std::string& box) {
            return box.find(text) != std::string::npos;
        });
    }
    std::vector<std::string> WornPaths() {
        std::vector<std::string> paths;
        for (int slot : builder->Assembler().WornOrder()) {
            paths.push_back(GetPathFileName(builder->Assembler().ElementAt(slot)->path));
        }
        return paths;
    }

    std::unique_ptr<QRN_File> document;
    int answer = IDNO;
};

TEST_F(AvatarDocumentTest, LayersComeBeforeTheDocumentsWornElements) {
    Layer("shirt.sap", "20", "Shirt", "[BANK]\nshirt\n");
    // The worn order is emptied before the document's own BANK: its elements follow the
    // layers' in the rebuilt order.
    builder->ReadDocument(&Document("[BANK]\nhat\n[SAPFILE]\nshirt.sap\n"), Sys(""));
    EXPECT_EQ(Levels(), std::vector<float>{20});
    EXPECT_EQ(WornPaths(), (std::vector<std::string>{"hat.3ds"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AvatarDocumentTest, AMergeKeepsTheLayersAndAddsTheElements) {
    ASSERT_TRUE(files->LoadLayer(Layer("shirt.sap", "20", "Shirt", "[BANK]\nshirt\n"), false));
    EXPECT_TRUE(builder->MergeDocument(
        &Document("[BANK]\nhat\n[SAPFILE]\nother.sap\n[MODEL]\nother\n"), Sys("")));
    EXPECT_EQ(Levels(), std::vector<float>{20}); // SAPFILE is not read by a merge
    const std::vector<std::string> worn = WornPaths();
    EXPECT_EQ(worn.size(), 2u);
    EXPECT_EQ(worn.back(), "hat.3ds");
    EXPECT_TRUE(boxes.empty()); // nor is MODEL asked about
}

TEST_F(AvatarDocumentTest, TheScenesModelIsNeverReplaced) {
    const EngineObject* model = builder->ModelMesh();
    ASSERT_NE(model, nullptr);
    builder->ReadDocument(&Document("[MODEL]\nbase.3ds\n"), Sys(""));
    EXPECT_EQ(builder->ModelMesh(), model);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AvatarDocumentTest, AChosenModelIsReplacedOnlyAfterAYes) {
    builder->LoadObject(Sys("other.3ds").c_str()); // the model mesh is gone now
    ASSERT_EQ(builder->ModelMesh(), nullptr);
    builder->chosenModelFile = Sys("chosen.3ds");
    answer = IDNO;
    builder->ReadDocument(&Document("[MODEL]\nnew.3ds\n"), Sys(""));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Remplace model\n" + Sys("chosen.3ds") + "\npar\n" + Sys("new.3ds") + "\n");
    EXPECT_EQ(builder->chosenModelFile, Sys("chosen.3ds"));
    answer = IDYES;
    builder->ReadDocument(document.get(), Sys(""));
    EXPECT_EQ(builder->chosenModelFile, Sys("new.3ds"));
    EXPECT_EQ(builder->modelMode, 1);
    EXPECT_NE(builder->ModelMesh(), nullptr);
}

TEST_F(AvatarDocumentTest, NamesThatLeaveTheDataFolderAreRefusedWithAWarning) {
    Layer("shirt.sap", "20", "Shirt");
    builder->ReadDocument(&Document("[SAPFILE]\n..\\shirt.sap\nshirt.sap\n"
                                    "[AVATAR]\nC:\\femme.3ds\n[BANK]\n..\\..\\hat\n"),
                          Sys(""));
    EXPECT_EQ(Levels(), std::vector<float>{20}); // the good line still loads
    EXPECT_TRUE(Boxed("SAPFILE,..\\shirt.sap"));
    EXPECT_TRUE(Boxed("AVATAR,C:\\femme.3ds"));
    EXPECT_TRUE(Boxed("..\\..\\hat"));
    EXPECT_TRUE(WornPaths().empty());
    EXPECT_EQ(GetPathFileName(builder->avatarPath), "femme.3ds"); // as the scene set it
}

} // namespace
