#pragma once
// The text that explains a special or black card type, shown by the deck screen and the shop alike.
#include "core/records/card_properties.h"

class KOTRIL_CardInfoText {
public:
    // The text number that explains a special or black type; 0 for none.
    static int Of(KOTRIL_CardProperties::AAcard_Type type);
};
