/*
 * Runs a timed prize pop-up for one special card. Popup builds the panel, whose intro ends by
 * sending OnIntroFinished; that starts the sequence, which swaps the texts, requests the card and
 * later hands over to the listeners. Ask, View and OfflinePrize supply the special-card parts of
 * the prize flow in the base class. Server answers arrive through shared callbacks, subscribed
 * while the pop-up is enabled, and are passed on to Prize or PrizeError.
 */
#include "dungeon/dungeon_win_special_card.h"

#include "cards/card_special_entity.h"
#include "cards/card_view_templates.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_win_popup_parts.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_callback.h"
#include "server/server_control.h"

Template KOTRIL_DungeonWinSpecialCard::Popup() {
    return Template("DungeonWinSpecialCard", [](GameObject* parent) {
        GameObject* root = BuildPanel("DungeonWinSpecialCard", parent);
        auto* popup = root->AddComponent<KOTRIL_DungeonWinSpecialCard>();
        popup->_templatesCard = HalfSize("DungeonWinSpecialCardSource", KOTRIL_CardViewTemplates::Special());
        DungeonWinPopupParts::Captions(root, popup->_text, popup->_textShadow);
        // Exactly one of the two nodes starts visible; the sequence swaps them later.
        popup->_nodeTextsGift = DungeonWinPopupParts::Node(root, "TextsGift", 20052, false);
        popup->_nodeDungeonCompletato = DungeonWinPopupParts::Node(root, "DungeonCompletato", 20220, true);
        DungeonWinPopupParts::Intro(root);
        return root;
    });
}

std::string KOTRIL_DungeonWinSpecialCard::MazePackLine(KOTRIL_DungeonGameData::CardPack::Type type) {
    KOTRIL_DungeonGameData* data = KOTRIL_DungeonGameData::GetInstance();
    KOTRIL_DungeonMap* map = KOTRIL_DungeonMap::GetInstance();
    // Each missing link gives an empty line, which OfflinePrize takes as the sign to use the
    // built-in card.
    if (!data || !map || !map->DungeonGameData()) return "";
    const KOTRIL_DungeonGameData::CardPack* pack =
        data->GetCardPackByName(map->DungeonGameData()->CardsPack());
    return pack ? pack->GetRandomCardByType(type) : "";
}

void KOTRIL_DungeonWinSpecialCard::CountPrize() {
    const std::string key = KOTRIL_DungeonMissions::PidKey("dungeonCartaPremioVinte");
    // A missing entry reads as 0, so the first prize stores 1.
    PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1);
    PlayerPrefs::Save();
}

// Writes title and shadow together so that they can't differ; either may be absent.
void KOTRIL_DungeonWinSpecialCard::Text(const std::string& text) {
    if (_text) _text->SetText(text);
    if (_textShadow) _textShadow->SetText(text);
}

void KOTRIL_DungeonWinSpecialCard::Awake() {
    RegisterMessage("OnIntroFinished", [this] { OnIntroFinished(); });
}

void KOTRIL_DungeonWinSpecialCard::Start() {
    // A master mission has its own caption; every other mode gets 20220, the number also used for
    // the completed node.
    Text(Util_Texts::getText(KOTRIL_DungeonMenu::_lastMissionMode == DungeonMissionMode::kMaster ? 20221
                                                                                                 : 20220));
    CountPrize();
}

// The callbacks are static and outlive the pop-up, so each Add here needs its matching Remove in
// OnDisable.
void KOTRIL_DungeonWinSpecialCard::OnEnable() {
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Add(
        this, &KOTRIL_DungeonWinSpecialCard::HandleServer_OnGameGetSpecialCard);
    KOTRIL_ServerCallback::OnGameGetSpecialCardError.Add(
        this, &KOTRIL_DungeonWinSpecialCard::HandleServer_OnGameGetSpecialCardError);
}

void KOTRIL_DungeonWinSpecialCard::OnDisable() {
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Remove(
        this, &KOTRIL_DungeonWinSpecialCard::HandleServer_OnGameGetSpecialCard);
    KOTRIL_ServerCallback::OnGameGetSpecialCardError.Remove(
        this, &KOTRIL_DungeonWinSpecialCard::HandleServer_OnGameGetSpecialCardError);
}

void KOTRIL_DungeonWinSpecialCard::OnIntroFinished() {
    if (_started) return;  // one sequence, whatever the intro does afterwards
    _started = true;
    StartRoutine(__sequence(Ref<KOTRIL_DungeonWinSpecialCard>(this)));
}

// Counted from the intro's end, the texts change at 1 s, the card is requested at 2 s and the
// hand-over comes at 6 s. The last four seconds are a fixed wait and do not depend on the answer.
Routine KOTRIL_DungeonWinSpecialCard::__sequence(Ref<KOTRIL_DungeonWinSpecialCard> self) {
    co_await WaitForSeconds(1);
    if (self->_nodeTextsGift) self->_nodeTextsGift->SetActive(true);
    if (self->_nodeDungeonCompletato) self->_nodeDungeonCompletato->SetActive(false);
    self->Text(Util_Texts::getText(20052));
    co_await WaitForSeconds(1);
    self->Request();
    co_await WaitForSeconds(2);
    co_await WaitForSeconds(2);
    if (self->_finishedEvent.Count() == 0) co_return;  // nobody to hand over to: the pop-up stays
    self->_finishedEvent.Invoke();
    // A listener may already have destroyed the pop-up during Invoke, hence the test.
    if (self) Object::Destroy(self->GetGameObject());
}

void KOTRIL_DungeonWinSpecialCard::HandleServer_OnGameGetSpecialCard(std::string args) {
    Prize(args);
    // Read after Prize, so that the reference follows whatever card Prize has left in
    // _templateCard.
    if (_templateCard) _currentSpecialCard = _templateCard->GetComponent<KOTRIL_CardSpecialEntity>();
}

void KOTRIL_DungeonWinSpecialCard::HandleServer_OnGameGetSpecialCardError(std::string error) {
    PrizeError(error);
}

void KOTRIL_DungeonWinSpecialCard::Ask(KOTRIL_ServerControl* server, int idPlayer) {
    server->Game_GetSpecialCard(std::to_string(idPlayer));
}

KOTRIL_CardEntity* KOTRIL_DungeonWinSpecialCard::View(GameObject* card) const {
    return card->GetComponent<KOTRIL_CardSpecialEntity>();
}

// The maze's pack comes first; the fixed card is used when the pack yields no line.
std::string KOTRIL_DungeonWinSpecialCard::OfflinePrize() const {
    const std::string line = MazePackLine(KOTRIL_DungeonGameData::CardPack::Type::kSpecial);
    return line.empty() ? kFixedPrize : line;
}
