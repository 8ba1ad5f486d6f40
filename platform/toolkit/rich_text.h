#pragma once
// The few markup tags texts may carry: <color=grey>, <color=red> (or a #rrggbb value), <size=N> (per cent
// of the line height), <i>, each closed by its </...>. A text is read into lines of runs that share one
// look; a tag that is not one of these stays in the text as written.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace RichText {

struct Run {
    std::string text;
    std::optional<Color> color;  // none: the mesh's own colour
    float scale = 1;
    bool italic = false;
};
using Line = std::vector<Run>;

// True when the text holds a tag of the list.
bool HasTags(const std::string& text);
// The text split at "\n" into lines of runs (a line may be empty).
std::vector<Line> Parse(const std::string& text);
// The text without its tags.
std::string Plain(const std::string& text);

}  // namespace RichText
