// Hand-built PCX and TGA files for the image tests: each builder encodes a small picture given
// as red, green, blue, alpha bytes per pixel (top row first) the way the file type stores it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testimg {

using Bytes = std::vector<uint8_t>;

struct Picture {
    int width = 0;
    int height = 0;
    Bytes rgba; // 4 bytes a pixel, top row first
    const uint8_t* At(int x, int y) const { return &rgba[size_t(y * width + x) * 4]; }
};

inline Picture Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    Picture p;
    p.width = width;
    p.height = height;
    for (int k = 0; k < width * height; ++k) {
        p.rgba.insert(p.rgba.end(), {r, g, b, a});
    }
    return p;
}

inline void PutU16(Bytes& out, size_t at, unsigned value) {
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

inline bool WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline Bytes ReadFile(const std::string& path) {
    Bytes bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return bytes;
    }
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        bytes.push_back(uint8_t(c));
    }
    std::fclose(f);
    return bytes;
}

// The distinct colours of the picture (alpha ignored) in order of appearance, and each pixel's
// index among them.
inline std::vector<uint32_t> Palettise(const Picture& p, Bytes& indices) {
    std::vector<uint32_t> colours;
    indices.clear();
    for (int k = 0; k < p.width * p.height; ++k) {
        const uint8_t* c = &p.rgba[size_t(k) * 4];
        const uint32_t key = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
        size_t i = 0;
        while (i < colours.size() && colours[i] != key) {
            ++i;
        }
        if (i == colours.size()) {
            colours.push_back(key);
        }
        indices.push_back(uint8_t(i));
    }
    return colours;
}

// PCX run-length encoding of one line's bytes: runs of two or more, and every byte of the form
// 11xxxxxx, become a count byte and the value.
inline void PcxEncode(const Bytes& line, Bytes& out) {
    for (size_t i = 0; i < line.size();) {
        size_t run = 1;
        while (i + run < line.size() && line[i + run] == line[i] && run < 63) {
            ++run;
        }
        if (run > 1 || (line[i] & 0xC0) == 0xC0) {
            out.push_back(uint8_t(0xC0 | run));
        }
        out.push_back(line[i]);
        i += run;
    }
}

inline Bytes PcxHeader(const Picture& p, int planes, int lineBytes) {
    Bytes out(128, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    PutU16(out, 8, unsigned(p.width - 1));
    PutU16(out, 10, unsigned(p.height - 1));
    out[65] = uint8_t(planes);
    PutU16(out, 66, unsigned(lineBytes));
    out[68] = 1;
    return out;
}

// 8-bit palettised PCX; the palette holds the picture's colours. With grey set the palette is
// a grey ramp and the indices are the red values.
inline Bytes Pcx8(const Picture& p, bool grey = false) {
    const int lineBytes = (p.width + 1) & ~1;
    Bytes out = PcxHeader(p, 1, lineBytes);
    Bytes indices;
    std::vector<uint32_t> colours = Palettise(p, indices);
    if (grey) {
        colours.clear();
        for (uint32_t v = 0; v < 256; ++v) {
            colours.push_back(v << 16 | v << 8 | v);
        }
        for (int k = 0; k < p.width * p.height; ++k) {
            indices[size_t(k)] = p.rgba[size_t(k) * 4];
        }
    }
    for (int y = 0; y < p.height; ++y) {
        Bytes line(size_t(lineBytes), 0);
        for (int x = 0; x < p.width; ++x) {
            line[size_t(x)] = indices[size_t(y * p.width + x)];
        }
        PcxEncode(line, out);
    }
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = i < int(colours.size()) ? colours[size_t(i)] : 0;
        out.push_back(uint8_t(c >> 16));
        out.push_back(uint8_t(c >> 8));
        out.push_back(uint8_t(c));
    }
    return out;
}

// 24-bit PCX: each line holds the red, the green and the blue plane.
inline Bytes Pcx24(const Picture& p) {
    const int lineBytes = (p.width + 1) & ~1;
    Bytes out = PcxHeader(p, 3, lineBytes);
    for (int y = 0; y < p.height; ++y) {
        Bytes line(size_t(lineBytes) * 3, 0);
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < p.width; ++x) {
                line[size_t(c * lineBytes + x)] = p.At(x, y)[c];
            }
        }
        PcxEncode(line, out);
    }
    return out;
}

enum TgaKind { TGA_MAPPED = 1, TGA_TRUE = 2, TGA_GREY = 3, TGA_TRUE_RLE = 10 };

// TGA of the given type and depth; topDown chooses the origin. Mapped files carry a 24-bit
// colour map of the picture's colours, grey files the red values.
inline Bytes Tga(const Picture& p, int type, int depth, bool topDown) {
    Bytes out(18, 0);
    out[0] = 3; // an image id, to be skipped
    out[2] = uint8_t(type);
    PutU16(out, 12, unsigned(p.width));
    PutU16(out, 14, unsigned(p.height));
    out[16] = uint8_t(depth);
    out[17] = uint8_t((depth == 32 ? 8 : 0) | (topDown ? 0x20 : 0));
    out.insert(out.end(), {'i', 'd', '!'});
    Bytes indices;
    if (type == TGA_MAPPED) {
        const std::vector<uint32_t> colours = Palettise(p, indices);
        out[1] = 1;
        PutU16(out, 5, unsigned(colours.size()));
        out[7] = 24;
        for (uint32_t c : colours) {
            out.push_back(uint8_t(c));
            out.push_back(uint8_t(c >> 8));
            out.push_back(uint8_t(c >> 16));
        }
    }
    std::vector<Bytes> pixels;
    for (int row = 0; row < p.height; ++row) {
        const int y = topDown ? row : p.height - 1 - row;
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* c = p.At(x, y);
            Bytes px;
            if (type == TGA_MAPPED) {
                px.push_back(indices[size_t(y * p.width + x)]);
            } else if (type == TGA_GREY) {
                px.push_back(c[0]);
            } else if (depth == 16) {
                const unsigned v = 0x8000u | unsigned(c[0] >> 3) << 10 | unsigned(c[1] >> 3) << 5 |
                                   unsigned(c[2] >> 3);
                px = {uint8_t(v), uint8_t(v >> 8)};
            } else {
                px = {c[2], c[1], c[0]};
                if (depth == 32) {
                    px.push_back(c[3]);
                }
            }
            pixels.push_back(px);
        }
    }
    if (type != TGA_TRUE_RLE) {
        for (const Bytes& px : pixels) {
            out.insert(out.end(), px.begin(), px.end());
        }
        return out;
    }
    // Repeated pixels become run packets, the others raw packets; packets cross rows.
    for (size_t i = 0; i < pixels.size();) {
        size_t run = 1;
        while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 128) {
            ++run;
        }
        if (run > 1) {
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), pixels[i].begin(), pixels[i].end());
            i += run;
            continue;
        }
        size_t raw = 1;
        while (i + raw < pixels.size() && raw < 128 &&
               !(i + raw + 1 < pixels.size() && pixels[i + raw] == pixels[i + raw + 1])) {
            ++raw;
        }
        out.push_back(uint8_t(raw - 1));
        for (size_t j = 0; j < raw; ++j) {
            out.insert(out.end(), pixels[i + j].begin(), pixels[i + j].end());
        }
        i += raw;
    }
    return out;
}

} // namespace testimg
