/*
 * Runs the view of a special card, from the build to the flight of its power figure onto another
 * card. Create has the skin builder make the parts and calls SetUp once they exist; without a
 * builder SetUp runs at once on the objects already there. FindParts looks the parts up by name
 * and stores them, so the methods for drawing order, layer, cover and figures reach only what it
 * has found. StartCardEffectToGameCard starts a coroutine that raises OnEffectDone on arrival and
 * clears _inAction at its end.
 */
#include "cards/card_special_entity.h"

#include <charconv>

#include "cards/card_load_async.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Gives null when the root, the object at the path or the component is missing, so callers need
// only one test.
template <class T>
T* ComponentAt(GameObject* root, const char* path) {
    GameObject* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
}

Drawable* FirstChildText(const Ref<GameObject>& button) {
    GameObject* text = button ? button->GetChild(0) : nullptr;
    return text ? text->GetComponent<TextMesh>() : nullptr;
}

void SetDrawn(const Ref<GameObject>& part, bool value) {
    if (Drawable* d = CardPartRenderer(part.Get())) d->rendererEnabled = value;
}

std::string TitleText(const std::string& name) {
    if (name.empty()) return "";
    int number = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The whole name must be a number. std::from_chars stops without an error at the first
    // character that does not fit, so "12a" is caught only by the comparison of the end pointer.
    if (ec != std::errc() || end != name.data() + name.size()) {
        Log::Warning("Special card name is not a text number: \"" + name + "\"");
        return "";
    }
    return Util_Texts::getText(number);
}

}  // namespace

// ---- build

void KOTRIL_CardSpecialEntity::Create(CardRef properties, bool loadAnimal) {
    ShowLoadingMark();
    FindNewBadge();
    if (auto* loader = _objectSkin ? _objectSkin->GetComponent<KOTRIL_CardSpecialLoadAsync>() : nullptr) {
        // Called before the coroutine starts, which only waits for the builder and does not start
        // it.
        loader->Load();
        StartRoutine(__crateSpecial(std::move(properties), loadAnimal));
        return;
    }
    _properties = std::move(properties);
    SetUp(loadAnimal);
}

Routine KOTRIL_CardSpecialEntity::__crateSpecial(CardRef properties, bool loadAnimal) {
    ShowLoadingMark();
    Ref<KOTRIL_CardSpecialLoadAsync> loader =
        _objectSkin ? _objectSkin->GetComponent<KOTRIL_CardSpecialLoadAsync>() : nullptr;
    // Stored before the wait, so that the record is available while the parts are still being
    // built.
    _properties = properties;
    while (!loader || !loader->IsLoaded()) co_await EndOfFrame();
    SetUp(loadAnimal);
    HideLoadingMark();
    if (!onLoaded.Empty()) onLoaded.Raise(this);
}

void KOTRIL_CardSpecialEntity::FindParts() {
    _objectSkin = GetGameObject()->Find("skin");
    _objectCover = FindInSkin("cover");
    _objectPowerValue = ComponentAt<TextMesh>(_objectSkin.Get(), "power/Value");
    _objectPowerLabel = ComponentAt<TextMesh>(_objectSkin.Get(), "power/Pot");
    FindButtons();
    _powerSkin = FindInSkin("power");
    _fx1 = FindInSkin("power/FX1");
    _fx2 = FindInSkin("power/FX2");
    _title = ComponentAt<TextMesh>(_objectSkin.Get(), "title");
    // Takes the title from the record, so _properties must be set before FindParts runs, as
    // Create, __crateSpecial and SetProperties do.
    if (_title) _title->SetText(_properties ? TitleText(_properties->_name) : "");
    _objectBackground = FindInSkin("background");
    _locatorShadownZoomOut = FindInSkin("ShadowLocatorZoomOut");
    _locatorShadownZoomIn = FindInSkin("ShadowLocatorZoomIn");
    PlaceShadow();
}

void KOTRIL_CardSpecialEntity::ValuesFromRecord() {
    if (!_properties) return;
    _currentAttack = _properties->Attack();
    _currentDefence = _properties->Defence();
}

// FindParts comes first because the steps after it work on the parts it stores.
void KOTRIL_CardSpecialEntity::SetUp(bool loadAnimal) {
    FindParts();
    if (loadAnimal) SetAnimal(_properties, false);
    SetBackground(_properties);
    ValuesFromRecord();
    FinishFace();
}

// Builds nothing and sets no picture: it takes the parts that already exist under the skin and
// gives them the new record's title and figures.
void KOTRIL_CardSpecialEntity::SetProperties(CardRef properties) {
    _properties = std::move(properties);
    FindParts();
    ValuesFromRecord();
    SetPriority(1);
    _originalScale = GetTransform().LocalScale();
}

// ---- drawing order

void KOTRIL_CardSpecialEntity::SetPriority(int p) {
    // The offsets stack the parts from back to front. With p at 1 the shadow is at 0, skin and
    // background at 1, the title at 3, the power figure at 7 and the cover at 8, above all the
    // others.
    _layer = p;
    SetCardDrawOrder(CardPartRenderer(_objectSkin.Get()), p);
    if (_objectShadow)
        SetCardDrawOrder(_objectShadow.Get(), p - 1);
    else if (GameObject* shadow = FindInSkin("shadow"))
        SetCardDrawOrder(shadow->GetComponent<SpriteRenderer>(), p - 1);
    SetCardDrawOrder(CardPartRenderer(_objectBackground.Get()), p);
    SetCardDrawOrder(_title.Get(), p + 2);
    SetCardDrawOrder(CardPartRenderer(_fx1.Get()), p + 2);
    SetCardDrawOrder(CardPartRenderer(_fx2.Get()), p + 3);
    SetCardDrawOrder(CardPartRenderer(_powerSkin.Get()), p + 4);
    SetCardDrawOrder(_objectPowerLabel.Get(), p + 5);
    SetCardDrawOrder(_objectPowerValue.Get(), p + 6);
    SetCardDrawOrder(CardPartRenderer(_objectCover.Get()), p + 7);
    SetCardDrawOrder(FirstChildText(_buttonInfo), p + 2);
    SetCardDrawOrder(FirstChildText(_buttonDestroy), p + 2);
}

void KOTRIL_CardSpecialEntity::SetLayer(const std::string& name) {
    // The base class handles the shared parts; the effects and the title belong to this class and
    // are moved separately.
    KOTRIL_CardEntity::SetLayer(name);
    MoveCardPartToLayer(CardPartRenderer(_fx1.Get()), name, 105);
    MoveCardPartToLayer(CardPartRenderer(_fx2.Get()), name, 106);
    MoveCardPartToLayer(_title.Get(), name, 110);
}

// ---- cover and effects

void KOTRIL_CardSpecialEntity::SetEffectsDrawn(bool value) {
    SetDrawn(_fx1, value);
    SetDrawn(_fx2, value);
}

void KOTRIL_CardSpecialEntity::ShowCover() {
    _coverShowed = true;
    SetDrawn(_objectCover, true);
    // The effects are switched opposite to the cover, so they are not drawn while the card is
    // covered.
    SetEffectsDrawn(false);
}

void KOTRIL_CardSpecialEntity::HideCover() {
    _coverShowed = false;
    SetDrawn(_objectCover, false);
    SetEffectsDrawn(true);
}

// Half the sum of attack and defence, with the fraction cut off towards zero: 5 and 2 give 3, and
// -5 and -2 give -3.
int KOTRIL_CardSpecialEntity::ShownPower() const {
    return static_cast<int>(static_cast<float>(_currentAttack + _currentDefence) * 0.5f);
}

void KOTRIL_CardSpecialEntity::OnUpdate() {
    if (_objectPowerValue) _objectPowerValue->SetText(SignedText(ShownPower()));
}

// ---- buttons

void KOTRIL_CardSpecialEntity::CallInfoCard() {
    if (OnInfoSpecialCard.Empty()) return;
    OnInfoSpecialCard.Raise(Type());
}

void KOTRIL_CardSpecialEntity::CallDestroyCard() {
    if (OnDestroySpecialCard.Empty()) return;
    // Reached only when someone listens to the event, so without a listener the button stays where
    // it is.
    HandDestroyButtonToDeck();
    OnDestroySpecialCard.Raise(_properties);
}

// ---- the flight of the power onto a match card

void KOTRIL_CardSpecialEntity::OnDisable() {
    KOTRIL_CardEntity::OnDisable();
    // The flying copy is created without a parent, so it would not go away with the card and has
    // to be destroyed here.
    if (GameObject* copy = _effectCopy.Get()) Object::Destroy(copy);
    _effectCopy.Reset();
}

void KOTRIL_CardSpecialEntity::StartCardEffectToGameCard(GameObject* card, Vector3 destination) {
    // Stored before the routine starts, which passes it to OnEffectDone on arrival.
    _cardToEffect = card;
    StartRoutine(__startCardEffectToGameCard(destination));
    _inAction = true;
}

Routine KOTRIL_CardSpecialEntity::__startCardEffectToGameCard(Vector3 destination) {
    const Vector3 start = GetTransform().Position();
    Ref<GameObject> copy;
    // Copies the power text with its look into an object of its own, so that the figure can fly
    // while the card stays in place. Without a power text the routine still runs its full time and
    // raises the event.
    if (TextMesh* value = _objectPowerValue.Get()) {
        GameObject* o = GameObject::Create(value->GetGameObject()->Name());
        o->transform.SetPosition(value->GetTransform().Position());
        o->transform.SetLocalScale(GetTransform().LocalScale());
        auto* text = o->AddComponent<TextMesh>();
        text->SetText(value->Text());
        text->characterSize = value->characterSize;
        text->anchor = value->anchor;
        text->alignment = value->alignment;
        text->sortingLayerName = value->sortingLayerName;
        text->sortingOrder = value->sortingOrder;
        text->SetColor(value->GetColor());
        copy = o;
        _effectCopy = o;
    }
    Util_AudioManager::Play("CartaSpeciale", 0);
    SetPriority(200);

    float t = 0;
    while (t < 1) {
        // _fxSpeed is the share of the way covered per second: at 2 the flight takes half a
        // second.
        t += Time::deltaTime * _fxSpeed;
        if (t >= 1) {
            t = 1;
            // Raised once, because t reaches 1 only in the last pass of the loop.
            if (!OnEffectDone.Empty()) OnEffectDone.Raise(_cardToEffect.Get(), Power());
        }
        if (copy) copy->transform.SetPosition(Vector3::Lerp(start, destination, t));
        co_await EndOfFrame();
    }
    t = 0;
    const Vector3 scale0 = GetTransform().LocalScale();
    const Vector3 scale1{1.3f * scale0.x, 1.3f * scale0.y, scale0.z};
    while (t < 1) {
        // Runs at twice the speed of the flight. The copy grows to 1.3 times its size and fades
        // from solid black to fully transparent white.
        t += 2 * Time::deltaTime * _fxSpeed;
        if (t >= 1) {
            t = 1;
            // Cleared in the last pass, so the card counts as busy through the flight and the
            // fade.
            _inAction = false;
        }
        if (copy) {
            copy->transform.SetLocalScale(Vector3::Lerp(scale0, scale1, t));
            if (auto* text = copy->GetComponent<TextMesh>())
                text->SetColor(Color::Lerp({0, 0, 0, 1}, {1, 1, 1, 0}, t));
        }
        co_await EndOfFrame();
    }
    if (copy) Object::Destroy(copy.Get());
}
