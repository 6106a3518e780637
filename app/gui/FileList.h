// Folder listings for the in-scene browsers: the sorted names of a folder's files or
// sub-folders, optionally each with an icon texture loaded beside it, and the browser's form
// that replaces ".brz" files by the icon descriptors they hold (an icon, clickable zones and the
// text each zone reports).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

class QRN_File;
struct TextureObject;

// FileList flags.
constexpr int FILELIST_FILES = 1 << 0; // regular files; clear: folders
constexpr int FILELIST_ICONS = 1 << 2; // every entry gets an icon texture
constexpr int FILELIST_PARENT = 1 << 3; // a folder listing keeps ".."

constexpr int BRZ_MAX_ZONES = 16; // zone 0 and 15 more
constexpr int BRZ_LIST_CAPACITY = 256;
constexpr int BRZ_ICON_NAME_CHARS = 63;

// Every "\.." takes itself and the path component before it away.
std::string NormalisePath(const std::string& path);
// True for a relative path that stays below the folder it is joined to: not empty, not
// absolute (no leading '\' or '/', no drive) and without a ".." component.
bool StaysInsideFolder(const std::string& relative);

class FileList {
  public:
    // With FILELIST_ICONS: capacity texture records named iconFormat % index, outside the
    // global texture list.
    FileList(int capacity, int flags, const char* iconFormat = "DiskIcon-%d");
    virtual ~FileList();
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;

    // Lists folder (normalised) with the pattern, sorted without regard to case; always true.
    virtual bool Scan(const std::string& folder, const std::string& pattern);

    int Count() const { return count; }
    int Capacity() const { return capacity; }
    int Flags() const { return flags; }
    const std::string& Name(int i) const { return names[size_t(i)]; }
    // The entry's icon texture record, or null (no icons, or i outside the list).
    TextureObject* Icon(int i) const;
    const std::string& Folder() const { return folder; }
    const std::string& Pattern() const { return pattern; }

  protected:
    // Drops the device textures of the previous listing.
    void ReleaseIcons();
    // The entry's icon from the file beside it, ".pcx" first, then ".tga".
    void LoadIcon(int i);

    std::string folder;
    std::string pattern;
    std::string searchPath;
    std::vector<TextureObject*> icons; // owned
    int capacity = 0;
    int flags = 0;
    int count = 0;
    std::vector<std::string> names;
};

struct BrzZone {
    int number = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    std::string text;
};

struct BrzDescriptor {
    // The lines of one "BROZER" section: size, icon, zones and the default text. The icon name
    // is given back (empty when none, or when it leaves the descriptor's folder).
    void Read(QRN_File& file, std::string& iconName);
    // The text for a point of the icon image (fractions 0..1).
    const std::string& ZoneAt(float u, float v) const;

    int zoneCount = 1;
    std::array<BrzZone, BRZ_MAX_ZONES> zones{};
};

class BrzFileList : public FileList {
  public:
    explicit BrzFileList(int capacity = BRZ_LIST_CAPACITY);

    // As FileList::Scan; with the pattern "*.brz" each listed file is replaced by the
    // descriptors it holds, in order, up to the capacity.
    bool Scan(const std::string& folder, const std::string& pattern) override;
    const std::string& ZoneAt(int entry, float u, float v) const;
    const BrzDescriptor& Descriptor(int i) const { return descriptors[size_t(i)]; }

  private:
    std::vector<BrzDescriptor> descriptors;
};
