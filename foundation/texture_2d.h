#pragma once
// Pictures kept as PNG files in the app's data folder, and the sprites made from them. File names come
// from outside (card records, the picture list), so only plain names inside the folder are used.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/event.h"
#include "platform/formats/png.h"
#include "platform/render/sprite_renderer.h"

class Util_Texture2D {
public:
    using DelegateErrorWriteFile = ClassEvent<std::string>;
    static inline DelegateErrorWriteFile OnWriteFile;

    static constexpr float kPixelsPerUnit = 40;

    // Writes the picture as the whole file (through a temporary file, so a cut write leaves the old one).
    // Any failure, a refused name included, raises OnWriteFile(file).
    static void Save(const std::string& file, const PngImage& texture);
    // The decoded picture; none for a refused name, a missing file or one that does not decode (logged).
    static std::optional<PngImage> Load(const std::string& file);
    // A sprite of the whole picture, pivot at its centre, 40 pixels per unit; none when Load gives none
    // (a missing file also writes the console's error line).
    static std::shared_ptr<SpriteFrame> CreateSpriteFromFile(const std::string& file);
};
