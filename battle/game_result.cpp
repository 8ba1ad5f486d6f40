/*
 * Plays the closing count of a match as one timed routine. Start takes the two scores, zeroes the
 * labels and launches the count, which walks the local points, then the remote ones, and ends on
 * victory, defeat or draw. The state follows each stage, and its last value is what IsDone reports
 * to whoever waits for the panel.
 */
#include "battle/game_result.h"

#include <algorithm>
#include <string>

#include "core/model/game_data.h"
#include "core/model/italian.h"
#include "core/music_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/toolkit/text_mesh.h"

// Exact scores are tested before the general clip of each branch: 3-2 has its own, while 5-1 falls
// to "01 Vittoria". On the losing side 1-3 and 1-4 share a clip, and 2-3 gets "02 Sconfitta".
const char* KOTRIL_GameResult::VoiceClip(int local, int remote) {
    if (local > remote) {
        if (local == 3 && remote == 2) return "07 Buona vittoria";
        if (local == 4 && remote == 1) return "06 Ottima vittoria";
        if (local == 5 && remote == 0) return "05 Woow che vittoria";
        return "01 Vittoria";
    }
    if (local < remote) {
        if (local == 0 && remote == 5) return "08 Pessima sconfitta";
        if (local == 1) return "09 E andata male";
        return "02 Sconfitta";
    }
    return "03 Pareggio";
}

void KOTRIL_GameResult::Start() {
    // With no game data both scores stay 0, so the count loops are skipped and the draw branch
    // runs.
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) {
        _localPoints = data->PointsLocal();
        _remotePoints = data->PointsRemote();
    }
    if (_valueLocal) _valueLocal->text = "0";
    if (_valueRemote) _valueRemote->text = "0";
    KOTRIL_MusicManager::StopBattle();
    Util_AudioManager::Play(_localPoints > _remotePoints ? "Vittoria" : "Sconfitta", 0);
    StartRoutine(Count());
}

GameObject* KOTRIL_GameResult::Spot(GameObject* parent, const std::string& text) {
    if (!parent) return nullptr;
    // One spot per place: the new count replaces the last one rather than piling on it.
    for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        if (parent->GetChild(i)->Name() == "ValueSpot") Object::Destroy(parent->GetChild(i));
    GameObject* spot = Instantiate(_templatesValueSpot, parent);
    if (!spot) return nullptr;
    spot->transform.SetLocalPosition({0, 0, 0});
    if (auto* label = spot->GetComponentInChildren<TextMesh>(true)) label->text = text;
    // The scene's spot template builds its object inactive, so the text is in place before it
    // shows.
    spot->SetActive(true);
    return spot;
}

Routine KOTRIL_GameResult::Count() {
    // A 3-2 score takes 1 + 5 * 0.25 = 2.25 seconds from here to the result.
    co_await WaitForSeconds(1.0f);
    _state = State::kIncrementLocal;
    for (int side = 0; side < 2; ++side) {
        const int points = side == 0 ? _localPoints : _remotePoints;
        for (int i = 1; i <= points; ++i) {
            Ref<TextMesh>& label = side == 0 ? _valueLocal : _valueRemote;
            if (label) {
                label->text = std::to_string(i);
                Spot(label->GetGameObject(), label->text);
            }
            Util_AudioManager::Play("OttieniPunto", 0);
            co_await WaitForSeconds(0.25f);
        }
        if (side == 0) _state = State::kIncrementRemote;
    }
    _state = State::kResult;
    const bool italian = KOTRIL_ITALIAN::IsItalian();
    if (italian) Util_AudioManager::Play(VoiceClip(_localPoints, _remotePoints), 0);
    if (_localPoints > _remotePoints) {
        if (_vittoria) {
            _vittoria->SetActive(true);
            // The words go under the banner's first child if it has one, otherwise on the banner
            // itself.
            Spot(_vittoria->ChildCount() > 0 ? _vittoria->GetChild(0) : _vittoria.Get(),
                 Util_Texts::getText(20008));
        }
        float t = 0;
        while (t < 1) {
            // At three units a second the skins take about a third of a second; the clamp keeps a
            // long frame from pushing them past 1.2 and 0.8.
            t = std::min(1.0f, t + 3 * Time::deltaTime);
            const float up = 1 + 0.2f * t, down = 1 - 0.2f * t;
            if (_localSkin) _localSkin->transform.SetLocalScale({up, up, up});
            if (_remoteSkin) _remoteSkin->transform.SetLocalScale({down, down, down});
            if (t >= 1) break;
            co_await EndOfFrame();
        }
    } else if (_localPoints < _remotePoints) {
        if (_sconfitta) {
            _sconfitta->SetActive(true);
            Spot(_sconfitta.Get(), Util_Texts::getText(20009));
        }
    } else if (_pareggio) {
        _pareggio->SetActive(true);
        if (GameObject* spot = Spot(_pareggio.Get(), Util_Texts::getText(20007)))
            if (auto* label = spot->GetComponentInChildren<TextMesh>(true)) label->color = {1, 1, 0, 1};
    }
    co_await WaitForSeconds(1.0f);
    // Set only after a second's pause, which keeps the outcome in view before IsDone turns true.
    _state = State::kDone;
}
