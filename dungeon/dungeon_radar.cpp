#include "dungeon/dungeon_radar.h"

#include "platform/engine/game_object.h"

namespace {

void Show(const Ref<GameObject>& object, bool on) {
    if (GameObject* g = object.Get()) g->SetActive(on);
}

}  // namespace

void KOTRIL_DungeonRadar::PressedOpened() {
    Show(_buttonClosed, true);
    Show(_buttonOpened, false);
    Show(_nodes, false);
}

void KOTRIL_DungeonRadar::PressedClosed() {
    Show(_buttonClosed, false);
    Show(_buttonOpened, true);
    Show(_nodes, true);
}
