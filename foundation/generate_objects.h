#pragma once
// Marker components of the library's scenes; they have no behaviour.
#include "platform/engine/component.h"

class GenerateObjects : public Component {};
class GenerateObjectsEditor : public Component {};
