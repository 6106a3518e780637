// The fixture's driver object and its log.
#include "GlideFixture.h"

#include "KVX/KVXvoodoo/KVXglideLibrary.h"
#include "KVX/KVXvoodoo2/KVXvoodoo2.h"

// Gives each test a freshly reset fake Glide and a driver that Create, Init or Open brings up in
// stages, each building on the one before. Driver messages arrive through OnLog in the shared
// reports list, which Reported searches. TearDown releases whatever driver is left.
std::vector<std::string> GlideTest::reports;

int GlideTest::OnLog(int, const char* text, int) {
    reports.push_back(text);
    return 0;
}

void GlideTest::SetUp() {
    fake.Reset();
    reports.clear();
    KVXglideUseApi(fake.Api());
}

void GlideTest::TearDown() {
    // The driver goes first, since destroying it still calls Glide through the table removed next.
    Destroy();
    KVXglideUseApi(nullptr);
}

KVXdriver* GlideTest::Create(const KVXglideBoard* board) {
    // Remembered because KVXglideDestroy refuses a board other than the one that made the driver.
    usedBoard = board != nullptr ? board : &KVXvoodoo2Board();
    driver = KVXglideCreate(&OnLog, *usedBoard);
    return driver;
}

void GlideTest::Destroy() {
    if (driver != nullptr) {
        KVXglideDestroy(driver, *usedBoard);
        // Cleared so that TearDown does nothing after a test has destroyed the driver itself.
        driver = nullptr;
    }
}

void GlideTest::Init() {
    ASSERT_NE(Create(), nullptr);
    // Any non-null handle will do, as the fake's grSstWinOpen ignores its window.
    ASSERT_EQ(driver->KVXinit(nullptr, reinterpret_cast<KVXwindow>(0x1)), 1);
}

void GlideTest::Open(int width, int height, int refresh) {
    Init();
    ASSERT_EQ(driver->KVXopenScreen(width, height, 16, refresh, KVX_SCREEN_FULL), 1);
}

bool GlideTest::Reported(int code) const {
    // Matches only the start of a line, so the file details that follow may vary.
    const std::string text = std::string(KVXerrorText(code)) + ": file";
    for (const std::string& line : reports) {
        if (line.compare(0, text.size(), text) == 0) {
            return true;
        }
    }
    return false;
}

void GlideTest::DrawPrimitive(int type, const std::vector<Vertex>& vertices) {
    // Scene, object and primitive nest, and must be closed in reverse order.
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

int GlideTest::MakeTexture(const char* name, int width, int height, int format, uint16_t texel) {
    // Two bytes per texel, all of the same value.
    std::vector<uint16_t> texels(static_cast<size_t>(width) * height, texel);
    return driver->KVXcreateTexture(KVX_SOURCE_MEMORY, texels.data(), const_cast<char*>(name),
                                    format, width, height);
}
