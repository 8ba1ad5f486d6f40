#pragma once
// The view of a black (effect) card: an icon chosen by the effect type in the picture's place, a title
// with the card's value for some types, a usage counter, a used label, info and destroy buttons, and
// the value that flies onto the target card in a match.
#include <string>

#include "cards/card_bonus_entity.h"

class KOTRIL_CardBlackEntity : public KOTRIL_CardCounterEntity {
public:
    using CardType = KOTRIL_CardProperties::AAcard_Type;
    using DelegateInfoSpecialCard = ClassEvent<CardType>;
    using DelegateDestroySpecialCard = ClassEvent<CardRef>;
    using OnLoaded = Event<KOTRIL_CardBlackEntity*>;

    static inline DelegateInfoSpecialCard OnInfoSpecialCard;
    static inline DelegateDestroySpecialCard OnDestroySpecialCard;
    OnLoaded onLoaded;

    // The icon sprite of an effect type; empty outside the seven black types.
    static const char* IconOf(CardType type);

    void SetLayer(const std::string& layerName) override;
    void SetAnimal(CardRef properties, bool changeAnimated) override;
    void Create(CardRef properties, bool loadAnimal) override;
    void OnUpdate() override {}

    void CallInfoCard() override;
    void CallDestroyCard() override;

protected:
    void BindParts() override;

private:
    void Finish(bool direct);
    Routine __createBlack();

    RoutineHandle _build;
};
