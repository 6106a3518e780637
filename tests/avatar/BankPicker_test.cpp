// The bank picker: its banks read from the scene and the bank files, the icon's cells, and the
// patch a click in a layer entry's patchwork sends to the target.
#include "app/gui/WidgetBitmap.h"
#include "app/gui/WidgetCombo.h"
#include "app/gui/WidgetReport.h"
#include "avatar/BankPicker.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "platform/os/Paths.h"
#include "platform/window/MessageBox.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Keeps each message as its id in decimal, a colon and the text p1 points to, so a test can
// compare id and patch path in one string. p1 must point to a C string.
class Target : public SceneController {
  public:
    explicit Target(SceneRoot* root) : SceneController(root) {}
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam) override {
        received.push_back(std::to_string(id) + ":" + reinterpret_cast<const char*>(p1));
        return 0;
    }
    std::vector<std::string> received;
};

class BankPickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.dataFolder = OsToSystemPath(folder.File(""));
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
        Write("a.bnk", "[TYPE]\nBANK\n[Info]\nName,Stripes\nNbPatch,3\n[PXM]\n1,s1.tga\n"
                       "3,none\n4,beyond.tga\n0,zero.tga\n");
        Write("b.bnk", "[TYPE]\nBANK\n[Info]\nName,Dots\nNbPatch,2000000000\n[PXM]\n2,d2.tga\n");
    }
    void TearDown() override {
        // Deletes the controllers on the root while the world and scene file they were created
        // with still exist.
        root.DeleteAll();
        OsSetMessageBoxAnswerer(nullptr);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder.File(name), std::ios::binary) << text;
    }
    BankPicker* Create(const std::string& lines) {
        Write("scene.scn", "[TYPE]\nSCENE\n" + lines);
        scene = std::make_unique<QRN_File>(nullptr);
        EXPECT_TRUE(scene->Open(OsToSystemPath(folder.File("scene.scn"))));
        return BankPicker::Create(&root, &world, scene.get());
    }
    void Click(BankPicker* picker, BitmapWidget& patchwork, float u, float v) {
        WidgetReport report{};
        report.words[4].f = u;
        report.words[5].f = v;
        // Sends what a clicked BitmapWidget would report: u and v in words 4 and 5, with the
        // widget as the second parameter.
        picker->OnMessage(BANK_MSG_PATCHWORK, reinterpret_cast<MsgParam>(&report),
                          reinterpret_cast<MsgParam>(&patchwork));
    }

    TempFolder folder;
    World world;
    SceneRoot root;
    std::unique_ptr<QRN_File> scene;
    std::vector<std::string> boxes;
};

TEST(BankCells, TheIconIsReadDownEachColumnFirst) {
    // Eight columns of four rows, so the cell is int(u * 8) * 4 + int(v * 4): u 0.5 and v 0.3 give
    // 4 * 4 + 1 = 17. A coordinate below 0, or of 1.0 and more, gives -1.
    const struct {
        float u, v;
        int cell;
    } cases[] = {
        {0.5f, 0.3f, 17}, {0.0f, 0.0f, 0},  {0.0f, 0.999f, 3}, {0.999f, 0.0f, 28},
        {0.999f, 0.999f, 31}, {1.0f, 0.5f, -1}, {0.5f, 1.0f, -1}, {-0.01f, 0.5f, -1},
        {0.5f, -0.2f, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BankPicker::CellAt(c.u, c.v), c.cell) << c.u << "," << c.v;
    }
}

TEST_F(BankPickerTest, NbBanksBoundsTheBankLinesAndFilesFillThem) {
    BankPicker* picker =
        Create("[BankPicker]\nNbBanks,2\nBank,a.bnk\nBank,b.bnk\nBank,c.bnk\n");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->name, "BankPicker");
    // The third Bank line is beyond NbBanks and is not read: c.bnk does not exist, yet no warning
    // box appears.
    ASSERT_EQ(picker->BankCount(), 2);
    const BankRecord& stripes = picker->Bank(0);
    EXPECT_EQ(stripes.name, "Stripes");
    ASSERT_EQ(stripes.PatchCount(), 3);
    EXPECT_EQ(stripes.patchNames[0], OsToSystemPath(folder.File("s1.tga")));
    EXPECT_EQ(stripes.patchNames[1], ""); // no line names it
    EXPECT_EQ(stripes.patchNames[2], "<NONE>");
    // A count beyond what a file can hold is not taken on trust.
    EXPECT_LE(picker->Bank(1).PatchCount(), QRN_MAX_LINES);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Create("[BankPicker]\n"), nullptr); // only one picker
}

TEST_F(BankPickerTest, AMissingBankFileLeavesAnEmptyBankAndAWarning) {
    BankPicker* picker = Create("[BankPicker]\nNbBanks,2\nBank,missing.bnk\nBank,a.bnk\n");
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->BankCount(), 2);
    // The failed bank keeps its place, so a.bnk stays at index 1 and the numbering still follows
    // the Bank lines.
    EXPECT_EQ(picker->Bank(0).name, "");
    EXPECT_EQ(picker->Bank(0).PatchCount(), 0);
    EXPECT_EQ(picker->Bank(1).name, "Stripes");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("missing.bnk"), std::string::npos);
}

TEST_F(BankPickerTest, AClickSendsTheCellsPatchToTheTarget) {
    BankPicker* picker = Create("[BankPicker]\nNbBanks,2\nBank,a.bnk\nBank,b.bnk\n");
    ASSERT_NE(picker, nullptr);
    auto* target = new Target(&root);
    BitmapWidget patchwork;
    ComboWidget combo;
    // Fills the combo with the bank names and ties the picture, the target and the message id
    // together for later clicks.
    picker->AttachEntry(&patchwork, &combo, target, 0xbaffeb12);
    EXPECT_EQ(combo.Count(), 2);
    EXPECT_STREQ(combo.Entry(1), "Dots");
    EXPECT_EQ(picker->IsActive(), true);

    Click(picker, patchwork, 0.0f, 0.0f); // cell 0 of the first bank
    Click(picker, patchwork, 0.0f, 0.3f); // cell 1: named by no line, an empty name
    Click(picker, patchwork, 0.5f, 0.3f); // cell 17: beyond the bank's patches
    // Three clicks but two messages: an unnamed patch is still sent, as empty text, while a cell
    // past the bank's three patches sends nothing.
    ASSERT_EQ(target->received.size(), 2u);
    EXPECT_EQ(target->received[0], std::to_string(0xbaffeb12u) + ":" + OsToSystemPath(folder.File("s1.tga")));
    // The last click's position, with u scaled by 256 and v by 128: 0.5 * 256 = 128 and 0.3 * 128
    // = 38.4, cut to 38. It is kept though that click sent nothing.
    EXPECT_EQ(picker->clickX, 128);
    EXPECT_EQ(picker->clickY, 38);

    combo.current = 1; // the combo chose the second bank
    Click(picker, patchwork, 0.0f, 0.3f);
    EXPECT_EQ(picker->currentBank, 1);
    EXPECT_EQ(target->received.back(),
              std::to_string(0xbaffeb12u) + ":" + OsToSystemPath(folder.File("d2.tga")));
    combo.current = -1; // an index below the banks changes nothing
    Click(picker, patchwork, -0.5f, 0.3f);
    EXPECT_EQ(picker->currentBank, 1);
    EXPECT_EQ(target->received.size(), 3u);
}

TEST_F(BankPickerTest, TheComboChoosesTheBankWithinItsRange) {
    BankPicker* picker = Create("[BankPicker]\nNbBanks,2\nBank,a.bnk\nBank,b.bnk\n");
    ASSERT_NE(picker, nullptr);
    // The order matters: 1 is accepted first, then 2 and -1 are out of range for two banks and
    // must leave 1 in place.
    for (int index : {1, 2, -1}) {
        WidgetReport report{};
        report.words[3].i = index;
        picker->OnMessage(BANK_MSG_COMBO, reinterpret_cast<MsgParam>(&report), 0);
        EXPECT_EQ(picker->currentBank, 1) << index;
    }
}

} // namespace
