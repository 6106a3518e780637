// Every test of the application that starts the engine runs it on the recording driver: the
// driver folder is pointed at the recorder's own folder for the whole test binary.
#include "core/engine/DriverManager.h"
#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class EngineOnRecorder : public ::testing::Environment {
  public:
    void SetUp() override {
        const std::string path = OsToSystemPath(ZORVEL_KVX_RECORDER_PATH);
        DriverManager::SetDefaultFolderForTests(path.substr(0, path.rfind('\\') + 1).c_str());
    }
    void TearDown() override { DriverManager::SetDefaultFolderForTests(nullptr); }
};

::testing::Environment* const engineOnRecorder =
    ::testing::AddGlobalTestEnvironment(new EngineOnRecorder);

} // namespace
