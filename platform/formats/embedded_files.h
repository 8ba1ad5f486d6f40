#pragma once
// The table the build generates from resources/ (see cmake/embed.cpp).
#include <cstddef>

namespace kotril_embedded {
struct File {
    const char* path;  // relative to resources/, '/' separated
    const unsigned char* data;
    std::size_t size;
};
extern const File kFiles[];  // kFileCount entries, then a null entry
extern const std::size_t kFileCount;
}  // namespace kotril_embedded
