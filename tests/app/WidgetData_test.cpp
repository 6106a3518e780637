// The widget data mkdata writes into the default data folder, on the real engine: the window
// and button templates carry the parts widgets hang on and are dragged and closed by, and a
// window built from them is labelled with the generated font.
#include "app/AppCore.h"
#include "app/gui/BitmapFont.h"
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/TextSurface.h"
#include "app/gui/WidgetLook.h"
#include "app/gui/WidgetPool.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/Material.h"
#include "core/scene/Texture.h"
#include "core/scene/World.h"
#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs on the generated files themselves, so a change to the names of parts, the material or the
// font's layout in the generator shows up here.
TEST(WidgetData, TemplatesAndFontLabelAWindow) {
    const std::string data = OsToSystemPath(std::string(ZORVEL_BIN_DIR) + "/../run/Data/");
    const std::string scene = data + "Orvi.scn";
    // Checked before the core starts, so data that was never built fails with this message and not
    // with a later load error.
    ASSERT_TRUE(OsFileExists(scene)) << "the default data folder is built with the editor";
    AppCore core;
    ASSERT_TRUE(core.Init(scene.c_str()));
    World* world = core.GetWorld();
    // The objects and the textures of their materials are looked up through two separate folder
    // settings; both must be set before the first LoadObject.
    world->dataFolder = data;
    GlobalMaterials.textureFolder = data;

    BodyInstance* window = world->LoadObject("GuiWindow.3ds", false);
    BodyInstance* button = world->LoadObject("GuiButton.3ds", false);
    ASSERT_TRUE(window && button);
    for (const char* part : {"fond", "titre", "close", "dummy"}) {
        EXPECT_NE(nullptr, window->FindNode(part)) << part;
    }
    EXPECT_NE(nullptr, button->FindNode("dummy"));
    // The material is known only once the window template has been loaded, and its number goes
    // into the look below.
    const int panel = GlobalMaterials.Find("guiwin");
    ASSERT_GE(panel, 0);
    ASSERT_NE(nullptr, GlobalMaterials.Get(panel)->texture);

    BitmapFont::Instance().Load((data + "font0.tga").c_str());
    EXPECT_EQ(size_t(256 * 256), BitmapFont::Instance().Size());
    int ink = 0;
    for (int y = 0; y < FONT_GLYPH_HEIGHT; ++y) {
        for (int x = 0; x < FONT_GLYPH_WIDTH; ++x) {
            // Each pixel that is not zero adds 1, while the space must stay blank throughout.
            ink += BitmapFont::Instance().GlyphPixel('A', x, y) != 0;
            EXPECT_EQ(0, BitmapFont::Instance().GlyphPixel(' ', x, y));
        }
    }
    EXPECT_GT(ink, 20);

    WidgetLookSets[0][WIDGET_TITLE] = {
        window, panel, SURFACE_DEFAULT_FLAGS, {-1, -1, -1, -1, -1, -1}};
    {
        // The inner block destroys the layer and its window before the look is reset and the core
        // shuts down.
        GuiLayer layer(nullptr);
        layer.lookSet = &WidgetLookSets[0];
        GuiWindow* made = layer.CreateWindow("Options", 1, nullptr, 0);
        ASSERT_NE(nullptr, made);
        TextureObject* target = made->Surface()->Target();
        ASSERT_NE(nullptr, target);
        EXPECT_EQ(8, made->Surface()->Columns());
        ASSERT_TRUE(target->Lock());
        TextureObject* clean = made->Surface()->Background();
        ASSERT_TRUE(clean->Lock());
        int changed = 0;
        // The division drops any padding smaller than one byte per texel: a pitch of 136 for 64
        // texels still gives 2.
        const int bytes = target->pitch / target->width;
        for (int y = 0; y < target->height; ++y) {
            for (int x = 0; x < target->width * bytes; ++x) {
                // Counts differing bytes, not texels. Each texture is stepped by its own pitch, as
                // the two need not be equal.
                changed +=
                    target->pixels[y * target->pitch + x] != clean->pixels[y * clean->pitch + x];
            }
        }
        clean->Unlock();
        target->Unlock();
        EXPECT_GT(changed, 50); // the label is drawn over the plate
    }
    // The look table is global and points at a template of this core's world, so the entry must be
    // cleared before Shutdown.
    WidgetLookSets[0][WIDGET_TITLE] = WidgetLook();
    core.endScreenName.Empty();
    core.Shutdown();
}

} // namespace
