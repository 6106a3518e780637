// DDE server and client in one test process: the client's blocking conversation runs on a
// second thread while this thread serves the instances, as the editor's message loop does.
#pragma once

#include "platform/dde/Dde.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

// Runs client on a second thread, serving DDE here until it returns.
template <class Client> void WhileServing(Client client) {
    std::atomic<bool> done{false};
    std::thread peer([&]() {
        client();
        done = true;
    });
    while (!done) {
        OsDdePoll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    peer.join();
    OsDdePoll(); // the peer's disconnection
}

// A private $XDG_RUNTIME_DIR for the sockets of one test.
class DdeRuntimeFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorvel-dde-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        runtime = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadRuntime = old != nullptr;
        oldRuntime = old ? old : "";
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override {
        if (hadRuntime) {
            ::setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        std::error_code ignored;
        std::filesystem::remove_all(runtime, ignored);
    }
    std::string SocketFolder() const { return runtime + "/zorvel-dde"; }

    std::string runtime;
    bool hadRuntime = false;
    std::string oldRuntime;
};
