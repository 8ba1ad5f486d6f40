#pragma once
// The game ships no drawn art: every sprite name is drawn as a shape and colour derived from the name,
// with a short label so that a person can tell the items apart on a screenshot.
#include <string>
#include <string_view>

#include "platform/render/render_device.h"

struct PlaceholderLook {
    ShapeKind shape = ShapeKind::kRect;
    RenderColor colour;
    std::string label;  // empty when the name says nothing useful (plain backgrounds)
};

class PlaceholderArt {
public:
    // Same name, same look; names that mention a button, a bar or a background get the fitting shape.
    static PlaceholderLook For(std::string_view collection, std::string_view name);
    static std::uint32_t Hash(std::string_view text);
};
