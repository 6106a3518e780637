// The 50 recycled entries and the reaction to each severity.
#include "core/ErrorLog.h"

#include "platform/window/MessageBox.h"
#include "platform/window/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drains the posted messages; true when a WM_QUIT was among them, with its exit code.
bool TakeQuitRequest(int& code) {
    bool quit = false;
    OsMessage msg;
    // The loop runs on past a WM_QUIT until the queue is empty, so one call leaves nothing for the
    // next. code is written only when a quit was found.
    while (OsPeekMessage(msg)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            code = static_cast<int>(msg.wParam);
        }
    }
    return quit;
}

class ErrorLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int code;
        // A quit request left in the queue by an earlier test would be counted against this one,
        // so it is drained here and its code ignored.
        TakeQuitRequest(code);
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override { OsSetMessageBoxAnswerer(nullptr); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        // Used entries come before the free ones in the list, so the walk can stop at the first
        // ERRORLOG_FREE entry.
        for (const ErrorLogEntry* e = log.Head(); e && e->Severity != ERRORLOG_FREE; e = e->Next) {
            texts.push_back(e->Text);
        }
        return texts;
    }

    ErrorLog log;
    std::vector<std::string> boxes;
};

TEST_F(ErrorLogTest, KeepsTheLatestFiftyInOrderOfArrival) {
    for (int i = 1; i <= 51; i++) {
        log.Raise(ERRORLOG_RECORDED, "message %d", i);
    }
    // 51 messages go into 50 entries, so "message 1" is gone: texts[0] is "message 2" and
    // texts[49] is "message 51".
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 50u);
    for (int i = 0; i < 50; i++) {
        EXPECT_EQ(texts[static_cast<size_t>(i)], "message " + std::to_string(i + 2));
    }
    int count = 0;
    // This walk ignores Severity and counts the nodes themselves, which shows that the 51st
    // message reused an entry instead of lengthening the list.
    for (const ErrorLogEntry* e = log.Head(); e; e = e->Next) {
        count++;
    }
    EXPECT_EQ(count, 50);
}

TEST_F(ErrorLogTest, LongMessagesAreCutTo255Characters) {
    const std::string longText(300, 'x');
    log.Raise(ERRORLOG_STOP, "%s", longText.c_str());
    EXPECT_EQ(std::string(log.Head()->Text), longText.substr(0, 255));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Stop Error Raised :\n" + longText.substr(0, 255));
}

TEST_F(ErrorLogTest, SeverityChoosesBoxAndQuit) {
    struct Case {
        int severity;
        const char* box; // null: no box
        bool quits;
    } cases[] = {
        {1, "Severe Error Raised :\n100% lost", true},
        {2, "Stop Error Raised :\n100% lost", false},
        {3, nullptr, false},
        {7, nullptr, false},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // The percent sign arrives through an argument, so it must come out unchanged. Formatting
        // the finished text a second time would take "% l" for a conversion.
        log.Raise(c.severity, "%s", "100% lost");
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u) << c.severity;
            EXPECT_EQ(boxes[0], c.box);
        } else {
            EXPECT_TRUE(boxes.empty()) << c.severity;
        }
        int code = 0;
        EXPECT_EQ(TakeQuitRequest(code), c.quits) << c.severity;
        if (c.quits) {
            EXPECT_EQ(code, -1);
        }
        // The log is not cleared between cases, so the message just raised is the last text.
        // Severities without a box are recorded as well.
        EXPECT_EQ(Texts().back(), "100% lost");
    }
}

} // namespace
