#pragma once
// Kept for the scenes that carry it; it has no behaviour.
#include "platform/engine/component.h"

class Util_SetRenderTextureToSprite : public Component {};
