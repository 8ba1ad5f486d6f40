#include "cards/card_black_entity.h"

#include "cards/card_black_load_async.h"
#include "cards/card_black_parts.h"
#include "deck/deck_controller.h"
#include "deck/deck_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

TextMesh* TextAt(GameObject* root, const char* path) {
    GameObject* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<TextMesh>() : nullptr;
}

}  // namespace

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
    GameObject* self = GetGameObject();
    if (GameObject* placeholder = self->GetChild(0)) placeholder->SetActive(true);
    _objectSkin = self->Find("skin");
    _objectNew.Reset();
    GameObject* skin = _objectSkin.Get();
    if (!skin || !_properties) {
        Log::Error("Black card " + self->Path() + " has no skin or no record");
        return;
    }
    for (GameObject* child : skin->Children())
        if (child->Name() == "New") {
            _objectNew = child;
            break;
        }
    auto* loader = skin->GetComponent<KOTRIL_CardBlackLoadAsync>();
    if (!loader) {
        Finish(true);
        return;
    }
    loader->Load();
    // A rebuild replaces the build still waiting, so the view is filled and announced once.
    StopRoutine(_build);
    _build = StartRoutine(__createBlack());
}

Routine KOTRIL_CardBlackEntity::__createBlack() {
    GameObject* self = GetGameObject();
    if (GameObject* placeholder = self->GetChild(0)) placeholder->SetActive(true);
    _objectSkin = self->Find("skin");
    Ref<KOTRIL_CardBlackLoadAsync> loader =
        _objectSkin ? _objectSkin->GetComponent<KOTRIL_CardBlackLoadAsync>() : nullptr;
    while (!loader || !loader->IsLoaded()) co_await EndOfFrame();
    Finish(false);
    if (GameObject* placeholder = self->GetChild(0))
        if (placeholder->Name() == "CardLoading") placeholder->SetActive(false);
    onLoaded.Raise(this);
}

void KOTRIL_CardBlackEntity::BindTexts() {
    GameObject* skin = _objectSkin.Get();
    _objectAnimal = FindInSkin("icon");
    _objectPowerValue = TextAt(skin, "power/Value");
    _objectPowerLabel = TextAt(skin, "power/Pot");
    if (GameObject* info = FindInSkin("info")) {
        _buttonInfo = info;
        info->SetActive(false);
    }
    if (GameObject* destroy = FindInSkin("destroy")) {
        _buttonDestroy = destroy;
        destroy->SetActive(false);
    }
    _powerSkin = _objectAnimal;
    _fx1 = FindInSkin("icon/FX1");
    _fx2 = FindInSkin("icon/FX2");
    _title = TextAt(skin, "title");
    _utilizzata = TextAt(skin, "utilizzata");
    _counter = TextAt(skin, "counter");
    const KOTRIL_CardProperties& record = *_properties;
    if (_title) _title->SetText(KOTRIL_CardBlackParts::TitleText(record));
    if (_utilizzata) _utilizzata->SetText(KOTRIL_CardBlackParts::NameText(record));
    if (_counter) _counter->SetText(KOTRIL_CardBlackParts::CounterText(record));
}

void KOTRIL_CardBlackEntity::BindShadow() {
    _objectBackground = FindInSkin("background");
    _objectCover = FindInSkin("cover");
    _locatorShadownZoomOut = FindInSkin("ShadowLocatorZoomOut");
    _locatorShadownZoomIn = FindInSkin("ShadowLocatorZoomIn");
    GameObject* shadow = FindInSkin("shadow");
    _objectShadow = shadow ? shadow->GetComponent<Sprite>() : nullptr;
    if (_objectShadow) _objectShadow->SetColor({0, 0, 0, _alphaShadowMax});
    if (shadow && _locatorShadownZoomIn)
        shadow->transform.localPosition = _locatorShadownZoomIn->transform.localPosition;
}

void KOTRIL_CardBlackEntity::Finish(bool direct) {
    BindTexts();
    BindShadow();
    SetAnimal(_properties, false);
    SetBackground(_properties);
    _currentAttack = _properties->Attack();
    _currentDefence = _properties->Defence();
    _rotate = _turned ? 180.f : 0.f;
    SetLocalRotation(CardRotation::AboutVertical(_rotate));
    KOTRIL_CardBlackParts::SetShown(_objectCover.Get(), _turned);
    SetPriority(1);
    _originalScale = GetTransform().localScale;
    if (_enableShowInfoButton)
        ShowInfoButton();
    else
        HideInfoButton();
    if (_enableDestroyButton)
        ShowDestroyButton();
    else
        HideDestroyButton();
    if (_coverShowed)
        ShowCover();
    else
        HideCover();
    AttachBlackHandlers();
    if (direct) onLoaded.Raise(this);
}

void KOTRIL_CardBlackEntity::AttachBlackHandlers() {
    // Once per view: after a rebuild one tap still raises one event.
    if (_handlersAttached) return;
    auto attach = [this](GameObject* button, void (KOTRIL_CardBlackEntity::*handler)()) {
        auto* touch = button ? button->GetComponent<TouchItem>() : nullptr;
        if (!touch) return false;
        touch->OnClick.Add(this, handler);
        return true;
    };
    const bool destroy = attach(_buttonDestroy.Get(), &KOTRIL_CardBlackEntity::CallDestroyCard);
    const bool info = attach(_buttonInfo.Get(), &KOTRIL_CardBlackEntity::CallInfoCard);
    _handlersAttached = destroy || info;
}

void KOTRIL_CardBlackEntity::SetProperties(CardRef properties) {
    _properties = std::move(properties);
    if (!_properties) return;
    _objectSkin = GetGameObject()->Find("skin");
    if (!_objectSkin) return;
    BindTexts();
    BindShadow();
    _currentAttack = _properties->Attack();
    _currentDefence = _properties->Defence();
    SetPriority(1);
    _originalScale = GetTransform().localScale;
}

// ---- drawing

void KOTRIL_CardBlackEntity::SetPriority(int p) {
    _layer = p;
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

void KOTRIL_CardBlackEntity::SetLayer(const std::string& layerName) {
    // The base list without the picture entry: the icon moves as the power skin.
    Ref<GameObject> icon = _objectAnimal;
    _objectAnimal.Reset();
    KOTRIL_CardEntity::SetLayer(layerName);
    _objectAnimal = icon;
    for (GameObject* fx : {_fx1.Get(), _fx2.Get()})
        if (Drawable* d = CardPartRenderer(fx)) {
            d->sortingLayerName = layerName;
            d->sortingOrder = 107;
        }
    if (_title) {
        _title->sortingLayerName = layerName;
        _title->sortingOrder = 110;
    }
}

void KOTRIL_CardBlackEntity::SetAnimal(CardRef properties, bool /*changeAnimated*/) {
    if (!properties) return;
    if (!_objectAnimal) _objectAnimal = FindInSkin("icon");
    if (!_objectAnimal) {
        Log::Warning("Black card " + GetGameObject()->Path() + ": the icon is gone");
        return;
    }
    const char* icon = IconOf(Type());
    if (!*icon) return;
    if (auto* sprite = _objectAnimal->GetComponent<Sprite>()) sprite->SetSprite(icon);
}

void KOTRIL_CardBlackEntity::ShowCover() {
    _coverShowed = true;
    if (!_objectCover) return;
    KOTRIL_CardBlackParts::SetShown(_objectCover.Get(), true);
    for (GameObject* part : {_fx1.Get(), _fx2.Get(), _objectAnimal.Get()})
        KOTRIL_CardBlackParts::SetShown(part, false);
}

void KOTRIL_CardBlackEntity::HideCover() {
    _coverShowed = false;
    if (!_objectCover) return;
    KOTRIL_CardBlackParts::SetShown(_objectCover.Get(), false);
    for (GameObject* part : {_fx1.Get(), _fx2.Get(), _objectAnimal.Get()})
        KOTRIL_CardBlackParts::SetShown(part, true);
}

void KOTRIL_CardBlackEntity::OnShowElementsAfterTurn() {
    KOTRIL_CardBlackParts::SetShown(_fx1.Get(), true);
    KOTRIL_CardBlackParts::SetShown(_fx2.Get(), true);
}

void KOTRIL_CardBlackEntity::OnHideElementsAfterTurn() {
    KOTRIL_CardBlackParts::SetShown(_fx1.Get(), false);
    KOTRIL_CardBlackParts::SetShown(_fx2.Get(), false);
}

// ---- own operations

void KOTRIL_CardBlackEntity::ShowInfoButton() {
    _enableShowInfoButton = true;
    _objectSkin = GetGameObject()->Find("skin");
    if (GameObject* info = FindInSkin("info")) {
        _buttonInfo = info;
        info->SetActive(true);
    }
}

void KOTRIL_CardBlackEntity::HideInfoButton() {
    _enableShowInfoButton = false;
    _objectSkin = GetGameObject()->Find("skin");
    if (GameObject* info = FindInSkin("info")) {
        _buttonInfo = info;
        info->SetActive(false);
    }
}

void KOTRIL_CardBlackEntity::HideCounter() {
    if (!_counter) return;
    _counter->GetGameObject()->SetActive(false);
    if (_utilizzata) _utilizzata->GetGameObject()->SetActive(false);
}

void KOTRIL_CardBlackEntity::StartCardEffectToGameCard(GameObject* card, Vector3 destination) {
    _cardToEffect = card;
    Ref<KOTRIL_CardBlackEntity> self(this);
    auto reached = [self](int power) {
        if (self) self->OnEffectDone.Raise(self->_cardToEffect.Get(), power);
    };
    StartRoutine(KOTRIL_CardBlackParts::EffectFlight(Ref<KOTRIL_CardEntity>(this), _objectPowerValue,
                                                     destination, _fxSpeed, reached));
    _inAction = true;
}

void KOTRIL_CardBlackEntity::Hide() {
    StartRoutine(KOTRIL_CardBlackParts::FadeOut(Ref<KOTRIL_CardEntity>(this)));
}

Sprite* KOTRIL_CardBlackEntity::Skin() const {
    return _objectSkin ? _objectSkin->GetComponent<Sprite>() : nullptr;
}

void KOTRIL_CardBlackEntity::CallInfoCard() {
    if (!OnInfoSpecialCard.Empty()) OnInfoSpecialCard.Raise(Type());
}

void KOTRIL_CardBlackEntity::CallDestroyCard() {
    if (OnDestroySpecialCard.Empty()) return;
    if (_buttonDestroy) {
        if (auto* collider = _buttonDestroy->GetComponent<BoxCollider>()) collider->SetEnabled(false);
        // Handed over only to a deck screen that is there to take it.
        if (KOTRIL_DeckController* deck = KOTRIL_DeckController::Instance().Get())
            deck->destroyButton = _buttonDestroy;
    }
    OnDestroySpecialCard.Raise(_properties);
}
