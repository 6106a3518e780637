// The image cache decodes a file once, displaces the least recently used of 32 entries and
// never keeps a failure. A file rewritten behind the cache's back shows whether it decoded.
#include "core/ImageCache.h"
#include "core/PlanarImage.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/ImageFolder.h"

namespace {

using testimg::Solid;

class ImageCacheTest : public ImageFolder {
  protected:
    void Write(const std::string& name, uint8_t red) {
        ASSERT_TRUE(testimg::WriteFile(
            HostPath(name), testimg::Tga(Solid(2, 2, red, 0, 0), testimg::TGA_TRUE, 24, true)));
    }
    // The red value the cache gives for name, -1 when the load fails.
    int Red(const std::string& name) {
        PlanarImage image;
        return image.Load(SystemPath(name)) ? image.PlaneR[3] : -1;
    }
};

TEST_F(ImageCacheTest, DecodesOnceInAnyCase) {
    Write("a.tga", 1);
    EXPECT_EQ(1, Red("a.tga"));
    Write("a.tga", 2);
    EXPECT_EQ(1, Red("A.TGA"));
    EXPECT_EQ(1, Red("a.tga"));
    ImageCache::Remove(SystemPath("a.tga")); // not the key: keys are upper case
    EXPECT_EQ(1, Red("a.tga"));
    std::string key = SystemPath("a.tga");
    for (char& c : key) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    ImageCache::Remove(key);
    EXPECT_EQ(2, Red("a.tga"));
}

TEST_F(ImageCacheTest, The33rdDisplacesTheLeastRecentlyUsed) {
    for (int i = 0; i < IMAGE_CACHE_SLOTS; ++i) {
        Write("f" + std::to_string(i) + ".tga", uint8_t(i));
        ASSERT_EQ(i, Red("f" + std::to_string(i) + ".tga"));
    }
    EXPECT_EQ(0, Red("f0.tga")); // f0 used again: f1 is now the least recent
    for (int i = 0; i < IMAGE_CACHE_SLOTS; ++i) {
        Write("f" + std::to_string(i) + ".tga", uint8_t(100 + i));
    }
    Write("new.tga", 50);
    EXPECT_EQ(50, Red("new.tga"));
    EXPECT_EQ(101, Red("f1.tga")); // displaced, decoded again (and displacing f2)
    EXPECT_EQ(0, Red("f0.tga"));
    EXPECT_EQ(3, Red("f3.tga"));
    EXPECT_EQ(102, Red("f2.tga"));
}

TEST_F(ImageCacheTest, FailuresAreNotCached) {
    PlanarImage image;
    ASSERT_TRUE(image.Create(1, 1, true, 9, 9, 9, 9));
    EXPECT_FALSE(image.Load(SystemPath("late.tga")));
    EXPECT_EQ(1, image.Width);
    EXPECT_EQ(9, image.PlaneR[0]);
    Write("late.tga", 7);
    EXPECT_EQ(7, Red("late.tga"));
}

TEST_F(ImageCacheTest, HitsCopyIntoImagesOfAnySize) {
    Write("b.tga", 4);
    PlanarImage image;
    ASSERT_TRUE(image.Create(7, 7));
    ASSERT_TRUE(image.Load(SystemPath("b.tga")));
    ASSERT_TRUE(image.Load(SystemPath("b.tga")));
    EXPECT_EQ(2, image.Width);
    EXPECT_EQ(4, image.PlaneR[0]);
    EXPECT_EQ(255, image.PlaneA[3]);
}

} // namespace
