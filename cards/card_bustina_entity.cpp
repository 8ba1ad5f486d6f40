#include "cards/card_bustina_entity.h"

#include "cards/card_black_load_async.h"
#include "cards/card_black_parts.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/formats/png.h"
#include "platform/formats/resources.h"
#include "platform/render/picture.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

TextMesh* TextAt(GameObject* root, const char* path) {
    GameObject* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<TextMesh>() : nullptr;
}

bool HasSprite(SpriteRenderer* r) {
    return r && r->sprite;
}

}  // namespace

// ---- build

void KOTRIL_CardBustinaEntity::Create(CardRef properties, bool /*loadAnimal*/) {
    _properties = std::move(properties);
    GameObject* self = GetGameObject();
    if (GameObject* placeholder = self->GetChild(0)) placeholder->SetActive(true);
    _objectSkin = self->Find("skin");
    if (!_objectSkin || !_properties) {
        Log::Error("Card pack " + self->Path() + " has no skin or no record");
        return;
    }
    auto* loader = _objectSkin->GetComponent<KOTRIL_CardBustinaLoadAsync>();
    if (!loader) {
        Finish();
        return;
    }
    loader->Load();
    StopRoutine(_build);
    _build = StartRoutine(__createBustina());
}

Routine KOTRIL_CardBustinaEntity::__createBustina() {
    GameObject* self = GetGameObject();
    if (GameObject* placeholder = self->GetChild(0)) placeholder->SetActive(true);
    _objectSkin = self->Find("skin");
    Ref<KOTRIL_CardBustinaLoadAsync> loader =
        _objectSkin ? _objectSkin->GetComponent<KOTRIL_CardBustinaLoadAsync>() : nullptr;
    while (!loader || !loader->IsLoaded()) co_await EndOfFrame();
    Finish();
    // The placeholder stays up until both pictures are there.
    while (!HasSprite(Background())) co_await EndOfFrame();
    while (!HasSprite(Animal())) co_await EndOfFrame();
    if (GameObject* placeholder = self->GetChild(0))
        if (placeholder->Name() == "CardLoading") placeholder->SetActive(false);
}

void KOTRIL_CardBustinaEntity::BindParts() {
    GameObject* skin = _objectSkin.Get();
    const KOTRIL_CardProperties& record = *_properties;
    _objectCover = FindInSkin("cover");
    _counter = TextAt(skin, "counter");
    if (_counter) _counter->SetText(KOTRIL_CardBlackParts::CounterText(record));
    _objectAnimal = FindInSkin("animal");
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
    _infoBustine.Reset();
    for (GameObject* child : skin->Children())
        if (child->Name() == "InfoBustina") {
            _infoBustine = child;
            break;
        }
    if (_infoBustine) {
        _infoBustineTextCount = TextAt(_infoBustine.Get(), "Count");
        _infoBustineTextDesc = TextAt(_infoBustine.Get(), "Desc");
        if (_infoBustineTextCount) _infoBustineTextCount->SetText(std::to_string(record.Attack()));
        if (_infoBustineTextDesc) _infoBustineTextDesc->SetText(Util_Texts::getText(record.Defence()));
    }
    _powerSkin = _objectAnimal;
    _fx1 = FindInSkin("animal/FX1");
    _fx2 = FindInSkin("animal/FX2");
    _title = TextAt(skin, "title");
    if (_title) _title->SetText(KOTRIL_CardBlackParts::TitleText(record));
    _objectBackground = FindInSkin("background");
    GameObject* shadow = FindInSkin("shadow");
    _objectShadow = shadow ? shadow->GetComponent<Sprite>() : nullptr;
    if (_objectShadow) _objectShadow->SetColor({0, 0, 0, _alphaShadowMax});
    _locatorShadownZoomOut = FindInSkin("ShadowLocatorZoomOut");
    _locatorShadownZoomIn = FindInSkin("ShadowLocatorZoomIn");
    if (shadow && _locatorShadownZoomIn)
        shadow->transform.localPosition = _locatorShadownZoomIn->transform.localPosition;
    _utilizzata = TextAt(skin, "utilizzata");
    if (_utilizzata) _utilizzata->SetText(KOTRIL_CardBlackParts::NameText(record));
}

void KOTRIL_CardBustinaEntity::Finish() {
    BindParts();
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
    // Once per view, so that after a rebuild one tap raises one event.
    if (!_infoAttached && _buttonInfo)
        if (auto* touch = _buttonInfo->GetComponent<TouchItem>()) {
            touch->OnClick.Add(this, &KOTRIL_CardBustinaEntity::CallInfoCard);
            _infoAttached = true;
        }
    if (!_destroyAttached && _buttonDestroy)
        if (auto* touch = _buttonDestroy->GetComponent<TouchItem>()) {
            touch->OnClick.Add(this, &KOTRIL_CardBustinaEntity::CallDestroyCard);
            _destroyAttached = true;
        }
}

void KOTRIL_CardBustinaEntity::SetProperties(CardRef properties) {
    _properties = std::move(properties);
    if (!_properties) return;
    _objectSkin = GetGameObject()->Find("skin");
    if (!_objectSkin) return;
    BindParts();
    _currentAttack = _properties->Attack();
    _currentDefence = _properties->Defence();
    SetPriority(1);
    _originalScale = GetTransform().localScale;
}

// ---- picture and background

SpriteRenderer* KOTRIL_CardBustinaEntity::Background() const {
    return _objectBackground ? _objectBackground->GetComponent<SpriteRenderer>() : nullptr;
}

void KOTRIL_CardBustinaEntity::SetAnimal(CardRef properties, bool /*changeAnimated*/) {
    if (!properties) return;
    if (!_objectAnimal) _objectAnimal = FindInSkin("animal");
    if (_objectAnimal) StartRoutine(__findPicture(properties->_fileAnimal));
}

Routine KOTRIL_CardBustinaEntity::__findPicture(std::string name) {
    // One entry per frame, as the list may be long.
    const auto sprites = _spritesAnimal;
    for (const auto& entry : sprites) {
        co_await EndOfFrame();
        if (!entry || entry->name != name) continue;
        if (SpriteRenderer* picture = Animal()) {
            picture->sprite = std::make_shared<SpriteFrame>(*entry);
            _objectAnimal->transform.localScale = {1, 1, 1};
        }
        _onAnimalLoaded.Invoke();
        co_return;
    }
    _onAnimalLoaded.Invoke();
}

void KOTRIL_CardBustinaEntity::SetBackground(const CardRef& properties) {
    if (properties) StartRoutine(__loadBackground(properties->_fileBackground));
}

Routine KOTRIL_CardBustinaEntity::__loadBackground(std::string name) {
    co_await NextFrame();  // the resource request completes on a later frame
    std::shared_ptr<SpriteFrame> sprite;
    if (IsPlainPictureName(name))
        if (const auto resource = Resources::Load("packs/" + name)) {
            std::string why;
            if (auto image = Png::Decode(resource->bytes, &why))
                sprite = SpriteFrame::FromPicture(Picture::FromImage(std::move(*image)), {0.5f, 0.5f},
                                                  kPixelsPerUnit, name);
            else
                Log::Error("Built-in pack background packs/" + name + " does not decode (" + why + ")");
        }
    if (!sprite) {
        DebugConsole::LogError("+ Error create sprite " + name);
        co_return;
    }
    if (SpriteRenderer* background = Background()) background->sprite = sprite;
}

void KOTRIL_CardBustinaEntity::OnUpdate() {
    if (_objectAnimal) _objectAnimal->transform.localScale = {1, 1, 1};
}

// ---- drawing

void KOTRIL_CardBustinaEntity::SetPriority(int p) {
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
    if (_infoBustine)
        if (auto* panel = _infoBustine->GetComponent<Sprite>()) panel->sortingOrder = p + 2;
    if (_infoBustineTextCount) _infoBustineTextCount->sortingOrder = p + 2;
    if (_infoBustineTextDesc) _infoBustineTextDesc->sortingOrder = p + 2;
}

void KOTRIL_CardBustinaEntity::ShowCover() {
    _coverShowed = true;
    if (!_objectCover) return;
    KOTRIL_CardBlackParts::SetShown(_objectCover.Get(), true);
    for (GameObject* part : {_fx1.Get(), _fx2.Get(), _objectAnimal.Get()})
        KOTRIL_CardBlackParts::SetShown(part, false);
}

void KOTRIL_CardBustinaEntity::HideCover() {
    _coverShowed = false;
    if (!_objectCover) return;
    KOTRIL_CardBlackParts::SetShown(_objectCover.Get(), false);
    for (GameObject* part : {_fx1.Get(), _fx2.Get(), _objectAnimal.Get()})
        KOTRIL_CardBlackParts::SetShown(part, true);
}

void KOTRIL_CardBustinaEntity::OnShowElementsAfterTurn() {
    KOTRIL_CardBlackParts::SetShown(_fx1.Get(), true);
    KOTRIL_CardBlackParts::SetShown(_fx2.Get(), true);
}

void KOTRIL_CardBustinaEntity::OnHideElementsAfterTurn() {
    KOTRIL_CardBlackParts::SetShown(_fx1.Get(), false);
    KOTRIL_CardBlackParts::SetShown(_fx2.Get(), false);
}

// ---- own operations

void KOTRIL_CardBustinaEntity::ShowInfoButton() {
    _enableShowInfoButton = true;
    _objectSkin = GetGameObject()->Find("skin");
    if (GameObject* info = FindInSkin("info")) {
        _buttonInfo = info;
        info->SetActive(true);
    }
}

void KOTRIL_CardBustinaEntity::HideInfoButton() {
    _enableShowInfoButton = false;
    _objectSkin = GetGameObject()->Find("skin");
    if (GameObject* info = FindInSkin("info")) {
        _buttonInfo = info;
        info->SetActive(false);
    }
}

void KOTRIL_CardBustinaEntity::HideCounter() {
    if (!_counter) return;
    _counter->GetGameObject()->SetActive(false);
    if (_utilizzata) _utilizzata->GetGameObject()->SetActive(false);
}

void KOTRIL_CardBustinaEntity::StartCardEffectToGameCard(GameObject* card, Vector3 destination) {
    _cardToEffect = card;
    Ref<KOTRIL_CardBustinaEntity> self(this);
    auto reached = [self](int power) {
        if (self) self->OnEffectDone.Raise(self->_cardToEffect.Get(), power);
    };
    StartRoutine(KOTRIL_CardBlackParts::EffectFlight(Ref<KOTRIL_CardEntity>(this), _objectPowerValue,
                                                     destination, _fxSpeed, reached));
    _inAction = true;
}

void KOTRIL_CardBustinaEntity::Hide() {
    StartRoutine(KOTRIL_CardBlackParts::FadeOut(Ref<KOTRIL_CardEntity>(this)));
}

Sprite* KOTRIL_CardBustinaEntity::Skin() const {
    return _objectSkin ? _objectSkin->GetComponent<Sprite>() : nullptr;
}

void KOTRIL_CardBustinaEntity::CallInfoCard() {
    if (!OnInfoSpecialCard.Empty()) OnInfoSpecialCard.Raise(Type());
}

void KOTRIL_CardBustinaEntity::CallDestroyCard() {
    if (!OnDestroySpecialCard.Empty()) OnDestroySpecialCard.Raise(_properties);
}
