// The gzip helper on zlib's gzip file functions.
#include "core/Gzip.h"

#include "platform/os/Paths.h"

#include <cstdio>
#include <vector>
#include <zlib.h>

namespace {

// Shared by every GunzipFile call: the editor runs on one thread.
unsigned char gunzipBuffer[GZIP_PIECE_SIZE];

} // namespace

// Moves the data piece by piece through the shared buffer. The input is opened before the output,
// so a missing input leaves an existing plainPath untouched. Once both are open, errors only set
// ok and reason, and control still reaches both closes. zlib hands through input that has no gzip
// header, so such a file is copied as it is.
bool GzipHelper::GunzipFile(const std::string& gzipPath, const std::string& plainPath,
                            std::string* why) {
    // Returns false so that a failing path can report and return in one statement; on success why
    // is not written.
    auto fail = [why](const char* reason) {
        if (why) {
            *why = reason;
        }
        return false;
    };
    gzFile in = ::gzopen(OsResolvePath(gzipPath).c_str(), "rb");
    if (!in) {
        return fail("the compressed file cannot be opened");
    }
    FILE* out = OsOpenFile(plainPath, "wb");
    if (!out) {
        ::gzclose(in);
        return fail("the decompressed copy cannot be created");
    }
    bool ok = true;
    const char* reason = "the compressed data are damaged";
    long long total = 0;
    for (;;) {
        const int n = ::gzread(in, gunzipBuffer, sizeof gunzipBuffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) {
            break;
        }
        total += n;
        // Tested before the write, so the copy never grows past the limit: exactly 67108864 bytes
        // pass, one more stops the loop.
        if (total > GZIP_MAX_PLAIN_BYTES) {
            ok = false;
            reason = "the data decompress to more than 64 MiB";
            break;
        }
        if (std::fwrite(gunzipBuffer, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
            ok = false;
            reason = "the decompressed copy cannot be written";
            break;
        }
    }
    // NOTE: a truncated stream ends with a short read and no error from gzread; zlib keeps it
    // as the stream's error state and gzclose reports it.
    int zerr = Z_OK;
    ::gzerror(in, &zerr);
    // The error state has to be fetched before gzclose, which frees the handle; reason still holds
    // the text for damaged data here.
    if (ok && zerr != Z_OK) {
        ok = false;
    }
    // The close stands left of && so that it runs even after an earlier failure; the same holds
    // for fclose below.
    if (::gzclose(in) != Z_OK && ok) {
        ok = false;
    }
    // Buffered bytes may reach the disk only now, so a full disk can first show up here.
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        reason = "the decompressed copy cannot be written";
    }
    return ok || fail(reason);
}

bool GzipHelper::GzipFile(const std::string& plainPath, const std::string& gzipPath) {
    FILE* in = OsOpenFile(plainPath, "rb");
    if (!in) {
        return false;
    }
    char mode[8];
    // Gives "wb9", the level being part of zlib's mode string.
    std::snprintf(mode, sizeof mode, "wb%d", GZIP_LEVEL);
    gzFile out = ::gzopen(OsResolvePath(gzipPath).c_str(), mode);
    if (!out) {
        std::fclose(in);
        return false;
    }
    std::vector<unsigned char> buffer(GZIP_PIECE_SIZE);
    bool ok = true;
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
        if (n > 0 &&
            ::gzwrite(out, buffer.data(), static_cast<unsigned>(n)) != static_cast<int>(n)) {
            ok = false;
            break;
        }
        // A short read means end of file or an error, and ferror tells which. A file of exactly
        // 65536 bytes takes a second round with n = 0, which writes nothing and ends the loop.
        if (n < buffer.size()) {
            if (std::ferror(in)) {
                ok = false;
            }
            break;
        }
    }
    // gzclose writes the remaining compressed data and the trailer, so the output is complete only
    // if it succeeds.
    if (::gzclose(out) != Z_OK) {
        ok = false;
    }
    if (std::fclose(in) != 0) {
        ok = false;
    }
    return ok;
}
