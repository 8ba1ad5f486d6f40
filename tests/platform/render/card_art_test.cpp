// The built-in card pictures: every animal of the card lists has its five stage pictures, each a readable
// picture with no writing on it, the stages told apart at a glance, and the files what the tool paints.
#include "platform/render/card_art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <string>

#include "platform/formats/png.h"
#include "platform/formats/resources.h"
#include "platform/render/emoji_font.h"
#include "platform/render/text_renderer.h"

namespace {

// The animal picture names of every card line of the built-in lists, decks and replies.
std::set<std::string> AnimalsOfTheCardLists() {
    std::set<std::string> out;
    const std::regex line(R"(@[mf]@\d+@[a-z0-9]+@([a-z_]+)@bg_)", std::regex::icase);
    const std::regex attribute(R"re(grender="[mf]"[^>]*animal_png="([^"]+)")re", std::regex::icase);
    for (const std::string& path : Resources::List("Xmls/")) {
        const std::string text = Resources::LoadText(path).value_or("");
        for (const std::regex* r : {&line, &attribute})
            for (std::sregex_iterator it(text.begin(), text.end(), *r), end; it != end; ++it)
                out.insert((*it)[1]);
    }
    return out;
}

PngImage Builtin(const std::string& animal, const std::string& stage) {
    const auto file = Resources::Load("cards/" + animal + "_" + stage + ".png");
    if (!file) return {};
    return Png::Decode(file->bytes).value_or(PngImage{});
}

struct Measure {
    double opaque = 0;  // share of pixels with some cover
    int gold = 0;       // gold pixels where the evolved ring runs
    std::size_t colours = 0;
};

Measure Measured(const PngImage& p) {
    Measure m;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        const std::uint8_t r = p.rgba[i], g = p.rgba[i + 1], b = p.rgba[i + 2], a = p.rgba[i + 3];
        if (a > 128) ++m.opaque;
        const int x = static_cast<int>(i / 4) % p.width, y = static_cast<int>(i / 4) / p.width;
        const double fromCentre = std::hypot(x - p.width / 2.0, y - p.height / 2.0) / p.width;
        if (fromCentre > 0.42 && fromCentre < 0.46 && a > 200 && r > 200 && g > 150 && g < 200 && b < 80)
            ++m.gold;
        if (a > 0) colours.insert(static_cast<std::uint32_t>(r) << 24 | g << 16 | b << 8 | a);
    }
    m.opaque /= static_cast<double>(p.width) * p.height;
    m.colours = colours.size();
    return m;
}

TEST(CardPicturesBuiltIn, EveryAnimalOfTheCardListsHasItsFiveStages) {
    const std::set<std::string> animals = AnimalsOfTheCardLists();
    ASSERT_GE(animals.size(), 18u);
    const std::vector<std::string> painted = CardArt::Animals();
    for (const std::string& animal : animals) {
        SCOPED_TRACE(animal);
        EXPECT_NE(std::find(painted.begin(), painted.end(), animal), painted.end())
            << "not in the picture table";
        for (const char* stage : CardArt::kStages) {
            SCOPED_TRACE(stage);
            const PngImage p = Builtin(animal, stage);
            ASSERT_EQ(p.width, CardArt::kSide);
            ASSERT_EQ(p.height, CardArt::kSide);
            const Measure m = Measured(p);
            EXPECT_GT(m.colours, 200u) << "not a picture";
            EXPECT_GT(m.opaque, 0.08);
        }
        // Growth reads at a glance: the pet is small, the evolved stand in a golden ring, the sexes differ.
        const PngImage pet = Builtin(animal, "pet"), male = Builtin(animal, "adult_m"),
                       female = Builtin(animal, "adult_f"), evolved = Builtin(animal, "evolved_m");
        EXPECT_GT(Measured(evolved).gold, 3000);
        EXPECT_LT(Measured(male).gold, Measured(evolved).gold / 4);
        EXPECT_NE(male.rgba, female.rgba);
        EXPECT_NE(pet.rgba, male.rgba);
    }
}

TEST(CardPicturesBuiltIn, TheFilesAreWhatTheToolPaintsWithoutAnyText) {
    if (!EmojiFont::Available()) GTEST_SKIP() << "needs the emoji font " << EmojiFont::kDefaultPath;
    TextRenderer::Clear();
    // A plain one, a tinted one and the last: painting all of them is the tool's work.
    const std::vector<std::string> animals = CardArt::Animals();
    for (const std::string& animal : {animals.front(), std::string("newt"), animals.back()})
        for (const char* stage : CardArt::kStages) {
            SCOPED_TRACE(animal + "_" + stage);
            const std::optional<PngImage> now = CardArt::Paint(animal, stage);
            ASSERT_TRUE(now.has_value());
            const PngImage file = Builtin(animal, stage);
            ASSERT_EQ(file.rgba.size(), now->rgba.size());
            double diff = 0;
            for (std::size_t i = 0; i < file.rgba.size(); ++i) diff += std::abs(file.rgba[i] - now->rgba[i]);
            EXPECT_LT(diff / static_cast<double>(file.rgba.size()), 1.0)
                << "run kotril_card_pictures resources/cards";
        }
    EXPECT_EQ(TextRenderer::CachedCount(), 0u) << "a text was drawn for a card picture";
    EXPECT_FALSE(CardArt::Paint("bear", "adult").has_value()) << "not a stage";
    EXPECT_FALSE(CardArt::Paint("Coin", "pet").has_value()) << "not an animal";
}

}  // namespace
