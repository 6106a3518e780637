// The default data folder that mkdata and data/ build, as the editor uses it: started for real
// on the Direct3D driver, its layers paint the avatar's textures and its presets reshape the
// members they name; every file its scene description names is there and reads without a
// warning; its "PhotoEdit" settings make the face editor with its grid, mask and photo.
#include "DefaultData.h"
#include "DefaultEditor.h"
#include "app/EditorApp.h"
#include "app/gui/WidgetReport.h"
#include "avatar/DeformGrid.h"
#include "avatar/FaceEditor.h"
#include "avatar/FaceEditorGui.h"
#include "avatar/FileMan.h"
#include "avatar/ModelAssembler.h"
#include "avatar/SameWord.h"
#include "avatar/SapDocument.h"
#include "avatar/WornElement.h"
#include "avatar/TextureEngine.h"
#include "avatar/TulkaManager.h"
#include "core/ImageModule.h"
#include "core/PlanarImage.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Import3ds.h"
#include "platform/window/MessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const EngineNode* Node(const EngineObject* mesh, const std::string& name) {
    for (uint32_t n = 0; n < mesh->nodeCount; ++n) {
        if (name == mesh->Nodes()[n].name) {
            return &mesh->Nodes()[n];
        }
    }
    return nullptr;
}

// The size of a member: the sides of the box round its vertices (relative to its pivot), plus
// the pivot's distance from its parent's, so that a member that moves away counts as well as
// one that grows.
float Reach(const EngineObject* mesh, const std::string& name) {
    const EngineNode* node = Node(mesh, name);
    EXPECT_NE(node, nullptr) << name;
    if (!node || node->vertexCount == 0) {
        return 0.0f;
    }
    Vector3 low = node->Vertices()[0].Position(), high = low;
    for (uint32_t v = 0; v < node->vertexCount; ++v) {
        const Vector3 p = node->Vertices()[v].Position();
        low = Vector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    const Vector3 pivot = node->Pivot();
    return (high.x - low.x) + (high.y - low.y) + (high.z - low.z) +
           std::sqrt(pivot.x * pivot.x + pivot.y * pivot.y + pivot.z * pivot.z);
}

// Texels of a and b that differ inside [x0, x1) x [y0, y1), as a fraction of the rectangle.
float Differing(const PlanarImage& a, const PlanarImage& b, int x0, int y0, int x1, int y1) {
    int differing = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t k = static_cast<size_t>(y) * static_cast<size_t>(a.Width) + x;
            differing += a.PlaneR[k] != b.PlaneR[k] || a.PlaneG[k] != b.PlaneG[k] ||
                         a.PlaneB[k] != b.PlaneB[k];
        }
    }
    return static_cast<float>(differing) / static_cast<float>((x1 - x0) * (y1 - y0));
}

using DefaultDataFolder = DefaultEditorTest;

TEST_F(DefaultDataFolder, TheLayersPaintTheTexturesAndThePresetsShapeTheMembersTheyName) {
    CEditorApp app;
    ASSERT_TRUE(app.InitInstance());
    auto* builder = static_cast<OrvMak*>(app.core.GetSceneRoot()->FindChild("OrvMak"));
    ASSERT_NE(builder, nullptr);
    Run(app, 3);
    const std::string data = app.core.GetWorld()->dataFolder;
    FileMan* files = builder->FileManager();
    ASSERT_NE(files, nullptr);
    TextureEngine& engine = *files->textureEngine;
    ASSERT_EQ(engine.names, (std::vector<std::string>{"peau", "torse", "mains", "jambes",
                                                       "pieds", "visage"}));

    // Level 0 repaints each texture whole (the body's own texture is a grey mannequin), and
    // the higher layers blend over it where they paint: rectangles where the skin layer shows
    // alone and where a later layer painted.
    const struct {
        const char* base; // the Level-0 image
        int alone[4]; // x0, y0, x1, y1: nothing painted over the skin
        int over[4]; // a later layer painted here; all 0 when none
    } textures[] = {
        {"peau_base.tga", {0, 60, 256, 256}, {0, 0, 256, 40}}, // the sleeves
        {"torse_base.tga", {0, 0, 0, 0}, {0, 20, 256, 170}}, // the tunic; none alone
        {"mains_base.tga", {0, 0, 256, 256}, {0, 0, 0, 0}},
        {"jambes_base.tga", {0, 0, 0, 0}, {0, 0, 256, 256}}, // the trousers
        {"pieds_base.tga", {0, 0, 256, 256}, {0, 0, 0, 0}},
        {"visage_base.tga", {0, 0, 256, 256}, {0, 0, 0, 0}}, // until a face is applied
    };
    ASSERT_EQ(engine.images.size(), std::size(textures));
    for (size_t i = 0; i < engine.images.size(); ++i) {
        const PlanarImage* image = engine.images[i].get();
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->Width, 256) << engine.names[i];
        ASSERT_EQ(image->Height, 256) << engine.names[i];
        PlanarImage own, base;
        ASSERT_TRUE(own.LoadUncached(data + engine.names[i] + ".tga"));
        ASSERT_TRUE(base.LoadUncached(data + "Collections\\" + textures[i].base));
        EXPECT_GT(Differing(*image, own, 0, 0, 256, 256), 0.9f) << engine.names[i];
        const int* a = textures[i].alone;
        if (a[2] > a[0]) {
            EXPECT_EQ(Differing(*image, base, a[0], a[1], a[2], a[3]), 0.0f) << engine.names[i];
        }
        const int* o = textures[i].over;
        if (o[2] > o[0]) {
            EXPECT_GT(Differing(*image, base, o[0], o[1], o[2], o[3]), 0.9f) << engine.names[i];
        }
    }

    // The worn elements' materials end in a dash and a letter, so a tint from a layer's colour
    // picker reaches each of them: their textures, beside them, load and are tinted.
    int worn = 0;
    for (const SapDocument* layer : files->Layers()) {
        if (layer->elementSlots[0] < 0) {
            continue;
        }
        ++worn;
        builder->Assembler().SetElementColour(layer->elementSlots[0], 200, 60, 60);
        const WornElement* element = builder->Assembler().ElementAt(layer->elementSlots[0]);
        ASSERT_NE(element, nullptr);
        EXPECT_TRUE(element->hasTextures) << layer->name;
        EXPECT_EQ(element->textureCount, static_cast<int32_t>(element->mesh->materialCount))
            << layer->name;
    }
    EXPECT_EQ(worn, 2);

    // At their default weight the presets leave the body as assembled; moved by their sliders
    // they reshape the members they name, and only those.
    TulkaManager* presets = builder->PresetManager();
    ASSERT_NE(presets, nullptr);
    const EngineObject* assembled = builder->Assembler().MergedMesh();
    const EngineObject* shown = builder->WorkingMesh();
    ASSERT_NE(assembled, nullptr);
    ASSERT_NE(shown, nullptr);
    const struct {
        const char* slot;
        float weight;
        const char* member; // reaches farther (or less far, with a weight below 0.5)
        const char* other; // not a member: unchanged
    } cases[] = {
        {"Bras", 1.0f, "main-g", "cuisse-g"}, {"Bras", 0.0f, "main-d", "tete"},
        {"Jambes", 1.0f, "cuisse-d", "bras-d"}, {"Ventre", 1.0f, "ventre", "dos"},
        {"Tete", 0.0f, "tete", "cou"},
    };
    for (const auto& c : cases) {
        const int slot = presets->FindSlot("Silhouette", c.slot);
        ASSERT_GT(slot, 0) << c.slot;
        EXPECT_NEAR(Reach(shown, c.member), Reach(assembled, c.member), 0.05f) << c.slot;
        WidgetReport report = {};
        report.words[TULKA_REPORT_ID_WORD].u = 0xBAFFE000u + static_cast<uint32_t>(slot);
        report.words[TULKA_REPORT_VALUE_WORD].f = c.weight;
        presets->OnMessage(TULKA_WEIGHT_MESSAGE, reinterpret_cast<MsgParam>(&report), 0);
        Run(app, 1);
        shown = builder->WorkingMesh();
        const float ratio = Reach(shown, c.member) / Reach(assembled, c.member);
        EXPECT_GT(c.weight > 0.5f ? ratio : 1.0f / ratio, 1.04f) << c.slot << " " << c.member;
        EXPECT_NEAR(Reach(shown, c.other), Reach(assembled, c.other), 0.05f) << c.slot;
        report.words[TULKA_REPORT_VALUE_WORD].f = 0.5f;
        presets->OnMessage(TULKA_WEIGHT_MESSAGE, reinterpret_cast<MsgParam>(&report), 0);
        Run(app, 1);
        shown = builder->WorkingMesh();
    }

    app.core.endScreenName.Empty(); // no wait on the end screen
    app.ExitInstance();
}

// What a line of the scene description names, and how it must read.
enum class Kind { Model, Image, Layer, Grid, File };

struct Named {
    const char* section;
    const char* key; // the line's first field; null: every line names a file in its first field
    Kind kind;
    const char* suffix; // appended to the name
};

const Named NAMED[] = {
    {"Objects", "name", Kind::Model, ".3DS"},   {"Sky", nullptr, Kind::Image, ""},
    {"EndScreen", nullptr, Kind::Image, ""},    {"StartScreen", "Background", Kind::Image, ""},
    {"StartScreen", "Sprite", Kind::Image, ""}, {"Orvi", "model", Kind::Model, ".3ds"},
    {"Orvi", "avatar", Kind::Model, ".3ds"},    {"Orvi", "podium", Kind::Model, ".3ds"},
    {"Orvi", "Marche", Kind::File, ""},         {"FileMan", "AutoLoad", Kind::Layer, ""},
    {"PhotoEdit", "GRID", Kind::Grid, ""},      {"PhotoEdit", "MASK", Kind::Image, ""},
};

int UsedEntries(const ErrorLog& log) {
    int used = 0;
    for (const ErrorLogEntry* e = log.Head(); e; e = e->Next) {
        used += e->Severity != ERRORLOG_FREE;
    }
    return used;
}

// A layer file: FULLSAP, and every image, element and preset it names readable beside it.
void ExpectLayerReads(const std::string& path, ErrorLog& log) {
    QRN_File layer(&log);
    ASSERT_TRUE(layer.Open(path)) << path;
    EXPECT_EQ(layer.Type, "FULLSAP") << path;
    const std::string folder = path.substr(0, path.rfind('\\') + 1);
    std::string field;
    if (layer.SelectSection("TXQ")) {
        for (; !layer.EndOfSection; layer.NextLine()) {
            const int index = layer.ReadInt();
            layer.ReadString(field);
            PlanarImage image;
            EXPECT_TRUE(index >= 1 && index <= 6) << path; // in the texture list
            EXPECT_TRUE(image.LoadUncached(folder + field)) << field;
            EXPECT_EQ(image.Width, 256) << field; // the size of the textures it paints
        }
    }
    if (layer.SelectSection("BANK")) {
        for (; !layer.EndOfSection; layer.NextLine()) {
            layer.ReadString(field);
            if (SameWord(field, "AVATAR")) {
                layer.ReadString(field);
            }
            std::unique_ptr<EngineObject, void (*)(EngineObject*)> element(
                Import3dsAccessory(folder + field + ".3DS"), FreeEngineObject);
            EXPECT_NE(element, nullptr) << field;
        }
    }
    if (layer.SelectSection("DEFORMATIONS")) {
        for (; !layer.EndOfSection; layer.NextLine()) {
            layer.ReadString(field);
            if (field != "TULKA" && field != "EndTULKA") {
                QRN_File preset(&log);
                EXPECT_TRUE(preset.Open(folder + field)) << field;
                EXPECT_EQ(preset.Type, "DEFORMATION") << field;
            }
        }
    }
}

TEST(DefaultDataFiles, EveryFileTheSceneNamesIsThereAndReadsWithoutAWarning) {
    std::vector<std::string> boxes;
    OsSetMessageBoxAnswerer([&boxes](const std::string& text, const std::string&, unsigned) {
        boxes.push_back(text);
        return IDOK;
    });
    ASSERT_TRUE(InitImageModule());
    {
        DefaultData started;
        ASSERT_NO_FATAL_FAILURE(started.LoadScene());
        // The loader first tries the scene folder's override file, which the default data
        // folder does not have: that one entry is the log's only one from here on.
        EXPECT_FALSE(OsFileExists(DefaultData::Folder() + "vesu.scn"));
        const ErrorLog& log = started.core.errorLog;
        ASSERT_EQ(UsedEntries(log), 1) << log.Head()->Text;
        ASSERT_NO_FATAL_FAILURE(started.CreateBuilder());
        EXPECT_EQ(UsedEntries(log), 1);
        EXPECT_EQ(started.world.GetMissCount(), 0);
        EXPECT_EQ(started.builder->FileManager()->Layers().size(), 6u);

        const std::string data = DefaultData::Folder();
        QRN_File& scene = started.scene;
        int named = 0;
        for (const Named& n : NAMED) {
            ASSERT_TRUE(scene.SelectSection(n.section)) << n.section;
            std::string field;
            for (; !scene.EndOfSection; scene.NextLine()) {
                scene.ReadString(field);
                if (n.key) {
                    if (!SameWord(field, n.key)) {
                        continue;
                    }
                    scene.ReadString(field);
                }
                const std::string path = data + field + n.suffix;
                SCOPED_TRACE(std::string(n.section) + " " + path);
                ++named;
                EXPECT_TRUE(OsFileExists(path));
                PlanarImage image;
                DeformerGrid grid;
                switch (n.kind) {
                case Kind::Model: {
                    std::unique_ptr<EngineObject, void (*)(EngineObject*)> model(
                        Import3dsAccessory(path), FreeEngineObject);
                    EXPECT_NE(model, nullptr);
                    break;
                }
                case Kind::Image:
                    EXPECT_TRUE(image.LoadUncached(path));
                    break;
                case Kind::Layer:
                    ExpectLayerReads(path, started.core.errorLog);
                    break;
                case Kind::Grid:
                    EXPECT_TRUE(grid.Read(path));
                    break;
                case Kind::File:
                    break;
                }
                if (!n.key) {
                    break; // one file per section
                }
            }
        }
        EXPECT_GT(named, 20);
        EXPECT_EQ(UsedEntries(log), 1);
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    OsSetMessageBoxAnswerer(nullptr);
    FreeImageModule();
}

// The menu layer the face editor adds its group to, standing in for the in-scene GUI's.
class MenuStandIn : public SceneController {
  public:
    explicit MenuStandIn(SceneRoot* root) : SceneController(root) { title = "Menu Custom"; }
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
};

TEST(DefaultFaceEditor, ThePhotoEditSettingsMakeTheEditorWithItsZonesMaskAndPhoto) {
    ASSERT_TRUE(InitImageModule());
    int widgets = 0;
    FaceEditorGui gui;
    gui.addGroup = [&widgets](SceneController*, int32_t, const FaceWidgetSpec&) {
        return reinterpret_cast<FaceWidget>(static_cast<uintptr_t>(++widgets));
    };
    gui.addControl = [&widgets](FaceWidget, const FaceWidgetSpec&) {
        return reinterpret_cast<FaceWidget>(static_cast<uintptr_t>(++widgets));
    };
    SetFaceEditorGui(gui);
    {
        DefaultData started;
        new MenuStandIn(&started.root);
        ASSERT_NO_FATAL_FAILURE(started.Start());
        FaceEditor* editor = started.builder->FileManager()->faceEditor;
        ASSERT_NE(editor, nullptr);
        EXPECT_GE(widgets, 9); // the group, the display, six buttons and the colour picker
        // The grid's eight feature zones, each with its own triangles and box.
        for (int zone = 1; zone <= 8; ++zone) {
            EXPECT_GT(editor->grid.zoneFaces[zone].members.size(), 3u) << zone;
            EXPECT_LT(editor->grid.zoneBoxes[zone].low[0], editor->grid.zoneBoxes[zone].high[0]);
        }
        EXPECT_TRUE(editor->grid.zoneEdges[9].members.empty());
        ASSERT_NE(editor->mask, nullptr);
        ASSERT_TRUE(editor->ImportImage(DefaultData::Folder() + "Photos\\photo.tga"));
        ASSERT_EQ(editor->photo.Width, 256);
        editor->RebuildFaceTexture();
        ASSERT_NE(editor->faceImage, nullptr);
        const PlanarImage& face = *editor->faceImage;
        ASSERT_EQ(face.Width, 256);
        // The mask keeps the face and clears the corners, where the hair of the base shows.
        EXPECT_EQ(face.PlaneA[0], 0);
        const size_t cheek = 150u * 256u + 80u;
        EXPECT_EQ(face.PlaneA[cheek], 255);
        EXPECT_GT(face.PlaneR[cheek], face.PlaneB[cheek] + 40); // the photo's skin
    }
    SetFaceEditorGui(FaceEditorGui());
    FreeImageModule();
}

} // namespace
