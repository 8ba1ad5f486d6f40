/*
 * Fills the four kinds of match row and works out how a completed match ended for the player.
 * FillNames stores the entry, without which OnPressed raises nothing, and sets the two names; the
 * Data methods build on it. The closed row adds scores, date and a result whose text number also
 * picks the colour.
 */
#include "hall/filter_button_match.h"

#include <cctype>

#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/texts.h"
#include "hall/filter_button_challenge_avatar.h"
#include "platform/toolkit/text_mesh.h"

namespace {

std::string Upper(std::string s) {
    // toupper is undefined for negative values other than EOF, so each char goes through unsigned
    // char first. The change is made byte by byte.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string PlayerName() {
    const KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game && game->Player() ? game->Player()->GetName() : Util_Texts::getText(212);
}

}  // namespace

template <class Row>
void KOTRIL_MatchRow<Row>::FillNames(const Entry& data) {
    _dataMatch = data;
    _user1 = HallRows::Label(GetGameObject(), "Skin/User1");
    _user2 = HallRows::Label(GetGameObject(), "Skin/User2");
    if (_user1) _user1->text = data._user1_name;
    if (_user2) _user2->text = data._user2_name;
}

// The body of FillNames is in this source file, so each row kind needs its instance here; a new
// kind without one would not link.
template class KOTRIL_MatchRow<KOTRIL_FilterButtonMatchCombat>;
template class KOTRIL_MatchRow<KOTRIL_FilterButtonMatchPending>;
template class KOTRIL_MatchRow<KOTRIL_FilterButtonMatchAccept>;
template class KOTRIL_MatchRow<KOTRIL_FilterButtonMatchClosed>;

void KOTRIL_FilterButtonMatchCombat::Data(const Entry& data) {
    FillNames(data);
    _dataMatch->_date.clear();  // the match screen does not need it
}

int KOTRIL_FilterButtonMatchClosed::ResultText(const Entry& data, const std::string& player) {
    const std::string me = Upper(player);
    // Equal scores are a draw before any name is compared. Otherwise the player's own side
    // decides: with scores 3 and 5 the second player has 5 > 3 and gets 20008, the first gets
    // 20009.
    if (data._user1_score == data._user2_score) return 20007;
    if (me == Upper(data._user1_name)) return data._user1_score > data._user2_score ? 20008 : 20009;
    if (me == Upper(data._user2_name)) return data._user2_score > data._user1_score ? 20008 : 20009;
    return 20010;
}

void KOTRIL_FilterButtonMatchClosed::Data(const Entry& data) {
    FillNames(data);
    GameObject* row = GetGameObject();
    _result = HallRows::Label(row, "Skin/Result");
    _date = HallRows::Label(row, "Skin/Date");
    _score1 = HallRows::Label(row, "Skin/SkinP1/TextMesh");
    _score2 = HallRows::Label(row, "Skin/SkinP2/TextMesh");
    if (_score1) _score1->text = std::to_string(data._user1_score);
    if (_score2) _score2->text = std::to_string(data._user2_score);
    if (_date) _date->text = data._date;
    const int result = ResultText(data, PlayerName());
    if (TextMesh* label = _result.Get()) {
        label->text = Util_Texts::getText(result);
        if (result == 20007) label->color = Color::White();  // 200, 200, 200 saturates to white
        if (result == 20008) label->color = Color(1, 1, 0);
        if (result == 20009) label->color = Color(1, 0, 0);
    }
    // The two players' versions are compared with each other here, not with the running game's.
    if (data._version1 != data._version2) HallRows::ShowDisabled(row);
}
