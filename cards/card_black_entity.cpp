/*
 * Builds and draws a black card's view on top of the shared card entity. Create stores the record
 * and then either finishes at once, when the skin has no loader, or starts a coroutine that waits
 * for the loader to assemble the parts. Both ways go through Finish, and onLoaded announces that
 * the view is filled. The info and destroy buttons report through static events, so one
 * subscription hears every black card.
 */
#include "cards/card_black_entity.h"

#include "cards/card_black_load_async.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

const char* KOTRIL_CardBlackEntity::IconOf(CardType type) {
    switch (type) {
        case CardType::kBlack_Caos:
            return "cardblack_caos";
        case CardType::kBlack_Double:
            return "cardblack_double";
        case CardType::kBlack_Duplice:
            return "cardblack_duplice";
        case CardType::kBlack_Forza:
            return "cardblack_forza";
        case CardType::kBlack_Involuzione:
            return "cardblack_involuzione";
        case CardType::kBlack_Veleno:
            return "cardblack_veleno";
        case CardType::kBlack_Zombie:
            return "cardblack_zombie";
        default:
            return "";
    }
}

// ---- build

void KOTRIL_CardBlackEntity::Create(CardRef properties, bool /*loadAnimal*/) {
    _properties = std::move(properties);
    ShowLoadingMark();
    FindNewBadge();
    // Without a skin or a record the build ends here and onLoaded is not raised.
    if (!_objectSkin || !_properties) {
        Log::Error("Black card " + GetGameObject()->Path() + " has no skin or no record");
        return;
    }
    auto* loader = _objectSkin->GetComponent<KOTRIL_CardBlackLoadAsync>();
    if (!loader) {
        // This raises onLoaded before Create returns, so a subscriber has to be attached
        // beforehand.
        Finish(true);
        return;
    }
    loader->Load();
    // A rebuild replaces the build still waiting, so the view is filled and announced once.
    StopRoutine(_build);
    _build = StartRoutine(__createBlack());
}

Routine KOTRIL_CardBlackEntity::__createBlack() {
    ShowLoadingMark();
    Ref<KOTRIL_CardBlackLoadAsync> loader =
        _objectSkin ? _objectSkin->GetComponent<KOTRIL_CardBlackLoadAsync>() : nullptr;
    while (!loader || !loader->IsLoaded()) co_await EndOfFrame();
    // Passing false leaves the announcement to this routine, so the loading mark has been taken
    // down by the time listeners run.
    Finish(false);
    HideLoadingMark();
    onLoaded.Raise(this);
}

void KOTRIL_CardBlackEntity::BindParts() {
    BindCommonParts("icon");
}

void KOTRIL_CardBlackEntity::Finish(bool direct) {
    FinishBuild();
    if (direct) onLoaded.Raise(this);
}

// ---- drawing

void KOTRIL_CardBlackEntity::SetLayer(const std::string& layerName) {
    // The base list without the picture entry: the icon moves as the power skin.
    Ref<GameObject> icon = _objectAnimal;
    // The local copy has to be put back after the base call, or the view would lose its icon
    // reference.
    _objectAnimal.Reset();
    KOTRIL_CardEntity::SetLayer(layerName);
    _objectAnimal = icon;
    for (GameObject* fx : {_fx1.Get(), _fx2.Get()})
        if (Drawable* d = CardPartRenderer(fx)) {
            d->sortingLayerName = layerName;
            // On the shared layer the effects at 107 stay under the title at 110.
            d->sortingOrder = 107;
        }
    if (_title) {
        _title->sortingLayerName = layerName;
        _title->sortingOrder = 110;
    }
}

// The argument only gates the call: the icon is chosen from the view's own Type().
void KOTRIL_CardBlackEntity::SetAnimal(CardRef properties, bool /*changeAnimated*/) {
    if (!properties) return;
    if (!_objectAnimal) _objectAnimal = FindInSkin("icon");
    if (!_objectAnimal) {
        Log::Warning("Black card " + GetGameObject()->Path() + ": the icon is gone");
        return;
    }
    const char* icon = IconOf(Type());
    // A type without an icon name keeps whatever sprite is already set.
    if (!*icon) return;
    if (auto* sprite = _objectAnimal->GetComponent<Sprite>()) sprite->SetSprite(icon);
}

// ---- buttons

void KOTRIL_CardBlackEntity::CallInfoCard() {
    if (!OnInfoSpecialCard.Empty()) OnInfoSpecialCard.Raise(Type());
}

void KOTRIL_CardBlackEntity::CallDestroyCard() {
    // With no listener the destroy button is not handed over either.
    if (OnDestroySpecialCard.Empty()) return;
    // Handed over only to a deck screen that is there to take it.
    if (_buttonDestroy) HandDestroyButtonToDeck();
    OnDestroySpecialCard.Raise(_properties);
}
