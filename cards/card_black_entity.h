#pragma once
// The view of a black (effect) card: an icon chosen by the effect type in the picture's place, a title
// with the card's value for some types, a usage counter, a used label, info and destroy buttons, and
// the value that flies onto the target card in a match.
#include <functional>
#include <string>

#include "cards/card_entity.h"

class KOTRIL_CardBlackEntity : public KOTRIL_CardEntity {
public:
    using CardType = KOTRIL_CardProperties::AAcard_Type;
    using DelegateEffectDone = Event<GameObject*, int>;
    using DelegateInfoSpecialCard = ClassEvent<CardType>;
    using DelegateDestroySpecialCard = ClassEvent<CardRef>;
    using OnLoaded = Event<KOTRIL_CardBlackEntity*>;

    DelegateEffectDone OnEffectDone;
    static inline DelegateInfoSpecialCard OnInfoSpecialCard;
    static inline DelegateDestroySpecialCard OnDestroySpecialCard;
    OnLoaded onLoaded;

    float _fxSpeed = 2;
    Ref<GameObject> _fx1, _fx2;
    Ref<TextMesh> _title, _utilizzata, _counter;
    Ref<GameObject> _cardToEffect;
    Ref<GameObject> _buttonInfo;

    // The icon sprite of an effect type; empty outside the seven black types.
    static const char* IconOf(CardType type);

    void SetProperties(CardRef properties) override;
    void SetPriority(int priority) override;
    void SetLayer(const std::string& layerName) override;
    void SetAnimal(CardRef properties, bool changeAnimated) override;
    void Create(CardRef properties, bool loadAnimal) override;
    void ShowCover() override;
    void HideCover() override;
    void OnShowElementsAfterTurn() override;
    void OnHideElementsAfterTurn() override;
    bool IsAction() const override { return _inAction; }
    void OnUpdate() override {}

    void ShowInfoButton();
    void HideInfoButton();
    void HideCounter();
    void StartCardEffectToGameCard(GameObject* card, Vector3 destination);
    void Hide();
    Sprite* Skin() const;
    void CallInfoCard();
    void CallDestroyCard() override;

private:
    void Finish(bool direct);
    void BindTexts();
    void BindShadow();
    void AttachBlackHandlers();
    Routine __createBlack();

    RoutineHandle _build;
    bool _handlersAttached = false;
};
