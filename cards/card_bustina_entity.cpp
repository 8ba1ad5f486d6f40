/*
 * Builds the shop's view of a card pack and loads its two pictures. Create finds the skin, starts
 * its loader and leaves the rest to a routine, which waits for the skin, finishes the build and
 * takes the loading mark down once picture and background both have a sprite. The picture is
 * sought by name in the template's list and the background is decoded from the built-in resources,
 * each in its own routine, so both arrive some frames after the build.
 */
#include "cards/card_bustina_entity.h"

#include "cards/card_black_load_async.h"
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
    ShowLoadingMark();
    // ShowLoadingMark has just looked the skin up, so this test must come after it.
    if (!_objectSkin || !_properties) {
        Log::Error("Card pack " + GetGameObject()->Path() + " has no skin or no record");
        return;
    }
    // Without a loader the skin's parts are taken as already present, and the build finishes
    // within this call.
    auto* loader = _objectSkin->GetComponent<KOTRIL_CardBustinaLoadAsync>();
    if (!loader) {
        FinishBuild();
        return;
    }
    loader->Load();
    // A second Create ends the wait of the first, so one build at a time finishes and uses the
    // current record.
    StopRoutine(_build);
    _build = StartRoutine(__createBustina());
}

Routine KOTRIL_CardBustinaEntity::__createBustina() {
    ShowLoadingMark();
    Ref<KOTRIL_CardBustinaLoadAsync> loader =
        _objectSkin ? _objectSkin->GetComponent<KOTRIL_CardBustinaLoadAsync>() : nullptr;
    while (!loader || !loader->IsLoaded()) co_await EndOfFrame();
    FinishBuild();
    // The loading mark stays up until both pictures are there.
    while (!HasSprite(Background())) co_await EndOfFrame();
    while (!HasSprite(Animal())) co_await EndOfFrame();
    HideLoadingMark();
}

// Needs both skin and record. The info panel is sought among the skin's direct children, and its
// old Ref is cleared so a rebuild cannot write to a former panel.
void KOTRIL_CardBustinaEntity::BindParts() {
    BindCommonParts("animal");
    _infoBustine.Reset();
    for (GameObject* child : _objectSkin->Children())
        if (child->Name() == "InfoBustina") {
            _infoBustine = child;
            break;
        }
    if (_infoBustine) {
        const KOTRIL_CardProperties& record = *_properties;
        _infoBustineTextCount = TextAt(_infoBustine.Get(), "Count");
        _infoBustineTextDesc = TextAt(_infoBustine.Get(), "Desc");
        // A pack keeps its figures in the fields other cards use for fighting: attack is the
        // number of cards, and defence is the number of the description text. An attack of 3 shows
        // "3".
        if (_infoBustineTextCount) _infoBustineTextCount->SetText(std::to_string(record.Attack()));
        if (_infoBustineTextDesc) _infoBustineTextDesc->SetText(Util_Texts::getText(record.Defence()));
    }
}

// ---- picture and background

SpriteRenderer* KOTRIL_CardBustinaEntity::Background() const {
    return _objectBackground ? _objectBackground->GetComponent<SpriteRenderer>() : nullptr;
}

// The picture comes from the list, so the animation flag has no effect here.
void KOTRIL_CardBustinaEntity::SetAnimal(CardRef properties, bool /*changeAnimated*/) {
    if (!properties) return;
    if (!_objectAnimal) _objectAnimal = FindInSkin("animal");
    if (_objectAnimal) StartRoutine(__findPicture(properties->_fileAnimal));
}

// The name is taken by value and the list copied because the routine outlives the call. With three
// entries, a match on the last is set on the third frame. The loaded event is raised whether or
// not a match is found.
Routine KOTRIL_CardBustinaEntity::__findPicture(std::string name) {
    // One entry per frame, as the list may be long.
    const auto sprites = _spritesAnimal;
    for (const auto& entry : sprites) {
        co_await EndOfFrame();
        if (!entry || entry->name != name) continue;
        if (SpriteRenderer* picture = Animal()) {
            // The renderer gets a frame object of its own, separate from the list's entry.
            picture->sprite = std::make_shared<SpriteFrame>(*entry);
            _objectAnimal->transform.SetLocalScale({1, 1, 1});
        }
        _onAnimalLoaded.Invoke();
        co_return;
    }
    _onAnimalLoaded.Invoke();
}

void KOTRIL_CardBustinaEntity::SetBackground(const CardRef& properties) {
    if (properties) StartRoutine(__loadBackground(properties->_fileBackground));
}

// The name comes from the record and becomes part of a resource path, so one such as "a/b" is
// refused before the lookup.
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
    // A refused name, a missing resource and a failed decode all end here, and the background
    // keeps the sprite it had.
    if (!sprite) {
        DebugConsole::LogError("+ Error create sprite " + name);
        co_return;
    }
    if (SpriteRenderer* background = Background()) background->sprite = sprite;
}

// The picture is put back to full scale at each update, so a scale set elsewhere does not last.
void KOTRIL_CardBustinaEntity::OnUpdate() {
    if (_objectAnimal) _objectAnimal->transform.SetLocalScale({1, 1, 1});
}

// ---- drawing

void KOTRIL_CardBustinaEntity::SetPriority(int p) {
    KOTRIL_CardCounterEntity::SetPriority(p);
    if (_infoBustine)
        if (auto* panel = _infoBustine->GetComponent<Sprite>()) panel->sortingOrder = p + 2;
    if (_infoBustineTextCount) _infoBustineTextCount->sortingOrder = p + 2;
    if (_infoBustineTextDesc) _infoBustineTextDesc->sortingOrder = p + 2;
}

// ---- buttons

void KOTRIL_CardBustinaEntity::CallInfoCard() {
    if (!OnInfoSpecialCard.Empty()) OnInfoSpecialCard.Raise(Type());
}

void KOTRIL_CardBustinaEntity::CallDestroyCard() {
    if (!OnDestroySpecialCard.Empty()) OnDestroySpecialCard.Raise(_properties);
}
