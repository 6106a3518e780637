// JPEG writing through libjpeg: the only place the library is used. The file is compressed
// into memory and written by the caller, so libjpeg never touches the file system.
#include "platform/pxm/Pxm_local.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

constexpr int PXM_JPEG_QUALITY = 90; // the export's texture: fine detail matters more than size

struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// NOTE: libjpeg's only way back from an error is to leave its call stack; the jump lands in
// PxmEncodeJpeg below and goes no further, so no error crosses this file.
[[noreturn]] void OnJpegError(j_common_ptr info) {
    ErrorTrap* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->escape, 1);
}

} // namespace

int PxmEncodeJpeg(const PxmPixels& image, std::vector<uint8_t>& file, PxmDiagnosis& diag) {
    if (image.format == PXM_FORMAT_NONE) {
        return PxmFail(diag, PXM_ERR_ARGUMENT, "no image to write");
    }
    const std::vector<uint8_t> rgba = PxmToRGBA(image);
    std::vector<uint8_t> row(size_t(image.width) * 3);
    if (rgba.empty()) {
        return PxmFail(diag, PXM_ERR_MEMORY, "out of memory writing JPEG");
    }

    jpeg_compress_struct info;
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = OnJpegError;
    trap.message[0] = '\0';
    unsigned char* buffer = nullptr;
    unsigned long bytes = 0;
    if (setjmp(trap.escape)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return PxmFail(diag, PXM_ERR_WRITE, "JPEG compression failed: %s", trap.message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &bytes);
    info.image_width = JDIMENSION(image.width);
    info.image_height = JDIMENSION(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, PXM_JPEG_QUALITY, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint8_t* from = &rgba[size_t(info.next_scanline) * size_t(image.width) * 4];
        for (size_t x = 0; x < size_t(image.width); ++x) {
            row[x * 3 + 0] = from[x * 4 + 0];
            row[x * 3 + 1] = from[x * 4 + 1];
            row[x * 3 + 2] = from[x * 4 + 2];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    file.assign(buffer, buffer + bytes);
    std::free(buffer);
    return PXM_OK;
}
