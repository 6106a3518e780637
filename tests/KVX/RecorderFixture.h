// A recording driver, initialised with a 640 x 480 windowed screen, whose log callback keeps
// every report and answers with a value the test chooses.
#pragma once

#include "recorder/KVXrecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

struct KVXreportSeen {
    int errorClass;
    std::string text;
};

class RecorderTest : public ::testing::Test {
  public:
    // Static because OnLog is a plain callback with no object to reach. The values are therefore
    // shared between tests, and SetUp has to reset them.
    static std::vector<KVXreportSeen> reports;
    static int answer;

    // A null text is stored as an empty string, since a std::string cannot be built from null.
    static int OnLog(int errorClass, const char* text, int) {
        reports.push_back({errorClass, text != nullptr ? text : ""});
        return answer;
    }

  protected:
    void SetUp() override {
        reports.clear();
        answer = 0;
        KVXrecorderSetDevices(nullptr, 0);
        driver = KVXcreateDrv(&OnLog);
        ASSERT_NE(driver, nullptr);
        ASSERT_EQ(driver->KVXinit(nullptr, nullptr), 1);
        ASSERT_EQ(driver->KVXopenScreen(640, 480, 16, 0, KVX_SCREEN_WINDOWED), 1);
        // Cleared again so that whatever initialising and opening reported is not counted against
        // the test.
        reports.clear();
        KVXrecorderClearLog();
    }
    void TearDown() override { KVXdestroyDrv(driver); }

    // The one report since the last check, with the code's text at the start of its line.
    void ExpectReport(int code, int errorClass) {
        // On a wrong count this leaves the helper before reports[0] is touched; the calling test
        // carries on.
        ASSERT_EQ(reports.size(), 1u) << "expected code " << code;
        EXPECT_EQ(reports[0].errorClass, errorClass);
        const char* text = KVXerrorText(code);
        EXPECT_EQ(reports[0].text.compare(0, std::strlen(text), text), 0)
            << reports[0].text << " for code " << code;
        reports.clear();
    }
    void ExpectNoReport() {
        EXPECT_TRUE(reports.empty()) << reports.front().text;
        reports.clear();
    }
    bool LogHas(const std::string& text) const {
        return std::string(KVXrecorderLog()).find(text) != std::string::npos;
    }
    int Param(int id, int flag = 0) {
        // An unlikely start value, so a parameter that was not written is noticed.
        int32_t value = -12345;
        driver->KVXgetParam(id, flag, &value);
        return value;
    }
    int MakeBitmap(const char* name, int width = 8, int height = 8) {
        // The name parameter is not const, so the literal is copied, with its terminating zero,
        // into a buffer that lives until the call returns.
        std::vector<char> writable(name, name + std::strlen(name) + 1);
        return driver->KVXcreateBitmap(KVX_SOURCE_MEMORY, nullptr, writable.data(),
                                       KVX_PIXFMT_RGB565, width, height);
    }

    KVXdriver* driver = nullptr;
};
