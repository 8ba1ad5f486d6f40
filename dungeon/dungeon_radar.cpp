/*
 * Lays out a 10 by 10 grid of cells under one node and puts two touch controls on the same spot,
 * with one of them active at a time. Build hooks each control's click to the radar component and
 * then stores the node and both controls in it. The two handlers work on those three references
 * alone, so hiding the map deactivates the common parent and leaves each cell's own state
 * untouched.
 */
#include "dungeon/dungeon_radar.h"

#include <string>

#include "core/scene_parts.h"
#include "dungeon/dungeon_map_ui.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/touch_item.h"

namespace {

constexpr int kGrid = 10;
constexpr float kCell = 0.3f;
constexpr int kOrder = 24;

TouchItem* Toggle(GameObject* parent, const char* name, const char* picture, Vector3 at) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    ScenePart::AddPicture(g, picture, {0.6f, 0.6f}, kOrder + 2);
    // The touch area matches the picture's 0.6 by 0.6.
    g->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0};
    return g->AddComponent<TouchItem>();
}

// An object that is already gone is skipped, so the handlers need no checks of their own.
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

KOTRIL_DungeonRadar* KOTRIL_DungeonRadar::Build(GameObject* parent) {
    auto* radar = parent->AddComponent<KOTRIL_DungeonRadar>();
    auto* nodes = GameObject::Create("Nodes", parent);
    // Distance from the grid's centre to the centre of an outer cell: 9 * 0.3 / 2 = 1.35, so
    // columns run from -1.35 to 1.35.
    const float half = (kGrid - 1) * kCell / 2;
    // Marks on the cell's right, left, top and bottom edges, in child order.
    const Vector3 marks[] = {
        {kCell / 2, 0, -0.01f}, {-kCell / 2, 0, -0.01f}, {0, kCell / 2, -0.01f}, {0, -kCell / 2, -0.01f}};
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            auto* g = GameObject::Create("Cell" + std::to_string(x) + "_" + std::to_string(y), nodes);
            // The row is subtracted, which puts row 0 at y 1.35 and row 9 at -1.35.
            g->transform.SetLocalPosition({x * kCell - half, half - y * kCell, 0});
            ScenePart::AddPicture(g, "MapCell", {kCell * 0.8f, kCell * 0.8f}, kOrder, false)
                ->rendererEnabled = false;
            for (const Vector3& at : marks) {
                auto* mark = GameObject::Create("Door", g);
                mark->transform.SetLocalPosition(at);
                ScenePart::AddPicture(mark, "MapDoor", {kCell * 0.3f, kCell * 0.3f}, kOrder + 1, false);
                // Door marks are switched off as whole objects, while the cell above loses just
                // its renderer and stays active.
                mark->SetActive(false);
            }
            auto* cell = g->AddComponent<KOTRIL_DungeonMapUI>();
            cell->x = x;
            cell->y = y;
        }
    // One cell beyond the outer corner cell, at 1.65 on both axes; the controls share it, so one
    // replaces the other in place.
    const Vector3 corner{half + kCell, half + kCell, -0.02f};
    TouchItem* opened = Toggle(parent, "ButtonOpened", "RadarClose", corner);
    TouchItem* closed = Toggle(parent, "ButtonClosed", "Radar", corner);
    opened->OnClick.Add(radar, &KOTRIL_DungeonRadar::PressedOpened);
    closed->OnClick.Add(radar, &KOTRIL_DungeonRadar::PressedClosed);
    closed->GetGameObject()->SetActive(false);
    radar->_nodes = Ref<GameObject>(nodes);
    radar->_buttonOpened = Ref<GameObject>(opened->GetGameObject());
    radar->_buttonClosed = Ref<GameObject>(closed->GetGameObject());
    return radar;
}
