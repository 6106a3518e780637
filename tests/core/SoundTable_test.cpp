// The sound table on a recording back-end: registration without regard to case, the capacity,
// and which (enabled, index) pairs reach the back-end.
#include "core/SoundTable.h"

#include "platform/os/Sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the sound back-end and logs what SoundTable asks of it, so the tests can check
// both the result of a call and the exact order of back-end calls. The fixture attaches the
// recorder before a test body and detaches it in TearDown, while recorder and table are still
// alive. Tests register names first, because Play takes the index that Register returned. A path
// equal to failingPath is logged and then reported as failed.
class RecordingSound final : public OsSoundBackend {
  public:
    void Purge() override { calls.push_back("purge"); }
    bool PlayFile(const std::string& path) override {
        calls.push_back("play " + path);
        return path != failingPath;
    }

    std::vector<std::string> calls;
    std::string failingPath;
};

class SoundTableTest : public ::testing::Test {
  protected:
    void SetUp() override { OsSetSoundBackend(&sound); }
    void TearDown() override { OsSetSoundBackend(nullptr); }

    RecordingSound sound;
    std::unique_ptr<SoundTable> table = std::make_unique<SoundTable>();
};

TEST_F(SoundTableTest, RegisterMatchesWithoutCase) {
    EXPECT_EQ(table->Register("Data\\click.wav"), 0);
    EXPECT_EQ(table->Register("Data\\error.wav"), 1);
    EXPECT_EQ(table->Register("DATA\\CLICK.WAV"), 0);
    EXPECT_EQ(table->Register("data\\Error.Wav"), 1);
    // One extra character makes a new name, so the whole string is compared and not just a prefix.
    EXPECT_EQ(table->Register("Data\\click.wav2"), 2);
    // The name kept is the first one registered.
    ASSERT_TRUE(table->Play(0));
    EXPECT_EQ(sound.calls.back(), "play Data\\click.wav");
}

TEST_F(SoundTableTest, FullTableRefusesNewNamesOnly) {
    for (int i = 0; i < SOUND_TABLE_CAPACITY; ++i) {
        ASSERT_EQ(table->Register("Data\\s" + std::to_string(i) + ".wav"), i);
    }
    EXPECT_EQ(table->Register("Data\\one-too-many.wav"), -1);
    // A full table still looks names up: s7 is found at 7 in another case, while an unknown name
    // gets -1.
    EXPECT_EQ(table->Register("DATA\\S7.WAV"), 7);
    EXPECT_EQ(table->Register("Data\\s1023.wav"), SOUND_TABLE_CAPACITY - 1);
    EXPECT_FALSE(table->Play(-1));
    // Neither registering nor the rejected index -1 may touch the back-end, not even to purge.
    EXPECT_TRUE(sound.calls.empty());
}

TEST_F(SoundTableTest, PlayReachesTheBackEndOnlyWhenEnabledAndValid) {
    table->Register("Data\\a.wav");
    table->Register("Data\\b.wav");
    struct Case {
        uint8_t enabled;
        int index;
        bool result;
        std::vector<std::string> calls;
    } cases[] = {
        {1, 0, true, {"purge", "play Data\\a.wav"}},
        {1, 1, true, {"purge", "play Data\\b.wav"}},
        {1, -1, false, {}},
        {1, 2, false, {}},
        {1, 1 << 30, false, {}},
        // Switched off: the sound already playing is not cut off either.
        {0, 0, false, {}},
        {0, -1, false, {}},
    };
    for (const Case& c : cases) {
        sound.calls.clear();
        table->Enabled = c.enabled;
        // The cast to int prints enabled as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(table->Play(c.index), c.result) << int(c.enabled) << ", " << c.index;
        EXPECT_EQ(sound.calls, c.calls) << int(c.enabled) << ", " << c.index;
    }
}

TEST_F(SoundTableTest, PlayReportsTheBackEndsFailure) {
    const int index = table->Register("Data\\missing.wav");
    sound.failingPath = "Data\\missing.wav";
    EXPECT_FALSE(table->Play(index));
    // The purge comes before the attempt, so a failed play has already stopped the earlier sound.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"purge", "play Data\\missing.wav"}));
}

// Runs without the fixture on the shared instance. It holds as long as no test in the process
// registers a name there; the fixture's tests fill tables of their own.
TEST(SoundTableInstance, OneTableStartingEnabledAndEmpty) {
    SoundTable& table = SoundTable::Instance();
    EXPECT_EQ(&table, &SoundTable::Instance());
    EXPECT_EQ(table.Enabled, 1);
    EXPECT_FALSE(table.Play(0));
}

} // namespace
