#pragma once
// The view of a card pack in the shop: a picture chosen by name from the template's sprite list, a
// background from the built-in pictures, the black card's title, counter and buttons, and a panel with
// the number of cards and a description.
#include <string>

#include "cards/card_bonus_entity.h"

class KOTRIL_CardBustinaEntity : public KOTRIL_CardCounterEntity {
public:
    using CardType = KOTRIL_CardProperties::AAcard_Type;
    using DelegateInfoSpecialCard = ClassEvent<CardType>;
    using DelegateDestroySpecialCard = ClassEvent<CardRef>;

    static inline DelegateInfoSpecialCard OnInfoSpecialCard;
    static inline DelegateDestroySpecialCard OnDestroySpecialCard;

    Ref<GameObject> _infoBustine;
    Ref<TextMesh> _infoBustineTextCount, _infoBustineTextDesc;

    void SetPriority(int priority) override;
    void SetAnimal(CardRef properties, bool changeAnimated) override;
    void SetBackground(const CardRef& properties) override;
    void Create(CardRef properties, bool loadAnimal) override;
    void OnUpdate() override;

    void CallInfoCard() override;
    void CallDestroyCard() override;

protected:
    void BindParts() override;

private:
    Routine __createBustina();
    Routine __findPicture(std::string name);
    Routine __loadBackground(std::string name);
    SpriteRenderer* Background() const;

    RoutineHandle _build;
};
