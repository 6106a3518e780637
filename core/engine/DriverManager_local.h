// The driver manager's one state, shared by its loading and its enumeration halves.
#pragma once

#include "core/engine/DriverManager.h"

#include <memory>

struct DriverManagerState {
    char folder[DRIVER_FOLDER_BYTES] = {};
    std::unique_ptr<DeviceRecord[]> devices;
    int capacity = 0;
    int count = 0;
    DeviceRecordCallback callback = nullptr;
};

DriverManagerState& TheDriverManager();
