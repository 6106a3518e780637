// Creation, device records and adapter binding of the Direct3D driver.
#include "DriverFixture.h"

#include "KVX/KVXd3d/KVXd3dExports.h"
#include "KVX/KVXd3d/KVXd3dLibrary.h"

#include <cstring>

namespace {

// Checks how the Direct3D driver is created, which devices it reports and which adapter it binds,
// using a fake DirectDraw whose adapters and failures each test sets. Adapters are changed before
// Create or Init, so that the driver meets them as it starts up. GetInfo passes a caps filter and
// a callback, and the callbacks collect copies of the records in this vector. Other tests look at
// the monitor origin to tell which adapter was bound, or at the reports for the error codes.
std::vector<KVXdeviceInfo> devices;

int OnDevice(const KVXdeviceInfo* device, intptr_t) {
    devices.push_back(*device);
    return 1;
}

int StopAtFirst(const KVXdeviceInfo* device, intptr_t) {
    devices.push_back(*device);
    // Any answer but 1 ends the walk.
    return 0;
}

class AdapterTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        // The vector outlives a test, so records of the previous one have to go.
        devices.clear();
    }
    int GetInfo(int caps, KVXdeviceCallback callback = &OnDevice) {
        KVXdeviceInfo filter = {};
        filter.caps = caps;
        return KVXd3dGetInfo(driver, callback, &filter, 0);
    }
    void AddSecondAdapter() {
        // A copy of the first adapter with its own identifier, monitor and origin, which let the
        // tests tell the two apart. Call it before the driver is created or initialised.
        FakeAdapter second = fake.adapters[0];
        second.identifier[0] = 0x77;
        second.description = "Second";
        second.monitor = reinterpret_cast<DDMonitor>(0x2);
        second.monitorRect = {1024, 16, 2048, 784};
        fake.adapters.push_back(second);
    }
};

TEST_F(AdapterTest, RecordsNameTheAdapterAndCarryItsIdentifierAndCaps) {
    fake.adapters[0].description = std::string(60, 'x');
    fake.adapters[0].monitor = reinterpret_cast<DDMonitor>(0x1);
    fake.adapters[0].monitorRect = {-800, 10, 0, 610};
    Create();
    EXPECT_EQ(GetInfo(0), 1);
    ASSERT_EQ(devices.size(), 2u); // the hardware device and the RGB software device
    const KVXdeviceInfo& hal = devices[0];
    EXPECT_EQ(hal.driverKind, KVX_DEVICE_D3D);
    EXPECT_EQ(hal.deviceId, 0);
    EXPECT_EQ(std::memcmp(hal.guid, fake.adapters[0].identifier, 16), 0);
    // The identifier fills 16 of the 32 bytes, and the rest must be zero.
    for (int i = 16; i < 32; ++i) {
        EXPECT_EQ(hal.guid[i], 0);
    }
    // "Direct3D " and 60 letters make 69 characters, so the name is cut to 63 and its terminating
    // zero.
    EXPECT_EQ(std::strlen(hal.name), 63u);
    EXPECT_EQ(std::string(hal.name, 9), "Direct3D ");
    EXPECT_EQ(hal.caps, 7);
    EXPECT_EQ(devices[1].caps, 6); // the software device is not accelerated
    // A monitor left of the main one has a negative origin, which must be passed on with its sign.
    EXPECT_EQ(hal.monitorX, -800);
    EXPECT_EQ(hal.monitorY, 10);
    ASSERT_FALSE(reports.empty());
    // The log line carries the whole description, unlike the shortened name.
    EXPECT_EQ(reports[0], "Device = " + std::string(60, 'x') + "\r\n");
    EXPECT_EQ(reportClasses[0], 0);
}

// A device is reported only if it has all the caps in the filter. The hardware device has 7 and
// the software one 6, so filter 7 leaves one device and filter 0 leaves both. Without windowed
// rendering both lose the 2, but filter 4 still finds them.
TEST_F(AdapterTest, FilterCapsSelectTheDevices) {
    struct Case {
        uint32_t caps;
        uint32_t caps2;
        uint32_t textureCaps;
        int filter;
        size_t reported;
    } cases[] = {
        {DDCAPS_3D, DDCAPS2_CANRENDERWINDOWED, 1, 7, 1}, // only the hardware device
        {DDCAPS_3D, DDCAPS2_CANRENDERWINDOWED, 1, 0, 2},
        {DDCAPS_3D, 0, 1, 2, 0}, // no windowed rendering
        {DDCAPS_3D, 0, 1, 4, 2},
        {DDCAPS_3D, DDCAPS2_CANRENDERWINDOWED, 0, 0, 1}, // an untextured hardware device is hidden
        {0, DDCAPS2_CANRENDERWINDOWED, 1, 1, 0}, // an adapter without 3D is not asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // Starts each case from the fake's defaults, so the settings of one row do not reach the
        // next.
        fake.Reset();
        devices.clear();
        fake.adapters[0].caps = c.caps;
        fake.adapters[0].caps2 = c.caps2;
        fake.adapters[0].hardwareTextureCaps = c.textureCaps;
        Create();
        GetInfo(c.filter);
        EXPECT_EQ(devices.size(), c.reported);
        Destroy();
    }
}

TEST_F(AdapterTest, ACallbackAnswerOtherThanOneStopsTheWalk) {
    AddSecondAdapter();
    Create();
    // Stopping early is no failure: the call still returns 1. Only the missing callback below
    // gives 0.
    EXPECT_EQ(GetInfo(0, &StopAtFirst), 1);
    EXPECT_EQ(devices.size(), 1u);
    EXPECT_EQ(KVXd3dGetInfo(driver, nullptr, nullptr, 0), 0);
}

TEST_F(AdapterTest, WithoutTheExtendedWalkAdaptersHaveNoMonitor) {
    fake.enumerateEx = false;
    fake.adapters[0].monitor = reinterpret_cast<DDMonitor>(0x1);
    // The origin is not zero here, so a reported 0 shows that the monitor was left out and not
    // just that it sits at the corner.
    fake.adapters[0].monitorRect = {100, 100, 200, 200};
    Create();
    GetInfo(0);
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(devices[0].monitorX, 0);
    // The opening bracket keeps the name from matching DirectDrawEnumerateEx.
    EXPECT_TRUE(fake.Called("DirectDrawEnumerate("));
}

TEST_F(AdapterTest, InitBindsTheNamedAdapterOrElseTheFirst) {
    AddSecondAdapter();
    uint8_t second[32] = {};
    std::memcpy(second, fake.adapters[1].identifier, 16);
    Init(second);
    int x = 0;
    int y = 0;
    driver->KVXgetMonitorOrigin(&x, &y);
    EXPECT_EQ(x, 1024);
    EXPECT_EQ(y, 16);
    Destroy();

    uint8_t unknown[32] = {0xEE};
    Init(unknown);
    // x still holds 1024 from the first half, so reading 0 shows that the call wrote a new value.
    driver->KVXgetMonitorOrigin(&x, &y);
    EXPECT_EQ(x, 0); // the first adapter, which has no monitor handle
    EXPECT_EQ(driver->initialised, 1);
}

TEST_F(AdapterTest, ASecondInitIsRefusedAndKeepsTheBoundAdapter) {
    AddSecondAdapter();
    uint8_t second[32] = {};
    std::memcpy(second, fake.adapters[1].identifier, 16);
    Init(second);
    // The refused call still returns 1; the refusal shows only in the report and in
    // lastErrorClass.
    EXPECT_EQ(driver->KVXinit(nullptr, nullptr), 1);
    EXPECT_TRUE(Reported(KVX_ERR_ALREADY_INITIALIZED));
    EXPECT_EQ(driver->lastErrorClass, KVX_ERRCLASS_STATE);
    int x = 0;
    int y = 0;
    driver->KVXgetMonitorOrigin(&x, &y);
    // The first adapter would give 0, so 1024 means that the second is still bound.
    EXPECT_EQ(x, 1024);
}

TEST_F(AdapterTest, InitWithoutAnyUsableAdapterFailsQuietly) {
    Create();
    // Set after Create, so that KVXinit meets the failures and not the creation.
    fake.failures["GetDeviceIdentifier"] = {DDERR_GENERIC, DDERR_GENERIC};
    EXPECT_EQ(driver->KVXinit(nullptr, nullptr), 0);
    EXPECT_EQ(driver->initialised, 0);
    // The caller learns of the failure only from the 0 returned.
    EXPECT_TRUE(reports.empty());
}

TEST_F(AdapterTest, CreationChecksTheStandIn) {
    struct Case {
        const char* operation;
        std::vector<int> codes;
    } cases[] = {
        {"DirectDrawCreate", {KVX_ERR_LOW_LEVEL_API_ERROR, KVX_ERR_LOW_LEVEL_API_VERSION}},
        {"GetObject4", {KVX_ERR_LOW_LEVEL_API_VERSION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        fake.Reset();
        // Codes reported in the previous case must not satisfy the checks of this one.
        reports.clear();
        fake.failures[c.operation] = {DDERR_GENERIC};
        KVXd3dUseApi(fake.Api());
        EXPECT_EQ(KVXd3dCreate(&OnLog), nullptr);
        // A failing DirectDrawCreate has to leave two reports, a failing GetObject4 one.
        for (int code : c.codes) {
            EXPECT_TRUE(Reported(code));
        }
        EXPECT_NE(reports[0].find("DDERR_GENERIC"), std::string::npos);
    }
    // A copy of the table, so that removing an entry leaves the fake's own table whole.
    DDrawApi missing = *fake.Api();
    missing.Enumerate = nullptr;
    KVXd3dUseApi(&missing);
    reports.clear();
    EXPECT_EQ(KVXd3dCreate(&OnLog), nullptr);
    EXPECT_TRUE(Reported(KVX_ERR_LOW_LEVEL_FUNC_RELOCATION));
}

TEST_F(AdapterTest, DestroyLeavesAnObjectOfAnotherLibraryAlive) {
    Create();
    driver->tag = KVX_TAG_VOODOO2;
    KVXd3dDestroy(driver);
    EXPECT_TRUE(Reported(KVX_ERR_INVALID_OBJECT));
    // With the tag restored, the object can again be destroyed as one of this library's.
    driver->tag = KVX_TAG_D3D;
    // A null driver must simply be accepted.
    KVXd3dDestroy(nullptr);
}

} // namespace
