#pragma once
// A player's figure standing on the hall or dungeon stage: an avatar drawn by its paper doll with name,
// level and strength bars, or a dungeon opponent shown as a totem or a dungeon graphic. Taps select it
// (or, in the dungeon, report it at once).
#include <memory>
#include <string>
#include <vector>

#include "dungeon/model/dungeon_map.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "server/model/server_protocol.h"

class Sprite;
class TextMesh;

class KOTRIL_Avatar : public Component {
public:
    using AVATAR = KOTRIL_ServerProtocol::AVATAR;

    bool _isDungeon = false;

    using DelegateAvatarPressed = KOTRIL_Avatar*;
    static inline ClassEvent<DelegateAvatarPressed> OnAvatarPressed;
    static inline ClassEvent<> OnAvatarPressedError;
    static inline ClassEvent<> OnAvatarBaloonShowed;
    static inline ClassEvent<> OnSelectorPressedEvent;

    Ref<GameObject> _avatarSkin;
    Ref<TextMesh> _name, _level;
    std::vector<Ref<GameObject>> _totems;
    std::vector<Ref<GameObject>> _dungeons;
    Ref<GameObject> _dungeonsShadow;
    Ref<GameObject> _challengeButton;
    Ref<GameObject> _baloon;
    Ref<GameObject> _status;
    Ref<GameObject> _crown;
    std::vector<Ref<Sprite>> values;
    Ref<Sprite> selector;
    Ref<GameObject> locator;

    // Shared, so the record outlives the figure's scene.
    const std::shared_ptr<AVATAR>& Data() const { return _data; }
    void Data(std::shared_ptr<AVATAR> data) { _data = std::move(data); }
    const std::shared_ptr<KOTRIL_DungeonMapNode::Avatar>& DataDungeon() const { return _dataDungeon; }

    void SetData(std::shared_ptr<AVATAR> data);
    void SetDataDungeon(std::shared_ptr<KOTRIL_DungeonMapNode::Avatar> data);
    void ShowBaloon(std::string text);
    void OnSelectorPressed();
    void OnSelectorUnpressed();
    void OnButtonChallengePressed();
    void OnTotemPressed();
    void SetLocation(GameObject* newLocator, bool reset);

    bool Touched() const { return _touched; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    Routine __showBaloon(std::string text);
    void DrawBars();
    // The first touch-free box under the screen point, if any; whether it is this figure's.
    bool ColliderUnder(Vector2 screenPoint, bool& mine) const;
    bool BlockedInFront(Vector2 screenPoint) const;
    void Pressed();

    std::shared_ptr<KOTRIL_DungeonMapNode::Avatar> _dataDungeon;
    std::shared_ptr<AVATAR> _data;
    bool _touched = false;
    float _timeToCancelTouch = 0;
};
