/*
 * Holds the build and display steps shared by the bonus views, and below them those that the black
 * and pack views share. A build raises the loading mark, binds the parts by name under the skin,
 * fills texts from the record, and ends in FinishFace, which applies the turn, drawing order,
 * buttons and cover from the view's fields. Show and hide calls store their wish in a flag as well
 * as changing the object, so a call made before the skin is complete still takes effect at the end
 * of the build.
 */
#include "cards/card_bonus_entity.h"

#include "cards/card_black_parts.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

// Gives null when the root, the path or the text component is missing, so a caller can store the
// result and test it once.
TextMesh* TextAt(GameObject* root, const char* path) {
    GameObject* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<TextMesh>() : nullptr;
}

}  // namespace

// ---- every bonus view

void KOTRIL_CardBonusEntity::ShowInfoButton() {
    SetInfoShown(true);
}

void KOTRIL_CardBonusEntity::HideInfoButton() {
    SetInfoShown(false);
}

void KOTRIL_CardBonusEntity::SetInfoShown(bool shown) {
    _enableShowInfoButton = shown;
    // The skin is looked up again because this may be called before a build has set it. FinishFace
    // reads the flag above if the button is not there yet.
    _objectSkin = GetGameObject()->Find("skin");
    if (GameObject* info = FindInSkin("info")) {
        _buttonInfo = info;
        info->SetActive(shown);
    }
}

void KOTRIL_CardBonusEntity::ShowLoadingMark() {
    GameObject* self = GetGameObject();
    if (GameObject* mark = self->GetChild(0)) mark->SetActive(true);
    // FindInSkin works from this field, so the mark has to be raised before parts are looked up.
    _objectSkin = self->Find("skin");
}

// The name is checked here because the first child of a card without a loading mark is some other
// object, which must stay visible.
void KOTRIL_CardBonusEntity::HideLoadingMark() {
    if (GameObject* mark = GetGameObject()->GetChild(0))
        if (mark->Name() == "CardLoading") mark->SetActive(false);
}

void KOTRIL_CardBonusEntity::FindNewBadge() {
    // Cleared first, so a rebuilt skin without a badge does not keep the one found earlier.
    _objectNew.Reset();
    if (GameObject* skin = _objectSkin.Get())
        for (GameObject* child : skin->Children())
            if (child->Name() == "New") {
                _objectNew = child;
                break;
            }
}

void KOTRIL_CardBonusEntity::FindButtons() {
    if (GameObject* info = FindInSkin("info")) {
        _buttonInfo = info;
        info->SetActive(false);
    }
    if (GameObject* destroy = FindInSkin("destroy")) {
        _buttonDestroy = destroy;
        destroy->SetActive(false);
    }
}

// Runs after the parts are bound, since the drawing order, cover and buttons all work on the
// fields the bind has set. A turned view stands at 180 degrees, any other at 0.
void KOTRIL_CardBonusEntity::FinishFace() {
    _rotate = _turned ? 180.f : 0.f;
    SetLocalRotation(CardRotation::AboutVertical(_rotate));
    KOTRIL_CardBlackParts::SetShown(_objectCover.Get(), _turned);
    SetPriority(1);
    _originalScale = GetTransform().LocalScale();
    if (_enableShowInfoButton)
        ShowInfoButton();
    else
        HideInfoButton();
    ApplyDestroyAndCover();
    AttachButtonsOnce();
}

// May run at each rebuild: UnattachedTouch gives null for a button that already has its handler,
// so one touch raises one call. A button made anew has a new touch item and is attached again.
void KOTRIL_CardBonusEntity::AttachButtonsOnce() {
    if (TouchItem* touch = UnattachedTouch(_buttonInfo.Get(), _infoTouch))
        touch->OnClick.Add(this, &KOTRIL_CardBonusEntity::CallInfoCard);
    if (TouchItem* touch = UnattachedTouch(_buttonDestroy.Get(), _destroyTouch))
        touch->OnClick.Add(this, &KOTRIL_CardBonusEntity::CallDestroyCard);
}

// ---- the black and pack views

void KOTRIL_CardCounterEntity::BindCommonParts(const std::string& picture) {
    GameObject* skin = _objectSkin.Get();
    const KOTRIL_CardProperties& record = *_properties;
    _objectAnimal = FindInSkin(picture.c_str());
    // Picture and power part are one object on these faces. The base SetLayer therefore gives it
    // 107 first and then 109, and the later order stands.
    _powerSkin = _objectAnimal;
    _fx1 = FindInSkin((picture + "/FX1").c_str());
    _fx2 = FindInSkin((picture + "/FX2").c_str());
    _objectPowerValue = TextAt(skin, "power/Value");
    _objectPowerLabel = TextAt(skin, "power/Pot");
    FindButtons();
    _title = TextAt(skin, "title");
    _utilizzata = TextAt(skin, "utilizzata");
    _counter = TextAt(skin, "counter");
    if (_title) _title->SetText(KOTRIL_CardBlackParts::TitleText(record));
    if (_utilizzata) _utilizzata->SetText(KOTRIL_CardBlackParts::NameText(record));
    if (_counter) _counter->SetText(KOTRIL_CardBlackParts::CounterText(record));
    _objectCover = FindInSkin("cover");
    _objectBackground = FindInSkin("background");
    _locatorShadownZoomOut = FindInSkin("ShadowLocatorZoomOut");
    _locatorShadownZoomIn = FindInSkin("ShadowLocatorZoomIn");
    GameObject* shadow = FindInSkin("shadow");
    _objectShadow = shadow ? shadow->GetComponent<Sprite>() : nullptr;
    if (_objectShadow) _objectShadow->SetColor({0, 0, 0, _alphaShadowMax});
    if (shadow && _locatorShadownZoomIn)
        shadow->transform.SetLocalPosition(_locatorShadownZoomIn->transform.LocalPosition());
}

// The parts come first because picture and background are put on objects the bind finds. The
// record must be set by now.
void KOTRIL_CardCounterEntity::FinishBuild() {
    BindParts();
    SetAnimal(_properties, false);
    SetBackground(_properties);
    _currentAttack = _properties->Attack();
    _currentDefence = _properties->Defence();
    FinishFace();
}

// Refills an existing face without loading pictures or attaching touch handlers. With a null
// record the view lets go of its old one and leaves the face as it is.
void KOTRIL_CardCounterEntity::SetProperties(CardRef properties) {
    _properties = std::move(properties);
    if (!_properties) return;
    _objectSkin = GetGameObject()->Find("skin");
    if (!_objectSkin) return;
    BindParts();
    _currentAttack = _properties->Attack();
    _currentDefence = _properties->Defence();
    SetPriority(1);
    _originalScale = GetTransform().LocalScale();
}

void KOTRIL_CardCounterEntity::SetPriority(int p) {
    _layer = p;
    // The parts are collected from the fields at each call, so the order reaches what the last
    // bind found; call this after binding.
    KOTRIL_CardBlackParts::Parts parts;
    parts.skin = _objectSkin.Get();
    parts.shadow = _objectShadow.Get();
    parts.background = _objectBackground.Get();
    parts.title = _title.Get();
    parts.fx1 = _fx1.Get();
    parts.fx2 = _fx2.Get();
    parts.label = _objectPowerLabel.Get();
    parts.value = _objectPowerValue.Get();
    parts.picture = _objectAnimal.Get();
    parts.used = _utilizzata.Get();
    parts.counter = _counter.Get();
    parts.cover = _objectCover.Get();
    parts.info = _buttonInfo.Get();
    parts.destroy = _buttonDestroy.Get();
    KOTRIL_CardBlackParts::ApplyPriority(parts, p);
}

void KOTRIL_CardCounterEntity::ShowCover() {
    SetCoverShown(true);
}

void KOTRIL_CardCounterEntity::HideCover() {
    SetCoverShown(false);
}

// Picture and effects are drawn exactly when the cover is not. Without a cover the flag alone
// changes, and the next build applies it.
void KOTRIL_CardCounterEntity::SetCoverShown(bool shown) {
    _coverShowed = shown;
    if (!_objectCover) return;
    KOTRIL_CardBlackParts::SetShown(_objectCover.Get(), shown);
    for (GameObject* part : {_fx1.Get(), _fx2.Get(), _objectAnimal.Get()})
        KOTRIL_CardBlackParts::SetShown(part, !shown);
}

void KOTRIL_CardCounterEntity::OnShowElementsAfterTurn() {
    SetEffectsShown(true);
}

void KOTRIL_CardCounterEntity::OnHideElementsAfterTurn() {
    SetEffectsShown(false);
}

void KOTRIL_CardCounterEntity::SetEffectsShown(bool shown) {
    KOTRIL_CardBlackParts::SetShown(_fx1.Get(), shown);
    KOTRIL_CardBlackParts::SetShown(_fx2.Get(), shown);
}

void KOTRIL_CardCounterEntity::HideCounter() {
    if (!_counter) return;
    _counter->GetGameObject()->SetActive(false);
    if (_utilizzata) _utilizzata->GetGameObject()->SetActive(false);
}

// The flight holds a Ref to this view, so if the view is gone on arrival no event is raised. The
// target card is read from the field at that moment.
void KOTRIL_CardCounterEntity::StartCardEffectToGameCard(GameObject* card, Vector3 destination) {
    _cardToEffect = card;
    Ref<KOTRIL_CardCounterEntity> self(this);
    auto reached = [self](int power) {
        if (self) self->OnEffectDone.Raise(self->_cardToEffect.Get(), power);
    };
    StartRoutine(KOTRIL_CardBlackParts::EffectFlight(Ref<KOTRIL_CardEntity>(this), _objectPowerValue,
                                                     destination, _fxSpeed, reached));
    _inAction = true;
}

void KOTRIL_CardCounterEntity::Hide() {
    StartRoutine(KOTRIL_CardBlackParts::FadeOut(Ref<KOTRIL_CardEntity>(this)));
}

Sprite* KOTRIL_CardCounterEntity::Skin() const {
    return _objectSkin ? _objectSkin->GetComponent<Sprite>() : nullptr;
}
