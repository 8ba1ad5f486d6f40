/*
 * Keeps one game state object alive across scenes and fills the class-level card lists and deck
 * text. The first object to wake becomes the instance and creates the player; later ones destroy
 * themselves. Offline, Start then reads the lists from text resources.
 */
#include "core/model/game_data.h"

#include "foundation/texts.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/formats/resources.h"
#include "platform/storage/player_prefs.h"

namespace {

// Cuts at each newline and keeps what lies between: "a\n\nb" gives "a", "" and "b", and a final
// newline adds one empty entry. Empty text gives one empty entry, not an empty list.
std::vector<std::string> SplitKeepingEmpty(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::string> ReadList(const std::string& source) {
    const auto text = Resources::LoadText(source);
    if (!text) {
        Log::Error("KOTRIL_GameData: no built-in card list " + source);
        // A missing source yields a list with no entries, and the other lists are still read.
        return {};
    }
    return SplitKeepingEmpty(*text);
}

}  // namespace

void KOTRIL_GameData::Awake() {
    if (!_instance) {
        DontDestroyOnLoad(GetGameObject());
        _instance = this;
        _player = std::make_unique<KOTRIL_Player>();
        return;
    }
    // A duplicate never gets a _player, which is why the player accessors test for null.
    if (_instance.Get() != this) Object::Destroy(GetGameObject());
}

void KOTRIL_GameData::Start() {
    if (_instance.Get() == this && OFFLINE) ReadTexts();
}

void KOTRIL_GameData::IdPlayerLocal(int id) {
    if (_player) _player->SetID(id);
}

std::string KOTRIL_GameData::PlayerLocalName() const {
    return _player ? _player->GetName() : Util_Texts::getText(212);
}

void KOTRIL_GameData::PlayerLocalName(const std::string& name) {
    if (_player) _player->SetName(name);
}

void KOTRIL_GameData::ReadTexts() {
    commonCards = ReadList(commonCardsTxt);
    rareCards = ReadList(rareCardsTxt);
    superRareCards = ReadList(superRareCardsTxt);
    blackCards = ReadList(blackCardsTxt);
    boosterPack = ReadList(boosterPackTxt);
    specialCards = ReadList(specialCardsTxt);
    legendaryCards = ReadList(legendaryCardsTxt);
}

// Clears the points only; match and remote player details stay as they were.
void KOTRIL_GameData::ResetGame() {
    _pointsGameLocal = 0;
    _pointsGameRemote = 0;
}

void KOTRIL_GameData::ResetForTests() {
    _instance.Reset();
    ClearDungeonCurrentEnemy();
    for (auto* list : {&commonCards, &rareCards, &superRareCards, &boosterPack, &blackCards, &specialCards,
                       &legendaryCards})
        list->clear();
}

std::optional<std::string> KOTRIL_GameData::StoredDeckText() {
    // The copy in memory wins over the preferences. An empty text counts as no deck in both
    // places.
    if (!userDeck.empty()) return userDeck;
    std::string stored = PlayerPrefs::GetString("user_deck", "");
    if (!stored.empty()) return stored;
    return std::nullopt;
}

void KOTRIL_GameData::StoreDeckText(const std::string& text) {
    userDeck = text;
    PlayerPrefs::SetString("user_deck", text);
    PlayerPrefs::Save();
}
