// Worn elements: slots, replacing parts by name in worn order, purging, taking an element off,
// and the "BANK" section of avatar documents.
#include "tests/avatar/ModelAssemblerFixture.h"

#include "core/SectionFile.h"
#include "core/scene/EngineObject.h"

#include <fstream>

namespace {

using namespace assembler_fixture;

using Order = std::vector<int>;

// Elements are looked up by path without regard to case before anything is imported, so a path
// worn already costs no second import and takes no second slot.
TEST_F(AssemblerTest, WearingTheSamePathInAnyCaseGivesTheSameSlot) {
    ASSERT_NE(TakeBase(), nullptr);
    const std::string path = Save(Element({"cuisse-g"}), "Pantalon.3ds");
    const int slot = assembler->WearElement(path);
    // Slots of elements start at 1, as FindOwner uses 0 for the base body.
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(assembler->ElementCount(), 1);
    std::remove(folder.File("Pantalon.3ds").c_str()); // a second import would now fail
    std::string other = path;
    for (char& c : other) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(assembler->WearElement(other), slot);
    EXPECT_EQ(assembler->ElementCount(), 1);
    // No import error was shown, so the missing file was not looked for again.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(assembler->WearElement(""), -1);
}

// A failed import reports itself in a message box and returns -1. The next element then gets slot
// 1, which shows that the failure did not use it up.
TEST_F(AssemblerTest, AnElementThatDoesNotImportLeavesItsSlotFree) {
    ASSERT_NE(TakeBase(), nullptr);
    EXPECT_EQ(assembler->WearElement(SystemPath("absent.3ds")), -1);
    EXPECT_TRUE(BoxShown("Custom Import Error :"));
    EXPECT_EQ(assembler->ElementAt(1), nullptr);
    EXPECT_EQ(Wear(Element({"cuisse-g"}), "pantalon.3ds", false), 1);
}

TEST_F(AssemblerTest, AnElementIsNamedAfterItsFileTitleCutTo15Characters) {
    ASSERT_NE(TakeBase(), nullptr);
    const int slot = Wear(Element({"cuisse-g"}), "a-very-long-element-name.3ds", false);
    ASSERT_GT(slot, 0);
    const WornElement* element = assembler->ElementAt(slot);
    // The title "a-very-long-element-name" keeps its first 15 characters.
    EXPECT_STREQ(element->mesh->name, "a-very-long-ele");
    // A new element has no patch and a white tint, which leaves its textures as they are; its
    // folder is that of its file.
    EXPECT_EQ(element->patchName, "<NONE>");
    EXPECT_EQ(element->folder, SystemPath(""));
    EXPECT_EQ(element->tint[0], 255);
}

TEST_F(AssemblerTest, AWornNodeReplacesTheBasePartOfItsNameAndTheLaterElementCovers) {
    ASSERT_NE(TakeBase(), nullptr);
    const int left = Part("cuisse-g");
    // "poche" names no base part and is ignored.
    const int trousers = Wear(Element({"CUISSE-G", "poche"}), "pantalon.3ds");
    ASSERT_GT(trousers, 0);
    // FindOwner takes the index of a base part and gives the slot that supplies it, 0 for the base
    // itself.
    EXPECT_EQ(assembler->FindOwner(left), trousers);
    EXPECT_EQ(assembler->FindOwner(Part("cuisse-d")), 0);
    // The mesh is fetched after the element was put on, since merging again can give a new one.
    // The index in left stays valid because the base settles the nodes and their order.
    const EngineObject* merged = assembler->MergedMesh();
    EXPECT_EQ(merged->nodeCount, 4u);
    EXPECT_STREQ(merged->Nodes()[left].name, "cuisse-g"); // the base names the parts
    // The name comes from the base, but the faces and their material come from the element.
    EXPECT_EQ(merged->Nodes()[left].Faces()[0].material, MaterialId("cloth"));
    EXPECT_EQ(merged->Nodes()[left].Faces()[0].node, left);

    // Covered, the trousers would be purged; the file manager's bracket keeps them.
    assembler->SetRebuildFlag(0);
    const int shorts = Wear(Element({"cuisse-g"}, "denim"), "short.3ds");
    EXPECT_EQ(assembler->FindOwner(left), shorts);
    // The order runs from the bottom to the top, and the last element that has a part supplies it.
    EXPECT_EQ(assembler->WornOrder(), (Order{trousers, shorts}));
    // Putting on an element that is already worn moves it to the top, which gives shorts,
    // trousers. The rebuild with purging on then finds the shorts supplying nothing and frees
    // their slot.
    assembler->PutOn(trousers);
    assembler->SetRebuildFlag(1);
    assembler->RebuildWornOrder();
    EXPECT_EQ(assembler->FindOwner(left), trousers);
    EXPECT_EQ(assembler->WornOrder(), Order{trousers}); // the covered shorts are dropped
    EXPECT_EQ(assembler->ElementAt(shorts), nullptr);
    EXPECT_EQ(assembler->MergedMesh()->Nodes()[left].Faces()[0].material, MaterialId("cloth"));
}

TEST_F(AssemblerTest, AnElementThatSuppliesNothingIsPurgedUnlessPurgingIsOff) {
    ASSERT_NE(TakeBase(), nullptr);
    const int boots = Wear(Element({"jambe-g"}), "botte.3ds");
    // The base has no part "tete", so the hat supplies nothing and is purged as soon as it is put
    // on.
    const int hat = Wear(Element({"tete"}), "chapeau.3ds");
    EXPECT_EQ(assembler->ElementAt(hat), nullptr);
    EXPECT_EQ(assembler->WornOrder(), Order{boots});
    EXPECT_TRUE(assembler->IsElementActive(boots));
    // The boots have slot 1 and are the only element left, so the count equals their slot number.
    EXPECT_EQ(assembler->ElementCount(), boots);

    // Covered for a moment while purging is off: kept, and back once on top again.
    const int shorts = Wear(Element({"cuisse-g"}), "short.3ds");
    assembler->SetRebuildFlag(0);
    const int other = Wear(Element({"cuisse-g"}), "short2.3ds");
    // Not active means that the element supplies no part at the moment; its slot can still be in
    // use, as the check after the rebuild shows.
    EXPECT_FALSE(assembler->IsElementActive(shorts));
    assembler->RebuildWornOrder();
    EXPECT_NE(assembler->ElementAt(shorts), nullptr);
    // The order goes from boots, shorts, other to boots, other, shorts, so it is now the other
    // pair that is covered and purged.
    assembler->PutOn(shorts);
    assembler->SetRebuildFlag(1);
    assembler->RebuildWornOrder();
    EXPECT_NE(assembler->ElementAt(shorts), nullptr);
    EXPECT_EQ(assembler->ElementAt(other), nullptr);
    EXPECT_EQ(assembler->WornOrder(), (Order{boots, shorts}));
}

// Clear always drops the base and the merged mesh, but the elements only while purging is on. Kept
// elements are no longer worn and have to be put on again.
TEST_F(AssemblerTest, ClearWithPurgingOffKeepsTheElementsButEmptiesTheOrder) {
    ASSERT_NE(TakeBase(), nullptr);
    const int boots = Wear(Element({"jambe-g"}), "botte.3ds");
    assembler->SetRebuildFlag(0);
    assembler->Clear();
    EXPECT_EQ(assembler->MergedMesh(), nullptr);
    EXPECT_EQ(assembler->BaseMesh(), nullptr);
    EXPECT_NE(assembler->ElementAt(boots), nullptr);
    EXPECT_TRUE(assembler->WornOrder().empty());
    EXPECT_EQ(assembler->FindOwner(0), 0); // nothing merged
    assembler->SetRebuildFlag(1);
    // With purging on, the same call also frees the slots that the first one spared.
    assembler->Clear();
    EXPECT_EQ(assembler->ElementAt(boots), nullptr);
}

TEST_F(AssemblerTest, RemovingTheTopElementBringsBackWhatItCoveredAndHidesBaseFaces) {
    ASSERT_NE(TakeBase(), nullptr);
    const int left = Part("cuisse-g");
    const int trousers = Wear(Element({"cuisse-g"}), "pantalon.3ds");
    assembler->SetRebuildFlag(0); // the trousers stay while covered
    // Two nodes of one face each: the first covers the trousers, the second a thigh that only the
    // base supplies otherwise.
    Model3ds shortsModel = Element({"cuisse-g", "cuisse-d"}, "denim");
    shortsModel.materials.push_back(ModelMaterial("skin"));
    shortsModel.nodes[1].faces[0].material = "skin"; // the bare knee of the base's own skin
    const int shorts = Wear(shortsModel, "short.3ds");
    ASSERT_EQ(assembler->FindOwner(left), shorts);
    assembler->changed = 0;

    // The result is a copy of the element's mesh that the caller must free; the assembly is merged
    // again without the element.
    EngineObject* copy = assembler->RemoveElement(shorts);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(assembler->changed, 1);
    EXPECT_EQ(assembler->FindOwner(left), trousers);
    // No other worn element has this part, so it falls back to the base.
    EXPECT_EQ(assembler->FindOwner(Part("cuisse-d")), 0);
    EXPECT_NE(assembler->ElementAt(shorts), nullptr); // the record stays in its slot
    EXPECT_EQ(assembler->WornOrder(), Order{trousers});
    // Of the copy's two faces the denim one stays visible, and the one in the base's skin material
    // is hidden, so that the element taken off does not carry bare skin with it.
    ASSERT_EQ(copy->faceCount, 2u);
    for (uint32_t f = 0; f < copy->faceCount; ++f) {
        const EngineFace& face = copy->Faces()[f];
        const bool skin = face.material == MaterialId("skin");
        EXPECT_EQ((face.flags & ENGINE_FACE_HIDDEN) != 0, skin) << f;
    }
    // Node-relative, as a body draws it.
    EXPECT_FLOAT_EQ(copy->Nodes()[0].Vertices()[0].x, 0.0f);
    EXPECT_TRUE(CheckEngineObjectBlock(copy, copy->totalSize));
    FreeEngineObject(copy);
    // A slot that is not in use gives no copy.
    EXPECT_EQ(assembler->RemoveElement(42), nullptr);
}

TEST_F(AssemblerTest, FindOwnerOfPartsOutsideTheBase) {
    ASSERT_NE(TakeBase(), nullptr);
    EXPECT_EQ(assembler->FindOwner(0), 0);
    // The body has parts 0 to 3, so -1 and 4 lie just outside on either side. They give -1, which
    // keeps them apart from the 0 of a part the base supplies.
    EXPECT_EQ(assembler->FindOwner(-1), -1);
    EXPECT_EQ(assembler->FindOwner(4), -1);
    EXPECT_FALSE(assembler->IsElementActive(-1));
    // A free slot counts as not active, just like a negative one.
    EXPECT_FALSE(assembler->IsElementActive(7));
}

class BankTest : public AssemblerTest {
  protected:
    // Writes an avatar document with the given sections and opens it. The stream is a temporary,
    // so the text is on disk before Open reads it. The fixture owns the reader, and the reference
    // holds until the next call replaces it.
    QRN_File& Document(const char* sections) {
        std::ofstream(folder.File("doc.Orv")) << "[TYPE]\nORVIDAL\n" << sections;
        file = std::make_unique<QRN_File>(nullptr);
        EXPECT_TRUE(file->Open(SystemPath("doc.Orv")));
        return *file;
    }
    std::unique_ptr<QRN_File> file;
};

TEST_F(BankTest, TheBankWearsItsElementsInOrderAfterThoseAlreadyWorn) {
    ASSERT_NE(TakeBase(), nullptr);
    const int boots = Wear(Element({"jambe-g"}), "botte.3ds");
    // These two are only written to disk; wearing them is left to the bank.
    Save(Element({"cuisse-g"}), "short.3ds");
    Save(Element({"cuisse-g"}), "pantalon.3ds");
    assembler->SetRebuildFlag(0); // reading a document is bracketed like every series
    assembler->changed = 0;
    // Listed twice, the shorts are worn once, at their last place; the closing line is skipped.
    assembler->ReadBank(&Document("[BANK]\nshort.3ds\npantalon.tga\nabsent\nShort\n;-----\n"),
                        SystemPath(""));
    // The entry "absent" is reported, and reading goes on with the entries after it.
    EXPECT_TRUE(BoxShown("CANNOT LOAD"));
    // Both elements are worn already, so these calls only look up their slots and leave the order
    // alone.
    const int shorts = assembler->WearElement(SystemPath("short.3ds"));
    const int trousers = assembler->WearElement(SystemPath("pantalon.3ds"));
    // "pantalon.tga" leads to pantalon.3ds and "Short" to short.3ds, so neither extension nor case
    // matters. The order grows to boots, shorts, trousers, and the second mention moves the shorts
    // to the end.
    EXPECT_EQ(assembler->WornOrder(), (Order{boots, trousers, shorts}));
    EXPECT_EQ(assembler->FindOwner(Part("cuisse-g")), shorts);
    EXPECT_EQ(assembler->FindOwner(Part("jambe-g")), boots);
    EXPECT_EQ(assembler->changed, 1);
}

TEST_F(BankTest, WithoutABankTheAssemblyIsStillMergedAgain) {
    ASSERT_NE(TakeBase(), nullptr);
    // Kept only to compare addresses: the merge must produce a new mesh even though nothing worn
    // has changed.
    const EngineObject* before = assembler->MergedMesh();
    assembler->changed = 0;
    assembler->ReadBank(&Document("[MODEL]\nx\n"), SystemPath(""));
    EXPECT_NE(assembler->MergedMesh(), before);
    EXPECT_EQ(assembler->changed, 1);
    EXPECT_TRUE(assembler->WornOrder().empty());
    // A document without the section is not an error, so no message box appears.
    EXPECT_TRUE(boxes.empty());
}

} // namespace
