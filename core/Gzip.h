// Whole-file gzip compression and decompression, for compressed section files, export
// templates and the compressed VRML export.
#pragma once

#include <string>

constexpr int GZIP_PIECE_SIZE = 65536; // bytes moved per read and write
constexpr int GZIP_LEVEL = 9; // compression level of GzipFile

class GzipHelper {
  public:
    // Decompresses gzipPath into plainPath (created or truncated). True only when every piece
    // was read and written in full and both files closed without error. On failure plainPath
    // may be left partly written; the caller removes it.
    static bool GunzipFile(const std::string& gzipPath, const std::string& plainPath);

    // Compresses plainPath into gzipPath at level 9. The plain file is opened first, so a
    // missing input leaves an existing gzipPath untouched. True only when every piece was read
    // and compressed in full and both files closed without error.
    static bool GzipFile(const std::string& plainPath, const std::string& gzipPath);
};
