#pragma once
// Marker component of the library's scenes; it has no behaviour.
#include "platform/engine/component.h"

class Util_ShowPreferences : public Component {};
