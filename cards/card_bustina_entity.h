#pragma once
// The view of a card pack in the shop: a picture chosen by name from the template's sprite list, a
// background from the built-in pictures, the black card's title, counter and buttons, and a panel with
// the number of cards and a description.
#include <string>

#include "cards/card_entity.h"

class KOTRIL_CardBustinaEntity : public KOTRIL_CardEntity {
public:
    using CardType = KOTRIL_CardProperties::AAcard_Type;
    using DelegateEffectDone = Event<GameObject*, int>;
    using DelegateInfoSpecialCard = ClassEvent<CardType>;
    using DelegateDestroySpecialCard = ClassEvent<CardRef>;

    DelegateEffectDone OnEffectDone;
    static inline DelegateInfoSpecialCard OnInfoSpecialCard;
    static inline DelegateDestroySpecialCard OnDestroySpecialCard;

    float _fxSpeed = 2;
    Ref<GameObject> _fx1, _fx2;
    Ref<TextMesh> _title, _utilizzata, _counter;
    Ref<GameObject> _cardToEffect;
    Ref<GameObject> _buttonInfo;
    Ref<GameObject> _infoBustine;
    Ref<TextMesh> _infoBustineTextCount, _infoBustineTextDesc;

    void SetProperties(CardRef properties) override;
    void SetPriority(int priority) override;
    void SetAnimal(CardRef properties, bool changeAnimated) override;
    void SetBackground(const CardRef& properties) override;
    void Create(CardRef properties, bool loadAnimal) override;
    void ShowCover() override;
    void HideCover() override;
    void OnShowElementsAfterTurn() override;
    void OnHideElementsAfterTurn() override;
    bool IsAction() const override { return _inAction; }
    void OnUpdate() override;

    void ShowInfoButton();
    void HideInfoButton();
    void HideCounter();
    void StartCardEffectToGameCard(GameObject* card, Vector3 destination);
    void Hide();
    Sprite* Skin() const;
    void CallInfoCard();
    void CallDestroyCard() override;

private:
    void Finish();
    void BindParts();
    Routine __createBustina();
    Routine __findPicture(std::string name);
    Routine __loadBackground(std::string name);
    SpriteRenderer* Background() const;

    RoutineHandle _build;
    bool _infoAttached = false;
    bool _destroyAttached = false;
};
