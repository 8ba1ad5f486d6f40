#pragma once
// What a sold card is worth: the server's base price scaled by the growth stage for animals, a fixed
// amount for special and black cards, each with its own value in the Italian edition.
#include "core/records/card_properties.h"

class KOTRIL_SaleValue {
public:
    struct Rates {
        float pet = 0.10f;
        float adult = 0.15f;
        float evolved = 0.20f;
        float special = 1.0f;
        float black = 3.0f;
    };

    // The tuning values in force for the edition; the built-in defaults without tuning values.
    static Rates Current(bool italian);
    // The coin value of a card with that family and stage at that base price (a negative price counts
    // as 1). Fractions are cut off toward zero.
    static int Coins(KOTRIL_CardProperties::AAcard_Grender grender,
                     KOTRIL_CardProperties::AAcard_Evolution evolution, int price, const Rates& rates);
};
