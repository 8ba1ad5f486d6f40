/*
 * Assembles the moving scenery of the dungeon: fog puffs and dragonflies for a room, fog banks and
 * a camera zoom for the board, and blinking totems on a figure. The functions build objects and
 * set up their components; the motion itself is left to those components. Rooms and boards hand
 * templates to manager components, and a template's lambda builds one inactive object each time it
 * is run.
 */
#include "dungeon/dungeon_ambient.h"

#include <string>

#include "core/scene_parts.h"
#include "dungeon/dungeon_fog.h"
#include "dungeon/dungeon_map_camera.h"
#include "dungeon/dungeon_totem_blink.h"
#include "dungeon/libellula.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/toolkit/path_follower.h"
#include "platform/toolkit/sprite.h"

namespace {

using ScenePart::AddPicture;

// What a template makes joins its parent's layer, so that the parent's camera draws it.
void TakeLayer(GameObject* g, GameObject* parent) {
    // Without a parent the object goes to layer 0. The walk reaches the children that exist at
    // this moment, so the templates call this after their last child is attached.
    const int layer = parent ? parent->Layer() : 0;
    g->Visit([layer](GameObject* o) {
        o->SetLayer(layer);
        return true;
    });
}

Template FogPuff() {
    return Template("FogPuff", [](GameObject* parent) {
        auto* g = GameObject::Create("FogPuff", parent);
        g->SetActive(false);
        // The puff begins fully transparent, with alpha 0, while alpha_end below is set to 0.35.
        AddPicture(g, "FogPuff", {3, 2}, -4, false)->color = {1, 1, 1, 0};
        auto* fog = g->AddComponent<KOTRIL_DungeonFog>();
        fog->min_move = -1.5f;
        fog->max_move = 1.5f;
        fog->min_life = 3;
        fog->max_life = 5;
        fog->alpha_end = 0.35f;
        TakeLayer(g, parent);
        return g;
    });
}

// A dragonfly crossing the room on a wavy route, its wings flapping between two pictures.
Template Dragonfly(bool leftToRight) {
    return Template("Libellula", [leftToRight](GameObject* parent) {
        auto* g = GameObject::Create("Libellula", parent);
        g->SetActive(false);
        auto* state = g->AddComponent<KOTRIL_LibellulaState>();
        auto* actor = GameObject::Create("Actor", g);
        auto* path = actor->AddComponent<PathFollower>();
        // The sign mirrors the x values and leaves the heights alone: one dragonfly goes from -12
        // to 12, the other from 12 to -12 along the same wave.
        const float side = leftToRight ? 1.0f : -1.0f;
        path->waypoints = {{-12 * side, 1.5f, 0}, {-6 * side, 3, 0}, {-1 * side, 0.5f, 0},
                           {4 * side, 2.5f, 0},   {8 * side, -1, 0}, {12 * side, 1, 0}};
        path->speed = 3;
        // The follower sits on the child "Actor" while the state sits on the root, so the end of
        // the path has to be reported through this event.
        path->OnFinished.Add(state, &KOTRIL_LibellulaState::Finished);
        auto* wings = actor->AddComponent<KOTRIL_LibellulaAnimation>();
        for (int i = 1; i <= 2; ++i) {
            auto* s = GameObject::Create("Wings" + std::to_string(i), actor);
            AddPicture(s, "Dragonfly" + std::to_string(i), {0.7f, 0.7f}, 40, false);
            // Just the first wing picture starts active, so the two are not drawn on top of each
            // other before the animation runs.
            s->SetActive(i == 1);
            (i == 1 ? wings->sprite1 : wings->sprite2) = Ref<GameObject>(s);
        }
        wings->_speed = 8;
        TakeLayer(g, parent);
        return g;
    });
}

// Built like the puff, but the picture keeps its own colour and a different component drives it.
Template FogBank() {
    return Template("FogBank", [](GameObject* parent) {
        auto* g = GameObject::Create("FogBank", parent);
        g->SetActive(false);
        AddPicture(g, "FogBank", {4.5f, 1.5f}, -5, false);
        g->AddComponent<KOTRIL_DungeonMapFog>();
        TakeLayer(g, parent);
        return g;
    });
}

}  // namespace

namespace DungeonAmbient {

// The layer is set on each of the three objects by hand. The templates copy the layer of whatever
// parent they are given, so a parent with a wrong layer would pass it on to the puffs or
// dragonflies made under it.
void BuildRoom(GameObject* parent, int layer) {
    auto* ambient = GameObject::Create("Ambient", parent);
    ambient->SetLayer(layer);
    auto* fog = GameObject::Create("Fog", ambient);
    fog->SetLayer(layer);
    auto* puffs = fog->AddComponent<KOTRIL_DungeonFogManager>();
    puffs->_template = FogPuff();
    puffs->_minTime = 1.5f;
    puffs->_maxTime = 3;
    auto* flies = GameObject::Create("Libellule", ambient);
    flies->SetLayer(layer);
    // One template for each flight direction.
    flies->AddComponent<KOTRIL_LibellulaManager>()->_libellule = {Dragonfly(true), Dragonfly(false)};
}

// Both map and camera must exist, as neither is tested. The zoom component is added to the
// camera's object but scales the map, and it is enabled only when the start list fires.
void BuildBoard(GameObject* map, GameObject* camera, CallbackList& start) {
    auto* banks = GameObject::Create("FogBanks", map);
    banks->transform.SetLocalPosition({0, 0, -0.5f});
    auto* manager = banks->AddComponent<KOTRIL_DungeonMapFogManager>();
    manager->_template = FogBank();
    auto* zoom = camera->AddComponent<KOTRIL_DungeonMapCamera>();
    zoom->_objectToScale = Ref<GameObject>(map);
    zoom->_camera = Ref<Camera>(camera->GetComponent<Camera>());
    // The listener holds a Ref instead of the raw pointer, because the list may fire after the
    // zoom component has been destroyed.
    Ref<KOTRIL_DungeonMapCamera> target(zoom);
    start.AddListener(
        [target] {
            if (target) target->Enable();
        },
        zoom);
}

// A missing figure or one without a "Totems" child is left alone. With no child or a single one
// under "Totems" the loop does not run, since it starts at index 1.
void BlinkTotems(GameObject* figure) {
    GameObject* totems = figure ? figure->Find("Totems") : nullptr;
    if (!totems) return;
    // Picture 0 is the beaten totem, which stays still.
    for (std::size_t t = 1; t < totems->ChildCount(); ++t)
        totems->GetChild(t)->AddComponent<KOTRIL_DungeonTotemBlink>();
}

}  // namespace DungeonAmbient
