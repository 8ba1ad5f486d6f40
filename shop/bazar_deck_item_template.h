#pragma once
// On each shop row: the entry the row shows, so that its buttons find their offer.
#include "platform/engine/component.h"

class KOTRIL_BazarDeckItemTemplate : public Component {
public:
    int _properties = -1;  // the index into the controller's entries, -1 while the row shows none
};
