// Ini files behind the profile and registry stand-ins.
#include "platform/os/Profile.h"

#include "platform/os/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>

namespace {

// The back loop also strips '\r' and '\n' because Load reads in binary mode, where getline leaves
// the '\r' of a CRLF line in place: " key \r" becomes "key". A string of blanks ends with b equal
// to e and gives an empty string.
std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) {
        ++b;
    }
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) {
        --e;
    }
    return s.substr(b, e - b);
}

// Creates each folder above the last slash, outermost first: "/a/b/c.ini" tries "/a", then "/a/b".
// No slash follows the file name, so it is not made into a folder. Counting from 1 skips a leading
// slash, which would give an empty prefix.
bool MakeFolders(const std::string& hostPath) {
    for (size_t i = 1; i < hostPath.size(); ++i) {
        if (hostPath[i] == '/') {
            const std::string prefix = hostPath.substr(0, i);
            // EEXIST is the normal answer for folders that are already there; any other error ends
            // the attempt.
            if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// A strict "less than", as std::map requires. Names differing only in case are equivalent and
// share one entry, which keeps the spelling stored first.
bool IniFile::NoCase::operator()(const std::string& a, const std::string& b) const {
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

bool IniFile::Load(const std::string& hostPath) {
    // Cleared before the open, so a failed load leaves an empty store and not the earlier
    // contents.
    sections.clear();
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string line;
    // Points into the map, whose elements stay where they are when others are inserted. It is null
    // until the first section line, so entries above that are dropped.
    Section* current = nullptr;
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == ';') {
            continue;
        }
        if (t[0] == '[') {
            const size_t close = t.find(']');
            // For "[Main]" close is 5, and the 4 characters from position 1 give "Main". Without a
            // closing bracket the rest of the line is the name.
            const std::string name =
                Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // A section that appears twice gets the same map back, so its entries are merged.
            current = &sections[name];
            continue;
        }
        // The first '=' divides the line, so a value may contain more of them: "a=b=c" gives key
        // "a" and value "b=c".
        const size_t eq = t.find('=');
        if (!current || eq == std::string::npos) {
            continue;
        }
        const std::string key = Trim(t.substr(0, eq));
        if (current->find(key) == current->end()) { // the first of duplicate keys wins
            (*current)[key] = Trim(t.substr(eq + 1));
        }
    }
    return true;
}

// Sections and keys come out in the order of NoCase, not in that of the file loaded. Comment lines
// are not kept by Load, so they are not written back.
bool IniFile::Save(const std::string& hostPath) const {
    if (!MakeFolders(hostPath)) {
        return false;
    }
    // The temporary file lies beside the target because rename cannot move a file across file
    // systems.
    const std::string temp = hostPath + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        for (const auto& [name, entries] : sections) {
            out << '[' << name << "]\n";
            for (const auto& [key, value] : entries) {
                out << key << '=' << value << '\n';
            }
            out << '\n';
        }
        // Pushes buffered text out now, so that a full disk shows in the test below, before the
        // old file is replaced.
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    // Replace in one step so that a crash never leaves a half-written profile.
    return std::rename(temp.c_str(), hostPath.c_str()) == 0;
}

// Leaves value untouched when nothing is found. Callers rely on this by putting their default in
// it first.
bool IniFile::Get(const std::string& section, const std::string& key, std::string& value) const {
    const auto s = sections.find(section);
    if (s == sections.end()) {
        return false;
    }
    const auto k = s->second.find(key);
    if (k == s->second.end()) {
        return false;
    }
    value = k->second;
    return true;
}

void IniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
    sections[section][key] = value;
}

int OsGetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                              int size, const std::string& systemPath) {
    // There is no room even for the terminating zero.
    if (!buffer || size <= 0) {
        return 0;
    }
    IniFile ini;
    std::string value = def ? def : "";
    // The result can be ignored: after a failed load the store is empty, Get finds nothing and
    // value stays the default.
    ini.Load(OsResolvePath(systemPath));
    ini.Get(section, key, value);
    // One place is kept for the zero: size 5 and "abcdef" give "abcd" and the result 4.
    const size_t kept = std::min(value.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, value.data(), kept);
    buffer[kept] = '\0';
    return static_cast<int>(kept);
}

// Only builds the path; no file or folder is touched until a value is read or written. An empty
// XDG_CONFIG_HOME counts as unset, and without HOME the path is relative to the current folder.
void AppProfile::Select(const std::string& company, const std::string& application) {
    const char* home = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (home && *home) {
        base = home;
    } else {
        const char* user = std::getenv("HOME");
        base = std::string(user ? user : ".") + "/.config";
    }
    path = base + "/" + company + "/" + application + ".ini";
}

int AppProfile::GetInt(const char* section, const char* entry, int def) const {
    IniFile ini;
    std::string value;
    if (path.empty() || !ini.Load(path) || !ini.Get(section, entry, value)) {
        return def;
    }
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    // end still at the start means that no number was found, which gives def. Text after the
    // digits is ignored, so "12px" reads as 12.
    return end == value.c_str() ? def : static_cast<int>(v);
}

std::string AppProfile::GetString(const char* section, const char* entry, const char* def) const {
    IniFile ini;
    std::string value = def ? def : "";
    if (!path.empty() && ini.Load(path)) {
        ini.Get(section, entry, value);
    }
    return value;
}

bool AppProfile::WriteInt(const char* section, const char* entry, int value) {
    return WriteString(section, entry, std::to_string(value).c_str());
}

bool AppProfile::WriteString(const char* section, const char* entry, const char* value) {
    if (path.empty()) {
        return false;
    }
    IniFile ini;
    // Save writes the whole store, so the existing entries must be loaded first or they would be
    // lost. A missing file gives an empty store, and the first write then creates it.
    ini.Load(path);
    ini.Set(section, entry, value ? value : "");
    return ini.Save(path);
}

bool OsRegQueryMachineString(const std::string& keyPath, const std::string& valueName,
                             std::string& value) {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::stringstream list(dirs && *dirs ? dirs : "/etc/xdg");
    std::string dir;
    while (std::getline(list, dir, ':')) {
        if (dir.empty()) {
            continue;
        }
        IniFile ini;
        // A file that lacks the value does not end the search; the next folder is tried.
        if (ini.Load(dir + "/zorvel/registry.ini") && ini.Get(keyPath, valueName, value)) {
            return true;
        }
    }
    return false;
}
