/*
 * Runs one card's view: it finds the parts of the face by name under the skin, fills them from the
 * card's record, orders them for drawing, turns the card and sets its picture. Create stores the
 * record and either hands the build to a routine, when the skin has a loader, or builds at once
 * through __createCard; SetProperties refills a face that already exists. Parts are kept in Refs
 * and tested before use, since faces differ in what they contain. Built-in pictures pass through a
 * cache shared between cards, with a few decoded ahead on helper threads.
 */
#include "cards/card_entity.h"

#include <charconv>
#include <map>
#include <optional>

#include "cards/card_animations.h"
#include "cards/card_load_async.h"
#include "cards/open_deck_screen.h"
#include "core/card_experience.h"
#include "core/feeding.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/workers.h"
#include "platform/formats/png.h"
#include "platform/formats/resources.h"
#include "platform/render/picture.h"
#include "platform/render/render_device.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_renderer.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/timeline.h"
#include "platform/toolkit/touch_item.h"

namespace {

// Gives null if the root, the object or the component is missing, so the result can go straight
// into a Ref, clearing what it held.
template <class T>
T* ComponentAt(const GameObject* root, const char* path) {
    GameObject* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
}

// Counts UTF-8 characters by leaving out continuation bytes, those of the form 10xxxxxx. "è" is
// stored as C3 A8; C3 counts and A8 does not, which makes one.
std::size_t CodePoints(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The name runs left from its place near the face's right edge; the room is in the label's own units
// (the label is hung at half scale), from there to just right of the level box below the sex mark.
constexpr float kNameRoom = 5.4f;
// Widths are measured at this size and scaled: the text's width grows with its size.
constexpr int kNameMeasurePixels = 64;

// The whole text must be a number that fits an int. "12" gives 12; "12a", an empty text and a
// number too large give 0 with a warning.
int ParseTextNumber(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        Log::Warning("Card name is not a text number: \"" + text + "\"");
        return 0;
    }
    return value;
}

}  // namespace

// Accepts null so that SetPriority can pass parts this face lacks.
void SetCardDrawOrder(Drawable* d, int order) {
    if (d) d->sortingOrder = order;
}

void MoveCardPartToLayer(Drawable* d, const std::string& layer, int order) {
    if (!d) return;
    d->sortingLayerName = layer;
    d->sortingOrder = order;
}

// The order of the tests decides which component is used when an object has several: toolkit
// sprite, then plain sprite renderer, then whatever else can be drawn.
Drawable* CardPartRenderer(GameObject* part) {
    if (!part) return nullptr;
    if (auto* s = part->GetComponent<Sprite>()) return s;
    if (auto* r = part->GetComponent<SpriteRenderer>()) return r;
    return part->GetComponent<Drawable>();
}

void SetCardPartOrder(GameObject* part, int order) {
    SetCardDrawOrder(CardPartRenderer(part), order);
}

// ---- lifecycle

void KOTRIL_CardEntity::BuildTestCard() {
    // A sample record for template checks in a scene of its own.
    auto record = std::make_shared<KOTRIL_CardProperties>();
    // The flags are tested in turn and each sample is read into the same record, so a later one
    // goes over an earlier one; the pack's is read last.
    if (!_isBlack)
        record->InitFromString("@1@M@1013@F@barbagianni@cielo1@6@8@1@3.0@0.17@0.03@34@40@0@0@0@1");
    else
        record->InitFromString("@1@B@30101@bkcs@none@none@0@0@1@0@0@0@0@0@0@10@10@1");
    if (_isSpecial)
        record->InitFromString("@55@S@2000@l1@none@special_terrestri@1@1@0@0.0@0.0@0.0@0@0@0.0@0@0@0;");
    if (_isBustina)
        record->InitFromString(
            "@55@X@2035@ac@bustina_animali3@bustina_skin1@3@0@0@0.0@0.0@0.0@0@0@0.0@0@0@0;");
    Create(record, true);
}

void KOTRIL_CardEntity::OnEnable() {
    // Does nothing while there is no record; the build attaches the events itself once it has one.
    // After a disable, this attaches them again.
    AddDelegateFromProperties();
    SubscribeAttackAnimation(true);
    if (_testAnimal) BuildTestCard();
}

void KOTRIL_CardEntity::OnDisable() {
    _shaking = false;  // the shake routine stops with the object
    RemoveDelegateFromProperties();
    SubscribeAttackAnimation(false);
}

void KOTRIL_CardEntity::OnDestroy() {
    // After a disable the events are already detached and this call finds nothing to do; the
    // record must not keep handlers of a view that is gone.
    RemoveDelegateFromProperties();
}

// The two branches must name the same pairs, or a handler stays behind after a disable. Note that
// the animation's end event goes to OnAttackClose.
void KOTRIL_CardEntity::SubscribeAttackAnimation(bool on) {
    auto* animations = GetComponent<KOTRIL_CardAnimations>();
    if (!animations) return;
    if (on) {
        animations->OnAttackOpen.Add(this, &KOTRIL_CardEntity::OnAttackOpen);
        animations->OnAttackEnd.Add(this, &KOTRIL_CardEntity::OnAttackClose);
        animations->OnAttackDone.Add(this, &KOTRIL_CardEntity::OnAttackDone);
    } else {
        animations->OnAttackOpen.Remove(this, &KOTRIL_CardEntity::OnAttackOpen);
        animations->OnAttackEnd.Remove(this, &KOTRIL_CardEntity::OnAttackClose);
        animations->OnAttackDone.Remove(this, &KOTRIL_CardEntity::OnAttackDone);
    }
}

void KOTRIL_CardEntity::OnStart() {
    if (_testTurn) StartRoutine(__testTurn());
    // A random speed from 0.1 to 1 keeps cards shown together from moving in step.
    if (auto* animator = GetComponent<Timeline>()) animator->speed = Random::Range(0.1f, 1.0f);
}

// The flag stops a second attach, which would run each handler twice. The record is remembered
// separately, so the events can be removed from it even after _properties has moved to another
// card.
void KOTRIL_CardEntity::AddDelegateFromProperties() {
    if (!_properties || _delegatesAttached) return;
    KOTRIL_CardProperties& p = *_properties;
    p.OnNextLevel->Add(this, &KOTRIL_CardEntity::HandleNextLevel);
    p.OnNextLevelAttack->Add(this, &KOTRIL_CardEntity::HandleNextLevelAttack);
    p.OnNextLevelDefence->Add(this, &KOTRIL_CardEntity::HandleNextLevelDefence);
    p.OnAddedExp->Add(this, &KOTRIL_CardEntity::HandleAddedExp);
    p.OnEndAddedExpPoints->Add(this, &KOTRIL_CardEntity::HandleEndAddedExpPoints);
    _delegatesAttached = true;
    _delegatesOn = _properties;
}

// Works on the record the handlers were added to, not on the current one. Calling it again is
// harmless, as the flag and the held record are cleared.
void KOTRIL_CardEntity::RemoveDelegateFromProperties() {
    if (!_delegatesAttached || !_delegatesOn) return;
    KOTRIL_CardProperties& p = *_delegatesOn;
    p.OnNextLevel->Remove(this, &KOTRIL_CardEntity::HandleNextLevel);
    p.OnNextLevelAttack->Remove(this, &KOTRIL_CardEntity::HandleNextLevelAttack);
    p.OnNextLevelDefence->Remove(this, &KOTRIL_CardEntity::HandleNextLevelDefence);
    p.OnAddedExp->Remove(this, &KOTRIL_CardEntity::HandleAddedExp);
    p.OnEndAddedExpPoints->Remove(this, &KOTRIL_CardEntity::HandleEndAddedExpPoints);
    _delegatesAttached = false;
    _delegatesOn.reset();
}

// ---- build

void KOTRIL_CardEntity::Create(CardRef properties, bool loadAnimal) {
    // A view that changes record leaves the old record's events.
    if (_delegatesOn && _delegatesOn != properties) RemoveDelegateFromProperties();
    _properties = std::move(properties);
    GameObject* self = GetGameObject();
    if (GameObject* placeholder = self->GetChild(0)) placeholder->SetActive(true);
    _objectSkin = self->Find("skin");
    // Cleared before the search so that a rebuilt skin without a "New" child does not keep the old
    // badge.
    _objectNew.Reset();
    if (GameObject* skin = _objectSkin.Get()) {
        for (GameObject* child : skin->Children())
            if (child->Name() == "New") {
                _objectNew = child;
                break;
            }
    } else {
        // The build ends here without raising onLoaded, though the record is already stored.
        Log::Error("Card " + self->Path() + " has no skin");
        return;
    }
    if (auto* loader = _objectSkin->GetComponent<KOTRIL_CardLoadAsync>()) {
        // Its picture decodes on a helper while the skin loads.
        if (loadAnimal && _properties && !_isCerbero) {
            // The name must be formed just as SetAnimal forms it for BuiltInPicture, or the
            // decoded picture is not found there. Cerbero is left out because SetAnimal does
            // nothing for it.
            DecodeAhead(PictureStem(PictureFileName(*_properties)));
        }
        // The loader fills the skin over time, so the build goes to a routine; without a loader
        // the parts are expected now and the build runs directly.
        loader->Load();
        StartRoutine(__create(_properties, loadAnimal));
    } else {
        __createCard(_properties, loadAnimal);
    }
}

GameObject* KOTRIL_CardEntity::FindInSkin(const char* path) const {
    GameObject* skin = _objectSkin.Get();
    return skin ? skin->Find(path) : nullptr;
}

// Each field is assigned even when its part is missing, so a changed skin leaves no Ref to an old
// text.
void KOTRIL_CardEntity::FindFigureTexts() {
    GameObject* skin = _objectSkin.Get();
    _objectAttackValue = ComponentAt<TextMesh>(skin, "attack/Value");
    _objectDefenceValue = ComponentAt<TextMesh>(skin, "defence/Value");
    _objectPowerValue = ComponentAt<TextMesh>(skin, "power/Value");
    _objectExpValue = ComponentAt<TextMesh>(skin, "exp/Value");
    _objectAttackAdditionalValue = ComponentAt<TextMesh>(skin, "attack/Additional");
    _objectDefenceAdditionalValue = ComponentAt<TextMesh>(skin, "defence/Additional");
}

void KOTRIL_CardEntity::FindCommonParts() {
    GameObject* skin = _objectSkin.Get();
    _objectName = ComponentAt<TextMesh>(skin, "name");
    FindFigureTexts();
    _objectFeeding = FindInSkin("Feeding");
    _objectFeedingBreadButton = FindInSkin("Feeding/Bread/Button");
    _objectFeedingWaterButton = FindInSkin("Feeding/Water/Button");
    // The two attack effect places belong to the card object itself, not to its skin.
    _objectLocAttackFx = GetGameObject()->Find("locAttackFx");
    _objectLocAttackFxOpponent = GetGameObject()->Find("locAttackFxOpponent");
    _objectAttackLabel = ComponentAt<TextMesh>(skin, "attack/Att");
    _objectDefenceLabel = ComponentAt<TextMesh>(skin, "defence/Dif");
    _objectPowerLabel = ComponentAt<TextMesh>(skin, "power/Pot");
    _objectExpLabel = ComponentAt<TextMesh>(skin, "exp/Xp");
    _objectSuccessed = FindInSkin("Successed");
    _objectFailed = FindInSkin("Failed");
    _locatorShadownZoomOut = FindInSkin("ShadowLocatorZoomOut");
    _locatorShadownZoomIn = FindInSkin("ShadowLocatorZoomIn");
    // Only these four parts are reported when missing; the other fields simply stay null and their
    // users skip them.
    if (!_objectSuccessed || !_objectFailed || !_locatorShadownZoomIn || !_locatorShadownZoomOut)
        Log::Error("Card template " + GetGameObject()->Path() + " lacks some of its face's parts");
}

// Needs a record and a complete skin. The parts are found first, then the pictures and texts are
// set, then the drawing order and flags are applied, because each step uses what the one before it
// stored.
void KOTRIL_CardEntity::__createCard(CardRef properties, bool loadAnimal) {
    _properties = std::move(properties);
    KOTRIL_CardProperties& record = *_properties;
    using G = KOTRIL_CardProperties::AAcard_Grender;
    // Cleared first, so a view that changes from a male card to one with neither mark does not go
    // on showing the old icon.
    _grenderIcon.Reset();
    if (!_isCerbero) {
        if (record.Grender() == G::kMale)
            if (GameObject* m = FindInSkin("M")) _grenderIcon = m->GetChild(0);
        if (record.Grender() == G::kFemale)
            if (GameObject* f = FindInSkin("F")) _grenderIcon = f->GetChild(0);
    }
    if (GameObject* cover = FindInSkin("cover")) _objectCover = cover;
    FindCommonParts();
    _progressBread = ComponentAt<ProgressBar>(_objectSkin.Get(), "Feeding/Bread");
    _progressWater = ComponentAt<ProgressBar>(_objectSkin.Get(), "Feeding/Water");

    // Must follow FindCommonParts, which finds the zoom-in locator that gives the shadow its
    // place.
    PlaceShadow();

    FindSkinParts();

    // Cards not marked digital get the rare front and back. Without a cover neither side is
    // changed.
    if (!record._digital && !_isCerbero && _objectCover) {
        if (auto* back = _objectCover->GetComponent<Sprite>()) back->SetSprite("Card_BackRARE");
        if (auto* face = _objectSkin->GetComponent<Sprite>()) face->SetSprite("Card_FrontRARE");
    }
    AddDelegateFromProperties();
    // FindSkinParts has just looked the picture up, so SetAnimal creates one only if the skin has
    // none.
    if (loadAnimal) SetAnimal(_properties, false);
    if (!_isCerbero) SetBackground(_properties);

    _currentAttack = record.Attack();
    _currentDefence = record.Defence();
    if (_objectExpValue) _objectExpValue->SetText(std::to_string(record.Exp()));

    // A turned card is built at 180 degrees with its picture not drawn and its back drawn;
    // otherwise it is the reverse.
    _rotate = _turned ? 180.f : 0.f;
    if (SpriteRenderer* picture = Animal()) picture->rendererEnabled = !_turned;
    _localRotation = CardRotation::AboutVertical(_rotate);
    if (_objectCover)
        if (Drawable* back = CardPartRenderer(_objectCover.Get())) back->rendererEnabled = _turned;

    SetNameText();
    // Special cards show no name, but SetNameText still runs first and so records the label's
    // original size.
    if (record.Grender() == G::kSpecial && _objectName) _objectName->SetText("");

    // Comes after SetAnimal because a picture created there has order 1; with priority 1 it now
    // gets 8, above the texts at 7.
    SetPriority(1);
    _originalScale = GetTransform().LocalScale();
    GetGameObject()->SetName(_isCerbero ? Util_Texts::getText(20505)
                                        : Util_Texts::getText(ParseTextNumber(record._name)));
    if (_grenderIcon) _grenderIcon->SetActive(true);
    FeedingStateFromStore();

    if (_objectFeeding && record.Evolution() != KOTRIL_CardProperties::AAcard_Evolution::kPet)
        _objectFeeding->SetActive(false);
    if (_objectSuccessed) _objectSuccessed->transform.SetLocalScale({1, 1, 1});
    if (_objectFailed) _objectFailed->transform.SetLocalScale({1, 1, 1});

    if (_enableProgressBar)
        ExpShowProgressBar();
    else
        ExpHideProgressBar();
    if (_enableFeeding)
        EnableFeeding();
    else
        DisableFeeding();
    ApplyDestroyAndCover();
    AttachButtonHandlers();
    // Raised last, so listeners find the parts, texts and flags in place. A picture loaded by a
    // routine may still arrive later.
    onLoaded.Raise(this);
}

// A toolkit sprite is kept in _objectShadow and so gets its order from SetPriority; a plain
// renderer is coloured and placed but not kept. Without a locator the shadow goes to the skin's
// origin.
void KOTRIL_CardEntity::PlaceShadow() {
    GameObject* shadow = FindInSkin("shadow");
    if (!shadow) return;
    if (auto* sprite = shadow->GetComponent<Sprite>()) {
        _objectShadow = sprite;
        sprite->SetColor({0, 0, 0, _alphaShadowMax});
    } else if (auto* plain = shadow->GetComponent<SpriteRenderer>()) {
        plain->SetColor({0, 0, 0, _alphaShadowMax});
    }
    shadow->transform.SetLocalPosition(
        _locatorShadownZoomIn ? _locatorShadownZoomIn->transform.LocalPosition() : Vector3{});
}

void KOTRIL_CardEntity::FeedingStateFromStore() {
    KOTRIL_Feeding* store = KOTRIL_Feeding::Instance().Get();
    if (!store || !_properties) return;
    const int id = _properties->ID();
    // A negative value means the animal can be fed now: the button shows and the bar is empty.
    // Otherwise the value is the part still left to wait, so 0.25 hides the button and fills the
    // bar to 0.75.
    auto apply = [](float left, const Ref<GameObject>& button, const Ref<ProgressBar>& bar, bool& enabled) {
        enabled = left < 0;
        if (button) button->SetActive(enabled);
        if (bar) bar->SetValue(enabled ? 0 : 1 - left);
    };
    apply(store->GetWater(id), _objectFeedingWaterButton, _progressWater, _enableForFeedingWater);
    apply(store->GetBread(id), _objectFeedingBreadButton, _progressBread, _enableForFeedingBread);
}

void KOTRIL_CardEntity::AttachButtonHandlers() {
    // A rebuild must not make one touch feed or destroy twice.
    if (TouchItem* touch = UnattachedTouch(_objectFeedingBreadButton.Get(), _breadTouch))
        touch->OnClick.Add(this, &KOTRIL_CardEntity::CallbackFeedingBread);
    if (TouchItem* touch = UnattachedTouch(_objectFeedingWaterButton.Get(), _waterTouch))
        touch->OnClick.Add(this, &KOTRIL_CardEntity::CallbackFeedingWater);
    if (TouchItem* touch = UnattachedTouch(_buttonDestroy.Get(), _destroyTouch))
        touch->OnClick.Add(this, &KOTRIL_CardEntity::CallDestroyCard);
}

// Goes through the show and hide methods instead of setting objects directly, so a view that
// overrides the cover methods gets its own behaviour.
void KOTRIL_CardEntity::ApplyDestroyAndCover() {
    if (_enableDestroyButton)
        ShowDestroyButton();
    else
        HideDestroyButton();
    if (_coverShowed)
        ShowCover();
    else
        HideCover();
}

// Gives a button's touch item once and remembers it; asked again for the same item, or for a
// button without one, it gives null. The caller can add its handler whenever the result is not
// null.
TouchItem* KOTRIL_CardEntity::UnattachedTouch(GameObject* button, Ref<TouchItem>& attached) {
    auto* touch = button ? button->GetComponent<TouchItem>() : nullptr;
    if (!touch || touch == attached.Get()) return nullptr;
    attached = touch;
    return touch;
}

void KOTRIL_CardEntity::SetNameText() {
    if (!_objectName || !_properties) return;
    const std::string name =
        _isCerbero ? Util_Texts::getText(20505) : Util_Texts::getText(ParseTextNumber(_properties->_name));
    // The label's first size is stored because this method overwrites characterSize; starting from
    // the reduced size would shrink the name further at each call.
    if (_nameCharacterSize <= 0) _nameCharacterSize = _objectName->characterSize;
    _objectName->SetText(name);
    // Names of more than 15 characters start at 0.8 of the size. Characters are counted, not
    // bytes, so accents do not make a name long.
    const float size = _nameCharacterSize * (CodePoints(name) > 15 ? 0.8f : 1.0f);
    const float width =
        static_cast<float>(TextRenderer::Measure(name, kNameMeasurePixels).width) * size / kNameMeasurePixels;
    // Shrinks just enough to fit. At size 0.6, a name measuring 640 pixels is 640 * 0.6 / 64 = 6
    // units wide; that exceeds 5.4, so the size becomes 0.6 * 5.4 / 6 = 0.54.
    _objectName->characterSize = width > kNameRoom ? size * kNameRoom / width : size;
}

// Puts another record on an existing face. It does not load the picture or background, attach
// button handlers or raise onLoaded; use Create for those. A null record detaches the old one and
// leaves the face unchanged.
void KOTRIL_CardEntity::SetProperties(CardRef properties) {
    if (_delegatesOn && _delegatesOn != properties) RemoveDelegateFromProperties();
    _properties = std::move(properties);
    if (!_properties) return;
    _objectSkin = GetGameObject()->Find("skin");
    if (!_objectSkin) return;
    FindCommonParts();
    if (GameObject* shadow = FindInSkin("shadow")) {
        if (auto* sprite = shadow->GetComponent<Sprite>()) {
            _objectShadow = sprite;
            sprite->SetColor({0, 0, 0, _alphaShadowMax});
            if (_locatorShadownZoomIn)
                shadow->transform.SetLocalPosition(_locatorShadownZoomIn->transform.LocalPosition());
        } else {
            Log::Error("Card " + GetGameObject()->Path() + ": the shadow is not a toolkit sprite");
        }
    }
    // Also hides the destroy button, which stays hidden here because the flags are not applied
    // afterwards.
    FindSkinParts();
    if (GameObject* cover = FindInSkin("cover")) _objectCover = cover;
    AddDelegateFromProperties();
    _currentAttack = _properties->Attack();
    _currentDefence = _properties->Defence();
    if (_objectExpValue) _objectExpValue->SetText(std::to_string(_properties->Exp()));
    SetNameText();
    _originalScale = GetTransform().LocalScale();
    if (_objectSuccessed) _objectSuccessed->transform.SetLocalScale({1, 1, 1});
    if (_objectFailed) _objectFailed->transform.SetLocalScale({1, 1, 1});
    DisableFeeding();
}

// ---- drawing order and layer

void KOTRIL_CardEntity::SetPriority(int p) {
    // Kept because a cover found later takes its order from it. A card uses the orders from p - 1
    // for the shadow to p + 10 for the destroy label, so priorities on one layer must differ by at
    // least 12 for two cards not to mix.
    _layer = p;
    SetCardDrawOrder(_objectShadow.Get(), p - 1);
    SetCardPartOrder(_objectBackground.Get(), p);
    SetCardPartOrder(_objectSkin.Get(), p + 2);
    SetCardDrawOrder(_objectName.Get(), p + 3);
    SetCardDrawOrder(_progressExpBarBackground.Get(), p + 3);
    SetCardPartOrder(_attackSkin.Get(), p + 4);
    SetCardPartOrder(_defenceSkin.Get(), p + 4);
    SetCardPartOrder(_expSkin.Get(), p + 4);
    SetCardPartOrder(_grenderIcon.Get(), p + 4);
    SetCardDrawOrder(_progressExpBarHighlight.Get(), p + 4);
    SetCardPartOrder(_powerSkin.Get(), p + 5);
    if (_grenderIcon)
        if (GameObject* label = _grenderIcon->GetChild(0))
            SetCardDrawOrder(label->GetComponent<TextMesh>(), p + 5);
    SetCardDrawOrder(_progressExpLabel.Get(), p + 5);
    for (const auto& t : {_objectAttackLabel, _objectDefenceLabel, _objectPowerLabel, _objectExpLabel,
                          _objectAttackValue, _objectDefenceValue, _objectPowerValue, _objectExpValue,
                          _objectAttackAdditionalValue, _objectDefenceAdditionalValue})
        SetCardDrawOrder(t.Get(), p + 6);
    // The picture lies over the texts and the cover over the picture. At priority 1 these are 8
    // and 9, with the texts at 7.
    SetCardPartOrder(_objectAnimal.Get(), p + 7);
    SetCardPartOrder(_objectCover.Get(), p + 8);
    SetCardPartOrder(_objectSuccessed.Get(), p + 8);
    SetCardPartOrder(_objectFailed.Get(), p + 8);
    if (_buttonDestroy)
        if (GameObject* text = _buttonDestroy->GetChild(0))
            SetCardDrawOrder(text->GetComponent<TextMesh>(), p + 10);
}

void KOTRIL_CardEntity::SetLayer(const std::string& name) {
    // The fixed numbers keep the steps of SetPriority with p = 102: shadow 101, skin 104, cover
    // 110. Change both methods together. The shadow gets a new order but stays on its own layer,
    // as does the sex mark's label below.
    SetCardDrawOrder(_objectShadow.Get(), 101);
    MoveCardPartToLayer(CardPartRenderer(_objectBackground.Get()), name, 102);
    MoveCardPartToLayer(CardPartRenderer(_objectSkin.Get()), name, 104);
    MoveCardPartToLayer(_objectName.Get(), name, 105);
    MoveCardPartToLayer(_progressExpBarBackground.Get(), name, 105);
    MoveCardPartToLayer(CardPartRenderer(_attackSkin.Get()), name, 106);
    MoveCardPartToLayer(CardPartRenderer(_defenceSkin.Get()), name, 106);
    MoveCardPartToLayer(CardPartRenderer(_expSkin.Get()), name, 106);
    MoveCardPartToLayer(CardPartRenderer(_grenderIcon.Get()), name, 106);
    MoveCardPartToLayer(_progressExpBarHighlight.Get(), name, 106);
    MoveCardPartToLayer(CardPartRenderer(_powerSkin.Get()), name, 107);
    MoveCardPartToLayer(_progressExpLabel.Get(), name, 107);
    if (_grenderIcon)
        if (GameObject* label = _grenderIcon->GetChild(0))
            SetCardDrawOrder(label->GetComponent<TextMesh>(), 107);
    for (const auto& t : {_objectAttackLabel, _objectDefenceLabel, _objectPowerLabel, _objectExpLabel,
                          _objectAttackValue, _objectDefenceValue, _objectPowerValue, _objectExpValue,
                          _objectAttackAdditionalValue, _objectDefenceAdditionalValue})
        MoveCardPartToLayer(t.Get(), name, 108);
    MoveCardPartToLayer(CardPartRenderer(_objectAnimal.Get()), name, 109);
    MoveCardPartToLayer(CardPartRenderer(_objectCover.Get()), name, 110);
    MoveCardPartToLayer(CardPartRenderer(_objectSuccessed.Get()), name, 110);
    MoveCardPartToLayer(CardPartRenderer(_objectFailed.Get()), name, 110);
}

// ---- face and back

void KOTRIL_CardEntity::ShowCover() {
    // The flag is set even without a cover, so that LoadedCover or the next build can apply it.
    _coverShowed = true;
    if (!_objectCover)
        if (GameObject* cover = FindInSkin("cover")) {
            _objectCover = cover;
            // A cover found only now was not there when SetPriority ran, so it gets the same step
            // above the stored priority.
            SetCardPartOrder(cover, _layer + 8);
        }
    if (Drawable* back = CardPartRenderer(_objectCover.Get())) back->rendererEnabled = true;
    if (SpriteRenderer* picture = Animal()) picture->rendererEnabled = false;
    // This clears the feeding flag as well, and HideCover does not set it again; a caller who
    // wants feeding back must call EnableFeeding.
    DisableFeeding();
}

void KOTRIL_CardEntity::HideCover() {
    _coverShowed = false;
    if (Drawable* back = CardPartRenderer(_objectCover.Get())) back->rendererEnabled = false;
    if (SpriteRenderer* picture = Animal()) picture->rendererEnabled = true;
}

// Sets the end state of a turn at once: angle, picture, back, and then the hook that lets a view
// hide its own extra parts. _coverShowed is left alone, as it records a separate wish to show the
// cover.
void KOTRIL_CardEntity::TurnToCover(CardRotation toMult) {
    _turned = true;
    _rotate = 180;
    if (SpriteRenderer* picture = Animal()) picture->rendererEnabled = false;
    _localRotation = CardRotation::AboutVertical(180) * toMult;
    if (Drawable* back = CardPartRenderer(_objectCover.Get())) back->rendererEnabled = true;
    OnHideElementsAfterTurn();
}

void KOTRIL_CardEntity::TurnToAnimal(CardRotation toMult) {
    _turned = false;
    _rotate = 0;
    if (SpriteRenderer* picture = Animal()) picture->rendererEnabled = true;
    // The half turn is gone, so what remains is the rotation the caller passes.
    _localRotation = CardRotation::AboutVertical(0) * toMult;
    if (Drawable* back = CardPartRenderer(_objectCover.Get())) back->rendererEnabled = false;
    OnShowElementsAfterTurn();
}

// Call once the skin has its cover: it looks both up again and applies the flag that ShowCover or
// HideCover left while there was nothing to draw.
void KOTRIL_CardEntity::LoadedCover() {
    _objectSkin = GetGameObject()->Find("skin");
    if (GameObject* cover = FindInSkin("cover")) _objectCover = cover;
    if (!_objectCover) return;
    if (_coverShowed)
        ShowCover();
    else
        HideCover();
}

void KOTRIL_CardEntity::EnableRenderConver(bool enable) {
    // Looks the cover up afresh and changes only its drawing; the flags that ShowCover and the
    // turns keep are untouched.
    if (Drawable* back = CardPartRenderer(FindInSkin("cover"))) back->rendererEnabled = enable;
}

// Switches drawing only, so the objects stay active. Picture, cover and shadow are not included
// and need their own calls.
void KOTRIL_CardEntity::SetRender(bool value) {
    if (GameObject* skin = _objectSkin.Get()) {
        for (const char* name : {"attack", "defence", "power", "background", "exp", "title"})
            if (GameObject* part = skin->Find(name))
                if (auto* r = part->GetComponent<SpriteRenderer>()) r->rendererEnabled = value;
        for (const char* name : {"M", "F"})
            if (GameObject* mark = skin->Find(name))
                if (GameObject* icon = mark->GetChild(0)) {
                    if (Drawable* r = CardPartRenderer(icon)) r->rendererEnabled = value;
                    if (GameObject* text = icon->GetChild(0))
                        if (Drawable* r = text->GetComponent<Drawable>()) r->rendererEnabled = value;
                }
        if (Drawable* r = CardPartRenderer(skin)) r->rendererEnabled = value;
    }
    for (const auto& t :
         {_objectAttackValue, _objectName, _objectAttackAdditionalValue, _objectDefenceValue,
          _objectDefenceAdditionalValue, _objectPowerValue, _objectExpValue, _objectAttackLabel,
          _objectDefenceLabel, _objectPowerLabel, _objectExpLabel, _progressExpLabel})
        if (t) t->rendererEnabled = value;
    if (_progressExpBarBackground) _progressExpBarBackground->rendererEnabled = value;
    if (_progressExpBarHighlight) _progressExpBarHighlight->rendererEnabled = value;
}

// ---- picture and background

std::string KOTRIL_CardEntity::PictureFileName(const KOTRIL_CardProperties& p) {
    using E = KOTRIL_CardProperties::AAcard_Evolution;
    // Adult and evolved cards have a picture per sex, and any card not male takes the female one.
    // Other stages share the pet picture: "barbagianni" gives "barbagianni_adult_m.png" for an
    // adult male and "barbagianni_pet.png" for a pet.
    const bool male = p.Grender() == KOTRIL_CardProperties::AAcard_Grender::kMale;
    switch (p.Evolution()) {
        case E::kAdult:
            return p._fileAnimal + (male ? "_adult_m.png" : "_adult_f.png");
        case E::kEvolved:
            return p._fileAnimal + (male ? "_evolved_m.png" : "_evolved_f.png");
        default:
            return p._fileAnimal + "_pet.png";
    }
}

// The name is joined to a folder, so it must not lead out of it: separators, colons, zero
// characters and ".." are refused. "a.png" passes, while "../a.png" and even "a..png" do not.
bool KOTRIL_CardEntity::IsPlainPictureName(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    return true;
}

namespace {

// A built-in picture being decoded on a helper thread while its card waits for its skin, or one shown
// already, held for that card: the cards showing it may be gone by the time the new one is made (a list
// built again).
struct DecodingPicture {
    // An entry has either this, when the picture was already in use, or a task that fills the
    // fields below. Those fields may be read only after the task has been waited for.
    std::shared_ptr<Picture> shown;
    std::optional<PngImage> image;
    std::vector<std::uint32_t> screen;  // its pixels in the screen's form, when there is a screen
    bool opaque = false;                // every one of them
    std::string why;
    std::shared_ptr<Workers::Task> task;
};

// The cards showing one picture share it: a collection of a thousand cards decodes each file once while any
// of them shows it.
std::map<std::string, std::weak_ptr<Picture>>& ShownPictures() {
    // Weak pointers let a picture go when the last holder drops it. Its name stays in the map with
    // an expired pointer, so a lookup must test the result of lock().
    static std::map<std::string, std::weak_ptr<Picture>> shown;
    return shown;
}

// Pictures decoding ahead, taken by the first card that shows them. Few, so cards dropped before they were
// made hold little.
std::map<std::string, std::shared_ptr<DecodingPicture>>& DecodingAhead() {
    static std::map<std::string, std::shared_ptr<DecodingPicture>> ahead;
    return ahead;
}
constexpr std::size_t kMostDecodingAhead = 24;

}  // namespace

void KOTRIL_CardEntity::DecodeAhead(const std::string& name) {
    // Nothing is lost when this gives up on a name already waiting or on a full list;
    // BuiltInPicture then decodes the file when the card needs it.
    if (!IsPlainPictureName(name) || DecodingAhead().count(name) ||
        DecodingAhead().size() >= kMostDecodingAhead)
        return;
    auto decoding = std::make_shared<DecodingPicture>();
    // A picture still in use needs no decoding; the entry holds it so that it survives until this
    // card takes it.
    if ((decoding->shown = ShownPictures()[name].lock())) {
        DecodingAhead().emplace(name, std::move(decoding));
        return;
    }
    const auto resource = Resources::Load("cards/" + name);
    if (!resource) return;
    // The built-in bytes live as long as the program; the helper writes only this entry.
    decoding->task = Workers::Begin(
        [decoding = decoding.get(), bytes = resource->bytes, screen = RenderDevice::Native() != nullptr] {
            decoding->image = Png::Decode(bytes, &decoding->why);
            // The conversion to screen pixels is also done on the helper, but only when there is a
            // render device. Otherwise the vector stays empty, and BuiltInPicture then passes no
            // opacity.
            if (decoding->image && screen)
                decoding->screen = Picture::ScreenPixels(*decoding->image, &decoding->opaque);
        });
    DecodingAhead().emplace(name, std::move(decoding));
}

// Tries the pictures in use, then the ones decoded ahead, and decodes on the spot as a last
// resort. Gives null for a refused name, a missing file or one that does not decode.
std::shared_ptr<SpriteFrame> KOTRIL_CardEntity::BuiltInPicture(const std::string& name, Vector2 pivot) {
    if (!IsPlainPictureName(name)) return nullptr;
    // The lock gives a strong pointer, so the picture cannot disappear while this call uses it.
    std::shared_ptr<Picture> picture = ShownPictures()[name].lock();
    std::shared_ptr<DecodingPicture> decoding;  // this card's, taken
    if (auto ahead = DecodingAhead().find(name); ahead != DecodingAhead().end()) {
        decoding = ahead->second;
        // The entry is removed even if the picture was found above, which frees one of the 24
        // places for another card.
        DecodingAhead().erase(ahead);
    }
    if (!picture && decoding) picture = decoding->shown;
    if (!picture) {
        std::optional<PngImage> image;
        std::vector<std::uint32_t> screen;
        std::optional<bool> opaque;
        std::string why;
        if (decoding && decoding->task) {
            // The helper may still be writing the entry, so its fields are moved out only after
            // this wait, which holds up the caller until the decode ends.
            Workers::Wait(decoding->task);
            image = std::move(decoding->image);
            screen = std::move(decoding->screen);
            // The opaque mark is computed along with the screen pixels, so without them it is
            // passed as unknown.
            if (!screen.empty()) opaque = decoding->opaque;
            why = std::move(decoding->why);
        } else {
            const auto resource = Resources::Load("cards/" + name);
            if (!resource) return nullptr;
            image = Png::Decode(resource->bytes, &why);
        }
        if (!image) {
            Log::Error("Built-in picture cards/" + name + " does not decode (" + why + ")");
            return nullptr;
        }
        picture = Picture::FromImage(std::move(*image), std::move(screen), opaque);
        ShownPictures()[name] = picture;
    }
    // Cards share the pixels but each gets its own frame, which is why one picture can be used
    // with different pivots.
    return SpriteFrame::FromPicture(std::move(picture), pivot, kPixelsPerUnit, name);
}

// The renderer is looked up at each call, so a picture destroyed or replaced in the meantime gives
// null or the new one.
SpriteRenderer* KOTRIL_CardEntity::Animal() const {
    GameObject* picture = _objectAnimal.Get();
    return picture ? picture->GetComponent<SpriteRenderer>() : nullptr;
}

void KOTRIL_CardEntity::SetPictureSprite(std::shared_ptr<SpriteFrame> sprite) {
    if (SpriteRenderer* picture = Animal()) picture->sprite = std::move(sprite);
}

void KOTRIL_CardEntity::EnableAnimal(bool value) {
    if (_objectAnimal) _objectAnimal->SetActive(value);
}

void KOTRIL_CardEntity::SetAnimal(CardRef properties, bool changeAnimated) {
    if (_isCerbero) return;
    // A null record means no picture: the object is destroyed, and a later call with a record
    // finds or creates one again.
    if (!properties) {
        if (GameObject* picture = _objectAnimal.Get()) Object::Destroy(picture);
        _objectAnimal.Reset();
        return;
    }
    if (!_objectAnimal) {
        GameObject* skin = _objectSkin.Get();
        if (!skin) return;
        GameObject* picture = skin->Find("animal");
        // A new picture starts on the "GameCard" layer with order 1; SetPriority has to run
        // afterwards to lift it above the rest of the face.
        if (!picture) {
            picture = GameObject::Create("animal", skin);
            auto* renderer = picture->AddComponent<SpriteRenderer>();
            renderer->sortingLayerName = "GameCard";
            renderer->sortingOrder = 1;
        }
        _objectAnimal = picture;
    }
    const std::string file = PictureFileName(*properties);
    if (properties->Evolution() != KOTRIL_CardProperties::AAcard_Evolution::kPet && _objectFeeding)
        DisableFeeding();
    if (!IsPlainPictureName(file)) {
        // A name from outside never reaches the data folder nor the server.
        Log::Error("Card picture name refused: \"" + file + "\"");
        DebugConsole::LogError("+ Error create sprite " + file);
        return;
    }
    // An animated change and online play go through routines, so the picture arrives later.
    // Offline the built-in file is set within this call.
    if (changeAnimated) {
        StartRoutine(__setAnimal(file));
    } else if (!KOTRIL_GameData::OFFLINE) {
        StartRoutine(__setSpriteAnimal(file));
    } else {
        // Sprite and scale change together and only on success, so a file that cannot be read
        // leaves the former picture as it was.
        if (auto sprite = BuiltInPicture(PictureStem(file), {0.4f, 0.5f})) {
            SetPictureSprite(sprite);
            _objectAnimal->transform.SetLocalScale(kPictureScale);
        } else {
            DebugConsole::LogError("+ Error create sprite " + file);
        }
    }
}

void KOTRIL_CardEntity::SetBackground(const CardRef& properties) {
    if (!properties) return;
    for (const auto& sprite : _backgrounds) {
        // The first frame whose name matches is used, shared with the list. If none matches, the
        // background keeps its sprite and the name is logged.
        if (sprite && sprite->name == properties->_fileBackground) {
            if (_objectBackground)
                if (auto* r = _objectBackground->GetComponent<SpriteRenderer>()) r->sprite = sprite;
            return;
        }
    }
    DebugConsole::LogError("+ Error create sprite " + properties->_fileBackground);
}

void KOTRIL_CardEntity::RestoreAnimal() {
    StartRoutine(__restore());
}

// ---- small operations of the face

KOTRIL_CardProperties::AAcard_Type KOTRIL_CardEntity::Type() const {
    return _properties ? _properties->Type() : KOTRIL_CardProperties::AAcard_Type::kNone;
}

// Half the sum of attack, defence and both additions, with the fraction cut off: attack 6 and
// defence 9 give 7.5, shown as 7.
int KOTRIL_CardEntity::Power() const {
    return static_cast<int>(
        static_cast<float>(_currentDefence + _additionalAttack + _currentAttack + _additionalDefence) * 0.5f);
}

// Busy if either the view's own flag is set or the card's animation component reports an action.
bool KOTRIL_CardEntity::IsAction() const {
    if (_inAction) return true;
    auto* animations = GetComponent<KOTRIL_CardAnimations>();
    return animations && animations->InAction();
}

Vector3 KOTRIL_CardEntity::GetSize() const {
    GameObject* skin = _objectSkin.Get();
    auto* face = skin ? skin->GetComponent<Sprite>() : nullptr;
    if (!face) return {};
    const Vector3 s = skin->transform.LossyScale();
    // Size in world units: the sprite's size times its own scale times the skin's world scale. A
    // width of 4 at scale 0.5 under a world scale of 2 gives 4. Without a toolkit sprite the
    // result is zero.
    return {face->size.x * face->scale.x * s.x, face->size.y * face->scale.y * s.y, 0};
}

// A face without a power text gives the card's own position, so an effect still has a place to
// start from.
Vector3 KOTRIL_CardEntity::GetPositionPower() const {
    if (_objectPowerValue) return _objectPowerValue->GetGameObject()->transform.Position();
    return GetTransform().Position();
}

void KOTRIL_CardEntity::RemoveShadow() {
    if (_objectShadow) _objectShadow->GetGameObject()->SetActive(false);
}

void KOTRIL_CardEntity::Show() {
    GetGameObject()->SetActive(true);
}

void KOTRIL_CardEntity::Loaded() {
    FindFigureTexts();
    using G = KOTRIL_CardProperties::AAcard_Grender;
    if (_properties && _properties->Grender() == G::kMale)
        if (GameObject* m = FindInSkin("M")) _grenderIcon = m->GetChild(0);
    if (_properties && _properties->Grender() == G::kFemale)
        if (GameObject* f = FindInSkin("F")) _grenderIcon = f->GetChild(0);
    // The sex mark found here is hidden; __createCard switches it on when the face is filled.
    if (_grenderIcon) _grenderIcon->SetActive(false);
}

void KOTRIL_CardEntity::EnableFeeding() {
    // The flag is kept even if the skin has no feeding part yet, as the build reads it to choose
    // between this method and DisableFeeding.
    _enableFeeding = true;
    if (_objectFeeding) _objectFeeding->SetActive(true);
}

void KOTRIL_CardEntity::DisableFeeding() {
    _enableFeeding = false;
    if (_objectFeeding) _objectFeeding->SetActive(false);
}

void KOTRIL_CardEntity::ShowDestroyButton() {
    _enableDestroyButton = true;
    // The path starts at the card, so this works even before _objectSkin is set. The flag is kept
    // for the build to apply.
    if (GameObject* destroy = GetGameObject()->Find("skin/destroy")) {
        _buttonDestroy = destroy;
        destroy->SetActive(true);
    }
}

void KOTRIL_CardEntity::HideDestroyButton() {
    _enableDestroyButton = false;
    if (GameObject* destroy = GetGameObject()->Find("skin/destroy")) {
        _buttonDestroy = destroy;
        destroy->SetActive(false);
    }
}

void KOTRIL_CardEntity::ShowProgressBar(bool value) {
    // Kept for the build, which may find the bar's parts after this call and applies the value
    // again.
    _enableProgressBar = value;
    if (_progressExpBarBackground) _progressExpBarBackground->GetGameObject()->SetActive(value);
    if (_progressExpBarHighlight) _progressExpBarHighlight->GetGameObject()->SetActive(value);
    if (_progressExpLabel) _progressExpLabel->GetGameObject()->SetActive(value);
}

void KOTRIL_CardEntity::ExpShowProgressBar() {
    ShowProgressBar(true);
}

void KOTRIL_CardEntity::ExpHideProgressBar() {
    ShowProgressBar(false);
}

void KOTRIL_CardEntity::UpdateExpBar() {
    if (!_progressExpBar || !_properties) return;
    // Display only: the record keeps its progress; the levelling code raises the level.
    const float perLevel = KOTRIL_CardExperience::PointsForLevel();
    // With no points set for a level the bar is shown full, which also avoids dividing by zero.
    if (perLevel <= 0) {
        _progressExpBar->SetValue(1);
        return;
    }
    // Progress beyond one level is capped: with 100 points per level, 30 gives 0.3 and 150 gives
    // 1.
    _progressExpBar->SetValue(std::min(_properties->ExpProgress(), perLevel) / perLevel);
}

void KOTRIL_CardEntity::ResultSuccessed() {
    _result = Result::kSuccessed;
    if (_objectSuccessed) _objectSuccessed->SetActive(true);
}

void KOTRIL_CardEntity::ResultFailed() {
    _result = Result::kFailed;
    if (_objectFailed) _objectFailed->SetActive(true);
}

// Hides both marks but leaves _result as it was, so the last outcome can still be read.
void KOTRIL_CardEntity::HideResults() {
    if (_objectSuccessed) _objectSuccessed->SetActive(false);
    if (_objectFailed) _objectFailed->SetActive(false);
}

void KOTRIL_CardEntity::CallDestroyCard() {
    // Without a listener the button stays usable, as nobody would carry out the request. Otherwise
    // the button is handed over before the event, so listeners find that already done.
    if (OnDestroyCard.Empty()) return;
    HandDestroyButtonToDeck();
    OnDestroyCard.Raise(_properties);
}

void KOTRIL_CardEntity::HandDestroyButtonToDeck() {
    if (_buttonDestroy)
        if (auto* collider = _buttonDestroy->GetComponent<BoxCollider>()) collider->SetEnabled(false);
    KOTRIL_OpenDeckScreen::GiveDestroyButton(_buttonDestroy);
}

// The parts the build and the refill both look up under the skin.
void KOTRIL_CardEntity::FindSkinParts() {
    _attackSkin = FindInSkin("attack");
    _defenceSkin = FindInSkin("defence");
    _powerSkin = FindInSkin("power");
    _expSkin = FindInSkin("exp");
    _progressExpBar = ComponentAt<ProgressBar>(_objectSkin.Get(), "exp/ProgressBar");
    _progressExpBarBackground = ComponentAt<Sprite>(_objectSkin.Get(), "exp/ProgressBar/Background");
    _progressExpLabel = ComponentAt<TextMesh>(_objectSkin.Get(), "exp/ProgressBar/Label");
    _progressExpBarHighlight =
        ComponentAt<Sprite>(_objectSkin.Get(), "exp/ProgressBar/Background/ProgressBarHighlight");
    if (GameObject* destroy = FindInSkin("destroy")) {
        _buttonDestroy = destroy;
        // Hidden until ApplyDestroyAndCover shows it again if the flag asks for it.
        destroy->SetActive(false);
    }
    // Must follow the lookup of the bar above, since it writes the record's progress into it.
    UpdateExpBar();
    _objectAnimal = FindInSkin("animal");
    _objectBackground = FindInSkin("background");
}
