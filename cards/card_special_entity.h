#pragma once
// The on-screen view of a special (bonus) card: title, signed power, background by name, two effect
// sprites, cover, shadow and the info and destroy buttons; its power flies onto a match card.
#include <string>

#include "cards/card_entity.h"

class KOTRIL_CardSpecialEntity : public KOTRIL_CardEntity {
public:
    using DelegateEffectDone = Event<GameObject*, int>;
    using DelegateInfoSpecialCard = ClassEvent<KOTRIL_CardProperties::AAcard_Type>;
    using DelegateDestroySpecialCard = ClassEvent<CardRef>;

    DelegateEffectDone OnEffectDone;
    static inline DelegateInfoSpecialCard OnInfoSpecialCard;
    static inline DelegateDestroySpecialCard OnDestroySpecialCard;

    float _fxSpeed = 2;
    Ref<GameObject> _fx1, _fx2;
    Ref<TextMesh> _title;
    Ref<GameObject> _cardToEffect;
    Ref<GameObject> _buttonInfo;

    void SetProperties(CardRef properties) override;
    void SetPriority(int priority) override;
    void SetLayer(const std::string& layerName) override;
    void SetAnimal(CardRef /*properties*/, bool /*animated*/) override {}
    void Create(CardRef properties, bool loadAnimal) override;
    void ShowCover() override;
    void HideCover() override;
    void TurnToCover(CardRotation toMult) override { KOTRIL_CardEntity::TurnToCover(toMult); }
    void TurnToAnimal(CardRotation toMult) override { KOTRIL_CardEntity::TurnToAnimal(toMult); }
    void OnShowElementsAfterTurn() override { SetEffectsDrawn(true); }
    void OnHideElementsAfterTurn() override { SetEffectsDrawn(false); }
    bool IsAction() const override { return _inAction; }
    void OnUpdate() override;

    // What the power label reads: trunc((attack + defence) / 2), without the bonuses.
    int ShownPower() const;
    void ShowInfoButton();
    void HideInfoButton();
    // Flies a copy of the power value to destination; OnEffectDone when it arrives.
    void StartCardEffectToGameCard(GameObject* card, Vector3 destination);
    void CallInfoCard();
    void CallDestroyCard() override;

private:
    Routine __crateSpecial(CardRef properties, bool loadAnimal);
    Routine __startCardEffectToGameCard(Vector3 destination);
    void SetUp(bool loadAnimal);
    void FindParts();
    void ValuesFromRecord();
    void SetEffectsDrawn(bool value);
    bool _handlersAttached = false;
};
