// Ini-file services: the private-profile reader for the system's own ini file, the
// application profile (the per-user settings store) and the read-only machine registry.
#pragma once

#include <map>
#include <string>

// An ini file in memory: "[section]" lines and "key=value" lines, both matched without regard
// to case, as the Windows profile functions match them.
class IniFile {
  public:
    // Reads a host file; a missing or unreadable file gives an empty store (and false).
    bool Load(const std::string& hostPath);
    // Writes the whole store to a host file, creating its folder; false when it cannot.
    bool Save(const std::string& hostPath) const;

    bool Get(const std::string& section, const std::string& key, std::string& value) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);

  private:
    struct NoCase {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Section = std::map<std::string, std::string, NoCase>;
    std::map<std::string, Section, NoCase> sections;
};

// GetPrivateProfileString: the value of key in section of the ini file at a system path, or
// def when the file, section or key is missing. At most size - 1 characters are kept (the
// Windows buffer contract); returns the number of characters kept.
int OsGetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                              int size, const std::string& systemPath);

// The application profile: SetRegistryKey(company) with the application name selects
// $XDG_CONFIG_HOME/<company>/<application>.ini (~/.config when unset).
class AppProfile {
  public:
    void Select(const std::string& company, const std::string& application);
    bool Selected() const { return !path.empty(); }
    const std::string& HostPath() const { return path; }

    int GetInt(const char* section, const char* entry, int def) const;
    std::string GetString(const char* section, const char* entry, const char* def) const;
    bool WriteInt(const char* section, const char* entry, int value);
    bool WriteString(const char* section, const char* entry, const char* value);

  private:
    std::string path;
};

// Reads a string value of the machine registry, which is an ini file "registry.ini" in the
// "zorvel" folder of each $XDG_CONFIG_DIRS entry (/etc/xdg when unset), first found wins. The
// key path ("SOFTWARE\Vantor\ORVISTAN\1.0") is the section name. False when absent.
bool OsRegQueryMachineString(const std::string& keyPath, const std::string& valueName,
                             std::string& value);
