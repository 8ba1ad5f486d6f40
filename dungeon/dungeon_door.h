#pragma once
// A door of a maze room: an open and a closed icon under "IconDoorOpenClose", a delayed opening with an
// effect, and press events carrying the room behind it. A press on the closed door shakes it.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_DungeonMapNode;

class KOTRIL_DungeonDoor : public Component {
public:
    using DelegateOpenRoom = ClassEvent<KOTRIL_DungeonDoor*, int, int>;
    static inline DelegateOpenRoom OnOpenRoom;
    static inline DelegateOpenRoom OnClosedRoom;

    static constexpr float kOpenDelay = 2.5f;

    KOTRIL_DungeonMapNode* _room = nullptr;  // the room behind the door; the maze outlives the scene
    Template _openFX;
    Ref<GameObject> _closeIcon, _openIcon;
    bool _opened = false;

    void Open();
    void Close();
    void OpenWithAnimation();
    void OpenPressed();
    void ClosePressed();
    bool IsOpened() const { return _opened; }
    bool IsShaking() const;

    // The swing of a pressed closed door or locked chest: six steps of 0.1 s around `x0` on the icon's
    // local x, by a tween that removes itself at the end; an icon still swinging carries that tween.
    static void Shake(GameObject* icon, float x0);
    static bool Shaking(const GameObject* icon);

    void OnEnable() override;

private:
    void FindIcons();
    void ShowOpen(bool open);
    static Routine __openWithAnimation(Ref<KOTRIL_DungeonDoor> self);
};
