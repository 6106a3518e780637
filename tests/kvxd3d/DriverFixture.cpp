// The fixture's driver object and its log.
#include "DriverFixture.h"

#include "KVX/KVXd3d/KVXd3dExports.h"
#include "KVX/KVXd3d/KVXd3dLibrary.h"

// Static because OnLog is passed as a plain function pointer with no object behind it. Both lists
// therefore outlive a single test, and SetUp has to empty them.
std::vector<std::string> DriverTest::reports;
std::vector<int> DriverTest::reportClasses;

int DriverTest::OnLog(int errorClass, const char* text, int) {
    reports.push_back(text);
    reportClasses.push_back(errorClass);
    return 0;
}

void DriverTest::SetUp() {
    fake.Reset();
    reports.clear();
    reportClasses.clear();
}

void DriverTest::Destroy() {
    KVXd3dDestroy(driver);
    // Nulled so that TearDown, which calls Destroy again after a test has done so itself, doesn't
    // pass on a stale pointer.
    driver = nullptr;
}

void DriverTest::TearDown() {
    Destroy();
    KVXd3dUseApi(nullptr);
    // Every object the driver made is released again.
    EXPECT_EQ(fake.liveObjects, 0);
}

void DriverTest::Create() {
    // Api() fills its table from the fake's flags at this moment, so a test that changes them must
    // do so before Create.
    KVXd3dUseApi(fake.Api());
    driver = KVXd3dCreate(&OnLog);
    ASSERT_NE(driver, nullptr);
}

void DriverTest::Init(const uint8_t* identifier) {
    Create();
    ASSERT_EQ(driver->KVXinit(identifier, reinterpret_cast<KVXwindow>(0x1)), 1);
}

void DriverTest::OpenWindowed(int width, int height) {
    Init();
    ASSERT_EQ(driver->KVXopenScreen(width, height, 16, 0, KVX_SCREEN_WINDOWED), 1);
}

bool DriverTest::Reported(int code) const {
    // Includes the text that follows the message, so a longer message that merely begins with the
    // same words doesn't match.
    const std::string text = std::string(KVXerrorText(code)) + " (API err";
    for (const std::string& line : reports) {
        if (line.compare(0, text.size(), text) == 0) {
            return true;
        }
    }
    return false;
}

void DriverTest::DrawPrimitive(int type, const std::vector<Vertex>& vertices) {
    driver->KVXbeginScene();
    driver->KVXbeginObject(0);
    driver->KVXbeginPrimitive(type);
    for (const Vertex& v : vertices) {
        driver->KVXvertex(v.x, v.y, v.z, v.w);
    }
    driver->KVXendPrimitive();
    driver->KVXendObject();
    driver->KVXendScene();
}

int DriverTest::MakeTexture(const char* name, int width, int height, uint16_t pixel) {
    // The pixel buffer lives until this function returns, so it outlasts the create call that
    // reads it.
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, pixel);
    return driver->KVXcreateTexture(KVX_SOURCE_MEMORY, pixels.data(), const_cast<char*>(name),
                                    KVX_PIXFMT_RGB565, width, height);
}
