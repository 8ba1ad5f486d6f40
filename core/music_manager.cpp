/*
 * Starts, pauses and stops music through the shared sound manager. Static calls act at once, while
 * the kept component's Update fills silence with hall or battle tracks in the order _pattern
 * gives. _state picks the track table; Intro and StopMusics set it to values that leave Update
 * idle.
 */
#include "core/music_manager.h"

#include "foundation/audio_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"

namespace {
const char* const kHallTracks[] = {"Hall_Random01", "Hall_Random02", "Hall_Random03"};
const char* const kBattleTracks[] = {"Battle_Random01", "Battle_Random02", "Battle_Random03"};
}  // namespace

void KOTRIL_MusicManager::Start() {
    _instance = this;
    SceneManager::DontDestroyOnLoad(GetGameObject()->Root());
}

// Paused music resumes whatever its id; otherwise the track starts only if it is not already
// playing, so repeated calls do not restart it.
void KOTRIL_MusicManager::ResumeOrPlay(const std::string& id) {
    if (Util_AudioManager::IsPausedMusic())
        Util_AudioManager::ResumeMusic();
    else if (!Util_AudioManager::IsMusicPlay(id))
        Util_AudioManager::Play(id);
}

void KOTRIL_MusicManager::Hall() {
    ResumeOrPlay("MainMusic");
}

void KOTRIL_MusicManager::Dungeon() {
    ResumeOrPlay("Dungeon");
}

// Pausing rather than stopping lets a later Hall or Dungeon call resume the earlier music.
void KOTRIL_MusicManager::Battle() {
    Util_AudioManager::PauseMusic();
    Util_AudioManager::Play("Battle");
}

void KOTRIL_MusicManager::StopBattle() {
    Util_AudioManager::StopSfx("Battle");
}

void KOTRIL_MusicManager::Intro() {
    Util_AudioManager::Play("Intro");
    if (_instance) _instance->_state = State::kIntro;
}

void KOTRIL_MusicManager::StopMusics() {
    Util_AudioManager::StopMusic();
    if (_instance) _instance->_state = State::kNone;
}

void KOTRIL_MusicManager::Update() {
    const char* const* tracks = nullptr;
    if (_state == State::kHall)
        tracks = kHallTracks;
    else if (_state == State::kBattle)
        tracks = kBattleTracks;
    // A track asked for starts a frame later: until then the next one must wait too.
    if (!tracks || _pattern.empty() || Util_AudioManager::IsMusicPlay() ||
        Util_AudioManager::IsMusicStarting())
        return;
    if (_indexCurrentPattern >= static_cast<int>(_pattern.size())) _indexCurrentPattern = 0;
    int p = _pattern[static_cast<std::size_t>(_indexCurrentPattern)];
    // Moves on before the range check, so a bad entry costs one frame: {0, 5, 2} plays track 0,
    // skips 5, then plays track 2.
    _indexCurrentPattern = (_indexCurrentPattern + 1) % static_cast<int>(_pattern.size());
    if (p < 0 || p > 2) return;
    Util_AudioManager::Play(tracks[p]);
}

void KOTRIL_PlaySoundAtStart::OnEnable() {
    StartRoutine(PlayLater(Ref<KOTRIL_PlaySoundAtStart>(this)));
}

Routine KOTRIL_PlaySoundAtStart::PlayLater(Ref<KOTRIL_PlaySoundAtStart> self) {
    co_await WaitForSeconds(self->_delay);
    // The component may have been destroyed during the wait.
    if (self) Util_AudioManager::Play(self->_id);
}

void KOTRIL_PlaySoundAtStart::OnDisable() {
    Util_AudioManager::StopSfx(_id);
}
