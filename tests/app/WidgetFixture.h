// What the widget, label and layer tests share: a driver whose textures live in memory in one
// pixel format (font and label images come from a table of named files), a world with a
// template object ("fond" with the "dummy", "close" and "titre" parts) whose faces use a
// textured label material, a probe widget kind, a listener that keeps every report and a
// sound back-end that records what plays.
#pragma once

#include "KVX/KVXdriver.h"
#include "app/gui/BitmapFont.h"
#include "app/gui/GuiWidget.h"
#include "app/gui/WidgetFactory.h"
#include "app/gui/WidgetKinds.h"
#include "app/gui/WidgetLook.h"
#include "app/gui/WidgetPool.h"
#include "core/SoundTable.h"
#include "core/engine/ActiveDriver.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"
#include "core/scene/Texture.h"
#include "core/scene/World.h"
#include "platform/os/Sound.h"
#include "tests/core/scene/MeshFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace widget_fixture {

// Two formats take one byte a texel; whatever else is passed counts as two, so a wider format
// would need a change here.
inline int BytesOf(int format) {
    return format == KVX_PIXFMT_PAL8 || format == KVX_PIXFMT_GREY8 ? 1 : 2;
}

struct MemoryTexture {
    int format = KVX_PIXFMT_RGB565;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // rows of width texels, no padding

    int Pitch() const { return width * BytesOf(format); }
    // Two-byte texels are stored low byte first: 0x1234 lies in memory as 34 12. The coordinates
    // are not checked and must be inside the picture.
    unsigned Texel(int x, int y) const {
        const uint8_t* p = &pixels[size_t(y * Pitch() + x * BytesOf(format))];
        return BytesOf(format) == 1 ? p[0] : unsigned(p[0] | p[1] << 8);
    }
    void SetTexel(int x, int y, unsigned value) {
        // The value is cut to the format: with one byte a texel only the low 8 bits are kept.
        uint8_t* p = &pixels[size_t(y * Pitch() + x * BytesOf(format))];
        p[0] = uint8_t(value);
        if (BytesOf(format) == 2) {
            p[1] = uint8_t(value >> 8);
        }
    }
};

inline MemoryTexture MakeTexture(int format, int width, int height, unsigned fill) {
    MemoryTexture t;
    t.format = format;
    t.width = width;
    t.height = height;
    // The buffer must have its full size before the loops, because SetTexel writes into it and
    // never makes it grow.
    t.pixels.assign(size_t(t.Pitch() * height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            t.SetTexel(x, y, fill);
        }
    }
    return t;
}

// Textures are kept by handle in a map. Handles count up from 1 and are not used again after a
// release, so a stale handle finds nothing instead of another texture.
class MemoryDriver : public KVXdriver {
  public:
    int KVXcreateTexture(int kind, void* source, char* name, int format, int width,
                         int height) override {
        MemoryTexture texture;
        if (kind == KVX_SOURCE_FILE) {
            // A file's own format and size are used and the arguments ignored. A name that is not
            // in the table fails with -1, which is how a test plays a missing file.
            const auto file = files.find(name ? name : "");
            if (file == files.end()) {
                return -1;
            }
            // A copy, so drawing into the texture leaves the picture in the table as it was for
            // the next load.
            texture = file->second;
        } else if (kind == KVX_SOURCE_MEMORY && source) {
            texture.format = format;
            texture.width = width;
            texture.height = height;
            const auto* bytes = static_cast<const uint8_t*>(source);
            // The source must hold width times height texels in the given format with no gap
            // between rows.
            texture.pixels.assign(bytes, bytes + texture.Pitch() * height);
        } else {
            return -1;
        }
        textures[next] = texture;
        return next++;
    }
    // Gives 1 when the handle existed and 0 when it did not, so a second release of the same
    // handle can be told from the first.
    int KVXreleaseTexture(int handle) override { return int(textures.erase(handle)); }
    int KVXlockTexture(int handle, KVXsurfaceInfo* out) override {
        const auto found = textures.find(handle);
        // With refuseLocks set every lock fails although the texture exists, which lets a test
        // reach the code for a surface that cannot be locked.
        if (found == textures.end() || !out || refuseLocks) {
            return 0;
        }
        *out = {};
        out->format = found->second.format;
        out->width = found->second.width;
        out->height = found->second.height;
        out->pitch = found->second.Pitch();
        // The caller writes straight into the stored pixels. The pointer holds until the texture
        // is released, since other entries of the map can come and go without moving it.
        out->pixels = found->second.pixels.data();
        return 1;
    }
    int KVXunlockTexture(int) override { return 1; }
    int KVXtexFilter(int, int, int) override { return 1; }
    int KVXtexColorKey(int, uint32_t) override { return 1; }

    // Lets a test look at a texture's pixels without a lock. A null texture is looked up as -1,
    // which is never a handle here, and so gives null like an unknown one.
    MemoryTexture* Find(const TextureObject* texture) {
        const auto found = textures.find(texture ? texture->deviceHandle : -1);
        return found == textures.end() ? nullptr : &found->second;
    }

    std::map<std::string, MemoryTexture> files;
    std::map<int, MemoryTexture> textures;
    int next = 1;
    bool refuseLocks = false;
};

class RecordingSound final : public OsSoundBackend {
  public:
    void Purge() override {}
    bool PlayFile(const std::string& path) override {
        played.push_back(path);
        return true;
    }
    std::vector<std::string> played;
};

// The record is a copy and can be read at any time later, but widget is only a pointer and must
// not be followed once the widget is destroyed.
struct Report {
    uint32_t id;
    WidgetReport record;
    const GuiWidget* widget;
};

class Listener : public SceneController {
  public:
    Listener() : SceneController(nullptr) {}
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override {
        // The id is not looked at: p1 is taken as the address of a WidgetReport whatever the
        // message, so nothing else may be sent to this listener.
        reports.push_back(
            {id, *reinterpret_cast<const WidgetReport*>(p1), reinterpret_cast<GuiWidget*>(p2)});
        return 1;
    }
    std::vector<Report> reports;
};

// A widget kind for the tests: draws its label centred, takes button-1 clicks (true) and
// reports word 3 = 7.
class ProbeWidget : public GuiWidget {
  public:
    explicit ProbeWidget(int kind) : GuiWidget(kind) {}
    void RefreshLabel() override {
        // Counted before the surface is checked, so refreshes also grows for a widget that has no
        // surface.
        ++refreshes;
        if (surface) {
            // The clean background goes first, otherwise a new label would be drawn over the old
            // one.
            surface->CopyBackground(nullptr);
            surface->DrawCentred(label);
        }
    }
    void Layout() override { ++layouts; }
    bool OnMouse(const PickResult*, const PointerRecord*, int button) override {
        return TakesClick(button);
    }
    bool Notify() override {
        WidgetReport report = BeginReport();
        // A fixed mark by which a test can tell that the widget's own words reach the listener.
        report.words[3].u = 7;
        return SendReport(report);
    }
    bool OnKeyDown(unsigned vk, unsigned, unsigned) override { return vk == 13; }
    bool SetRandomValue() override { return true; }
    using GuiWidget::CopyLabel;
    int refreshes = 0;
    int layouts = 0;
};

constexpr int LABEL_WIDTH = 64;
constexpr int LABEL_HEIGHT = 32;
constexpr unsigned LABEL_FILL = 0x1234; // the template's clean picture

// SetUp builds one set of global state and TearDown undoes it in an order that keeps each thing
// alive until its users are gone. A test may change the looks, makers or driver files freely, as
// they are all set up again for the next one.
class WidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the first texture is made, because textures are created through this
        // pointer.
        ActiveDriver = &driver;
        // These are globals that outlive a test, so they start from zero each time and not from
        // whatever the last test left.
        TexturePixelFormat = 0;
        TextureBitsPerPixel = 0;
        OsSetSoundBackend(&sound);
        SoundTable::Instance().Enabled = 1;
        world = std::make_unique<World>();
        // Creating a World also makes it the current one, and code that asks for the current world
        // depends on that.
        ASSERT_EQ(world.get(), GetCurrentWorld());
        // The order matters from here on: the file must be in the driver's table before the
        // material loads it, and the template needs the material's number.
        driver.files["label.tga"] =
            MakeTexture(KVX_PIXFMT_RGB565, LABEL_WIDTH, LABEL_HEIGHT, LABEL_FILL);
        labelMaterial = AddTexturedMaterial("label.tga");
        templateObject = MakeTemplate(labelMaterial);
        clickSound = SoundTable::Instance().Register("click.wav");
        errorSound = SoundTable::Instance().Register("error.wav");
        openSound = SoundTable::Instance().Register("open.wav");
        closeSound = SoundTable::Instance().Register("close.wav");
        // All looks in all sets share one template, material and set of sounds, so a test can make
        // any kind of widget without preparing it.
        for (WidgetLookSet& set : WidgetLookSets) {
            for (WidgetLook& look : set) {
                look.templateObject = templateObject;
                look.materialNumber = labelMaterial;
                look.sounds = {-1, openSound, closeSound, clickSound, -1, errorSound};
            }
        }
        // The cast gives the lambda the return type GuiWidget*; without it the lambda would return
        // ProbeWidget*.
        RegisterWidgetMaker(WIDGET_BUTTON, [] { return (GuiWidget*)new ProbeWidget(1); });
        RegisterWidgetMaker(WIDGET_BOOLEAN, [] { return (GuiWidget*)new ProbeWidget(2); });
        // As EXEC does: built for kind 15, carrying kind 1.
        RegisterWidgetMaker(WIDGET_EXEC, [] { return (GuiWidget*)new ProbeWidget(1); });
    }

    void TearDown() override {
        // Widgets go first, while the world, textures and driver they use still exist.
        WidgetPool::Instance().DestroyAll();
        for (int kind : {WIDGET_BUTTON, WIDGET_BOOLEAN, WIDGET_EXEC}) {
            // Makers are registered globally, so the built-in ones must be put back or later tests
            // would be given probes.
            RegisterWidgetMaker(kind, BuiltInWidgetMaker(kind));
        }
        for (WidgetLookSet& set : WidgetLookSets) {
            // The looks point at a template placed in this world, so they are emptied before the
            // world is destroyed.
            set.fill(WidgetLook());
        }
        CurrentLookSet = &WidgetLookSets[0];
        // With all widgets gone nobody may still hold the font; a count above 0 means that a
        // widget did not give its reference back.
        EXPECT_EQ(0, BitmapFont::Instance().References());
        BitmapFont::Instance().Load(nullptr);
        world.reset();
        GlobalMaterials.Clear();
        FreeAllTextures();
        // Cleared only after the textures are freed, so that their release can still reach the
        // driver.
        ActiveDriver = nullptr;
        OsSetSoundBackend(nullptr);
    }

    // Returns the material's number for use in faces and looks.
    int AddTexturedMaterial(const char* file) {
        MaterialRecord* record = GlobalMaterials.AddDefault();
        auto* texture = new TextureObject(file);
        // EXPECT and not ASSERT, as ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(texture->LoadFromFile(file));
        record->SetTexture(texture);
        return GlobalMaterials.IndexOf(record);
    }

    // A panel whose every face uses material; placed in the world and hidden, as the scene
    // loader leaves GUI templates.
    BodyInstance* MakeTemplate(int material) {
        using mesh_fixture::NodeSpec;
        // The same four names that the window template in the data folder must carry.
        EngineObject* mesh = mesh_fixture::BuildMesh({
            {"fond",
             -1,
             Vector3(0, 0, 0),
             {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)},
             2},
            {"dummy", 0, Vector3(0, -2, 0), {}, 0},
            {"close", 0, Vector3(3, 0, 0), {Vector3(0, 0, 0)}, 1},
            {"titre", 0, Vector3(0, 1, 0), {Vector3(0, 0, 0)}, 1},
        });
        return PlaceTemplate(mesh, material, "gui-panel");
    }

    // The mesh with every face on material, as a hidden template object of the world.
    BodyInstance* PlaceTemplate(EngineObject* mesh, int material, const char* objectName) {
        for (uint32_t f = 0; f < mesh->faceCount; ++f) {
            // A face keeps its material in 16 bits, so the number must be a valid one: -1 would
            // turn into 65535.
            mesh->Faces()[f].material = uint16_t(material);
        }
        BodyInstance* body = BodyInstance::Create(mesh);
        body->SetName(objectName);
        world->AddInstance(body);
        // Hidden after it has been added: the template stays in the world to be used, without
        // being shown itself.
        world->Hide(body);
        return body;
    }

    // Faces of the object's mesh using material.
    static int FacesWith(const BodyInstance* object, int material) {
        // Counts on the object's own mesh, so a test can see whether faces have moved from the
        // shared label material to another.
        int n = 0;
        for (uint32_t f = 0; f < object->mesh->faceCount; ++f) {
            n += object->mesh->Faces()[f].material == material;
        }
        return n;
    }

    std::vector<std::string> Played() {
        // The list is emptied on each call, so a test sees only what has played since it last
        // asked.
        std::vector<std::string> played = sound.played;
        sound.played.clear();
        return played;
    }

    // The driver and the sound are declared before the world, so they would outlive it even if
    // TearDown had not destroyed it already.
    MemoryDriver driver;
    RecordingSound sound;
    std::unique_ptr<World> world;
    int labelMaterial = -1;
    BodyInstance* templateObject = nullptr;
    int clickSound = -1;
    int errorSound = -1;
    int openSound = -1;
    int closeSound = -1;
};

} // namespace widget_fixture
