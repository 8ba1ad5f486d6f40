/*
 * Plays out the intro and leads on to the menu scene. The animation and the loading object call in
 * by message name, so the names registered in Awake must match theirs. A skip shows the loading
 * object at once, the normal end after 3 s; OnToMainMenu then loads the scene for the language.
 * Two small helpers place a picture and remove a node.
 */
#include "core/intro.h"

#include "core/model/italian.h"
#include "foundation/audio_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/formats/png.h"
#include "platform/formats/resources.h"
#include "platform/input/input.h"
#include "platform/render/picture.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/player_prefs.h"

void KOTRIL_Intro::Awake() {
    RegisterMessage("OnFinished", [this] { OnFinished(); });
    RegisterMessage("OnToMainMenu", [this] { OnToMainMenu(); });
}

void KOTRIL_Intro::Start() {
    _canSkip = true;
}

void KOTRIL_Intro::Update() {
    if (!_canSkip || !_enable) return;
    bool touchEnded = Input::TouchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::kEnded;
    // Waits for the release of the touch or mouse button, not the press.
    if (!touchEnded && !Input::GetMouseButtonUp(0)) return;
    if (_loading) _loading->SetActive(true);
    // Makes the skip happen once and turns a later OnFinished into a no-op. After a normal end it
    // is still true, so a touch can cut the 3 s wait short.
    _enable = false;
    Util_AudioManager::StopSfxs();
}

Routine KOTRIL_Intro::ShowLoadingLater(Ref<KOTRIL_Intro> self) {
    co_await WaitForSeconds(3);
    if (self && self->_loading) self->_loading->SetActive(true);
}

void KOTRIL_Intro::OnFinished() {
    if (!_enable) return;
    StartRoutine(ShowLoadingLater(Ref<KOTRIL_Intro>(this)));
    // Recorded only when the intro reaches its end, not when it is skipped.
    PlayerPrefs::SetInt("_canskip", 1);
    PlayerPrefs::Save();
}

void KOTRIL_Intro::OnToMainMenu() {
    SceneManager::LoadScene(KOTRIL_ITALIAN::IsItalian() ? "FakeMainMenu.IT" : "FakeMainMenu");
}

void KOTRIL_IntroCreateSprite::Start() {
    auto resource = Resources::Load(_spriteName);
    if (!resource) return;
    auto image = Png::Decode(resource->bytes);
    auto* renderer = GetComponent<SpriteRenderer>();
    // A missing resource returned silently above; data that does not decode, or an object without
    // a renderer, is logged.
    if (!image || !renderer) {
        Log::Warning("Intro picture " + _spriteName + " is not a picture");
        return;
    }
    renderer->sprite = SpriteFrame::FromPicture(Picture::FromImage(std::move(*image)), {0.5f, 0.5f}, 100);
}

void KOTRIL_IntroDestroyNode::Awake() {
    RegisterMessage("DestroyNode", [this] { DestroyNode(); });
}

void KOTRIL_IntroDestroyNode::DestroyNode() {
    Object::Destroy(GetGameObject());
}
