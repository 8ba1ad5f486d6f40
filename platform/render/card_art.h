#pragma once
// The built-in card pictures: one square picture per animal and growth stage, painted from the animal's
// glyph in the picture table. The pet sits small on a soft field of its family's colour, the adults are
// full size, the evolved stand in a golden ring; the sex is a small mark in the corner. No letters.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formats/png.h"
#include "platform/render/art_table.h"

class CardArt {
public:
    static constexpr int kSide = 360;
    // File name endings of the five growth stages, in growth order.
    static constexpr const char* kStages[] = {"pet", "adult_m", "adult_f", "evolved_m", "evolved_f"};

    // Nullopt when the table has no such animal or the stage is not one of kStages.
    static std::optional<PngImage> Paint(std::string_view animal, std::string_view stage,
                                         const ArtTable& table = ArtTable::Builtin());
    // The animals the table gives a family, which are the ones with built-in pictures.
    static std::vector<std::string> Animals(const ArtTable& table = ArtTable::Builtin());
};
