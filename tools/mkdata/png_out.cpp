/*
 * Encodes a palettized image as PNG in memory through libpng, then hands the finished bytes to
 * SF_WriteFile in one call; built without libpng, writing just returns false.
 */
#include "png_out.h"

#include <cstdio>

#include "safefile.h"

#if defined(TALVORN_HAVE_PNG) && TALVORN_HAVE_PNG
#define MKDATA_PNG 1
#else
#define MKDATA_PNG 0
#endif


#if MKDATA_PNG
#include <png.h>
#endif

namespace mkdata {

bool PngAvailable() { return MKDATA_PNG != 0; }

#if MKDATA_PNG
// The vector travels as libpng's io pointer, so it must outlive the writing. The empty flush
// callback is needed because libpng's default one would treat that pointer as a FILE.
void PngWriteInto(png_structp png, std::vector<uint8_t> &out) {
    auto append = [](png_structp p, png_bytep data, size_t length) {
        auto *bytes = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + length);
    };
    png_set_write_fn(png, &out, append, [](png_structp) {});
}
#endif

bool WritePalettedPng(const std::string &path, int width, int height, const std::vector<uint8_t> &pixels,
                      const uint8_t palette[768]) {
#if MKDATA_PNG
    // The size_t factors keep the product from overflowing int; a 64 by 64 image needs 4096
    // indices, and extra ones are ignored.
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) return false;
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A libpng error while encoding jumps back here, so a failed encode returns false before
    // SF_WriteFile is reached.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    PngWriteInto(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color pal[256];
    for (int i = 0; i < 256; i++) pal[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    png_set_PLTE(png, info, pal, 256);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + size_t(y) * size_t(width)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return SF_WriteFile(path.c_str(), file.data(), file.size());
#else
    (void)path;
    (void)width;
    (void)height;
    (void)pixels;
    (void)palette;
    return false;
#endif
}

}  // namespace mkdata
