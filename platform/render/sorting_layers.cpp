/*
 * Maps layer names to their place in the drawing order, 0 for unknown ones, and raises a version
 * with each added name.
 */
#include "platform/render/sorting_layers.h"

#include <algorithm>

int SortingLayers::IndexOf(const std::string& name) {
    auto it = std::find(_names.begin(), _names.end(), name);
    return it == _names.end() ? 0 : static_cast<int>(it - _names.begin());
}

void SortingLayers::Add(const std::string& name) {
    if (std::find(_names.begin(), _names.end(), name) != _names.end()) return;
    _names.push_back(name);
    ++_version;
}
