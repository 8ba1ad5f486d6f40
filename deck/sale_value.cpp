/*
 * Picks the sale rates for the edition and turns a card's family, stage and base price into whole
 * coins.
 */
#include "deck/sale_value.h"

#include "core/model/game_properties.h"

KOTRIL_SaleValue::Rates KOTRIL_SaleValue::Current(bool italian) {
    Rates rates;
    // These fallbacks double the animal rates of the standard edition and keep the amounts for
    // special and black cards.
    if (italian) rates = {0.20f, 0.30f, 0.40f, 1.0f, 3.0f};
    KOTRIL_GameProperties* props = KOTRIL_GameProperties::Instance().Get();
    if (!props) return rates;
    if (italian)
        return {props->BAZAR_SELL_PET_ITA(), props->BAZAR_SELL_ADULT_ITA(), props->BAZAR_SELL_EVO_ITA(),
                props->BAZAR_SELL_SPECIAL_ITA(), props->BAZAR_SELL_BLACK_ITA()};
    return {props->BAZAR_SELL_PET(), props->BAZAR_SELL_ADULT(), props->BAZAR_SELL_EVO(),
            props->BAZAR_SELL_SPECIAL(), props->BAZAR_SELL_BLACK()};
}

int KOTRIL_SaleValue::Coins(KOTRIL_CardProperties::AAcard_Grender grender,
                            KOTRIL_CardProperties::AAcard_Evolution evolution, int price,
                            const Rates& rates) {
    using G = KOTRIL_CardProperties::AAcard_Grender;
    using E = KOTRIL_CardProperties::AAcard_Evolution;
    // A price of 0 is kept; only negative ones become 1, and a pet at rate 0.10 then yields 0
    // coins.
    if (price < 0) price = 1;
    // The family is tested before the stage, so price and stage do not matter for black and
    // special cards.
    if (grender == G::kBlack) return static_cast<int>(rates.black);
    if (grender == G::kSpecial) return static_cast<int>(rates.special);
    switch (evolution) {
        case E::kPet:
            return static_cast<int>(rates.pet * static_cast<float>(price));
        case E::kAdult:
            // An adult at price 25 and rate 0.15 gives 3.75, cut to 3.
            return static_cast<int>(rates.adult * static_cast<float>(price));
        case E::kEvolved:
            return static_cast<int>(rates.evolved * static_cast<float>(price));
        default:
            // A stage without a rate sells at the full base price.
            return price;
    }
}
