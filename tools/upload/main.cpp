// upload: stands in for the outside program that receives an exported avatar. The editor starts
// it in the data folder with the VRML world and the save file, each relative to the data folder
// (or whole when it lies elsewhere). Both files are copied into "Outbox" beside the data folder,
// and one line per upload is appended to "Outbox/upload.log".
#include "platform/os/Paths.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr const char* OUTBOX = "../Outbox"; // beside the data folder, the working folder
constexpr const char* LOG_NAME = "upload.log";

// The name as the editor wrote it, without the double quotes a command line would have had.
std::string Unquoted(std::string name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
    }
    return name;
}

bool CopyIn(const std::string& systemName, const fs::path& outbox, std::string& error) {
    const fs::path source = OsResolvePath(systemName);
    std::error_code code;
    if (!fs::is_regular_file(source, code)) {
        error = "no such file: " + systemName;
        return false;
    }
    const fs::path target = outbox / source.filename();
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, code);
    if (code) {
        error = "cannot copy " + systemName + ": " + code.message();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: upload WORLD SAVEFILE (paths relative to the data folder)\n");
        return 1;
    }
    const std::string world = Unquoted(argv[1]);
    const std::string save = Unquoted(argv[2]);
    const fs::path outbox = OUTBOX;
    std::error_code code;
    fs::create_directories(outbox, code);
    if (!fs::is_directory(outbox, code)) {
        std::fprintf(stderr, "upload: cannot make the folder %s\n", OUTBOX);
        return 2;
    }
    std::string error;
    const bool copied = CopyIn(world, outbox, error) && CopyIn(save, outbox, error);

    FILE* log = std::fopen((outbox / LOG_NAME).c_str(), "a");
    if (log) {
        char stamp[32] = "";
        const std::time_t now = std::time(nullptr);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
        std::fprintf(log, "%s \"%s\" \"%s\" %s\n", stamp, world.c_str(), save.c_str(),
                     copied ? "sent" : ("failed: " + error).c_str());
        std::fclose(log);
    }
    if (!copied) {
        std::fprintf(stderr, "upload: %s\n", error.c_str());
        return 3;
    }
    return 0;
}
