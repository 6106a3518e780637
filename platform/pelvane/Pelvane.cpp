// The device chooser: one button per device in a box of the window layer. Without a display
// the setting ZORVEL_DEVICE answers, naming a device (any case) or its index; otherwise the
// answer is a cancel.
#include "platform/pelvane/Pelvane.h"

#include "platform/window/Headless.h"
#include "platform/window/MessageBox.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* DEVICE_SETTING = "ZORVEL_DEVICE";
constexpr int CANCELLED = -1;

std::string NameOf(const KVXdeviceInfo& device) {
    return std::string(device.name, strnlen(device.name, sizeof(device.name)));
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The device the setting names, by name first and then by index; CANCELLED when none.
int SettingAnswer(const KVXdeviceInfo* devices, int count) {
    const char* setting = std::getenv(DEVICE_SETTING);
    if (setting == nullptr || *setting == '\0') {
        return CANCELLED;
    }
    for (int i = 0; i < count; ++i) {
        if (SameNoCase(NameOf(devices[i]), setting)) {
            return i;
        }
    }
    char* end = nullptr;
    const long index = std::strtol(setting, &end, 10);
    return *end == '\0' && index >= 0 && index < count ? static_cast<int>(index) : CANCELLED;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int GetObjClass(const KVXdeviceInfo* devices,
                                                                  int count, const char* title) {
    if (devices == nullptr || count <= 0) {
        return CANCELLED;
    }
    const int preset = SettingAnswer(devices, count);
    if (OsIsHeadless()) {
        return preset;
    }
    std::vector<std::string> buttons;
    std::string text;
    for (int i = 0; i < count; ++i) {
        buttons.push_back(NameOf(devices[i]));
        text += NameOf(devices[i]) + "\n";
    }
    buttons.push_back("Cancel");
    const int cancelButton = count;
    const int chosen = OsButtonBox(text, title != nullptr ? title : "", buttons,
                                   preset != CANCELLED ? preset : cancelButton);
    return chosen >= 0 && chosen < count ? chosen : CANCELLED;
}
