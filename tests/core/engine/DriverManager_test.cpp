// The device search over folders of fake driver libraries.
#include "core/engine/DriverManager.h"

#include "tests/core/engine/FakeDrivers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the device search on folders filled with fake driver libraries and compares what reaches
// the callback. The callback is a plain function without a context argument, so the records go
// through this shared vector, which is emptied before every search made through Enumerate. The
// driver manager keeps its folder and device list in static state: each test sets the folder
// first, then enumerates, and the fixture frees the list afterwards so that nothing carries over
// to the next test.
std::vector<DeviceRecord> seen;

// Stores a copy, so the records can still be read after the manager frees its list. Returning 1
// lets the enumeration go on to the next record.
int Collect(const DeviceRecord* record) {
    seen.push_back(*record);
    return 1;
}

class DriverManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        seen.clear();
        DriverManager::SetDirectory(folder.SystemFolder().c_str());
    }
    // Runs before the folder member is destroyed, so the manager has dropped its list and its
    // folder by the time the files are deleted.
    void TearDown() override {
        DriverManager::FreeDevices();
        DriverManager::SetDirectory(nullptr);
    }
    // Returns what KVXenumDevice returned, which says whether the folder held a matching name and
    // not whether a device was found: 1 with an empty seen is a normal outcome.
    int Enumerate(int filterCaps = 0) {
        seen.clear();
        KVXdeviceInfo filter = {};
        filter.caps = filterCaps;
        return KVXenumDevice(&filter, &Collect);
    }
    static std::vector<std::string> SeenNames() {
        std::vector<std::string> names;
        for (const DeviceRecord& r : seen) {
            names.push_back(r.info.name);
        }
        return names;
    }

    DriverFolder folder;
};

using Names = std::vector<std::string>;

TEST_F(DriverManagerTest, SameDeviceFromTwoLibrariesIsKeptOnce) {
    // Glide devices, so that no hiding rule applies.
    const int kind = KVX_DEVICE_VOODOO2;
    folder.AddFake("KVXa.so", {MakeDevice(kind, "Card", CAPS_ALL, 1)});
    // Of these four only the first equals the device in KVXa.so. The others differ from it in one
    // field each, in the order caps, guid and kind, so all three are kept.
    folder.AddFake("KVXb.so", {MakeDevice(kind, "Card", CAPS_ALL, 1),
                               MakeDevice(kind, "Card", CAPS_SOFTWARE, 1),
                               MakeDevice(kind, "Card", CAPS_ALL, 2),
                               MakeDevice(KVX_DEVICE_D3D, "Card", CAPS_ALL, 1)});
    ASSERT_EQ(Enumerate(), 1);
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The dropped duplicate uses up no id, so the ids run from 0 to 3 without a gap.
        EXPECT_EQ(seen[i].info.deviceId, i);
    }
    EXPECT_EQ(seen[1].info.caps, CAPS_SOFTWARE);
    EXPECT_EQ(seen[2].info.guid[0], 2);
    const std::string first = seen[0].path;
    EXPECT_EQ(first, folder.SystemFolder() + "KVXa.so");
    EXPECT_EQ(std::string(seen[1].path), folder.SystemFolder() + "KVXb.so");
}

TEST_F(DriverManagerTest, SeventeenthDeviceGrowsTheList) {
    std::vector<KVXdeviceInfo> devices;
    for (int i = 0; i < 17; ++i) {
        // The guid byte i + 1 makes each device distinct; otherwise the duplicate check would
        // leave just one.
        devices.push_back(MakeDevice(KVX_DEVICE_D3D, "Card", CAPS_ALL, i + 1));
    }
    folder.AddFake("KVXa.so", devices);
    ASSERT_EQ(Enumerate(), 1);
    ASSERT_EQ(seen.size(), 17u);
    EXPECT_EQ(seen[16].info.deviceId, 16);
    EXPECT_EQ(DriverManager::DeviceCapacity(), 32);
}

// Names are compared without regard to case. A KVX_DEVICE_VOODOO2 board hides only the Direct3D
// entry with Voodoo2 in its name, while a KVX_DEVICE_VOODOO1 board hides both Voodoo entries. A
// Direct3D software device is hidden when a hardware one has the same name: "RIVA tnt" goes
// although it is listed before "Riva TNT" and has another guid, and "Ramp" stays because it has no
// such twin.
TEST_F(DriverManagerTest, HidingRules) {
    const KVXdeviceInfo glide2 = MakeDevice(KVX_DEVICE_VOODOO2, "Voodoo2", CAPS_ALL, 1);
    const KVXdeviceInfo glide1 = MakeDevice(KVX_DEVICE_VOODOO1, "Voodoo Graphics", CAPS_ALL, 2);
    const KVXdeviceInfo d3dVoodoo2 = MakeDevice(KVX_DEVICE_D3D, "3dfx vOOdoo2 (D3D)", CAPS_ALL, 3);
    const KVXdeviceInfo d3dVoodoo = MakeDevice(KVX_DEVICE_D3D, "3Dfx Voodoo (D3D)", CAPS_ALL, 4);
    const KVXdeviceInfo riva = MakeDevice(KVX_DEVICE_D3D, "Riva TNT", CAPS_ALL, 5);
    const KVXdeviceInfo rivaSoft = MakeDevice(KVX_DEVICE_D3D, "RIVA tnt", CAPS_SOFTWARE, 6);
    const KVXdeviceInfo ramp = MakeDevice(KVX_DEVICE_D3D, "Ramp", CAPS_SOFTWARE, 7);
    struct Case {
        const char* what;
        std::vector<KVXdeviceInfo> devices;
        Names reported;
    } cases[] = {
        {"Glide board of kind 1 hides Direct3D Voodoo2",
         {d3dVoodoo2, d3dVoodoo, glide2, riva},
         {"3Dfx Voodoo (D3D)", "Voodoo2", "Riva TNT"}},
        {"Glide board of kind 2 hides every Direct3D Voodoo",
         {d3dVoodoo2, d3dVoodoo, glide1, riva},
         {"Voodoo Graphics", "Riva TNT"}},
        {"no Glide board hides nothing",
         {d3dVoodoo2, d3dVoodoo},
         {"3dfx vOOdoo2 (D3D)", "3Dfx Voodoo (D3D)"}},
        {"software twin of a hardware device", {rivaSoft, riva, ramp}, {"Riva TNT", "Ramp"}},
        {"software devices alone stay", {rivaSoft, ramp}, {"RIVA tnt", "Ramp"}},
    };
    for (const Case& c : cases) {
        DriverFolder own;
        own.AddFake("KVXa.so", c.devices);
        // Setting the folder also has to discard the list of the case before, because an
        // enumeration reuses a list that exists.
        DriverManager::SetDirectory(own.SystemFolder().c_str());
        ASSERT_EQ(Enumerate(), 1) << c.what;
        EXPECT_EQ(SeenNames(), c.reported) << c.what;
        // Hidden entries keep their place and index.
        EXPECT_EQ(DriverManager::DeviceCount(), static_cast<int>(c.devices.size())) << c.what;
    }
}

// The result is 0 when no entry has both the KVX prefix and the .so extension, and 1 as soon as
// one does, even if it is a folder or yields no device.
TEST_F(DriverManagerTest, FolderContents) {
    struct Case {
        const char* what;
        void (*fill)(DriverFolder&);
        int result;
        Names reported;
    } cases[] = {
        {"no match", [](DriverFolder& f) { f.AddText("Pxm.so"); }, 0, {}},
        {"only a folder named like a driver",
         [](DriverFolder& f) { f.AddSubfolder("KVXdir.so"); },
         1,
         {}},
        {"other extension",
         [](DriverFolder& f) { f.AddFake("KVXa.dll", {MakeDevice(8, "A", 7)}); },
         0,
         {}},
        {"library without KVXgetInfo, a stray file and an old version do not stop the search",
         [](DriverFolder& f) {
             // The three unusable entries sort before KVXd.so, so "D" is reported only if the
             // search passes over each of them.
             f.AddFake("KVXa.so", {MakeDevice(8, "A", 7)}, "KVXfakeNoInfo");
             f.AddText("KVXb.so");
             f.AddFake("KVXc.so", {MakeDevice(8, "C", 7)}, "KVXfakeOldVersion");
             f.AddFake("KVXd.so", {MakeDevice(8, "D", 7)});
         },
         1,
         {"D"}},
        {"a failing KVXgetInfo ends the search",
         [](DriverFolder& f) {
             OsModule m = f.AddFake("KVXa.so", {MakeDevice(8, "A", 7)});
             // The fake stays loaded, so this setting is still there when the manager opens the
             // same file. "A" is reported although the call returns 0, but KVXb.so is never asked.
             Export<KVXfakeSetInfoResultFunc>(m, "KVXfakeSetInfoResult")(0);
             f.AddFake("KVXb.so", {MakeDevice(8, "B", 7)});
         },
         1,
         {"A"}},
    };
    for (const Case& c : cases) {
        DriverFolder own;
        c.fill(own);
        DriverManager::SetDirectory(own.SystemFolder().c_str());
        EXPECT_EQ(Enumerate(), c.result) << c.what;
        EXPECT_EQ(SeenNames(), c.reported) << c.what;
    }
}

TEST_F(DriverManagerTest, FilterIsHandedToTheDrivers) {
    folder.AddFake("KVXa.so",
                   {MakeDevice(8, "Soft", CAPS_SOFTWARE, 1), MakeDevice(8, "Hard", CAPS_ALL, 2)});
    // CAPS_SOFTWARE lacks the hardwareAccelerated bit, so "Soft" does not meet the filter.
    ASSERT_EQ(Enumerate(KVXcaps::hardwareAccelerated), 1);
    EXPECT_EQ(SeenNames(), Names{"Hard"});
}

TEST_F(DriverManagerTest, ListIsKeptUntilFreed) {
    OsModule m = folder.AddFake("KVXa.so", {MakeDevice(8, "A", 7)});
    ASSERT_EQ(Enumerate(), 1);
    // The driver now has no devices, yet the next enumeration still gives "A" from the kept list.
    // Only after FreeDevices is the library asked again; the result is then 1 with nothing seen,
    // since the file name still matches.
    Export<KVXfakeSetDevicesFunc>(m, "KVXfakeSetDevices")(nullptr, 0);
    ASSERT_EQ(Enumerate(), 1);
    EXPECT_EQ(SeenNames(), Names{"A"});
    DriverManager::FreeDevices();
    EXPECT_EQ(Enumerate(), 1);
    EXPECT_TRUE(seen.empty());
}

TEST_F(DriverManagerTest, DirectoryLongerThanTheFolderIsRefused) {
    folder.AddFake("KVXa.so", {MakeDevice(8, "A", 7)});
    ASSERT_EQ(Enumerate(), 1);
    // With this many characters there is no room left for the terminating null.
    const std::string tooLong(DRIVER_FOLDER_BYTES, 'x');
    DriverManager::SetDirectory(tooLong.c_str());
    EXPECT_EQ(DriverManager::DeviceCount(), 0);
    // The folder is empty again, so the default folder is searched.
    DriverManager::SetDefaultFolderForTests(folder.SystemFolder().c_str());
    EXPECT_EQ(Enumerate(), 1);
    EXPECT_EQ(SeenNames(), Names{"A"});
    // The default folder is static too and would go on naming a deleted folder. The checks after
    // the refusal use EXPECT, so a failure there does not skip this reset.
    DriverManager::SetDefaultFolderForTests(nullptr);
}

TEST_F(DriverManagerTest, NullFilterOrCallbackFails) {
    KVXdeviceInfo filter = {};
    EXPECT_EQ(KVXenumDevice(nullptr, &Collect), 0);
    EXPECT_EQ(KVXenumDevice(&filter, nullptr), 0);
}

TEST_F(DriverManagerTest, CreateAndDestroyByIndex) {
    OsModule m = folder.AddFake("KVXa.so", {MakeDevice(8, "A", 7, 1), MakeDevice(8, "B", 7, 2)});
    // Counts the live driver objects inside the fake library. It sees those the manager creates
    // because both work on the same loaded file.
    auto live = Export<KVXfakeLiveDriversFunc>(m, "KVXfakeLiveDrivers");
    EXPECT_EQ(DriverManager::CreateDriverByIndex(0), nullptr); // no list yet
    ASSERT_EQ(Enumerate(), 1);
    EXPECT_EQ(live(), 0); // every driver of the search is gone again
    // Two devices give the valid indices 0 and 1, so 2 and -1 are the nearest ones outside.
    EXPECT_EQ(DriverManager::CreateDriverByIndex(2), nullptr);
    EXPECT_EQ(DriverManager::CreateDriverByIndex(-1), nullptr);
    KVXdriver* driver = DriverManager::CreateDriverByIndex(1);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->deviceIndex, 1);
    EXPECT_NE(driver->hostWord, nullptr);
    EXPECT_EQ(live(), 1);
    driver->KVXinit(nullptr, nullptr);
    EXPECT_TRUE(DriverManager::DestroyDriver(driver));
    EXPECT_EQ(live(), 0);
    EXPECT_FALSE(DriverManager::DestroyDriver(nullptr));
}

TEST_F(DriverManagerTest, LoadDriverRefusesBareNamesAndOtherVersions) {
    folder.AddFake("KVXold.so", {}, "KVXfakeOldVersion");
    folder.AddFake("KVXa.so", {});
    // KVXa.so does exist in the folder that was set, so it is the missing path that gets the name
    // refused; the full path below loads it. No enumeration is needed first, and the fake needs no
    // devices.
    EXPECT_EQ(DriverManager::LoadDriver("KVXa.so"), nullptr);
    EXPECT_EQ(DriverManager::LoadDriver((folder.SystemFolder() + "KVXold.so").c_str()), nullptr);
    KVXdriver* driver = DriverManager::LoadDriver((folder.SystemFolder() + "KVXa.so").c_str());
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(DriverManager::DestroyDriver(driver));
}

} // namespace
