/*
 * Keeps the match score in the global game data and shows it on two plates. Adding a point changes
 * the stored score at once and starts a pulse coroutine, which writes the label later from the
 * stored score. Awake finds the labels and portraits by child name and must run before a score can
 * be shown. One instance is shared through a static reference.
 */
#include "battle/game_ui.h"

#include <algorithm>

#include "core/model/game_data.h"
#include "core/model/player.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "server/model/server_protocol.h"

// Pads a single digit with one zero; a negative number gets no padding, so -1 gives
// "character_-1".
std::string KOTRIL_GameUI::PortraitName(int head) {
    return std::string("character_") + (head >= 0 && head < 10 ? "0" : "") + std::to_string(head);
}

void KOTRIL_GameUI::Awake() {
    // A plate without the named child or component leaves the reference as it was, so the later
    // uses test it for null.
    auto bind = [](const Ref<GameObject>& plate, Ref<TextMesh>& points, Ref<Sprite>& avatar) {
        if (!plate) return;
        if (GameObject* value = plate->Find("Value")) {
            points = value->GetComponent<TextMesh>();
            if (points) points->text = "0";
        }
        if (GameObject* face = plate->Find("Avatar")) avatar = face->GetComponent<Sprite>();
    };
    bind(_skinLocal, _localPointsText, _playerAvatar);
    bind(_skinRemote, _remotePointsText, _remoteAvatar);

    // Without an avatar record the template's portrait stays.
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    const auto* props = data && data->Player() ? data->Player()->Properties().get() : nullptr;
    const KOTRIL_ServerProtocol::AVATAR* own = props ? props->_avatar.get() : nullptr;
    if (_playerAvatar && own) _playerAvatar->SetSprite(PortraitName(own->_index_head));
    if (_remoteAvatar && data) _remoteAvatar->SetSprite(PortraitName(data->PlayerRemoteAvatar()));

    // The first panel keeps the shared reference; a second one destroys its own object and never
    // registers.
    if (_instance && _instance.Get() != this) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
}

void KOTRIL_GameUI::OnDestroy() {
    // A destroyed duplicate must not clear the reference to the panel still in use, hence the
    // comparison.
    if (_instance.Get() == this) _instance = nullptr;
}

void KOTRIL_GameUI::AddPointsLocal() {
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) data->PointsLocal(data->PointsLocal() + 1);
    StartRoutine(Pulse(_skinLocal, true, true));
}

void KOTRIL_GameUI::AddPointsRemote() {
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) data->PointsRemote(data->PointsRemote() + 1);
    StartRoutine(Pulse(_skinRemote, false, true));
}

// Both scores are raised before either pulse starts; unlike a won point, a draw plays no effect on
// the plates.
void KOTRIL_GameUI::AddDrawPoints() {
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) {
        data->PointsLocal(data->PointsLocal() + 1);
        data->PointsRemote(data->PointsRemote() + 1);
    }
    StartRoutine(Pulse(_skinLocal, true, false));
    StartRoutine(Pulse(_skinRemote, false, false));
}

void KOTRIL_GameUI::SetPriorityLocal(int value) {
    if (_skinLocal)
        if (auto* sprite = _skinLocal->GetComponent<Sprite>()) sprite->sortingOrder = value;
    // The text sorts one above its plate, so the number is not hidden: 5 for the plate gives 6 for
    // the text.
    if (_localPointsText) _localPointsText->sortingOrder = value + 1;
}

void KOTRIL_GameUI::AddEffect(GameObject* parent) {
    if (!parent) return;
    GameObject* fx = Instantiate(_templatesFX, parent);
    if (!fx) return;
    fx->transform.SetLocalPosition({0, 0, 0});
    fx->SetActive(true);
}

// Grows the plate to 1.5 times its width and height and back. Progress rises by 3 per second, so
// each half takes about a third of a second.
Routine KOTRIL_GameUI::Pulse(Ref<GameObject> plate, bool local, bool effect) {
    SetPriorityLocal(5);
    if (!plate) co_return;
    if (effect) AddEffect(plate.Get());
    const Vector3 s1 = plate->transform.LocalScale();
    const Vector3 s2{s1.x * 1.5f, s1.y * 1.5f, s1.z};
    for (int half = 0; half < 2; ++half) {
        float t = 0;
        // The plate is tested again after each wait because it can be destroyed between frames.
        while (plate) {
            // Clamping at 1 makes the last step land exactly on the starting scale, even after a
            // long frame.
            t = std::min(1.0f, t + 3 * Time::deltaTime);
            plate->transform.SetLocalScale(half == 0 ? Vector3::Lerp(s1, s2, t) : Vector3::Lerp(s2, s1, t));
            if (t >= 1) break;
            co_await EndOfFrame();
        }
        if (!plate) co_return;
        // The new number shows at the top of the pulse.
        if (half == 0) ShowPoints(local);
    }
}

void KOTRIL_GameUI::ShowPoints() {
    ShowPoints(true);
    ShowPoints(false);
}

void KOTRIL_GameUI::ShowPoints(bool local) {
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    Ref<TextMesh>& label = local ? _localPointsText : _remotePointsText;
    if (label && data) label->text = std::to_string(local ? data->PointsLocal() : data->PointsRemote());
}
