/*
 * Redraws one minimap cell from the shared maze at a fixed interval. Each pass looks the cell's
 * position up again and picks one of three cases: no room, a visited room or one not yet visited.
 * The blink state lives in the component between passes, and without a loaded maze a pass changes
 * nothing.
 */
#include "dungeon/dungeon_map_ui.h"

#include <string>

#include "dungeon/model/dungeon_map.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/toolkit/sprite.h"

namespace {

using Door = KOTRIL_DungeonMapNode::Door;

// The mark child of each door side, in the order the door list is walked.
struct DoorMark {
    Door side;
    int child;
};
constexpr DoorMark kMarks[] = {{Door::kLeft, 1}, {Door::kRight, 0}, {Door::kUp, 2}, {Door::kDown, 3}};

}  // namespace

void KOTRIL_DungeonMapUI::OnEnable() {
    StartRoutine(__update(Ref<KOTRIL_DungeonMapUI>(this)));
}

Routine KOTRIL_DungeonMapUI::__update(Ref<KOTRIL_DungeonMapUI> self) {
    self->_blinkTimer = 0;
    self->_blinkPeriod = 1;
    self->_blinkForward = true;
    self->_missingLogged = false;
    // The reference is tested again after each wait, so the loop ends once the component is gone.
    while (self) {
        self->Refresh();
        co_await WaitForSeconds(kRefresh);
    }
}

void KOTRIL_DungeonMapUI::ShowMark(int child, bool on) const {
    if (GameObject* mark = GetGameObject()->GetChild(static_cast<std::size_t>(child))) mark->SetActive(on);
}

void KOTRIL_DungeonMapUI::Refresh() {
    KOTRIL_DungeonMap* map = KOTRIL_DungeonMap::GetInstance();
    if (!map) return;
    Sprite* sprite = GetComponent<Sprite>();
    const KOTRIL_DungeonMapNode* room = map->GetRoom(x, y);
    if (!room) {
        if (sprite) sprite->rendererEnabled = false;
        for (int child = 0; child < 4; ++child) ShowMark(child, false);
        return;
    }
    if (sprite) sprite->rendererEnabled = true;
    if (room->IsVisited()) {
        Color color = kVisited;
        // Rooms are compared by address, which works because both lookups point into the same
        // maze.
        if (room == map->GetCurrentRoom()) {
            // The frame's time, not the refresh period: the blink is slower than it reads.
            _blinkTimer += Time::deltaTime;
            if (_blinkTimer > _blinkPeriod) {
                _blinkTimer = 0;
                _blinkForward = !_blinkForward;
            }
            // The fraction runs from 0 to 1 and the direction then flips, so the colour swings
            // back without a jump: a timer of 0.25 gives grey 0.775 on the way up and 0.925 on the
            // way down.
            const float t = _blinkTimer / _blinkPeriod;
            color = _blinkForward ? Color::Lerp(kBlinkA, kBlinkB, t) : Color::Lerp(kBlinkB, kBlinkA, t);
        }
        if (sprite) sprite->color = color;
        // All marks go off first, so the loop below only has to light the doors that lead to a
        // room in the maze.
        for (int child = 0; child < 4; ++child) ShowMark(child, false);
        for (const DoorMark& mark : kMarks) {
            const auto& door = room->GetDoor(mark.side);
            if (!door) continue;
            if (map->GetRoom(door->_x, door->_y)) {
                ShowMark(mark.child, true);
            } else if (!_missingLogged) {
                // Once per activation: the refresh runs twenty times a second.
                _missingLogged = true;
                Log::Warning("non ho trovato la stanza dentro la mappa [" + std::to_string(door->_x) + "," +
                             std::to_string(door->_y) + "]");
            }
        }
        return;
    }
    if (sprite) sprite->color = kNotVisited;
    for (const auto& door : room->_doors) {
        // Empty door slots and doors with a negative target lead nowhere and cannot brighten the
        // cell.
        if (!door || door->_x < 0 || door->_y < 0) continue;
        const KOTRIL_DungeonMapNode* next = map->GetRoom(door->_x, door->_y);
        // One visited neighbour is enough; further ones set the same colour again.
        if (next && next->IsVisited()) {
            if (sprite) {
                sprite->rendererEnabled = true;
                sprite->color = kNextToVisited;
            }
        }
    }
}
