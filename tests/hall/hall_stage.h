#pragma once
// The hall's figure stage for tests that build the hall's account objects alone.
#include "hall/hall_figures_stage.h"

namespace HallStage {
inline void Build(GameObject* root, KOTRIL_MainMenuController* hall) {
    HallFiguresStage::Build(root, hall);
}
}  // namespace HallStage
