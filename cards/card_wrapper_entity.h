#pragma once
// Sits beside the one card view of a match card and forwards the match's operations to it, whatever
// its family; starts the view when the object starts and gives it its per-frame turn.
#include "cards/card_entity.h"

class KOTRIL_CardSpecialEntity;

class KOTRIL_CardWrapperEntity : public Component {
public:
    int Power() const;
    int Attack() const;
    void Attack(int value);
    int Defence() const;
    void Defence(int value);
    bool IsAction() const;
    void Hit(KOTRIL_CardWrapperEntity* card);
    KOTRIL_CardEntity::Result result() const;
    int OriginalPriority() const;
    void OriginalPriority(int value);
    Vector3 OriginalScale() const;
    void OriginalScale(Vector3 value);
    void SetPriority(int priority);
    int GetPriority() const;
    void SetAnimal(KOTRIL_CardEntity::CardRef properties);
    void SetBackground(const KOTRIL_CardEntity::CardRef& properties);
    void Create(KOTRIL_CardEntity::CardRef properties);
    void BeginAction(Vector3 start, Vector3 end);
    void EndAction();
    void TurnToCover(CardRotation toMult);
    void TurnToAnimal(CardRotation toMult);
    void Turn(CardRotation toMult);
    void ToReducedSize();
    void ToNormalSize();
    void ResultSuccessed();
    void ResultFailed();
    void ResultEqual();
    void SetPosition(Vector3 position);
    void SetRotation(CardRotation rotation);
    void DisableFeeding();
    void Show();

    void Start() override;
    void Update() override;

private:
    // The black view: a card view that calls itself black.
    KOTRIL_CardEntity* Black() const;
    KOTRIL_CardEntity* Special() const;
    // Black, else special, else the view found.
    KOTRIL_CardEntity* Bsa() const;
    // Special, else black, else the view found.
    KOTRIL_CardEntity* Sba() const;
    // The view only on an animal card.
    KOTRIL_CardEntity* AnimalOnly() const;
    void LookUp();
    // Starts the view once, however many times the lookup runs.
    void StartView(KOTRIL_CardEntity* view);

    Ref<KOTRIL_CardSpecialEntity> _cardSpecialEntity;
    Ref<KOTRIL_CardEntity> _cardEntity;
    Ref<KOTRIL_CardEntity> _cardBlackEntity;
    Ref<KOTRIL_CardEntity> _started;
};
