/*
 * Writes a whole file through a dot-prefixed sibling, so "a.txt" goes through ".a.txt.tmp". The
 * rename comes only after write, flush and close have all succeeded. Once the temporary exists,
 * each failure removes it before reporting through the shared lambda.
 */
#include "foundation/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool Util_AtomicFile::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::string tempName = ".";
    tempName += path.filename().string();
    tempName += ".tmp";
    std::filesystem::path temp = path;
    temp.replace_filename(tempName);
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return fail(std::string("cannot create ") + temp.string() + ": " + std::strerror(errno));
    // An empty span may hold a null pointer, so fwrite is skipped and an empty file results.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool flushed = std::fflush(out) == 0;
    // Closes even after a failed write or flush, so the handle is released before the temporary is
    // removed.
    const bool closed = std::fclose(out) == 0;
    std::error_code ec;
    if (!written || !flushed || !closed) {
        std::filesystem::remove(temp, ec);
        return fail("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail("cannot replace " + path.string() + ": " + ec.message());
    }
    return true;
}
