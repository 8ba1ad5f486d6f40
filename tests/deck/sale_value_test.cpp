// What a sold card is worth by family, stage, price and edition.
#include "deck/sale_value.h"

#include <gtest/gtest.h>

#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"

namespace {
using G = KOTRIL_CardProperties::AAcard_Grender;
using E = KOTRIL_CardProperties::AAcard_Evolution;
}  // namespace

// Checks the coin value of a sold card as a pure calculation, then with rates read from tuning
// text. Current picks the rates of the international or the Italian edition, and Coins applies
// them to a family, stage and price. Animals earn a share of their price, while specials and
// blacks earn a fixed sum.
TEST(SaleValue, RatesScaleAnimalsAndFixSpecialsAndBlacks) {
    const KOTRIL_SaleValue::Rates international = KOTRIL_SaleValue::Current(false);
    const KOTRIL_SaleValue::Rates italian = KOTRIL_SaleValue::Current(true);
    struct Case {
        G grender;
        E stage;
        int price;
        bool italian;
        int coins;
    };
    // An adult at 100 gives 15 coins, or 30 in the Italian edition. A black card gives 3 at a
    // price of 5000 as at 100. The evolved card at -40 counts as 1, and 1 x 0.2 is cut to 0.
    const Case cases[] = {
        {G::kMale, E::kPet, 100, false, 10},     {G::kFemale, E::kAdult, 100, false, 15},
        {G::kMale, E::kEvolved, 100, false, 20}, {G::kMale, E::kPet, 100, true, 20},
        {G::kFemale, E::kAdult, 100, true, 30},  {G::kMale, E::kEvolved, 100, true, 40},
        {G::kSpecial, E::kPet, 100, false, 1},   {G::kBlack, E::kEvolved, 5000, false, 3},
        {G::kSpecial, E::kPet, 100, true, 1},    {G::kBlack, E::kPet, 100, true, 3},
        {G::kMale, E::kPet, 7, false, 0},        // 7 x 0.1 is cut to nothing
        {G::kMale, E::kEvolved, -40, false, 0},  // a negative price counts as 1
        {G::kMale, E::kNone, -40, false, 1},     // no known stage keeps the price
        {G::kMale, E::kNone, 55, false, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.grender) << "/" << static_cast<int>(c.stage)
                                        << "/" << c.price << (c.italian ? " it" : ""));
        EXPECT_EQ(KOTRIL_SaleValue::Coins(c.grender, c.stage, c.price, c.italian ? italian : international),
                  c.coins);
    }
}

TEST(SaleValue, ReadsTheTuningValuesOfTheEdition) {
    HeadlessDriver driver;
    KOTRIL_GameData::OFFLINE = true;  // the built-in values first, no download
    auto* props = GameObject::Create("GameProperties")->AddComponent<KOTRIL_GameProperties>();
    // One frame lets the component start before the text is read, so its built-in values cannot
    // replace the ones under test.
    driver.Step(1);
    // Animal values are percentages: 50 on a price of 100 pays 50 coins. The special and black
    // values are the coins themselves. Keys ending in _ITA are checked through the Italian rates,
    // the others through the international ones.
    props->ReadText(
        "[CONFIG]\nBAZAR_SELL_PET=50\nBAZAR_SELL_ADULT_ITA=70\nBAZAR_SELL_SPECIAL=9\nBAZAR_SELL_BLACK_ITA="
        "11\n");
    EXPECT_EQ(KOTRIL_SaleValue::Coins(G::kMale, E::kPet, 100, KOTRIL_SaleValue::Current(false)), 50);
    EXPECT_EQ(KOTRIL_SaleValue::Coins(G::kMale, E::kAdult, 100, KOTRIL_SaleValue::Current(true)), 70);
    EXPECT_EQ(KOTRIL_SaleValue::Coins(G::kSpecial, E::kPet, 100, KOTRIL_SaleValue::Current(false)), 9);
    EXPECT_EQ(KOTRIL_SaleValue::Coins(G::kBlack, E::kPet, 100, KOTRIL_SaleValue::Current(true)), 11);
    // The flag is static and would otherwise stay set for later tests.
    KOTRIL_GameData::OFFLINE = false;
}
