// Writing image objects: the file type follows the path, TGA files are byte-exact, JPEG files
// decode back (with libjpeg itself) to the picture within the loss of compression.
#include "platform/pxm/Pxm.h"
#include "tests/pxm/PxmTestFolder.h"
#include "tests/support/ImageFiles.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// A four-channel object whose left half is one colour and right half another.
PXMimage* TwoHalves(int width, int height) {
    PXMimage* image = nullptr;
    // Failure gives null, which the callers assert on before use. On success the caller owns the
    // object and ends it with PXMclose.
    if (PXMcreate(&image, width, height, PXM_FORMAT_BGRA32, 0, nullptr) != PXM_OK) {
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows follow one another without padding. In a 32-pixel-wide image, column 2 of row 8
            // is pixel 258, at byte 1032.
            uint8_t* p = image->channel[0] + (y * width + x) * image->stride;
            const bool left = x < width / 2;
            p[0] = left ? 200 : 20; // blue
            p[1] = left ? 40 : 180; // green
            p[2] = left ? 10 : 250; // red
            p[3] = 255;
        }
    }
    return image;
}

// A decoded picture: rows top first and unpadded, with components bytes per pixel.
struct Decoded {
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> rgb;
};

Decoded DecodeJpeg(const testimg::Bytes& file) {
    Decoded out;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before the decompressor is created, because creation
    // already reports through it. libjpeg's standard handler ends the process on a fatal error, so
    // undecodable data stops the whole test program.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    // The decoder reads straight from these bytes without copying them, so file must stay alive
    // until the decompressor is destroyed.
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output sizes are valid only once decompression has started.
    out.width = int(info.output_width);
    out.height = int(info.output_height);
    out.components = info.output_components;
    out.rgb.resize(size_t(out.width * out.height * out.components));
    // libjpeg advances output_scanline with each row it delivers, so it serves as both loop
    // counter and row index. The rows must be read to the end before jpeg_finish_decompress.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &out.rgb[size_t(info.output_scanline) * size_t(out.width * out.components)];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

TEST_F(PxmFolder, JpegDecodesBackToThePicture) {
    // The second name checks the longer extension and that capitals are accepted.
    for (const char* name : {"export.jpg", "EXPORT2.JPEG"}) {
        SCOPED_TRACE(name);
        PXMimage* image = TwoHalves(32, 16);
        ASSERT_NE(nullptr, image);
        // Opening for writing binds the existing object to a path; the pixels set by TwoHalves
        // stay in it for save.
        ASSERT_EQ(PXM_OK, PXMopen(&image, Path(name).c_str(), PXM_MODE_WRITE));
        ASSERT_EQ(PXM_OK, image->save(image)) << image->error;
        PXMclose(image);

        const Decoded decoded = DecodeJpeg(testimg::ReadFile(Path(name)));
        ASSERT_EQ(32, decoded.width);
        ASSERT_EQ(16, decoded.height);
        ASSERT_EQ(3, decoded.components);
        // Away from the edge between the halves the colours come back within a few levels.
        for (int x : {2, 6, 25, 29}) {
            // Samples row 8, halfway down. The decoder gives red first, whereas TwoHalves stored
            // blue first, so 10 or 250 is expected in p[0].
            const uint8_t* p = &decoded.rgb[size_t(8 * 32 + x) * 3];
            const bool left = x < 16;
            EXPECT_NEAR(left ? 10 : 250, p[0], 6) << x;
            EXPECT_NEAR(left ? 40 : 180, p[1], 6) << x;
            EXPECT_NEAR(left ? 200 : 20, p[2], 6) << x;
        }
    }
}

TEST_F(PxmFolder, TgaIsThirtyTwoBitsTopRowFirst) {
    PXMimage* image = nullptr;
    ASSERT_EQ(PXM_OK, PXMcreate(&image, 2, 1, PXM_FORMAT_RGB24, 0, "pair"));
    const uint8_t rgb[6] = {1, 2, 3, 5, 6, 7};
    std::copy(rgb, rgb + 6, image->channel[0]);
    ASSERT_EQ(PXM_OK, PXMopen(&image, Path("pair.TGA").c_str(), PXM_MODE_WRITE));
    ASSERT_EQ(PXM_OK, image->save(image));
    PXMclose(image);
    // The first 18 bytes are the header: type 2, width 2, height 1, 32 bits, and 0x28 for eight
    // alpha bits with the top row first. The pixels follow as blue, green, red and an added alpha
    // of 255, so 1, 2, 3 becomes 3, 2, 1, 255.
    const testimg::Bytes expected = {0, 0, 2, 0,  0,    0, 0, 0, 0,   0, 0, 0, 2,
                                     0, 1, 0, 32, 0x28, 3, 2, 1, 255, 7, 6, 5, 255};
    EXPECT_EQ(expected, testimg::ReadFile(Path("pair.TGA")));
}

TEST_F(PxmFolder, SaveFailuresAreReported) {
    PXMimage* image = TwoHalves(4, 4);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(PXM_ERR_ARGUMENT, image->save(image)); // never bound to a path
    // Binding to a path does not look at the type or the folder; both failures appear only at
    // save. The same object can be bound again after a failed save.
    ASSERT_EQ(PXM_OK, PXMopen(&image, Path("picture.pcx").c_str(), PXM_MODE_WRITE));
    EXPECT_EQ(PXM_ERR_UNSUPPORTED, image->save(image));
    ASSERT_EQ(PXM_OK, PXMopen(&image, Path("no/such/folder/picture.tga").c_str(), PXM_MODE_WRITE));
    EXPECT_EQ(PXM_ERR_OPEN, image->save(image));
    EXPECT_NE('\0', image->error[0]);
    PXMclose(image);

    PXMimage* none = nullptr;
    // Reading creates the object, but writing needs one that already exists, so a null pointer is
    // an argument error here.
    EXPECT_EQ(PXM_ERR_ARGUMENT, PXMopen(&none, Path("x.tga").c_str(), PXM_MODE_WRITE));
}

} // namespace
