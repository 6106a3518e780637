// Naming, handle and reference rules of the bitmap and texture tables.
#include "RecorderFixture.h"

#include "KVX/KVXcommon.h"

// New objects take the highest free slot, from 1023 down. Creating under a known name returns the
// same handle and adds a reference, so "first" needs two releases before its handle becomes
// invalid.
TEST_F(RecorderTest, HandlesNamesAndReferences) {
    EXPECT_EQ(MakeBitmap("first"), 1023);
    EXPECT_EQ(MakeBitmap("second"), 1022);
    EXPECT_EQ(MakeBitmap("first"), 1023); // found by name: one more reference
    EXPECT_EQ(MakeBitmap("First"), 1021); // names are compared exactly
    ExpectNoReport();

    KVXsurfaceInfo info = {};
    EXPECT_EQ(driver->KVXreleaseBitmap(1023), 1);
    EXPECT_EQ(driver->KVXdescribeBitmap(1023, &info), 1);
    EXPECT_STREQ(info.name, "first");
    EXPECT_EQ(driver->KVXreleaseBitmap(1023), 1);
    EXPECT_EQ(driver->KVXdescribeBitmap(1023, &info), 0);
    ExpectReport(KVX_ERR_INVALID_BITMAP_HANDLE, KVX_ERRCLASS_VALUE);
    EXPECT_EQ(MakeBitmap("again"), 1023); // the highest free slot again
}

// The marker and number after a name choose the slot and are not stored with the name. Describing
// an object gives no pixel pointer; locking it does.
TEST_F(RecorderTest, ForcedHandleTakesTheSlotAndTheNameBeforeTheMarker) {
    EXPECT_EQ(MakeBitmap("word+HANDLE 5"), 5);
    KVXsurfaceInfo info = {};
    ASSERT_EQ(driver->KVXdescribeBitmap(5, &info), 1);
    EXPECT_STREQ(info.name, "word");
    EXPECT_EQ(info.kind, KVX_SURFACE_DESCRIBED);
    EXPECT_EQ(info.pixels, nullptr);
    // A forced slot skips the lookup: the same name makes a second object.
    EXPECT_EQ(MakeBitmap("word+HANDLE 7"), 7);
    // Without the marker the name is found.
    EXPECT_EQ(MakeBitmap("word"), 5);
    // A number that is no slot forces nothing.
    EXPECT_EQ(MakeBitmap("other+HANDLE 1024"), 1023);
    ExpectNoReport();
}

// Forcing a slot replaces its holder whatever its reference count, here two, and takes the
// holder's queued draw and name away with it. Otherwise the queued draw would find the new 2 x 2
// bitmap under handle 5.
TEST_F(RecorderTest, ForcedHandleReleasesWhatHeldTheSlot) {
    ASSERT_EQ(MakeBitmap("old+HANDLE 5", 4, 4), 5);
    ASSERT_EQ(MakeBitmap("old"), 5); // two references
    const KVXrect src = {0, 0, 4, 4};
    const KVXrect dst = {0, 0, 4, 4};
    ASSERT_EQ(driver->KVXdrawBitmap(5, &src, KVX_BACK_BUFFER, &dst, 0), 1);
    ASSERT_EQ(MakeBitmap("new+HANDLE 5", 2, 2), 5);
    KVXsurfaceInfo info = {};
    ASSERT_EQ(driver->KVXdescribeBitmap(5, &info), 1);
    EXPECT_STREQ(info.name, "new");
    EXPECT_EQ(info.width, 2);
    // The old record's draw went with it; the new one in its slot is not drawn in its place.
    EXPECT_EQ(driver->KVXflushBitmaps(), 0);
    // The old name no longer finds anything.
    EXPECT_EQ(MakeBitmap("old"), 1023);
    ExpectNoReport();
}

// A refused creation returns -1, because 0 is a valid handle. Releasing and locking have no handle
// to return and give 0.
TEST_F(RecorderTest, TableRefusals) {
    EXPECT_EQ(driver->KVXcreateBitmap(KVX_SOURCE_MEMORY, nullptr, nullptr, KVX_PIXFMT_RGB565, 4, 4),
              -1);
    ExpectReport(KVX_ERR_INVALID_BITMAP_NAME, KVX_ERRCLASS_VALUE);
    char name[] = "grey";
    EXPECT_EQ(driver->KVXcreateBitmap(KVX_SOURCE_MEMORY, nullptr, name, KVX_PIXFMT_GREY8, 4, 4),
              -1);
    ExpectReport(KVX_ERR_INVALID_BITMAP_FORMAT, KVX_ERRCLASS_VALUE);
    // Textures accept the grey format that bitmaps have just refused.
    EXPECT_EQ(driver->KVXcreateTexture(KVX_SOURCE_MEMORY, nullptr, name, KVX_PIXFMT_GREY8, 4, 4),
              1023);
    // The name already belongs to texture 1023, yet the call fails, so the source kind is checked
    // before the name is looked up.
    EXPECT_EQ(driver->KVXcreateTexture(9, nullptr, name, KVX_PIXFMT_RGB565, 4, 4), -1);
    ExpectReport(KVX_ERR_INVALID_BITMAP_FORMAT, KVX_ERRCLASS_VALUE);
    EXPECT_EQ(driver->KVXcreateBitmap(KVX_SOURCE_IMAGE, nullptr, name, 0, 0, 0), -1);
    ExpectReport(KVX_ERR_INVALID_BITMAP_DATA, KVX_ERRCLASS_VALUE);
    // Two handles outside the table and one slot that is empty are all refused alike.
    for (int handle : {-1, 1024, 17}) {
        EXPECT_EQ(driver->KVXreleaseTexture(handle), 0);
        ExpectReport(KVX_ERR_INVALID_BITMAP_HANDLE, KVX_ERRCLASS_VALUE);
    }
    KVXsurfaceInfo info = {};
    EXPECT_EQ(driver->KVXlockTexture(1023, nullptr), 0);
    EXPECT_EQ(driver->KVXlockTexture(1023, &info), 1);
    EXPECT_EQ(info.kind, KVX_SURFACE_LOCKED);
    // Locking gives memory to write to, although the texture was created without any pixel data.
    EXPECT_NE(info.pixels, nullptr);
}

// The names differ, so each creation takes a new slot: the first gets 1023, the last 0.
TEST_F(RecorderTest, FullTableReports52) {
    char name[32];
    for (int i = 0; i < KVX_TABLE_SLOTS; ++i) {
        std::snprintf(name, sizeof(name), "t%d", i);
        ASSERT_EQ(
            driver->KVXcreateTexture(KVX_SOURCE_MEMORY, nullptr, name, KVX_PIXFMT_RGB565, 4, 4),
            KVX_TABLE_SLOTS - 1 - i);
    }
    ExpectNoReport();
    // The name lookup comes before the search for a free slot, so even a full table still answers
    // for a name it knows.
    EXPECT_EQ(driver->KVXcreateTexture(KVX_SOURCE_MEMORY, nullptr, name, KVX_PIXFMT_RGB565, 4, 4),
              0); // found: the last name is in slot 0
    char extra[] = "one too many";
    EXPECT_EQ(driver->KVXcreateTexture(KVX_SOURCE_MEMORY, nullptr, extra, KVX_PIXFMT_RGB565, 4, 4),
              -1);
    ExpectReport(KVX_ERR_BITMAP_COUNT_OVERFLOW, KVX_ERRCLASS_OVERFLOW);
    // The bitmap table is a table of its own.
    EXPECT_EQ(MakeBitmap("b"), 1023);
}

// A value above 1 leaves that one setting as it was, while its partner in the same call is still
// applied: clamp (2, 1) keeps U at 1 and sets V to 1, and filter (0, 7) sets the minifying filter
// to 0 and keeps the other at 1.
TEST_F(RecorderTest, TextureClampAndFilterKeepValuesAboveOne) {
    char name[] = "tex";
    const int t =
        driver->KVXcreateTexture(KVX_SOURCE_MEMORY, nullptr, name, KVX_PIXFMT_RGB565, 4, 4);
    driver->KVXtexClamp(t, 1, 0);
    driver->KVXtexFilter(t, 1, 1);
    driver->KVXtexClamp(t, 2, 1);
    driver->KVXtexFilter(t, 0, 7);
    KVXsurfaceInfo info = {};
    ASSERT_EQ(driver->KVXdescribeTexture(t, &info), 1);
    EXPECT_EQ(info.clampU, 1);
    EXPECT_EQ(info.clampV, 1);
    EXPECT_EQ(info.minFilter, 0);
    EXPECT_EQ(info.magFilter, 1);
    EXPECT_EQ(driver->KVXtexClamp(99, 0, 0), 0);
    ExpectReport(KVX_ERR_INVALID_BITMAP_HANDLE, KVX_ERRCLASS_VALUE);
}

TEST(ObjectTableTest, ReplacedAndReleasedRecordsReachTheBackEnd) {
    KVXdriver driver;
    KVXcommon common(driver, {KVX_REPORT_PLAIN, KVX_DEPTHRANGE_W, 0.0f});
    std::vector<std::pair<int, std::string>> freed;
    // Called while the record still exists, so its name can be copied out for the checks.
    common.onFree = [&](KVXobjectKind, int handle, KVXobject& record) {
        freed.push_back({handle, record.name});
    };
    // Creation takes two steps: PrepareCreate chooses the handle and says whether it is new, and
    // the caller must then place a record there. A handle that is not new already has its record
    // and must not be given another.
    auto make = [&](const char* name) {
        std::string recordName;
        bool isNew = false;
        const int handle =
            common.PrepareCreate(KVX_OBJECT_TEXTURE, name, nullptr, &recordName, &isNew);
        if (isNew) {
            auto record = std::make_unique<KVXobject>();
            record->name = recordName;
            common.Place(KVX_OBJECT_TEXTURE, handle, std::move(record));
        }
        return handle;
    };
    EXPECT_EQ(make("a+HANDLE 3"), 3);
    EXPECT_EQ(make("b+HANDLE 3"), 3);
    ASSERT_EQ(freed.size(), 1u);
    // The freed record must carry the old name "a", which shows that it was handed over before "b"
    // took its slot.
    EXPECT_EQ(freed[0], std::make_pair(3, std::string("a")));
    EXPECT_EQ(common.Release(KVX_OBJECT_TEXTURE, 3), 1);
    EXPECT_EQ(freed.size(), 2u);
    EXPECT_EQ(common.textures.Count(), 0);
}

// A slot of -1 means that none is forced. The marker includes its trailing space, so "w+HANDLE99"
// stays a plain name. With a marker the base is cut even if the number is unusable; digits are
// read up to the first other character, so "12abc" gives 12 and "x" gives 0, and a huge number
// must not wrap round into a valid slot.
TEST(ObjectTableTest, SplitName) {
    const struct {
        const char* name;
        const char* base;
        int slot;
    } cases[] = {
        {"plain", "plain", -1},
        {"w+HANDLE 5", "w", 5},
        {"+HANDLE 0", "", 0},
        {"w+HANDLE 1023", "w", 1023},
        {"w+HANDLE 1024", "w", -1},
        {"w+HANDLE -3", "w", -1},
        {"w+HANDLE 12abc", "w", 12},
        {"w+HANDLE x", "w", 0},
        {"w+HANDLE99", "w+HANDLE99", -1},
        {"w+HANDLE 99999999999999", "w", -1},
    };
    for (const auto& c : cases) {
        std::string base;
        // Starts at 0 so that an expected -1 has to be written by the function.
        int slot = 0;
        KVXsplitObjectName(c.name, &base, &slot);
        EXPECT_EQ(base, c.base) << c.name;
        EXPECT_EQ(slot, c.slot) << c.name;
    }
}
