/*
 * Looks files up by linear scan in a table built into the program. Load returns views into that
 * table without copying the bytes, while LoadText and List return strings of their own.
 */
#include "platform/formats/resources.h"

#include <algorithm>

#include "platform/formats/embedded_files.h"

namespace {

Resource Make(const kotril_embedded::File& f) {
    return Resource{f.path, {f.data, f.size}};
}

}  // namespace

std::optional<Resource> Resources::Load(std::string_view path) {
    const kotril_embedded::File* stem = nullptr;
    int stemMatches = 0;
    for (std::size_t i = 0; i < kotril_embedded::kFileCount; ++i) {
        const kotril_embedded::File& f = kotril_embedded::kFiles[i];
        std::string_view name(f.path);
        // An exact match wins at once, even if stem matches were already counted.
        if (name == path) return Make(f);
        std::size_t slash = name.rfind('/');
        std::size_t dot = name.rfind('.');
        // The dot must follow the last slash, or a dot in a folder name would pass for an
        // extension: "a.b/c" has no stem to match.
        if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash) &&
            name.substr(0, dot) == path) {
            stem = &f;
            ++stemMatches;
        }
    }
    // With both "x/a.png" and "x/a.xml" in the table, "x/a" is ambiguous and finds nothing.
    if (stemMatches == 1) return Make(*stem);
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    std::optional<Resource> r = Load(path);
    if (!r) return std::nullopt;
    return std::string(r->Text());
}

std::vector<std::string> Resources::List(std::string_view prefix) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < kotril_embedded::kFileCount; ++i) {
        std::string_view name(kotril_embedded::kFiles[i].path);
        // This compares characters, not folders: "Xmls" without its slash would also match
        // "Xmls2/a". An empty prefix lists everything.
        if (name.substr(0, prefix.size()) == prefix) out.emplace_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}
