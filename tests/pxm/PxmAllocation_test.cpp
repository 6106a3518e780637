// A file's header names the size of its picture; the library allocates the picture only once it
// has seen that the file holds the data. Every allocation of this test binary is watched to
// show the largest one a load makes.
#include "platform/pxm/Pxm.h"
#include "tests/pxm/PxmTestFolder.h"
#include "tests/support/ImageFiles.h"

#include <cstdlib>
#include <new>

namespace {

bool watching = false;
size_t largest = 0;

void* TryAllocate(size_t size) noexcept {
    if (watching && size > largest) {
        largest = size;
    }
    return std::malloc(size ? size : 1);
}

void* Allocate(size_t size) {
    if (void* p = TryAllocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return TryAllocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return TryAllocate(size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

using testimg::Bytes;

void PutU16(Bytes& bytes, size_t at, unsigned value) {
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

// A header of the largest picture the library takes, and little or nothing after it.
Bytes TgaHeader(uint8_t type, size_t dataBytes) {
    Bytes bytes(18 + dataBytes, 0);
    bytes[2] = type;
    PutU16(bytes, 12, PXM_MAX_SIDE);
    PutU16(bytes, 14, PXM_MAX_PIXELS / PXM_MAX_SIDE);
    bytes[16] = 32;
    return bytes;
}

Bytes PcxHeader(uint8_t planes) {
    Bytes bytes(128 + 1 + 768, 0);
    bytes[0] = 0x0A;
    bytes[2] = 1;
    bytes[3] = 8;
    PutU16(bytes, 8, PXM_MAX_SIDE - 1);
    PutU16(bytes, 10, PXM_MAX_PIXELS / PXM_MAX_SIDE - 1);
    bytes[65] = planes;
    PutU16(bytes, 66, 0xFFFF);
    bytes[128] = 0xFF; // one run of 63 bytes
    bytes[128 + 768] = 0x0C;
    return bytes;
}

TEST_F(PxmFolder, AHeaderWithoutItsDataAllocatesNoPicture) {
    const struct {
        const char* file;
        Bytes bytes;
    } cases[] = {
        {"header.tga", TgaHeader(2, 0)},
        {"short.tga", TgaHeader(2, 4096)},
        {"packets.tga", TgaHeader(10, 5 * 1000)},
        {"lines.pcx", PcxHeader(1)},
        {"planes.pcx", PcxHeader(3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(testimg::WriteFile(Path(c.file), c.bytes));
        PXMimage* image = nullptr;
        ASSERT_EQ(PXM_OK, PXMopen(&image, Path(c.file).c_str(), PXM_MODE_READ));
        largest = 0;
        watching = true;
        const int result = image->load(image);
        watching = false;
        EXPECT_EQ(PXM_ERR_TRUNCATED, result);
        EXPECT_LT(largest, size_t(1) << 20);
        PXMclose(image);
    }
}

} // namespace
