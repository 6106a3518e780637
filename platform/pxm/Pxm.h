// Pxm, the image library that the editor and the render drivers share: image objects read
// from PCX and TGA files, converted between pixel formats, resized and written as TGA or JPEG.
// This is the one header for the object, its format codes and its palette layout.
#pragma once

#include <stdint.h>

#if defined(PXM_BUILDING)
#define PXM_API __attribute__((visibility("default")))
#else
#define PXM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Format codes. Rows are stored top row first without padding: pixel (x, y) of channel c lies
// at channel[c] + (y * width + x) * stride.
enum {
    PXM_FORMAT_NONE = 0,
    PXM_FORMAT_PAL8 = 1, // channel 0 the 8-bit indices (stride 1), channel 1 the palette
    PXM_FORMAT_GREY = 2, // channel 0 (stride 1)
    PXM_FORMAT_ARGB4444 = 3, // channel 0, 16-bit little-endian a << 12 | r << 8 | g << 4 | b
    PXM_FORMAT_RGB555 = 4, // channel 0, 16-bit little-endian r << 10 | g << 5 | b
    PXM_FORMAT_RGB565 = 5, // channel 0, 16-bit little-endian r << 11 | g << 5 | b
    PXM_FORMAT_RGB24 = 6, // channels 0 red, 1 green, 2 blue (stride 3, interleaved)
    PXM_FORMAT_BGRA32 = 7, // channels 0 blue, 1 green, 2 red, 3 alpha (stride 4, interleaved)
};

// The palette of a PXM_FORMAT_PAL8 object (channel 1): 256 entries of 4 bytes each, in the
// order blue, green, red, unused (0). Read as a little-endian 32-bit word an entry is
// 0x00RRGGBB. Producers of 768-byte red-green-blue palettes convert with PXMpackPaletteRGB.
enum {
    PXM_PALETTE_ENTRIES = 256,
    PXM_PALETTE_ENTRY_BYTES = 4,
    PXM_PALETTE_BYTES = PXM_PALETTE_ENTRIES * PXM_PALETTE_ENTRY_BYTES,
    PXM_PALETTE_RGB_BYTES = PXM_PALETTE_ENTRIES * 3,
};

// Results of every operation; 0 is success.
enum {
    PXM_OK = 0,
    PXM_ERR_ARGUMENT = 1, // null object, bad mode, size or format code
    PXM_ERR_OPEN = 2, // the file cannot be opened or created
    PXM_ERR_READ = 3, // reading the file failed
    PXM_ERR_TRUNCATED = 4, // the file ends before its pixels do
    PXM_ERR_MALFORMED = 5, // the header or the data do not describe an image of this library
    PXM_ERR_TOO_LARGE = 6, // the image exceeds PXM_MAX_SIDE or PXM_MAX_PIXELS
    PXM_ERR_MEMORY = 7, // an allocation failed
    PXM_ERR_UNSUPPORTED = 8, // a conversion or file type this library does not provide
    PXM_ERR_WRITE = 9, // writing the file failed
};

enum {
    PXM_MODE_READ = 1, // PXMopen makes an object for an existing file
    PXM_MODE_WRITE = 2, // PXMopen binds an object made by PXMcreate to a path for saving
};

enum {
    PXM_RESIZE_NEAREST = 0,
    PXM_RESIZE_FILTERED = 1, // bilinear; palettised images are always resized by nearest pixel
};

enum {
    PXM_CHANNELS = 4,
    PXM_NAME_CHARS = 260, // name or path with its terminating zero; longer names are cut
    PXM_ERROR_CHARS = 160, // the detail of the last failure with its terminating zero
    PXM_MAX_SIDE = 8192, // widths and heights above this are refused, from files and PXMcreate
    PXM_MAX_PIXELS = 4096 * 4096, // width x height above this is refused likewise
};

typedef struct PXMimage PXMimage;
typedef struct PXMinternal PXMinternal;

// An image object, made by PXMopen or PXMcreate and freed by PXMclose. Callers read and write
// the members directly; the operations take the object first and return 0 on success.
struct PXMimage {
    char name[PXM_NAME_CHARS]; // the name given to PXMcreate, or the path of the file read
    int32_t width;
    int32_t height;
    int32_t format; // PXM_FORMAT_NONE until a file object is loaded
    int32_t stride; // bytes from one pixel of a channel to the next
    uint8_t* channel[PXM_CHANNELS];
    int (*load)(PXMimage* image);
    int (*save)(PXMimage* image);
    int (*convert)(PXMimage* image, int format);
    int (*resize)(PXMimage* image, int width, int height, int mode);
    char error[PXM_ERROR_CHARS]; // why the last operation failed; empty after a success
    PXMinternal* internal; // the library's own bookkeeping
};

// mode PXM_MODE_READ: *image receives a new object for the file at path (null on failure);
// load reads and decodes it (PCX or TGA). mode PXM_MODE_WRITE: *image must be an object made
// by PXMcreate; it is bound to path and save writes it, the file type following from the
// path's extension (".tga", ".jpg" or ".jpeg").
PXM_API int PXMopen(PXMimage** image, const char* path, int mode);

// *image receives a new object of the given size and format with zeroed pixels (and a zeroed
// palette for PXM_FORMAT_PAL8), null on failure. flags must be 0; name may be null.
PXM_API int PXMcreate(PXMimage** image, int width, int height, int format, int flags,
                      const char* name);

// Frees the object and everything it holds; null is allowed.
PXM_API void PXMclose(PXMimage* image);

// A short English text for a result code.
PXM_API const char* PXMerrorText(int result);

// Fills a PXM_PALETTE_BYTES palette from PXM_PALETTE_RGB_BYTES red-green-blue triples.
static inline void PXMpackPaletteRGB(const uint8_t* rgb, uint8_t* palette) {
    for (int i = 0; i < PXM_PALETTE_ENTRIES; ++i) {
        palette[i * 4 + 0] = rgb[i * 3 + 2];
        palette[i * 4 + 1] = rgb[i * 3 + 1];
        palette[i * 4 + 2] = rgb[i * 3 + 0];
        palette[i * 4 + 3] = 0;
    }
}

#ifdef __cplusplus
}
#endif
