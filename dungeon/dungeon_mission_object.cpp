/*
 * Shows the picture of a mission object in a popup that closes by itself. PopupTemplate builds the
 * frame and copies in the picture families, Load chooses one picture by family and index, and
 * Start launches the routine that ends the popup. The finished event fires just before the popup
 * is destroyed.
 */
#include "dungeon/dungeon_mission_object.h"

#include "dungeon/model/dungeon_mission_objects.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

Template KOTRIL_DungeonMissionObject::PopupTemplate() {
    return Template("DungeonMissionObject", [](GameObject* parent) {
        auto* root = GameObject::Create("DungeonMissionObject", parent);
        root->transform.SetLocalPosition({0, 0, -3});
        auto* frame = root->AddComponent<Sprite>();
        frame->SetSprite("Dungeon", "ObjectFoundFrame");
        frame->size = {4, 4};
        frame->sortingOrder = 40;
        auto* holder = GameObject::Create("Object", root);
        auto* picture = GameObject::Create("Object", holder)->AddComponent<Sprite>();
        picture->collection = "Dungeon";
        picture->size = {2.5f, 2.5f};
        picture->sortingOrder = 41;
        auto* popup = root->AddComponent<KOTRIL_DungeonMissionObject>();
        popup->_sprite = Ref<Sprite>(picture);
        for (const auto& files : KOTRIL_DungeonMissionObjects::Pictures())
            popup->_objectGfx.push_back({files});
        return root;
    });
}

// An unknown or empty family logs a warning and leaves the picture unchanged. In a family of
// three, index 1 is used as given, -1 silently means a random picture, and 5 warns and then also
// takes the random one.
void KOTRIL_DungeonMissionObject::Load(int type, int index) {
    if (type < 0 || type >= static_cast<int>(_objectGfx.size()) ||
        _objectGfx[static_cast<std::size_t>(type)]._files.empty()) {
        Log::Warning("*** dungeon: no pictures for find-object family " + std::to_string(type));
        return;
    }
    const auto& files = _objectGfx[static_cast<std::size_t>(type)]._files;
    const int count = static_cast<int>(files.size());
    // The early return guarantees at least one file, so the upper bound is never below 0.
    const int p = Random::NormalInt(0, count - 1);
    if (index >= count) {
        Log::Warning("*** dungeon: find-object picture " + std::to_string(index) + " is outside family " +
                     std::to_string(type));
        index = p;
    }
    if (index < 0) index = p;
    if (_sprite) _sprite->SetSprite(files[static_cast<std::size_t>(index)]);
}

void KOTRIL_DungeonMissionObject::Start() {
    StartRoutine(__close(Ref<KOTRIL_DungeonMissionObject>(this)));
}

Routine KOTRIL_DungeonMissionObject::__close(Ref<KOTRIL_DungeonMissionObject> self) {
    co_await WaitForSeconds(3.0f);
    // The popup may have been destroyed during the wait, so the routine holds a Ref instead of
    // using this.
    if (!self) co_return;
    if (self->_finishedEvent) self->_finishedEvent->Invoke();
    // Tested again because a listener of the event may already have destroyed the popup.
    if (self) Object::Destroy(self->GetGameObject());
}
