// The library's entry points and the operations every image object carries.
#include "platform/pxm/Pxm_local.h"

#include "platform/os/Paths.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

namespace {

// Files larger than this cannot hold an image of at most PXM_MAX_PIXELS, even run-length
// encoded at its worst (two bytes for every byte of pixels), so they are refused unread.
constexpr long PXM_MAX_FILE_BYTES = 2L * 4 * PXM_MAX_PIXELS + 64 * 1024;

// A longer name is cut and still ends in a zero; null becomes an empty name.
void CopyName(char* to, const char* from) {
    std::snprintf(to, PXM_NAME_CHARS, "%s", from ? from : "");
}

// Stores the message in the object and hands the code back, so an operation can end with it.
// Success clears the message of an earlier failure.
int Report(PXMimage* image, int code, const PxmDiagnosis& diag) {
    std::snprintf(image->error, PXM_ERROR_CHARS, "%s", code == PXM_OK ? "" : diag.text);
    return code;
}

// Points the public members at the pixels the object owns.
void Publish(PXMimage* image) {
    PxmPixels& pixels = image->internal->image;
    image->width = pixels.width;
    image->height = pixels.height;
    image->format = pixels.format;
    image->stride = PxmBytesPerPixel(pixels.format);
    // Cleared first so that no pointer of the former format survives: going from RGB24 to GREY
    // must leave channels 1 and 2 null.
    for (uint8_t*& channel : image->channel) {
        channel = nullptr;
    }
    uint8_t* base = pixels.pixels.empty() ? nullptr : pixels.pixels.data();
    switch (pixels.format) {
    case PXM_FORMAT_PAL8:
        image->channel[0] = base;
        image->channel[1] = pixels.palette.data();
        break;
    case PXM_FORMAT_RGB24:
    case PXM_FORMAT_BGRA32:
        // The channels are interleaved, one byte each, so channel c starts c bytes in and the
        // stride is also the channel count: 3 or 4.
        for (int c = 0; c < image->stride; ++c) {
            image->channel[c] = base + c;
        }
        break;
    default:
        image->channel[0] = base;
        break;
    }
}

// Compares the text after the last dot, in any case; a path without a dot matches no extension.
bool HasExtension(const std::string& path, const char* extension) {
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && ::strcasecmp(path.c_str() + dot + 1, extension) == 0;
}

int ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, PxmDiagnosis& diag) {
    FILE* file = OsOpenFile(path, "rb");
    if (!file) {
        return PxmFail(diag, PXM_ERR_OPEN, "cannot open %s", path.c_str());
    }
    // Stays -1 if the seek fails, so a failed seek and a failed ftell end in the same error
    // branch.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        size = std::ftell(file);
    }
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return PxmFail(diag, PXM_ERR_READ, "cannot read %s", path.c_str());
    }
    // Checked before the resize, so that an oversized file costs no memory.
    if (size > PXM_MAX_FILE_BYTES) {
        std::fclose(file);
        return PxmFail(diag, PXM_ERR_TOO_LARGE, "%s is too large (%ld bytes)", path.c_str(), size);
    }
    data.resize(size_t(size));
    // An empty file is not an error here; the decoder gets zero bytes and decides.
    const size_t got = size > 0 ? std::fread(data.data(), 1, data.size(), file) : 0;
    std::fclose(file);
    if (got != data.size()) {
        return PxmFail(diag, PXM_ERR_READ, "cannot read %s", path.c_str());
    }
    return PXM_OK;
}

// PCX files begin with the byte 0x0A and the encoding 1; anything else is taken for TGA, which
// has no signature. The extension decides first, so that a TGA whose id is 10 bytes long and
// colour-mapped is not mistaken for PCX.
bool LooksLikePcx(const std::string& path, const std::vector<uint8_t>& data) {
    if (HasExtension(path, "pcx")) {
        return true;
    }
    if (HasExtension(path, "tga")) {
        return false;
    }
    // The size test must come first because data[2] is read.
    return data.size() > 2 && data[0] == 0x0A && data[2] == 1;
}

int Load(PXMimage* image) {
    PxmDiagnosis diag;
    if (!image || !image->internal) {
        // Without an object there is nowhere to store a message, so the code is returned directly,
        // here and in the other operations.
        return PXM_ERR_ARGUMENT;
    }
    PXMinternal& internal = *image->internal;
    std::vector<uint8_t> data;
    int result = ReadWholeFile(internal.path, data, diag);
    if (result == PXM_OK) {
        // Decoding goes into a separate object, so a failed load leaves the previous picture and
        // the public members as they were.
        PxmPixels decoded;
        result = LooksLikePcx(internal.path, data)
                     ? PxmDecodePcx(data.data(), data.size(), decoded, diag)
                     : PxmDecodeTga(data.data(), data.size(), decoded, diag);
        if (result == PXM_OK) {
            internal.image = std::move(decoded);
            // Must follow the move, because the channel pointers have to refer to the storage the
            // object now holds.
            Publish(image);
        } else {
            // Prefix the file so that the message says which file is bad.
            PxmDiagnosis named;
            // Formatted into a second diagnosis because diag.text is itself an argument; source
            // and target must not overlap.
            PxmFail(named, result, "%s: %s", internal.path.c_str(), diag.text);
            diag = named;
        }
    }
    return Report(image, result, diag);
}

int Save(PXMimage* image) {
    PxmDiagnosis diag;
    if (!image || !image->internal) {
        return PXM_ERR_ARGUMENT;
    }
    const PXMinternal& internal = *image->internal;
    if (internal.path.empty()) {
        return Report(image, PxmFail(diag, PXM_ERR_ARGUMENT, "no file bound for saving"), diag);
    }
    // The whole file is encoded in memory before the target is opened for writing, which would
    // empty it. A failed encoding therefore leaves an existing file alone.
    std::vector<uint8_t> file;
    int result;
    if (HasExtension(internal.path, "tga")) {
        result = PxmEncodeTga(internal.image, file, diag);
    } else if (HasExtension(internal.path, "jpg") || HasExtension(internal.path, "jpeg")) {
        result = PxmEncodeJpeg(internal.image, file, diag);
    } else {
        result = PxmFail(diag, PXM_ERR_UNSUPPORTED, "cannot write the file type of %s",
                         internal.path.c_str());
    }
    if (result != PXM_OK) {
        return Report(image, result, diag);
    }
    FILE* out = OsOpenFile(internal.path, "wb");
    if (!out) {
        return Report(image, PxmFail(diag, PXM_ERR_OPEN, "cannot create %s", internal.path.c_str()),
                      diag);
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Buffered bytes may reach the disk only at the close, so its result counts too. It is a
    // separate statement so that the file is closed even after a short write.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        result = PxmFail(diag, PXM_ERR_WRITE, "cannot write %s", internal.path.c_str());
    }
    return Report(image, result, diag);
}

int Convert(PXMimage* image, int format) {
    PxmDiagnosis diag;
    if (!image || !image->internal) {
        return PXM_ERR_ARGUMENT;
    }
    const int result = PxmConvert(image->internal->image, format, diag);
    // Runs whatever the result, so that the public members match what PxmConvert left behind.
    // Callers should read the channel pointers again afterwards, since the storage may have moved.
    Publish(image);
    return Report(image, result, diag);
}

int Resize(PXMimage* image, int width, int height, int mode) {
    PxmDiagnosis diag;
    if (!image || !image->internal) {
        return PXM_ERR_ARGUMENT;
    }
    const int result = PxmResize(image->internal->image, width, height, mode, diag);
    // As in Convert, size and pointers are refreshed even after a failure.
    Publish(image);
    return Report(image, result, diag);
}

// Both parts are value-initialised, so a new object has size 0, PXM_FORMAT_NONE, null channels and
// an empty error text. Failure gives null and leaves nothing allocated; the callers turn it into
// PXM_ERR_MEMORY.
PXMimage* NewObject() {
    PXMimage* image = new (std::nothrow) PXMimage();
    if (!image) {
        return nullptr;
    }
    image->internal = new (std::nothrow) PXMinternal();
    if (!image->internal) {
        delete image;
        return nullptr;
    }
    image->load = Load;
    image->save = Save;
    image->convert = Convert;
    image->resize = Resize;
    return image;
}

} // namespace

// Returns the code it was given, so that a caller can record the message and return in one
// statement. Text too long for the diagnosis is cut.
int PxmFail(PxmDiagnosis& diag, int code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(diag.text, sizeof diag.text, format, args);
    va_end(args);
    return code;
}

extern "C" {

// Reading makes an object bound to the path, with no pixels until its load is called. Writing only
// changes the path of an existing object; the file itself is created by save.
int PXMopen(PXMimage** image, const char* path, int mode) {
    if (!image || !path) {
        return PXM_ERR_ARGUMENT;
    }
    // Handled before *image is set to null, because here it holds the caller's object. For
    // reading, its old value is not looked at and may be uninitialised.
    if (mode == PXM_MODE_WRITE) {
        if (!*image || !(*image)->internal) {
            return PXM_ERR_ARGUMENT;
        }
        (*image)->internal->path = path;
        return PXM_OK;
    }
    *image = nullptr;
    if (mode != PXM_MODE_READ) {
        return PXM_ERR_ARGUMENT;
    }
    // Opened only to report a missing file now and not at load; nothing is read.
    FILE* file = OsOpenFile(path, "rb");
    if (!file) {
        return PXM_ERR_OPEN;
    }
    std::fclose(file);
    PXMimage* made = NewObject();
    if (!made) {
        return PXM_ERR_MEMORY;
    }
    made->internal->path = path;
    // The name may be cut to PXM_NAME_CHARS, so load uses the path kept in internal.
    CopyName(made->name, path);
    *image = made;
    return PXM_OK;
}

int PXMcreate(PXMimage** image, int width, int height, int format, int flags, const char* name) {
    if (!image) {
        return PXM_ERR_ARGUMENT;
    }
    *image = nullptr;
    PxmDiagnosis diag;
    // A pixel size of 0 marks a format code that cannot be created.
    if (flags != 0 || PxmBytesPerPixel(format) == 0) {
        return PXM_ERR_ARGUMENT;
    }
    PXMimage* made = NewObject();
    if (!made) {
        return PXM_ERR_MEMORY;
    }
    const int result = PxmAllocate(made->internal->image, width, height, format, diag);
    if (result != PXM_OK) {
        // The object is freed along with the half-made image, so only the code reaches the caller
        // and the text in diag is dropped.
        PXMclose(made);
        return result;
    }
    CopyName(made->name, name);
    // Makes the new pixels visible in the public members. The caller's pointer is set last, so it
    // receives only a finished object.
    Publish(made);
    *image = made;
    return PXM_OK;
}

// The pixels belong to internal, so channel pointers taken from the object are invalid afterwards.
void PXMclose(PXMimage* image) {
    if (image) {
        delete image->internal;
        delete image;
    }
}

// The texts are constants that the caller must not free. They name only the kind of failure; the
// detail is in the object's error member.
const char* PXMerrorText(int result) {
    switch (result) {
    case PXM_OK:
        return "no error";
    case PXM_ERR_ARGUMENT:
        return "invalid argument";
    case PXM_ERR_OPEN:
        return "the file cannot be opened";
    case PXM_ERR_READ:
        return "the file cannot be read";
    case PXM_ERR_TRUNCATED:
        return "the file is truncated";
    case PXM_ERR_MALFORMED:
        return "the file is not a valid image";
    case PXM_ERR_TOO_LARGE:
        return "the image is too large";
    case PXM_ERR_MEMORY:
        return "out of memory";
    case PXM_ERR_UNSUPPORTED:
        return "not supported";
    case PXM_ERR_WRITE:
        return "the file cannot be written";
    default:
        return "unknown error";
    }
}

} // extern "C"
