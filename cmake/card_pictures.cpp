// Tool: paints the built-in card pictures into a folder (normally resources/cards), one PNG per animal of
// the picture table and growth stage: <animal>_pet.png, _adult_m, _adult_f, _evolved_m, _evolved_f.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/formats/png.h"
#include "platform/render/card_art.h"
#include "platform/render/emoji_font.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kotril_card_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    // Without the font the pictures would be bare shapes; better none than those.
    if (!EmojiFont::Available()) {
        std::fprintf(stderr, "kotril_card_pictures: no emoji font at %s\n", EmojiFont::kDefaultPath);
        return 1;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    int count = 0;
    for (const std::string& animal : CardArt::Animals())
        for (const char* stage : CardArt::kStages) {
            const std::filesystem::path file = out / (animal + "_" + stage + ".png");
            std::string error;
            if (!Png::WriteFile(file, *CardArt::Paint(animal, stage), &error)) {
                std::fprintf(stderr, "kotril_card_pictures: %s: %s\n", file.c_str(), error.c_str());
                return 1;
            }
            ++count;
        }
    std::printf("%d pictures in %s\n", count, out.c_str());
    return 0;
}
