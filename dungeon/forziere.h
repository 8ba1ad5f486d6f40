#pragma once
// A chest: four icons ("Closed", "Opened", "OpenedWithAnimation", "Used") and a press that reports the
// room it belongs to. A locked chest shakes when pressed; an open one turns used at once.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

class KOTRIL_DungeonMapNode;

class KOTRIL_Forziere : public Component {
public:
    enum class State { kLock = 0, kWaiting = 1, kUnLock = 2, kUsed = 3 };

    using DelegatePressed = ClassEvent<KOTRIL_DungeonMapNode*>;
    static inline DelegatePressed OnEventPressed;
    static inline DelegatePressed OnEventClosedPressed;
    using DelegateAnimationFinished = Event<>;
    DelegateAnimationFinished OnAnimationFinished;

    static constexpr float kOpenDelay = 2.0f;

    void SetMapNode(KOTRIL_DungeonMapNode* node) { _mapNode = node; }
    KOTRIL_DungeonMapNode* GetMapNode() const { return _mapNode; }
    State GetState() const { return _state; }

    void CloseNow();
    void OpenNow();
    void OpenWithAnimation();
    void Used();
    void OnPressed();
    void ClosePressed();
    void OpenPressed();
    bool IsShaking() const;

    void OnEnable() override;

private:
    void FindIcons();
    void Show(GameObject* shown);
    static Routine __openWithAnimation(Ref<KOTRIL_Forziere> self);

    Ref<GameObject> _iconClosed, _iconOpened, _iconOpenedWithAnimation, _iconUsed;
    KOTRIL_DungeonMapNode* _mapNode = nullptr;
    State _state = State::kLock;
};
