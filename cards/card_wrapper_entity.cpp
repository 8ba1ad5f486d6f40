/*
 * Gives callers one card interface over whichever view component sits on the same object. LookUp
 * finds the views, and Bsa, Sba and AnimalOnly pick the one a call goes to; when there is none,
 * calls do nothing and getters return a default. Start and Create may come in either order, since
 * both start the view through StartView, which does not start the same view twice in a row.
 */
#include "cards/card_wrapper_entity.h"

#include "cards/card_special_entity.h"
#include "platform/engine/game_object.h"

KOTRIL_CardEntity* KOTRIL_CardWrapperEntity::Black() const {
    return _cardBlackEntity.Get();
}

KOTRIL_CardEntity* KOTRIL_CardWrapperEntity::Special() const {
    return _cardSpecialEntity.Get();
}

// LookUp sets the black view only when there is no special one, so after it Bsa and Sba return the
// same view despite their different order.
KOTRIL_CardEntity* KOTRIL_CardWrapperEntity::Bsa() const {
    if (Black()) return Black();
    if (Special()) return Special();
    return _cardEntity.Get();
}

KOTRIL_CardEntity* KOTRIL_CardWrapperEntity::Sba() const {
    if (Special()) return Special();
    if (Black()) return Black();
    return _cardEntity.Get();
}

// Null for black and special cards, which turns the methods built on it, such as Hit and the
// result marks, into no-ops there.
KOTRIL_CardEntity* KOTRIL_CardWrapperEntity::AnimalOnly() const {
    if (Black() || Special()) return nullptr;
    return _cardEntity.Get();
}

// A black view has no type of its own here: it is the entity with _isBlack set, so both handles
// then point at one component. The special lookup must come before the last line, which reads it.
void KOTRIL_CardWrapperEntity::LookUp() {
    _cardSpecialEntity = GetComponent<KOTRIL_CardSpecialEntity>();
    _cardEntity = GetComponent<KOTRIL_CardEntity>();
    KOTRIL_CardEntity* view = _cardEntity.Get();
    _cardBlackEntity = view && view->_isBlack && !_cardSpecialEntity ? view : nullptr;
}

void KOTRIL_CardWrapperEntity::StartView(KOTRIL_CardEntity* view) {
    // A card built before its object started is started once, not again when the object starts.
    if (!view || _started.Get() == view) return;
    // Recorded before OnStart, so a call that comes back here for the same view meanwhile returns
    // at once.
    _started = view;
    view->OnStart();
}

void KOTRIL_CardWrapperEntity::Start() {
    LookUp();
    if (Special())
        StartView(Special());
    else if (_cardEntity)
        StartView(_cardEntity.Get());
    else
        StartView(Black());
}

// The else chain steps at most one view per frame. A black card is held by two handles, and
// separate checks would update it twice.
void KOTRIL_CardWrapperEntity::Update() {
    if (Special())
        Special()->OnUpdate();
    else if (_cardEntity)
        _cardEntity->OnUpdate();
    else if (Black())
        Black()->OnUpdate();
}

// May run before Start. If no view is known yet, it finds and starts one first, so OnStart comes
// before the view's own Create. With no view on the object the record is dropped.
void KOTRIL_CardWrapperEntity::Create(KOTRIL_CardEntity::CardRef properties) {
    if (!_cardSpecialEntity && !_cardEntity) {
        LookUp();
        if (Special())
            StartView(Special());
        else if (Black())
            StartView(Black());
        else
            StartView(_cardEntity.Get());
    }
    if (KOTRIL_CardEntity* view = Bsa()) view->Create(std::move(properties), true);
}

// A result of 0 can mean a missing view as well as a real power of 0.
int KOTRIL_CardWrapperEntity::Power() const {
    KOTRIL_CardEntity* view = Bsa();
    return view ? view->Power() : 0;
}

int KOTRIL_CardWrapperEntity::Attack() const {
    KOTRIL_CardEntity* view = Bsa();
    return view ? view->Attack() : 0;
}

void KOTRIL_CardWrapperEntity::Attack(int value) {
    if (KOTRIL_CardEntity* view = Bsa()) view->Attack(value);
}

int KOTRIL_CardWrapperEntity::Defence() const {
    KOTRIL_CardEntity* view = Bsa();
    return view ? view->Defence() : 0;
}

void KOTRIL_CardWrapperEntity::Defence(int value) {
    if (KOTRIL_CardEntity* view = Bsa()) view->Defence(value);
}

bool KOTRIL_CardWrapperEntity::IsAction() const {
    KOTRIL_CardEntity* view = Sba();
    return view && view->IsAction();
}

// This side must be neither black nor special, but the target only needs a _cardEntity, which a
// black card has too. So an animal can hit a black card, while a black card hits nothing.
void KOTRIL_CardWrapperEntity::Hit(KOTRIL_CardWrapperEntity* card) {
    KOTRIL_CardEntity* view = AnimalOnly();
    if (!view || !card || !card->_cardEntity) return;
    view->Hit(card->_cardEntity.Get());
}

KOTRIL_CardEntity::Result KOTRIL_CardWrapperEntity::result() const {
    KOTRIL_CardEntity* view = AnimalOnly();
    return view ? view->result() : KOTRIL_CardEntity::Result::kKnow;
}

// Original priority and scale go straight to _cardEntity, past the selectors. Without it the
// getters return 0 and a scale of 1, and the setters drop the value.
int KOTRIL_CardWrapperEntity::OriginalPriority() const {
    return _cardEntity ? _cardEntity->OriginalPriority() : 0;
}

void KOTRIL_CardWrapperEntity::OriginalPriority(int value) {
    if (_cardEntity) _cardEntity->OriginalPriority(value);
}

Vector3 KOTRIL_CardWrapperEntity::OriginalScale() const {
    return _cardEntity ? _cardEntity->OriginalScale() : Vector3{1, 1, 1};
}

void KOTRIL_CardWrapperEntity::OriginalScale(Vector3 value) {
    if (_cardEntity) _cardEntity->OriginalScale(value);
}

void KOTRIL_CardWrapperEntity::SetPriority(int priority) {
    if (KOTRIL_CardEntity* view = Bsa()) view->SetPriority(priority);
}

// The fallback here is 1, unlike the 0 of OriginalPriority.
int KOTRIL_CardWrapperEntity::GetPriority() const {
    KOTRIL_CardEntity* view = Bsa();
    return view ? view->GetPriority() : 1;
}

// Passes false for the animated argument. A special card ignores the call, because its override is
// empty.
void KOTRIL_CardWrapperEntity::SetAnimal(KOTRIL_CardEntity::CardRef properties) {
    if (KOTRIL_CardEntity* view = Bsa()) view->SetAnimal(std::move(properties), false);
}

void KOTRIL_CardWrapperEntity::SetBackground(const KOTRIL_CardEntity::CardRef& properties) {
    if (KOTRIL_CardEntity* view = Bsa()) view->SetBackground(properties);
}

void KOTRIL_CardWrapperEntity::BeginAction(Vector3 start, Vector3 end) {
    if (KOTRIL_CardEntity* view = Bsa()) view->BeginAction(start, end);
}

void KOTRIL_CardWrapperEntity::EndAction() {
    if (KOTRIL_CardEntity* view = Bsa()) view->EndAction();
}

void KOTRIL_CardWrapperEntity::TurnToCover(CardRotation toMult) {
    if (KOTRIL_CardEntity* view = Bsa()) view->TurnToCover(toMult);
}

void KOTRIL_CardWrapperEntity::TurnToAnimal(CardRotation toMult) {
    if (KOTRIL_CardEntity* view = Bsa()) view->TurnToAnimal(toMult);
}

void KOTRIL_CardWrapperEntity::Turn(CardRotation toMult) {
    if (KOTRIL_CardEntity* view = Bsa()) view->Turn(toMult);
}

void KOTRIL_CardWrapperEntity::ToReducedSize() {
    if (KOTRIL_CardEntity* view = AnimalOnly()) view->ToReducedSize();
}

void KOTRIL_CardWrapperEntity::ToNormalSize() {
    if (KOTRIL_CardEntity* view = AnimalOnly()) view->ToNormalSize();
}

void KOTRIL_CardWrapperEntity::ResultSuccessed() {
    if (KOTRIL_CardEntity* view = AnimalOnly()) view->ResultSuccessed();
}

void KOTRIL_CardWrapperEntity::ResultFailed() {
    if (KOTRIL_CardEntity* view = AnimalOnly()) view->ResultFailed();
}

void KOTRIL_CardWrapperEntity::ResultEqual() {
    if (KOTRIL_CardEntity* view = AnimalOnly()) view->ResultEqual();
}

void KOTRIL_CardWrapperEntity::SetPosition(Vector3 position) {
    if (KOTRIL_CardEntity* view = Bsa()) view->SetPosition(position);
}

void KOTRIL_CardWrapperEntity::SetRotation(CardRotation rotation) {
    if (KOTRIL_CardEntity* view = Bsa()) view->SetRotation(rotation);
}

// The feeding part belongs to the animal loader, so other families are left out.
void KOTRIL_CardWrapperEntity::DisableFeeding() {
    if (KOTRIL_CardEntity* view = AnimalOnly()) view->DisableFeeding();
}

void KOTRIL_CardWrapperEntity::Show() {
    if (KOTRIL_CardEntity* view = Sba()) view->Show();
}
