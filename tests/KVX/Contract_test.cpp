// The data side of the contract: layouts, version check, build tag, error texts, device filter.
#include "RecorderFixture.h"

#include <gtest/gtest.h>

#include <cstring>

// These are compile-time checks: a field that changes size or place stops the build instead of
// handing a shifted record to code that expects the old layout.
static_assert(sizeof(KVXdeviceInfo) == 116, "device records cross to the chooser");
static_assert(offsetof(KVXdeviceInfo, deviceId) == 4 && offsetof(KVXdeviceInfo, monitorX) == 108,
              "device record offsets");
static_assert(sizeof(KVXvideoMode) == 7 * 4, "seven words");
// Compared with sizeof(void*) and not a number, so the check holds for 32-bit and 64-bit builds
// alike.
static_assert(sizeof(KVXsurfaceInfo::pixels) == sizeof(void*) &&
                  sizeof(KVXsurfaceInfo::name) == sizeof(void*),
              "surface pointers are pointer-sized");
static_assert(sizeof(KVXdriver::hostWord) == sizeof(void*), "the host keeps a handle there");
static_assert(sizeof(KVXdriver::deviceIdentifier) == 32, "identifier of KVXinit");
static_assert(sizeof(KVXrect) == 16, "RECT layout");

// Both numbers must match exactly, so a newer minor version is refused just like an older one. The
// pair 14, 1 catches arguments compared in the wrong order.
TEST(ContractTest, CheckVersionAcceptsOnly114) {
    const struct {
        int major, minor, expected;
    } cases[] = {{1, 14, 1}, {1, 13, 0}, {2, 14, 0}, {1, 15, 0}, {0, 0, 0}, {14, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(KVXcheckVersion(c.major, c.minor), c.expected) << c.major << "." << c.minor;
    }
}

// The tag is compared by length, because its ninth byte is 0xFF where a C string of eight letters
// would end in zero.
TEST(ContractTest, BuildTagIsEightLettersAndFF) {
    const uint8_t* tag = KVXsetInfo();
    EXPECT_EQ(std::memcmp(tag, "QRNVANTR", 8), 0);
    EXPECT_EQ(tag[8], 0xFF);
}

// Some codes share a text, such as 7 and 8 or 57 and 59, so a text does not always identify its
// code.
TEST(ContractTest, ErrorTextsFollowTheTable) {
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "None"},
                 {7, "Cannot create clipper"},
                 {8, "Cannot create clipper"},
                 {16, "Cannot delete clipper"},
                 {28, "Cannot find Low level Dll"},
                 {32, "Invalid KVX object"},
                 {57, "Cannot set display mode"},
                 {59, "Cannot set display mode"},
                 {66, "Private KVX datas"},
                 {67, "General bitmap operation error"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(KVXerrorText(c.code), c.text) << c.code;
    }
}

namespace {

// Lives at file scope because CollectDevice is passed as a plain function pointer and can carry no
// state. It must be cleared before each enumeration.
std::vector<KVXdeviceInfo> seen;

// Copies the record so the names can be compared after the enumeration ends. The check on the user
// value proves that it arrives unchanged.
int CollectDevice(const KVXdeviceInfo* device, intptr_t userValue) {
    EXPECT_EQ(userValue, static_cast<intptr_t>(0x1234));
    seen.push_back(*device);
    return 1;
}

KVXdeviceInfo Device(const char* name, int caps) {
    KVXdeviceInfo d = {};
    d.driverKind = KVX_DEVICE_D3D;
    std::snprintf(d.name, sizeof(d.name), "%s", name);
    d.caps = caps;
    return d;
}

} // namespace

// A device passes when its caps contain all bits of the filter. Filter 7 picks just "hw-both",
// since 6 lacks bit 1 and 5 lacks bit 2, and filter 0 asks for nothing, so even caps 0 passes. The
// enumeration works on a driver that has not been through KVXinit.
TEST(ContractTest, GetInfoReportsDevicesWhoseCapsHoldTheFilter) {
    const KVXdeviceInfo devices[] = {Device("soft", 6), Device("hw-full", 5), Device("hw-both", 7),
                                     Device("none", 0)};
    KVXrecorderSetDevices(devices, 4);
    KVXdriver* driver = KVXcreateDrv(nullptr);
    const struct {
        int filterCaps;
        std::vector<std::string> names;
    } cases[] = {
        {0, {"soft", "hw-full", "hw-both", "none"}},
        {7, {"hw-both"}},
        {KVXcaps::hardwareAccelerated, {"hw-full", "hw-both"}},
        {KVXcaps::canRunWindowed, {"soft", "hw-both"}},
    };
    for (const auto& c : cases) {
        seen.clear();
        KVXdeviceInfo filter = {};
        filter.caps = c.filterCaps;
        EXPECT_EQ(KVXgetInfo(driver, &CollectDevice, &filter, 0x1234), 1);
        std::vector<std::string> names;
        for (const auto& d : seen) {
            names.push_back(d.name);
        }
        EXPECT_EQ(names, c.names) << "filter caps " << c.filterCaps;
    }
    KVXdeviceInfo filter = {};
    EXPECT_EQ(KVXgetInfo(driver, nullptr, &filter, 0), 0);
    EXPECT_EQ(KVXgetInfo(driver, &CollectDevice, nullptr, 0), 0);
    KVXdestroyDrv(driver);
    // The device list is set apart from any driver object, so destroying the driver is not relied
    // on to clear it.
    KVXrecorderSetDevices(nullptr, 0);
}

namespace {

// An object of another driver library.
class ForeignDriver : public KVXdriver {
  public:
    // The tag is what marks an object as belonging to a library, so overwriting it is enough to
    // make this one foreign.
    ForeignDriver() { tag = KVX_TAG_D3D; }
};

} // namespace

// The foreign object is on the stack and is read after the call, so the refusal must neither free
// nor destroy it. The report goes through the foreign object's own callback and error word, which
// is why logCallback is set on it first.
TEST_F(RecorderTest, DestroyIgnoresNullAndRefusesAnotherLibrarysObject) {
    KVXdestroyDrv(nullptr);
    ForeignDriver foreign;
    foreign.logCallback = &OnLog;
    KVXdestroyDrv(&foreign);
    ExpectReport(KVX_ERR_INVALID_OBJECT, KVX_ERRCLASS_API);
    EXPECT_EQ(foreign.lastErrorClass, KVX_ERRCLASS_API);
}
