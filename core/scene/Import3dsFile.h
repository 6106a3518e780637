// A 3DS file opened for an import: its bytes, read through the platform's file access, and
// lib3ds's database built from them. lib3ds only ever parses memory here, so the same path
// serves files and the fuzzer's bytes.
#pragma once

#include <lib3ds/file.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The numbered steps of an import that the error box reports; 0 when all went well.
enum Import3dsStep {
    IMPORT3DS_OK = 0,
    IMPORT3DS_OPEN = 1,
    IMPORT3DS_INIT_DATABASE = 2,
    IMPORT3DS_READ_DATABASE = 3,
    IMPORT3DS_READ_NODES = 4,
    IMPORT3DS_ALLOC_MATERIALS = 5,
    IMPORT3DS_CONVERT_MESHES = 6,
};

// The whole file at the system path, through the platform's file access; false when it cannot
// be opened or read.
bool ReadImportFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

class Import3dsFile {
  public:
    Import3dsFile() = default;
    ~Import3dsFile();
    Import3dsFile(const Import3dsFile&) = delete;
    Import3dsFile& operator=(const Import3dsFile&) = delete;

    // Steps 1 to 3 on the file at the system path; the step that failed, or IMPORT3DS_OK.
    Import3dsStep Open(const std::string& path);
    // Steps 2 and 3 on bytes already in memory (copied).
    Import3dsStep OpenBytes(const uint8_t* data, size_t size);

    Lib3dsFile* Database() const { return database; }
    // True when the keyframer data carries an active-segment chunk: lib3ds fills in a
    // segment either way, so only the file says whether one was set.
    bool HasSegment() const;
    // The names of the file's meshes in the order the file stores them (lib3ds keeps its
    // mesh list sorted by name).
    std::vector<std::string> MeshNamesInFileOrder() const;

  private:
    Import3dsStep Parse();

    std::vector<uint8_t> bytes;
    Lib3dsFile* database = nullptr;
};
