// The widget-kind templates mkdata writes into the default data folder, on the real engine:
// each carries the parts its kind looks for, and widgets built from them get tracks of the
// size the models give and a text field wide enough for a name.
#include "app/AppCore.h"
#include "app/gui/TextSurface.h"
#include "app/gui/WidgetCombo.h"
#include "app/gui/WidgetEdit.h"
#include "app/gui/WidgetFactory.h"
#include "app/gui/WidgetLook.h"
#include "app/gui/WidgetPickRgb.h"
#include "app/gui/WidgetPool.h"
#include "app/gui/WidgetSlider.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/Material.h"
#include "core/scene/World.h"
#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Runs the shipped files and the widget code together. Each template is loaded through a started
// AppCore and stored in look set 0 under its kind, and CreateWidget then builds widgets from those
// looks. The numbers expected below come from the models, so a change to a model's tracks changes
// them too.
TEST(WidgetKindsData, TemplatesCarryThePartsOfTheirKinds) {
    // The trailing slash matters, because file names are appended to this string as they are.
    const std::string data = OsToSystemPath(std::string(ZORVEL_BIN_DIR) + "/../run/Data/");
    const std::string scene = data + "Orvi.scn";
    ASSERT_TRUE(OsFileExists(scene)) << "the default data folder is built with the editor";
    AppCore core;
    ASSERT_TRUE(core.Init(scene.c_str()));
    World* world = core.GetWorld();
    world->dataFolder = data;
    GlobalMaterials.textureFolder = data;

    const struct {
        const char* file;
        int kind;
        const char* material;
        std::vector<const char*> parts;
    } templates[] = {
        {"GuiSlider.3ds", WIDGET_SLIDER, "guisld", {"Picker", "Repere", "dummy"}},
        {"GuiPickRgb.3ds",
         WIDGET_PICKRGB,
         "guirgb",
         {"pick-rvb", "repere-rvb", "pick-lum", "repere-lum", "dummy"}},
        {"GuiCombo.3ds", WIDGET_COMBO, "guicmb", {"Left", "Right", "dummy"}},
        {"GuiEdit.3ds", WIDGET_EDIT, "guiedit", {"Picker", "Repere", "dummy"}},
    };
    for (const auto& t : templates) {
        SCOPED_TRACE(t.file);
        BodyInstance* object = world->LoadObject(t.file, false);
        ASSERT_NE(nullptr, object);
        for (const char* part : t.parts) {
            EXPECT_NE(nullptr, object->FindNode(part)) << part;
        }
        // A negative index stops the test here, before it can be stored in a look.
        const int material = GlobalMaterials.Find(t.material);
        ASSERT_GE(material, 0);
        WidgetLookSets[0][size_t(t.kind)] = {
            object, material, SURFACE_DEFAULT_FLAGS, {-1, -1, -1, -1, -1, -1}};
    }
    {
        std::unique_ptr<GuiWidget> made(CreateWidget(WIDGET_SLIDER));
        auto* slider = dynamic_cast<SliderWidget*>(made.get());
        ASSERT_NE(nullptr, slider);
        // The extent is negative because a track runs from its greatest x towards smaller ones.
        // Value 0 sits at the origin and value 1 lies 120 units to its left.
        EXPECT_FLOAT_EQ(-120.0f, slider->Axis().extent);
        slider->SetValue(1.0f);
        EXPECT_FLOAT_EQ(slider->Axis().origin - 120.0f, slider->Marker()->position.x);

        made.reset(CreateWidget(WIDGET_PICKRGB));
        auto* colour = dynamic_cast<PickRgbWidget*>(made.get());
        ASSERT_NE(nullptr, colour);
        // Hue and saturation at 1 put the field marker at the far left and the bottom, while value
        // 0 leaves the strip marker at the strip's greatest x.
        colour->SetHsv(1.0f, 1.0f, 0.0f);
        EXPECT_LT(colour->FieldMarker()->position.x, -50.0f);
        EXPECT_FLOAT_EQ(-74.0f, colour->FieldMarker()->position.y); // the field's lowest edge
        EXPECT_GT(colour->StripMarker()->position.x, 50.0f);

        // Each reset destroys the widget before it, so the typed pointer taken from that one must
        // not be used from here on.
        made.reset(CreateWidget(WIDGET_EDIT));
        auto* edit = dynamic_cast<EditWidget*>(made.get());
        ASSERT_NE(nullptr, edit);
        EXPECT_EQ(6, edit->VisibleColumns());
        ASSERT_NE(nullptr, edit->Surface()->Target());

        made.reset(CreateWidget(WIDGET_COMBO));
        auto* combo = dynamic_cast<ComboWidget*>(made.get());
        ASSERT_NE(nullptr, combo);
        EXPECT_NE(nullptr, combo->LeftPart());
    }
    // The last widget went at the end of the block above. The looks are global and hold plain
    // pointers to the loaded templates, so they are cleared before the core shuts down.
    WidgetPool::Instance().DestroyAll();
    for (WidgetLook& look : WidgetLookSets[0]) {
        look = WidgetLook();
    }
    core.endScreenName.Empty();
    core.Shutdown();
}

} // namespace
