/*
 * Converts between PNG bytes and RGBA pixels through libpng's simplified interface, in memory or
 * by way of files. Decode first reads the size straight from the header bytes, so the limits apply
 * before libpng runs or pixels are allocated. ReadFile and WriteFile add file access around Decode
 * and Encode and pass on their error messages. Failure shows as an empty result or false, and the
 * reason is stored only if the caller supplied a string.
 */
#include "platform/formats/png.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The simplified libpng interface keeps its setjmp handling inside the C library, so no C++ frame is
// ever jumped over.
struct ImageGuard {
    // Zeroed apart from the version, which is the state libpng requires before its first call on
    // the image.
    png_image image{};
    ImageGuard() { image.version = PNG_IMAGE_VERSION; }
    // Runs on each return path, after the error text has been copied out of image.message.
    ~ImageGuard() { png_image_free(&image); }
};

}  // namespace

std::optional<Png::Size> Png::HeaderSize(std::span<const std::uint8_t> bytes) {
    // Signature, then the header chunk: length 13, "IHDR", width and height big-endian.
    if (bytes.size() < 24 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
    // Widening to 32 bits before shifting keeps a high top byte out of an int's sign bit. Bytes 00
    // 00 01 68 give 360.
    auto be = [&](std::size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    };
    if (be(8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    // Width sits at bytes 16-19 and height at 20-23, hence the 24-byte minimum above. The values
    // are returned unchecked, zero included; Decode applies the limits.
    return Size{be(16), be(20)};
}

std::optional<PngImage> Png::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    const std::optional<Size> size = HeaderSize(bytes);
    if (!size) {
        SetError(error, "not a PNG picture");
        return std::nullopt;
    }
    // Checked before libpng sees the picture, so a huge one costs nothing.
    if (size->width == 0 || size->height == 0 || size->width > static_cast<std::uint32_t>(kMaxSide) ||
        size->height > static_cast<std::uint32_t>(kMaxSide)) {
        SetError(error, "PNG picture size " + std::to_string(size->width) + "x" +
                            std::to_string(size->height) + " out of range");
        return std::nullopt;
    }
    ImageGuard guard;
    if (!png_image_begin_read_from_memory(&guard.image, bytes.data(), bytes.size())) {
        SetError(error, std::string("bad PNG header: ") + guard.image.message);
        return std::nullopt;
    }
    // The limits were tested on the size read by hand, so libpng must agree with it before that
    // size drives an allocation.
    if (guard.image.width != size->width || guard.image.height != size->height) {
        SetError(error, "PNG picture size out of range");
        return std::nullopt;
    }
    // Must be set before PNG_IMAGE_SIZE, which depends on the format. At 4 bytes per pixel, a
    // 2048x2048 picture needs 16777216 bytes.
    guard.image.format = PNG_FORMAT_RGBA;
    PngImage out;
    out.width = static_cast<int>(guard.image.width);
    out.height = static_cast<int>(guard.image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(guard.image));
    // A row stride of 0 asks for tightly packed rows, matching the width * height * 4 layout.
    if (!png_image_finish_read(&guard.image, nullptr, out.rgba.data(), 0, nullptr)) {
        SetError(error, std::string("bad PNG data: ") + guard.image.message);
        return std::nullopt;
    }
    return out;
}

std::vector<std::uint8_t> Png::Encode(const PngImage& image, std::string* error) {
    // The sign tests come first because the cast to size_t would turn a negative width into a huge
    // number. A 2x3 image must bring exactly 24 bytes.
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxWriteSide ||
        image.height > kMaxWriteSide ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        SetError(error, "image size does not match its pixels");
        return {};
    }
    ImageGuard guard;
    guard.image.width = static_cast<png_uint_32>(image.width);
    guard.image.height = static_cast<png_uint_32>(image.height);
    guard.image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size it needs; the second call then writes into a
    // buffer of that size.
    if (!png_image_write_to_memory(&guard.image, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        SetError(error, std::string("PNG encoding failed: ") + guard.image.message);
        return {};
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&guard.image, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        SetError(error, std::string("PNG encoding failed: ") + guard.image.message);
        return {};
    }
    // The second call updated size to the bytes really written.
    out.resize(size);
    return out;
}

std::optional<PngImage> Png::ReadFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path.string());
        return std::nullopt;
    }
    // istreambuf_iterator takes raw bytes without skipping whitespace. The extra parentheses keep
    // the line from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, error);
}

bool Png::WriteFile(const std::filesystem::path& path, const PngImage& image, std::string* error) {
    std::vector<std::uint8_t> bytes = Encode(image, error);
    // Encoding comes before opening, so a refused image leaves an existing file untouched.
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered data, so a late write failure shows in the stream state tested
    // next, as does a failed open.
    out.close();
    if (!out) {
        SetError(error, "cannot write " + path.string());
        return false;
    }
    return true;
}
