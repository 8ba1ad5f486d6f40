/*
 * Turns requests for a clip name into mixer voices. Play only notes the id and starts a routine;
 * on a later frame PlayNow looks the id up in _sounds and either reuses the one music Source or
 * creates a child object for an effect. Update drops and destroys effect objects whose voice has
 * ended, so stopping an effect is enough to get it cleaned up. Static calls reach the manager
 * through _instance, which Awake sets; until then Play does nothing.
 */
#include "foundation/audio_manager.h"

#include <algorithm>
#include <cctype>

#include "foundation/float.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/formats/resources.h"
#include "platform/toolkit/platform_runtime.h"

namespace {

// Compares byte by byte; the cast to unsigned char is needed because tolower is undefined for
// negative char values, as in non-ASCII names.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// ---- Source ----

void Util_AudioManager::Source::Play() {
    // Ends the earlier voice first: its handle is about to be overwritten, and after that this
    // Source could no longer stop it.
    Stop();
    _voice = AudioMixer::Play(clip, group, loop, volume);
}
void Util_AudioManager::Source::Stop() {
    if (_voice != 0) AudioMixer::Stop(_voice);
    // Zero means no voice, so a second Stop, or a Pause after Stop, does nothing.
    _voice = 0;
}
void Util_AudioManager::Source::Pause() {
    if (_voice != 0) AudioMixer::Pause(_voice);
}
void Util_AudioManager::Source::UnPause() {
    if (_voice != 0) AudioMixer::Resume(_voice);
}
bool Util_AudioManager::Source::IsPlaying() const {
    return _voice != 0 && AudioMixer::IsPlaying(_voice);
}
void Util_AudioManager::Source::SetVolume(float v) {
    // Kept even with no voice, since the next Play passes it to the mixer.
    volume = v;
    if (_voice != 0) AudioMixer::SetVolume(_voice, v);
}

// ---- the table ----

std::vector<Util_AudioManager::SoundItem> Util_AudioManager::ReadSoundTable(std::string_view text) {
    std::vector<SoundItem> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // For a last line without a newline this lands one past the end of the text, which ends
        // the loop.
        start = end + 1;
        // Tables saved with CRLF endings would otherwise carry the '\r' into the volume field.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> f;
        // Splits on every ';' and keeps empty fields: "a;SFX;0;1" gives four, while "a;SFX;0;1;"
        // gives five and is rejected below.
        for (std::size_t p = 0;;) {
            const std::size_t q = line.find(';', p);
            f.push_back(line.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p));
            if (q == std::string_view::npos) break;
            p = q + 1;
        }
        SoundItem item;
        try {
            // Kind and loop must match exactly, so "sfx" or "true" fails. Throwing here sends a
            // bad shape down the same log-and-skip path as a volume that Float::Parse refuses.
            if (f.size() != 4 || f[0].empty() || (f[1] != "SFX" && f[1] != "MUSIC") ||
                (f[2] != "0" && f[2] != "1"))
                throw Float::FormatError("expected id;SFX|MUSIC;0|1;volume");
            item._clip = std::string(f[0]);
            item._type = f[1] == "MUSIC" ? SoundType::kMUSIC : SoundType::kSFX;
            item._loop = f[2] == "1";
            item._multVolume = Float::Parse(f[3]);
        } catch (const std::exception& e) {
            Log::Warning("Util_AudioManager: sound line skipped (" + std::string(e.what()) +
                         "): " + std::string(line));
            continue;
        }
        out.push_back(std::move(item));
    }
    return out;
}

std::vector<Util_AudioManager::SoundItem> Util_AudioManager::BuiltInSounds() {
    const auto text = Resources::LoadText("sounds/sounds.txt");
    // A missing resource is logged and gives an empty list, so the caller has no error to handle.
    if (!text) {
        Log::Error("Util_AudioManager: no built-in sound table");
        return {};
    }
    return ReadSoundTable(*text);
}

// ---- the manager ----

void Util_AudioManager::Awake() {
    // The first manager wins: a second one, for example from a scene loaded again, destroys its
    // own object and leaves _instance alone.
    if (_instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
    PlatformRuntime::Install();  // the mixer's clock moves with the frames
    // The music child is made once and kept; later tracks reuse its Source, which is why only one
    // music plays at a time.
    GameObject* music = GameObject::Create("music", GetGameObject());
    Source* source = music->AddComponent<Source>();
    source->group = AudioGroup::kMusic;
    _musicObject = music;
}

void Util_AudioManager::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here and must not clear the reference to
    // the surviving manager.
    if (_instance.Get() == this) _instance.Reset();
}

Util_AudioManager::Source* Util_AudioManager::MusicSource() const {
    return _musicObject ? _musicObject->GetComponent<Source>() : nullptr;
}

void Util_AudioManager::Update() {
    // Walks backwards so that erasing entry i does not shift the entries still to be visited.
    for (std::size_t i = _sfxPlaying.size(); i-- > 0;) {
        GameObject* sfx = _sfxPlaying[i].Get();
        // The object was destroyed elsewhere, so only its list entry is left to drop.
        if (sfx == nullptr) {
            _sfxPlaying.erase(_sfxPlaying.begin() + static_cast<long>(i));
            continue;
        }
        Source* source = sfx->GetComponent<Source>();
        if (source != nullptr && !source->IsPlaying()) {
            _sfxPlaying.erase(_sfxPlaying.begin() + static_cast<long>(i));
            Object::Destroy(sfx);
        }
    }
}

void Util_AudioManager::Play(const std::string& id, float delay) {
    if (!_instance) return;
    // A new request clears the pause flag at once, before the sound itself starts.
    _pause = false;
    // Listed before the routine runs, so IsStarting and IsMusicStarting see the request within the
    // same frame.
    _instance->_starting.push_back(id);
    _instance->StartRoutine(DelayedPlay(_instance, id, delay));
}

// Takes the id by value because the routine outlives the call that started it, and a Ref because
// the manager may be destroyed during the wait.
Routine Util_AudioManager::DelayedPlay(Ref<Util_AudioManager> self, std::string id, float delay) {
    if (delay > 0)
        co_await WaitForSeconds(delay);
    else
        co_await NextFrame();
    if (!self) co_return;
    auto& starting = self->_starting;
    // Removes a single entry, so the list counts requests: after two Play("a") calls the first
    // start leaves one "a", and IsStarting stays true until the second.
    if (auto it = std::find(starting.begin(), starting.end(), id); it != starting.end()) starting.erase(it);
    self->PlayNow(id);
}

bool Util_AudioManager::IsStarting(const std::string& id) {
    if (!_instance) return false;
    const auto& starting = _instance->_starting;
    return std::any_of(starting.begin(), starting.end(),
                       [&id](const std::string& s) { return SameIgnoringCase(s, id); });
}

bool Util_AudioManager::IsMusicStarting() {
    if (!_instance) return false;
    // The list holds only ids, so the table tells which are music; an id missing from it counts as
    // no music.
    for (const std::string& id : _instance->_starting) {
        const SoundItem* item = _instance->Find(id);
        if (item && item->_type == SoundType::kMUSIC) return true;
    }
    return false;
}

void Util_AudioManager::PlayUnlessPlaying(const std::string& id) {
    // Both tests are needed: IsSfxPlay sees only objects already created, and IsStarting covers
    // the wait between Play and PlayNow.
    if (!IsSfxPlay(id) && !IsStarting(id)) Play(id);
}

// Returns the first match when ids repeat. The pointer leads into _sounds, so it must not be kept
// across a change to that vector.
const Util_AudioManager::SoundItem* Util_AudioManager::Find(const std::string& id) const {
    const auto item = std::find_if(_sounds.begin(), _sounds.end(),
                                   [&id](const SoundItem& s) { return SameIgnoringCase(s._clip, id); });
    return item == _sounds.end() ? nullptr : &*item;
}

void Util_AudioManager::PlayNow(const std::string& id) {
    const SoundItem* item = Find(id);
    // An id that is not in the table is ignored without a log entry.
    if (!item) return;
    if (item->_type == SoundType::kMUSIC) {
        Source* source = MusicSource();
        if (source == nullptr) return;
        // The object's name records the current track, and IsMusicPlay(id) compares against it.
        _musicObject->SetName(id);
        _lastMusicPlayed = id;
        // All settings go in before Play, which hands them to the mixer as the voice starts.
        source->clip = item->_clip;
        source->loop = item->_loop;
        source->volume = item->_multVolume;
        source->group = AudioGroup::kMusic;
        source->Play();
        return;
    }
    GameObject* sfx = GameObject::Create(item->_clip, GetGameObject());
    Source* source = sfx->AddComponent<Source>();
    source->clip = item->_clip;
    source->loop = item->_loop;
    source->volume = item->_multVolume;
    source->group = AudioGroup::kEffects;
    source->Play();
    // Update watches only objects in this list; an effect left out of it would never be destroyed
    // when it ends.
    _sfxPlaying.emplace_back(sfx);
}

void Util_AudioManager::StopMusic() {
    if (!_instance) return;
    _pause = false;
    if (Source* s = _instance->MusicSource()) s->Stop();
}

void Util_AudioManager::StopSfx(const std::string& id) {
    if (!_instance) return;
    // Effects are appended as they start, so with several of the same name the oldest listed one
    // is stopped, and only that one.
    for (const Ref<GameObject>& sfx : _instance->_sfxPlaying) {
        if (sfx && sfx->Name() == id) {
            if (Source* s = sfx->GetComponent<Source>()) s->Stop();
            return;
        }
    }
}

void Util_AudioManager::StopSfxs() {
    if (!_instance) return;
    for (const Ref<GameObject>& sfx : _instance->_sfxPlaying)
        if (sfx)
            if (Source* s = sfx->GetComponent<Source>()) s->Stop();
}

bool Util_AudioManager::IsMusicPlay() {
    if (!_instance) return false;
    const Source* s = _instance->MusicSource();
    return s != nullptr && s->IsPlaying();
}

bool Util_AudioManager::IsMusicPlay(const std::string& id) {
    return IsMusicPlay() && _instance->_musicObject->Name() == id;
}

bool Util_AudioManager::IsSfxPlay(const std::string& id) {
    if (!_instance) return false;
    // Goes by living child objects, not voices, so an effect still counts after its voice ends,
    // until Update destroys its object.
    for (const GameObject* child : _instance->GetGameObject()->Children())
        if (child->IsAlive() && SameIgnoringCase(child->Name(), id)) return true;
    return false;
}

void Util_AudioManager::PlayCurrentMusic() {
    if (!_instance) return;
    _pause = false;
    // An empty clip means no track has been set yet. Otherwise Source::Play starts the track from
    // its beginning.
    if (Source* s = _instance->MusicSource(); s != nullptr && !s->clip.empty()) s->Play();
}

void Util_AudioManager::PauseMusic() {
    if (!_instance) return;
    _pause = true;
    if (Source* s = _instance->MusicSource()) s->Pause();
}

void Util_AudioManager::ResumeMusic() {
    if (!_instance) return;
    _pause = false;
    if (Source* s = _instance->MusicSource()) s->UnPause();
}

void Util_AudioManager::VolumeMusic(float v) {
    if (!_instance || !_instance->_musicObject) return;
    _pause = false;
    // Lasts until PlayNow starts another track, which puts the table's volume back.
    if (Source* s = _instance->MusicSource()) s->SetVolume(v);
}

float Util_AudioManager::CurrentVolumeMusic() {
    if (!_instance) return 0.0f;
    const Source* s = _instance->MusicSource();
    return s ? s->volume : 0.0f;
}

void Util_AudioManager::Enable(bool on) {
    if (_instance) AudioMixer::SetMasterVolume(on ? 1.0f : 0.0f);
}
bool Util_AudioManager::IsEnable() {
    return _instance && AudioMixer::MasterVolume() > 0;
}

void Util_AudioManager::EnableMusic() {
    // Without a music group on the object there is nothing to switch, so the mixer is left as it
    // is.
    if (_instance && _instance->_groupMusic) AudioMixer::SetGroupDb(AudioGroup::kMusic, 0);
}
void Util_AudioManager::DisableMusic() {
    if (_instance && _instance->_groupMusic)
        AudioMixer::SetGroupDb(AudioGroup::kMusic, AudioMixer::kSilentDb);
}
bool Util_AudioManager::IsEnableMusic() {
    if (!_instance) return false;
    // With no group the music cannot be muted this way and counts as enabled. The exact comparison
    // works because EnableMusic sets exactly 0 dB.
    return !_instance->_groupMusic || AudioMixer::GroupDb(AudioGroup::kMusic) == 0.0f;
}
void Util_AudioManager::EnableSfx() {
    if (_instance && _instance->_groupSfx) AudioMixer::SetGroupDb(AudioGroup::kEffects, 0);
}
void Util_AudioManager::DisableSfx() {
    if (_instance && _instance->_groupSfx)
        AudioMixer::SetGroupDb(AudioGroup::kEffects, AudioMixer::kSilentDb);
}
bool Util_AudioManager::IsEnableSfx() {
    if (!_instance) return false;
    return !_instance->_groupSfx || AudioMixer::GroupDb(AudioGroup::kEffects) == 0.0f;
}

void Util_AudioManager::OnApplicationPause(bool paused) {
    if (paused) {
        Log::Info("*** Util_AudioManager - Pause ON");
        PauseMusic();
        // Remembered so that a call with false resumes only after a pause made here.
        _musicAudioSourcePaused = true;
        StopSfxs();
        return;
    }
    Log::Info("*** Util_AudioManager - Pause OFF");
    // The music object is there but has lost its Source. The new one must be added before PlayNow,
    // which looks it up through MusicSource and returns early without it.
    if (_musicObject && MusicSource() == nullptr) {
        Source* source = _musicObject->AddComponent<Source>();
        source->group = AudioGroup::kMusic;
        PlayNow(_lastMusicPlayed);
        Log::Info("*** Util_AudioManager - NULL");
    }
    if (_musicAudioSourcePaused) {
        // Also clears _pause, which lets the check below restart the track.
        ResumeMusic();
        _musicAudioSourcePaused = false;
    }
    // Back from the background the music starts again from its beginning.
    if (!IsPausedMusic()) PlayCurrentMusic();
}
