// Match creation, information, both sides' cards, result and close.
#include <algorithm>

#include "core/model/game_data.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "dungeon/model/dungeon_missions.h"
#include "foundation/debug_console.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/formats/resources.h"
#include "platform/storage/player_prefs.h"
#include "server/model/offline_deck.h"
#include "server/model/server_protocol.h"
#include "server/request.h"
#include "server/server_callback.h"
#include "server/server_commands.h"

namespace {

const char* const kNoOpponentCards = "Errore carte avversario!";

bool DungeonOrArena() {
    return KOTRIL_GameData::DUNGEONMODE || KOTRIL_GameData::ARENAMODE;
}

// A reply whose payload record stands only with a code of 0 or more: the outcome text on failure.
template <class Result, class Payload>
std::optional<std::string> FailureOf(const Result& result, const Payload& payload) {
    if (!result) return std::string();
    if (payload && result->_error && result->_error->_id >= 0) return std::nullopt;
    if (payload && result->_error) return KOTRIL_ServerProtocol::ReturnStringError(result->_error->_id);
    if (!payload && result->_xml) return result->_xml->_error;
    if (!result->_error) return std::string();
    return KOTRIL_ServerProtocol::ReturnStringError(result->_error->_id);
}

// Five lines of the given records at indexes drawn around the middle of the list.
std::string FiveNormalDraws(const std::vector<std::shared_ptr<KOTRIL_CardProperties>>& cards) {
    std::string text;
    const int last = static_cast<int>(cards.size()) - 1;
    for (int i = 0; i < 5; ++i)
        text += cards[std::clamp(Random::NormalInt(0, last, 0.6f), 0, last)]->ToString() + "\n";
    return text;
}

// Five lines of one type from the configured master pack, joined by "\n"; nothing when the pack or
// the type is missing.
std::optional<std::string> FiveFromMasterPack(int type) {
    auto* data = KOTRIL_DungeonGameData::GetInstance();
    if (!data) return std::nullopt;
    using Pack = KOTRIL_DungeonGameData::CardPack;
    if (type < 0 || type > static_cast<int>(Pack::Type::kSpecial)) return std::nullopt;
    std::string name = data->GetParameters().GetString("cardpack_master");
    if (name.empty()) name = "pack0";
    auto* pack = data->GetCardPackByName(name);
    if (!pack) return std::nullopt;
    std::string text;
    for (int i = 0; i < 5; ++i) {
        const std::string line = pack->GetRandomCardByType(static_cast<Pack::Type>(type));
        if (line.empty()) return std::nullopt;
        text += (i ? "\n" : "") + line;
    }
    return text;
}

}  // namespace

Routine KOTRIL_ServerCommands::__gameCreateMatch(std::string matchID, std::string localID,
                                                 std::string remoteID, std::string cards) {
    Log::Info("localID: " + localID);
    Log::Info("remoteID: " + remoteID);
    if (DungeonOrArena()) {
        PlayerPrefs::SetString("_dungeon_player_cards", cards);
        PlayerPrefs::Save();
        KOTRIL_ServerCallback::CallCreateMatchStartGame("-2");
        co_return;
    }
    if (KOTRIL_GameData::OFFLINE) {
        auto result = KOTRIL_ServerProtocol::Parse_DeckCommand(PlayerPrefs::GetString("user_deck", ""));
        if (!result || !result->_deck) {
            // Starting now would play the cards of an earlier match.
            KOTRIL_ServerCallback::CallCreateMatchError("Error (__deckLoad)! Contact server administrator!");
            co_return;
        }
        DebugConsole::LogWarning("* KOTRIL_ServerCommands: __deckLoad loaded");
        std::string chosen;
        for (const auto& id : KOTRIL_OfflineDeck::Split(cards, '@'))
            for (const auto& line : result->_deck->_cards) {
                const auto fields = KOTRIL_OfflineDeck::Split(line, '@');
                if (!fields.empty() && fields[0] == id) chosen += line + "\n";
            }
        PlayerPrefs::SetString("_offline_cards", chosen);
        PlayerPrefs::SetInt("_remoteID", KOTRIL_Request::ParseInt(remoteID).value_or(-1));
        PlayerPrefs::Save();
        co_await NextFrame();
        KOTRIL_ServerCallback::CallCreateMatchStartGame("-1");
        co_return;
    }

    co_await EndOfFrame();
    std::string params = matchID + ";";
    if (matchID == "-1") params += localID + ";" + remoteID + ";";
    params += cards;
    Log::Info("*** WWW:__gameCreateMatch");
    const float started = Time::time;
    HttpTransfer transfer = KOTRIL_Request::Post(KOTRIL_Urls::kMatch, {{"params", params}});
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    KOTRIL_Request::LogQueryTime(started);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        KOTRIL_ServerCallback::CallCreateMatchError(*reply.error);
        // The deck screen disables itself on this "-1".
        KOTRIL_ServerCallback::CallCreateMatchStartGame("-1");
        co_return;
    }
    Log::Reply(reply.text);
    auto result = KOTRIL_ServerProtocol::Parse_CommandCreateMatch(reply.text);
    const int code = result && result->_error ? result->_error->_id : 0;
    if (result && result->_createMatch && result->_error && code >= 0) {
        const std::string id = std::to_string(result->_createMatch->_id);
        if (KOTRIL_GameData::Instance()->MatchId() == -1)
            KOTRIL_ServerCallback::CallCreateMatchInviteSent(id);
        else
            KOTRIL_ServerCallback::CallCreateMatchStartGame(id);
    } else if (result && result->_error && (code < 0 && (result->_createMatch || code == -8 || code == -9))) {
        KOTRIL_ServerCallback::CallCreateMatchError(KOTRIL_ServerProtocol::ReturnStringError(code));
    } else {
        KOTRIL_ServerCallback::CallCreateMatchError("Errore creazione del match!");
    }
}

Routine KOTRIL_ServerCommands::__gameArcadeGetInfoBattle(std::string matchID) {
    if (KOTRIL_GameData::OFFLINE || DungeonOrArena()) {
        auto* game = KOTRIL_GameData::Instance();
        int id1 = -1;
        std::string name1, name2;
        if (DungeonOrArena()) {
            id1 = game->Player()->GetID();
            name1 = game->Player()->GetName();
            name2 = Util_Texts::getText(212);
            if (KOTRIL_GameData::ARENAMODE && Util_File::Exists("_dungeonarena_mission.bin", true)) {
                try {
                    auto file = Util_File::OpenRead("_dungeonarena_mission.bin", true, false);
                    KOTRIL_DungeonMissions::Mission mission;
                    if (file && mission.Load(*file)) name2 = mission._name;
                } catch (const std::exception& e) {
                    DebugConsole::LogError(std::string("__gameArcadeGetInfoBattle: ") + e.what());
                }
            }
        } else {
            name1 = game->PlayerRemoteName();
            name2 = Util_Texts::getText(213);
        }
        KOTRIL_ServerCallback::CallGetInfoBattle(id1, name1, -2, name2);
        co_await NextFrame();
        co_return;
    }
    co_await EndOfFrame();
    Log::Info("*** WWW:__gameArcadeGetInfoBattle");
    const float started = Time::time;
    HttpTransfer transfer = KOTRIL_Request::Post(KOTRIL_Urls::kGetMatchInfo, {{"match_id", matchID}});
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    KOTRIL_Request::LogQueryTime(started);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        KOTRIL_ServerCallback::CallGetInfoBattleError(*reply.error);
        co_return;
    }
    Log::Reply(reply.text);
    auto result = KOTRIL_ServerProtocol::Parse_CommandGameGetInfoMatch(reply.text);
    if (result && result->_infoMatch) {
        const auto& info = *result->_infoMatch;
        KOTRIL_ServerCallback::CallGetInfoBattle(info._user_id1, info._user_name1, info._user_id2,
                                                 info._user_name2);
    } else if (result && result->_error && result->_error->_id < 0) {
        KOTRIL_ServerCallback::CallGetInfoBattleError(
            KOTRIL_ServerProtocol::ReturnStringError(result->_error->_id));
    } else {
        KOTRIL_ServerCallback::CallGetInfoBattleError("Errore informazioni battaglia!");
    }
}

Routine KOTRIL_ServerCommands::__gameArcadeGetPlayerCards(std::string matchID, std::string playerID) {
    if (DungeonOrArena()) {
        std::string text;
        auto& deck = KOTRIL_GameData::Instance()->Player()->Deck();
        for (const auto& id :
             KOTRIL_OfflineDeck::Split(PlayerPrefs::GetString("_dungeon_player_cards", ""), '@')) {
            auto value = KOTRIL_Request::ParseInt(id);
            auto card = value ? deck.GetCardByID(*value) : nullptr;
            text += (card ? card->ToString() : "") + "\n";
        }
        KOTRIL_ServerCallback::CallGameBattleDownloadedLocalCards(text);
        co_return;
    }
    if (KOTRIL_GameData::OFFLINE) {
        KOTRIL_ServerCallback::CallGameBattleDownloadedLocalCards(
            PlayerPrefs::GetString("_offline_cards", ""));
        co_return;
    }
    co_await EndOfFrame();
    Log::Info("*** WWW:__gameArcadeGetPlayerCards");
    const float started = Time::time;
    HttpTransfer transfer =
        KOTRIL_Request::Post(KOTRIL_Urls::kGetMatchCards, {{"match_id", matchID}, {"user_id", playerID}});
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    KOTRIL_Request::LogQueryTime(started);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        KOTRIL_ServerCallback::CallGameBattleDownloadedLocalCardsError(*reply.error);
        co_return;
    }
    Log::Reply(reply.text);
    auto result = KOTRIL_ServerProtocol::Parse_CommandGameGetCards(reply.text);
    if (auto failure = FailureOf(result, result ? result->_gameCards : nullptr))
        KOTRIL_ServerCallback::CallGameBattleDownloadedLocalCardsError(*failure);
    else
        KOTRIL_ServerCallback::CallGameBattleDownloadedLocalCards(result->_gameCards->_args);
}

Routine KOTRIL_ServerCommands::__gameArcadeGetOpponentCards(std::string matchID, std::string playerID) {
    Log::Info("*** WWW:__gameArcadeGetOpponentCards");
    if (KOTRIL_GameData::ARENAMODE || KOTRIL_GameData::DUNGEONMODE) {
        std::optional<std::string> text;
        auto* mission = KOTRIL_DungeonMissions::CurrentMission();
        if (KOTRIL_GameData::ARENAMODE) {
            if (auto enemy = KOTRIL_GameData::DungeonArenaCurrentEnemy) {
                if (!enemy->_cards.empty()) text = FiveNormalDraws(enemy->_cards);
            } else {
                text = FiveFromMasterPack(0);
            }
        } else {
            auto* map = KOTRIL_DungeonMap::GetInstance();
            const bool master = mission && (mission->_type == DungeonMissionType::kMaster ||
                                            mission->_type == DungeonMissionType::kCerbero);
            if (map && !master) {
                auto* room = map->GetCurrentRoom();
                auto data = KOTRIL_GameData::DungeonCurrentEnemyData();
                auto opponent = room && data ? room->GetAvatarByData(data) : nullptr;
                if (opponent && !opponent->_cards.empty()) text = FiveNormalDraws(opponent->_cards);
            } else if (mission) {
                text = FiveFromMasterPack(mission->_masterType);
            }
        }
        if (text)
            KOTRIL_ServerCallback::CallGameBattleDownloadedRemoteCards(*text);
        else
            KOTRIL_ServerCallback::CallGameBattleDownloadedRemoteCardsError(kNoOpponentCards);
        co_return;
    }
    if (KOTRIL_GameData::OFFLINE) {
        co_await StartRoutine(__opponentCardsOffline());
        co_return;
    }
    co_await EndOfFrame();
    const float started = Time::time;
    HttpTransfer transfer =
        KOTRIL_Request::Post(KOTRIL_Urls::kGetMatchCards, {{"match_id", matchID}, {"user_id", playerID}});
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    KOTRIL_Request::LogQueryTime(started);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        KOTRIL_ServerCallback::CallGameBattleDownloadedRemoteCardsError(*reply.error);
        co_return;
    }
    Log::Reply(reply.text);
    auto result = KOTRIL_ServerProtocol::Parse_CommandGameGetCards(reply.text);
    if (auto failure = FailureOf(result, result ? result->_gameCards : nullptr))
        KOTRIL_ServerCallback::CallGameBattleDownloadedRemoteCardsError(*failure);
    else
        KOTRIL_ServerCallback::CallGameBattleDownloadedRemoteCards(result->_gameCards->_args);
}

Routine KOTRIL_ServerCommands::__opponentCardsOffline() {
    const std::string owner = PlayerPrefs::HasKey("_remoteID")
                                  ? std::to_string(PlayerPrefs::GetInt("_remoteID", 0))
                                  : std::string();
    auto lines = KOTRIL_OfflineDeck::BotCardLines(Resources::LoadText("Xmls/bot_cards").value_or(""), owner);
    if (!lines || lines->empty()) {
        KOTRIL_ServerCallback::CallGameBattleDownloadedRemoteCardsError(kNoOpponentCards);
        co_return;
    }
    for (int n = 0; n < 2 && !lines->empty(); ++n)
        lines->erase(lines->begin() + Random::Range(0, static_cast<int>(lines->size())));
    std::string text;
    for (const auto& line : *lines) text += line + "\n";
    KOTRIL_ServerCallback::CallGameBattleDownloadedRemoteCards(text);
    co_await NextFrame();
}

Routine KOTRIL_ServerCommands::__gameArcadeSaveResultMatch(std::string matchID, std::string localID,
                                                           std::string remoteID, std::string localPoints,
                                                           std::string remotePoints) {
    co_await EndOfFrame();
    Log::Info("*** WWW:__gameArcadeSaveResultMatch");
    const float started = Time::time;
    HttpTransfer transfer = KOTRIL_Request::Post(KOTRIL_Urls::kMatchResult, {{"match_id", matchID},
                                                                             {"user_id1", localID},
                                                                             {"user_id2", remoteID},
                                                                             {"points1", localPoints},
                                                                             {"points2", remotePoints}});
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    KOTRIL_Request::LogQueryTime(started);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        KOTRIL_ServerCallback::CallSaveResultMatchError(*reply.error);
        co_return;
    }
    Log::Reply(reply.text);
    auto result = KOTRIL_ServerProtocol::Parse_CommandGameSaveResult(reply.text);
    if (auto failure = FailureOf(result, result ? result->_gameResult : nullptr))
        KOTRIL_ServerCallback::CallSaveResultMatchError(*failure);
    else
        KOTRIL_ServerCallback::CallSaveResultMatch();
}

Routine KOTRIL_ServerCommands::__gameArcadeCloseMatch(std::string matchID, std::string playerID) {
    co_await EndOfFrame();
    Log::Info("*** WWW:__gameArcadeCloseMatch");
    const float started = Time::time;
    HttpTransfer transfer =
        KOTRIL_Request::Post(KOTRIL_Urls::kMatchClose, {{"match_id", matchID}, {"user_id", playerID}});
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    KOTRIL_Request::LogQueryTime(started);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        KOTRIL_ServerCallback::CallCloseMatchError(*reply.error);
        co_return;
    }
    Log::Reply(reply.text);
    auto result = KOTRIL_ServerProtocol::Parse_CommandGameCloseMatch(reply.text);
    if (auto failure = FailureOf(result, result ? result->_closeMatch : nullptr))
        KOTRIL_ServerCallback::CallCloseMatchError(*failure);
    else
        KOTRIL_ServerCallback::CallCloseMatch();
}
