#pragma once
// The on-screen view of a special (bonus) card: title, signed power, background by name, two effect
// sprites, cover, shadow and the info and destroy buttons; its power flies onto a match card.
#include <string>

#include "cards/card_bonus_entity.h"

class KOTRIL_CardSpecialEntity : public KOTRIL_CardBonusEntity {
public:
    using DelegateInfoSpecialCard = ClassEvent<KOTRIL_CardProperties::AAcard_Type>;
    using DelegateDestroySpecialCard = ClassEvent<CardRef>;

    static inline DelegateInfoSpecialCard OnInfoSpecialCard;
    static inline DelegateDestroySpecialCard OnDestroySpecialCard;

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
    void OnUpdate() override;

    // What the power label reads: trunc((attack + defence) / 2), without the bonuses.
    int ShownPower() const;
    // Flies a copy of the power value to destination; OnEffectDone when it arrives.
    void StartCardEffectToGameCard(GameObject* card, Vector3 destination);
    void CallInfoCard() override;
    void CallDestroyCard() override;

    void OnDisable() override;

private:
    Routine __crateSpecial(CardRef properties, bool loadAnimal);
    Routine __startCardEffectToGameCard(Vector3 destination);
    void SetUp(bool loadAnimal);
    void FindParts();
    void ValuesFromRecord();
    void SetEffectsDrawn(bool value);
    // The flying copy has no parent; it goes when the flight stops with this card.
    Ref<GameObject> _effectCopy;
};
