// Whole-file gzip compression and decompression, for compressed section files, export
// templates and the compressed VRML export.
#pragma once

#include <string>

constexpr int GZIP_PIECE_SIZE = 65536; // bytes moved per read and write
constexpr int GZIP_LEVEL = 9; // compression level of GzipFile
// GunzipFile stops past this many decompressed bytes: far beyond any section file or template,
// and a small file that inflates beyond it is a bomb, not data.
constexpr long long GZIP_MAX_PLAIN_BYTES = 64LL * 1024 * 1024;

class GzipHelper {
  public:
    // Decompresses gzipPath into plainPath (created or truncated). True only when every piece
    // was read and written in full, the data stayed within GZIP_MAX_PLAIN_BYTES and both files
    // closed without error. On failure plainPath may be left partly written; the caller
    // removes it. why, when given, receives the reason of a failure in words.
    static bool GunzipFile(const std::string& gzipPath, const std::string& plainPath,
                           std::string* why = nullptr);

    // Compresses plainPath into gzipPath at level 9. The plain file is opened first, so a
    // missing input leaves an existing gzipPath untouched. True only when every piece was read
    // and compressed in full and both files closed without error.
    static bool GzipFile(const std::string& plainPath, const std::string& gzipPath);
};
