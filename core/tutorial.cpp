/*
 * Runs a sequence of text pages as one routine. AddTexts turns text ids into pages and starts
 * Pages; Update only collects taps into flags, and Pages consumes them through TakeTap, first to
 * complete a page and then to turn it. The music volume is saved when the routine begins and given
 * back once, by Finish or by OnDestroy, whichever comes first.
 */
#include "core/tutorial.h"

#include "core/model/italian.h"
#include "core/music_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/toolkit/text_mesh.h"

void KOTRIL_Tutorial::FindParts() {
    GameObject* skin = GetGameObject()->ChildCount() > 0 ? GetGameObject()->GetChild(0) : nullptr;
    _skin = skin;
    if (!skin) return;
    GameObject* text = skin->Find("Text");
    if (!text) text = skin->Find("Content/Text");
    _text = text ? text->GetComponent<TextMesh>() : nullptr;
    if (_text) _text->SetText("");
}

void KOTRIL_Tutorial::Start() {
    // _text is already set here only if AddTexts ran before Start; the lookup is then repeated,
    // which blanks the label again.
    bool hadText = static_cast<bool>(_text);
    GameObject* skin = GetGameObject()->ChildCount() > 0 ? GetGameObject()->GetChild(0) : nullptr;
    _skin = skin;
    if (hadText) FindParts();
    if (skin) _hand = skin->Find("Hand");
    if (_hand) _hand->SetActive(false);
}

void KOTRIL_Tutorial::AddTexts(const std::vector<int>& list) {
    if (!_text)
        FindParts();
    else
        _skin = GetGameObject()->ChildCount() > 0 ? GetGameObject()->GetChild(0) : nullptr;
    _texts.clear();
    _ids.clear();
    for (int n : list) {
        _texts.push_back(Util_Texts::getText(n));
        // The id doubles as the name of the spoken sound that Pages plays.
        _ids.push_back(std::to_string(n));
    }
    // An empty list still ends: the screen waiting for the event would otherwise stay locked.
    StartRoutine(Pages(Ref<KOTRIL_Tutorial>(this)));
}

bool KOTRIL_Tutorial::HandShown() const {
    return _hand && _hand->ActiveSelf();
}

void KOTRIL_Tutorial::Update() {
    if (Input::TouchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::kEnded) _touchScreen = true;
    if (Input::GetMouseButtonUp(0)) _clickMouse = true;
}

bool KOTRIL_Tutorial::TakeTap() {
    if (!_touchScreen && !_clickMouse) return false;
    // Both flags go together: one tap may be reported as a touch and as a mouse click, and must
    // count once.
    _touchScreen = _clickMouse = false;
    return true;
}

void KOTRIL_Tutorial::Finish() {
    _finished = true;
    // Raised before Destroy, so listeners still find the tutorial alive.
    OnTutorialFinished.Raise();
    if (_volumeLowered) Util_AudioManager::VolumeMusic(_volume);
    _volumeLowered = false;
    Object::Destroy(GetGameObject());
}

void KOTRIL_Tutorial::OnDestroy() {
    // Destroyed early (a scene change): give the music back its volume, with no event.
    if (_volumeLowered) Util_AudioManager::VolumeMusic(_volume);
    _volumeLowered = false;
}

Routine KOTRIL_Tutorial::Pages(Ref<KOTRIL_Tutorial> self) {
    std::size_t index = 0;
    self->_volume = Util_AudioManager::CurrentVolumeMusic();
    // Music that is already silent is left alone, and then there is nothing to restore.
    if (KOTRIL_ITALIAN::IsItalian() && self->_volume > 0) {
        Util_AudioManager::VolumeMusic(KOTRIL_MusicManager::kVolumeTutorial);
        self->_volumeLowered = true;
    }
    if (self->_texts.empty()) {
        // The wait keeps the event from being raised inside AddTexts itself, so a caller can still
        // subscribe right after that call.
        co_await NextFrame();
        if (self) self->Finish();
        co_return;
    }
    while (self) {
        if (index >= self->_texts.size()) {
            self->Finish();
            co_return;
        }
        std::size_t n = 0;
        std::string page = self->_texts[index];
        // Characters, not bytes: an accented letter is never cut in half.
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < page.size(); ++i)
            if ((static_cast<unsigned char>(page[i]) & 0xC0) != 0x80) starts.push_back(i);
        // The end of the page closes the table, so starts[n] is the byte length of the first n
        // characters. "più" has 4 bytes and gives 0, 1, 2, 4, with length 3.
        starts.push_back(page.size());
        std::size_t length = starts.size() - 1;
        self->_currentSfx = self->_ids[index];
        if (KOTRIL_ITALIAN::IsItalian()) Util_AudioManager::Play(self->_currentSfx);
        while (true) {
            if (n > length) {
                if (self->_hand) self->_hand->SetActive(true);
                break;
            }
            if (self->_text) self->_text->SetText(page.substr(0, starts[n]));
            ++n;
            co_await WaitForSeconds(0.05f);
            co_await EndOfFrame();
            // The overlay may be destroyed during a wait, so self is tested before it is used
            // again.
            if (!self) co_return;
            if (self->TakeTap()) {
                if (self->_text) self->_text->SetText(page);
                // One more pass writes the whole page and takes n past length, which shows the
                // hand and ends the typing.
                n = length;
                Util_AudioManager::StopSfxs();
            }
        }
        while (true) {
            if (self->TakeTap()) {
                Util_AudioManager::StopSfxs();
                ++index;
                if (self->_hand) self->_hand->SetActive(false);
                // Lets the frame of this tap end before the next page begins; the outer loop then
                // tests self.
                co_await EndOfFrame();
                break;
            }
            co_await EndOfFrame();
            if (!self) co_return;
        }
    }
}
