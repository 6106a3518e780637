// Folder listings, the icon descriptors of ".brz" files and the path clean-up they share.
#include "app/gui/FileList.h"

#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/scene/EngineList.h"
#include "core/scene/Texture.h"
#include "platform/os/Paths.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

// Descriptor keys match in any letter case, so "Size" and "SIZE" select the same branch in
// BrzDescriptor::Read.
bool SameKey(const std::string& key, const char* word) {
    return ::strcasecmp(key.c_str(), word) == 0;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

// Hidden, system and temporary files have no attribute bits here: a leading '.' hides.
bool IsHiddenName(const std::string& name) {
    return !name.empty() && name[0] == '.';
}

} // namespace

// Rebuilds the path one component at a time, splitting at '\' alone; a ".." cuts the output back
// to its last separator instead of being appended. "A\B\..\C" grows to "A\B", shrinks to "A" and
// ends as "A\C".
std::string NormalisePath(const std::string& path) {
    std::string out;
    size_t start = 0;
    bool first = true;
    // The <= lets an empty last component through, so a trailing '\' survives: "A\" gives the
    // parts "A" and "" and comes back as "A\".
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (!first && part == "..") {
            const size_t cut = out.find_last_of('\\');
            out = cut == std::string::npos ? std::string() : out.substr(0, cut);
        } else {
            if (!first) {
                out += '\\';
            }
            out += part;
        }
        first = false;
        start = end + 1;
    }
    return out;
}

// Purely a test of the text; the disk is not consulted. Any ':' rejects the path, not just one
// after a drive letter.
bool StaysInsideFolder(const std::string& relative) {
    if (relative.empty() || relative[0] == '\\' || relative[0] == '/' ||
        relative.find(':') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= relative.size()) {
        // Both separators split here, unlike in NormalisePath, so "a/../b" is refused as well as
        // "a\..\b". The component must be exactly "..", so "a..b" passes.
        size_t end = relative.find_first_of("\\/", start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        if (relative.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// names is sized from the clamped capacity, which works because capacity is declared before names
// in the class; keep that order. All slots exist from the start, and count alone says how many are
// in use.
FileList::FileList(int listCapacity, int listFlags, const char* iconFormat)
    : capacity(std::max(listCapacity, 0)), flags(listFlags), names(size_t(capacity)) {
    if (!(flags & FILELIST_ICONS)) {
        return;
    }
    icons.resize(size_t(capacity), nullptr);
    for (int i = 0; i < capacity; ++i) {
        char iconName[TEXTURE_NAME_CHARS];
        std::snprintf(iconName, sizeof iconName, iconFormat, i);
        auto* icon = new TextureObject(iconName);
        // The icon leaves the global texture list because this object owns it: the destructor
        // deletes it through icons.
        Unlink(TextureList, icon);
        ++icon->referenceCount;
        icons[size_t(i)] = icon;
    }
}

FileList::~FileList() {
    for (TextureObject* icon : icons) {
        delete icon;
    }
}

// Without FILELIST_ICONS the vector is empty, so the range test also covers lists that have no
// icons. The bound is the capacity, not count: a slot past the listing still returns its record.
TextureObject* FileList::Icon(int i) const {
    return i >= 0 && size_t(i) < icons.size() ? icons[size_t(i)] : nullptr;
}

void FileList::ReleaseIcons() {
    for (TextureObject* icon : icons) {
        icon->ReleaseDeviceTexture();
    }
}

void FileList::LoadIcon(int i) {
    TextureObject* icon = Icon(i);
    if (!icon) {
        return;
    }
    // The icon shares the entry's base name: "a.brz" looks for "a.pcx", then "a.tga" if that load
    // fails. When both fail nothing is reported and the entry stays listed.
    const std::string base = folder + "\\" + names[size_t(i)];
    if (!icon->LoadFromFile(ReplacePathExtension(base, "pcx").c_str())) {
        icon->LoadFromFile(ReplacePathExtension(base, "tga").c_str());
    }
}

bool FileList::Scan(const std::string& scanFolder, const std::string& scanPattern) {
    count = 0;
    folder = NormalisePath(scanFolder);
    pattern = scanPattern;
    // Icon records are reused by index, so the textures of the last listing have to go before the
    // slots stand for other names.
    ReleaseIcons();
    searchPath = folder + "\\" + pattern;
    // As on the system the listing comes from, "*.*" also matches names without a dot.
    const std::string matching = pattern == "*.*" ? std::string("*") : pattern;
    const bool wantFiles = (flags & FILELIST_FILES) != 0;
    // The parent entry is added by hand before the search and takes up one slot of the capacity.
    // It must match the pattern like other names, and it is sorted along with them below.
    if (!wantFiles && (flags & FILELIST_PARENT) && count < capacity &&
        OsWildcardMatch(matching.c_str(), "..")) {
        names[size_t(count++)] = "..";
    }
    for (const std::string& entry : OsFindFiles(folder + "\\" + matching, !wantFiles)) {
        // The cut comes before the sort, so a full list holds the first matches in the order
        // OsFindFiles returns them, not the first ones alphabetically.
        if (count >= capacity) {
            break;
        }
        const bool isFolder = OsDirectoryExists(folder + "\\" + entry);
        // A file listing drops folders and dot names; a folder listing drops whatever is not a
        // folder but does not test for a leading dot.
        if (wantFiles ? (isFolder || IsHiddenName(entry)) : !isFolder) {
            continue;
        }
        names[size_t(count++)] = entry;
    }
    // Sorts just the used slots, since those past count may still hold names from an earlier scan.
    // It has to run before the icons load, because icon i belongs to names[i].
    std::stable_sort(names.begin(), names.begin() + count, LessIgnoringCase);
    if (flags & FILELIST_ICONS) {
        for (int i = 0; i < count; ++i) {
            LoadIcon(i);
        }
    }
    return true;
}

// Expects the caller to have selected the section, and reads from there to its end. Everything is
// reset first, so a descriptor used for an earlier listing keeps none of its old zones.
void BrzDescriptor::Read(QRN_File& file, std::string& iconName) {
    iconName.clear();
    zoneCount = 1;
    zones = {};
    float imageWidth = 1.0f;
    float imageHeight = 1.0f;
    for (; !file.EndOfSection && !file.NoSection; file.NextLine()) {
        std::string key;
        file.ReadString(key);
        if (SameKey(key, "size")) {
            // The size turns the pixel values of later "zone" lines into fractions, so it must
            // come before them. With "size 64 32", a zone at 16, 8 measuring 32 by 16 is stored as
            // 0.25, 0.25, 0.5, 0.5. Without a size the divisors are 1 and the numbers are kept as
            // written.
            imageWidth = float(file.ReadInt());
            imageHeight = float(file.ReadInt());
            zones[0].x = zones[0].y = 0.0f;
            zones[0].width = zones[0].height = 1.0f;
        } else if (SameKey(key, "icon")) {
            file.ReadString(iconName);
            if (!StaysInsideFolder(iconName)) {
                iconName.clear();
            }
        } else if (SameKey(key, "zone") && zoneCount < BRZ_MAX_ZONES) {
            BrzZone& zone = zones[size_t(zoneCount++)];
            zone.number = file.ReadInt();
            // A size of 0 leaves the zone where no point can fall.
            const float w = imageWidth != 0.0f ? imageWidth : 1.0f;
            const float h = imageHeight != 0.0f ? imageHeight : 1.0f;
            zone.x = file.ReadFloat() / w;
            zone.y = file.ReadFloat() / h;
            zone.width = file.ReadFloat() / w;
            zone.height = file.ReadFloat() / h;
            file.ReadString(zone.text);
            if (!StaysInsideFolder(zone.text)) {
                // The zone itself stays: a point inside it reports an empty text, not the default
                // one.
                zone.text.clear();
            }
        } else if (SameKey(key, "default")) {
            file.ReadString(zones[0].text);
            if (!StaysInsideFolder(zones[0].text)) {
                zones[0].text.clear();
            }
        }
    }
}

const std::string& BrzDescriptor::ZoneAt(float u, float v) const {
    // Searches backwards, so where zones overlap the one written later in the section wins.
    for (int k = zoneCount - 1; k >= 1; --k) {
        const BrzZone& zone = zones[size_t(k)];
        // The near edges belong to the zone and the far edges do not, so neighbours never share a
        // point: x 0.25 with width 0.5 takes u from 0.25 up to but not including 0.75.
        if (zone.x <= u && u < zone.x + zone.width && zone.y <= v && v < zone.y + zone.height) {
            return zone.text;
        }
    }
    return zones[0].text;
}

BrzFileList::BrzFileList(int listCapacity)
    : FileList(listCapacity, FILELIST_FILES | FILELIST_ICONS, "FileIcon-%d"),
      descriptors(size_t(std::max(listCapacity, 0))) {}

bool BrzFileList::Scan(const std::string& scanFolder, const std::string& scanPattern) {
    // The base scan also loads icons named after the files; for "*.brz" those are released again
    // below and replaced by the ones the sections name.
    FileList::Scan(scanFolder, scanPattern);
    if (scanPattern != "*.brz") {
        return true;
    }
    // The entries are rewritten from the front while the files are read: read from a copy.
    const std::vector<std::string> files(names.begin(), names.begin() + count);
    ReleaseIcons();
    count = 0;
    for (const std::string& fileName : files) {
        if (count >= capacity) {
            break;
        }
        QRN_File file(nullptr);
        // A file that cannot be opened leaves no entry, so the result can be shorter than the file
        // listing.
        if (!file.Open(folder + "\\" + fileName)) {
            continue;
        }
        std::vector<std::string> sections;
        // A plain "BROZER" section stands alone; numbered ones are tried only when it is absent.
        // Counting starts at 1 and stops at the first gap, so "BROZER-3" is not found without
        // "BROZER-2".
        if (file.SelectSection("BROZER")) {
            sections.push_back("BROZER");
        } else {
            for (int n = 1;; ++n) {
                const std::string section = "BROZER-" + std::to_string(n);
                if (!file.SelectSection(section)) {
                    break;
                }
                sections.push_back(section);
            }
        }
        for (const std::string& section : sections) {
            if (count >= capacity) {
                break;
            }
            // Collecting the names moved the file's selection on, so the section is selected again
            // before its lines are read.
            file.SelectSection(section);
            std::string iconName;
            // count is the index shared by descriptor, name and icon; it goes up only after all
            // three are filled.
            descriptors[size_t(count)].Read(file, iconName);
            names[size_t(count)] = fileName;
            if (TextureObject* icon = Icon(count)) {
                if (!iconName.empty()) {
                    icon->LoadFromFile((folder + "\\" + iconName).c_str());
                }
                // The record's name is cut to 63 characters, while the load above uses the full
                // one. It is set even when empty, so a reused record does not keep an earlier
                // name.
                SetTextureName(icon->name, iconName.substr(0, BRZ_ICON_NAME_CHARS).c_str());
            }
            ++count;
        }
    }
    return true;
}

const std::string& BrzFileList::ZoneAt(int entry, float u, float v) const {
    // The result is a reference, so the empty text needs storage that outlives the call.
    static const std::string none;
    // Tested against count, not capacity: descriptors past count may still hold sections of an
    // earlier listing.
    if (entry < 0 || entry >= count) {
        return none;
    }
    return descriptors[size_t(entry)].ZoneAt(u, v);
}
