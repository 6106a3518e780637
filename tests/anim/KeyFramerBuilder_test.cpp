// The avatar builder with a keyframer: it binds every avatar it installs, hands over its preset
// manager, and shuts down in either order.
#include "tests/anim/KeyFramerFixture.h"
#include "tests/avatar/BuilderFixture.h"

#include "avatar/TulkaManager.h"
#include "platform/window/MessageBox.h"

using namespace builder_fixture;

namespace {

class KeyFramerBuilderTest : public BuilderTest {
  protected:
    void SetUp() override {
        BuilderTest::SetUp();
        keyframer_fixture::Layers() = {{KEYFRAMER_MENU_LAYER, &menu}};
        SetKeyFramerMenuFinder(&keyframer_fixture::FindLayer);
    }
    void TearDown() override {
        BuilderTest::TearDown();
        SetKeyFramerMenuFinder(nullptr);
    }
    KeyFramer* Keyframer() { return static_cast<KeyFramer*>(root.FindChild(KEYFRAMER_NAME)); }

    keyframer_fixture::RecordingMenu menu;
};

TEST_F(KeyFramerBuilderTest, BuilderOffersItsAvatarAndGivesThePresetManager) {
    std::vector<std::string> warnings;
    OsSetMessageBoxAnswerer([&warnings](const std::string& text, const std::string&, unsigned) {
        warnings.push_back(text);
        return IDOK;
    });
    OrvMak* builder = MakeBuilder();
    OsSetMessageBoxAnswerer(nullptr);
    ASSERT_NE(builder, nullptr);
    KeyFramer* keyframer = Keyframer();
    ASSERT_NE(keyframer, nullptr);
    // The humanoid has no legs below the thigh: the keyframer says so and does not pose it.
    EXPECT_FALSE(keyframer->IsBound());
    EXPECT_EQ(keyframer->EditPlayer()->body, nullptr);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("no member"), std::string::npos) << warnings.back();
    EXPECT_EQ(keyframer->Bank()->weightApplier, builder->PresetManager());
    EXPECT_EQ(menu.entries.size(), 12u);
}

TEST_F(KeyFramerBuilderTest, BuilderOutlivingTheKeyframerDoesNotResetIt) {
    OrvMak* builder = MakeBuilder();
    ASSERT_NE(builder, nullptr);
    delete Keyframer();
    delete builder; // resets the keyframer only while the root still holds it
    EXPECT_EQ(root.FindChild(ORVMAK_NAME), nullptr);
}

TEST_F(KeyFramerBuilderTest, NoMenuLeavesTheBuilderWithoutAKeyframer) {
    keyframer_fixture::Layers().clear();
    ASSERT_NE(MakeBuilder(), nullptr);
    EXPECT_EQ(Keyframer(), nullptr);
}

} // namespace
