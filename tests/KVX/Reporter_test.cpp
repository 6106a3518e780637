// The error reporter: both line forms, the last-error word, and the callback's answer
// becoming the failing operation's result.
#include "RecorderFixture.h"

#include "KVX/KVXerrors.h"

#include <gtest/gtest.h>

// The operation fails because no object has been begun. The 5 shows that its result comes from the
// callback and is not a fixed failure value.
TEST_F(RecorderTest, FailingOperationReturnsTheCallbacksAnswer) {
    answer = 5;
    EXPECT_EQ(driver->KVXendObject(), 5);
    ExpectReport(KVX_ERR_MUST_BE_IN_OBJECT, KVX_ERRCLASS_STATE);
    EXPECT_EQ(driver->lastErrorClass, KVX_ERRCLASS_STATE);
}

// The error class is recorded even when nobody is there to receive the report.
TEST_F(RecorderTest, FailingOperationWithoutCallbackReturnsZero) {
    driver->logCallback = nullptr;
    EXPECT_EQ(driver->KVXendObject(), 0);
    EXPECT_EQ(driver->lastErrorClass, KVX_ERRCLASS_STATE);
    EXPECT_TRUE(reports.empty());
}

// Clearing is itself announced through the callback, with class 0, so the earlier failure's report
// is removed first to leave exactly one.
TEST_F(RecorderTest, ClearErrorResetsTheWordAndSaysNoError) {
    driver->KVXendObject();
    reports.clear();
    driver->KVXclearError();
    EXPECT_EQ(driver->lastErrorClass, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].errorClass, 0);
    EXPECT_EQ(reports[0].text, "No error");
}

// A null leaves the previous callback in place, so the report still arrives. Switching reports off
// takes a direct write to logCallback, as in the test above.
TEST_F(RecorderTest, SetLogCallbackIgnoresNull) {
    driver->KVXsetLogCallback(nullptr);
    driver->KVXendObject();
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(RecorderTest, ReportLinesInBothForms) {
    // The file's directory is dropped from the line, and a missing API text becomes "none". The
    // API form ends in a line break; the plain form has neither that nor the API part.
    KVXreport(*driver, KVX_REPORT_API, KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_API_ERROR,
              "DDERR_SURFACELOST", "/some/dir/Screen.cpp", 42);
    KVXreport(*driver, KVX_REPORT_API, KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_API_ERROR, nullptr,
              "Screen.cpp", 7);
    KVXreport(*driver, KVX_REPORT_PLAIN, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_HANDLE, nullptr,
              "Sprite.cpp", 9);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].text,
              "Low level API error (API err DDERR_SURFACELOST): file Screen.cpp, line 42\r\n");
    EXPECT_EQ(reports[1].text, "Low level API error (API err none): file Screen.cpp, line 7\r\n");
    EXPECT_EQ(reports[2].text, "Invalid bitmap handle: file Sprite.cpp, line 9");
    // The word holds the class of the latest report and does not collect them.
    EXPECT_EQ(driver->lastErrorClass, KVX_ERRCLASS_VALUE);
}

// There is no driver object at this point, so the callback is passed in directly. The variables
// are static so that the lambda needs no capture and can convert to a function pointer.
TEST(ReporterTest, AllocationFailureIsTheOneCriticalReport) {
    static int critical = -1;
    static int errorClass = -1;
    static std::string text;
    KVXreportAllocationFailure([](int c, const char* t, int crit) {
        errorClass = c;
        text = t;
        critical = crit;
        return 0;
    });
    EXPECT_EQ(errorClass, KVX_ERRCLASS_API);
    EXPECT_EQ(text, "Memory allocation failure for KVX object");
    EXPECT_EQ(critical, 1);
    // With no callback the call has to return quietly.
    KVXreportAllocationFailure(nullptr);
}
