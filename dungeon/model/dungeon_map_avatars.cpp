// A room's opponents, built on its first visit: how many, avatar or totem, the look, five cards and
// their levels from the kind's formula constants, and the strength shown in the profile.
#include <algorithm>
#include <cmath>

#include "core/model/game_data.h"
#include "core/model/player.h"
#include "dungeon/model/dungeon_map.h"
#include "dungeon/model/dungeon_missions.h"
#include "foundation/xml.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/formats/number.h"
#include "platform/storage/player_prefs.h"

using Node = KOTRIL_DungeonMapNode;
using Avatar = KOTRIL_DungeonMapNodeAvatar;
using Pack = KOTRIL_DungeonGameData::CardPack;
using Kind = KOTRIL_DungeonGameData::Dungeon;

// --- opponents ---

Avatar::KOTRIL_DungeonMapNodeAvatar() : _data(std::make_shared<KOTRIL_ServerProtocol::AVATAR>()) {
    CreateID();
}

// Delegates to the default constructor first, so the record and the number are in place before the
// family is looked at. kNone leaves _isTotem false, which makes a plain opponent out of the same
// call.
Avatar::KOTRIL_DungeonMapNodeAvatar(TotemType totem) : KOTRIL_DungeonMapNodeAvatar() {
    if (totem == TotemType::kNone) return;
    _isTotem = true;
    _totemType = static_cast<int>(totem);
}

Avatar::KOTRIL_DungeonMapNodeAvatar(int indexAvatar) : KOTRIL_DungeonMapNodeAvatar() {
    _dungeonGfxID = indexAvatar;
}

// Without a stored counter the default 1 is raised to 2, so the first opponent gets number 2. The
// new value is stored and saved before _ID is set, and every constructor passes through here, so
// even an opponent about to be overwritten by Read uses up a number.
void Avatar::CreateID() {
    const int id = PlayerPrefs::GetInt(kCounterKey, 1) + 1;
    PlayerPrefs::SetInt(kCounterKey, id);
    PlayerPrefs::Save();
    _ID = static_cast<std::uint32_t>(id);
}

// --- the first visit of a room ---

struct Node::Tuning {
    const Kind* kind = nullptr;
    const Pack* pack = nullptr;
    std::vector<float> totemWeights;
    bool forceAvatars = false;
    int C = 0, W = 0;                   // ratio part and addition of the levels
    int spreadLow = 0, spreadHigh = 0;  // the opponent's spread around the base
    // These defaults hold for mission types without a constants group: a card's level is then
    // drawn from five below the opponent's level up to that level.
    int cardLow = 5, cardHigh = 0;      // each card's spread around the opponent's level
    int subLow = 0, subHigh = 0;        // the reduction of a card stronger than the player's best
    bool inGroup = false;
    // 45 and 40 stand in while there is no player or the deck is empty. Filter and master missions
    // replace base afterwards but leave E as it is.
    int base = 45;  // the player's level
    int E = 40;     // the player's best cards' power
};

namespace {

const char* const kTotemNames[] = {"kNone",   "kLand",    "kAmphibia",   "kWater",
                                   "kFlying", "kInsects", "kPrehistoric"};

// The group of the formula's constants: "easy", "normal", "hard", or none.
const char* Group(DungeonMissionType type) {
    switch (type) {
        case DungeonMissionType::kEasy:
        case DungeonMissionType::kEasyFilterCard:
            return "easy";
        case DungeonMissionType::kNormal:
        case DungeonMissionType::kNormalFilterCard:
            return "normal";
        case DungeonMissionType::kHard:
        case DungeonMissionType::kHardFilterCard:
            return "hard";
        default:
            return nullptr;
    }
}

// The parameter that names the opponents' pack of a mission type; none means "pack0".
const char* PackParameter(DungeonMissionType type) {
    switch (type) {
        case DungeonMissionType::kEasy:
            return "cardpack_easy";
        case DungeonMissionType::kNormal:
            return "cardpack_normal";
        case DungeonMissionType::kHard:
            return "cardpack_hard";
        case DungeonMissionType::kEasyFilterCard:
            return "cardpack_easyfilter";
        case DungeonMissionType::kNormalFilterCard:
            return "cardpack_normalfilter";
        case DungeonMissionType::kHardFilterCard:
            return "cardpack_hardfilter";
        case DungeonMissionType::kMaster:
            return "cardpack_cerbero";
        case DungeonMissionType::kCerbero:
            return "cardpack_master";
        default:
            return nullptr;
    }
}

// Tries the pack named by the mission's parameter, then "pack0", then the first pack the content
// holds. Null comes back without content or without packs, and BuildOpponent then leaves the cards
// without a drawn line.
const Pack* OpponentPack(KOTRIL_DungeonGameData* content, DungeonMissionType type) {
    if (!content) return nullptr;
    const char* parameter = PackParameter(type);
    std::string tag = parameter ? content->GetParameters().GetString(parameter) : "";
    if (tag.empty()) tag = "pack0";
    if (const Pack* pack = content->GetCardPackByName(tag)) return pack;
    if (tag != "pack0")
        if (const Pack* pack = content->GetCardPackByName("pack0")) return pack;
    return content->_cardsPack.empty() ? nullptr : &content->_cardsPack.begin()->second;
}

// The mean of the five highest values, the missing ones counting 0.
int TopFiveMean(std::vector<int> values) {
    // Sorts its own copy, so the caller's order is untouched. The divisor stays 5 for short lists:
    // 10, 8 and 6 give 24 / 5 = 4, and an empty list gives 0.
    std::sort(values.begin(), values.end(), std::greater<>());
    long long sum = 0;
    for (std::size_t i = 0; i < values.size() && i < 5; ++i) sum += values[i];
    return static_cast<int>(sum / 5);
}

// Levels and their spreads stay far below this, and so do their sums.
constexpr int kMaxLevelTerm = 10000;

// Levels are sums of a few such terms, so bounding each one keeps the additions in SetAsVisited
// and BuildOpponent far from integer overflow, whatever the formulas yield.
int Bounded(int value) {
    return std::clamp(value, -kMaxLevelTerm, kMaxLevelTerm);
}

// A formula constant, truncated; a number beyond the bound is taken at the bound.
int Var(const std::string& name) {
    return Bounded(Number::ToInt(Util_XML::GetVariables(name)).value);
}

}  // namespace

// Settles the room's picture and number of opponents, gathers in a Tuning what all of them share,
// and then has BuildOpponent make them one by one. The visited flag is set before the work, so a
// later call returns at once and the opponents stay the same.
void Node::SetAsVisited(const std::vector<std::string>&) {
    if (_roomVisited) return;
    const std::shared_ptr<Kind> kind = _map ? _map->DungeonGameData() : nullptr;
    if (!kind) Log::Error("*** Errore dungeon game data non caricato");
    _roomVisited = true;
    if (!kind) {
        // Nothing to build opponents from: the room stays without them.
        if (_indexGfxRoom < 0) _indexGfxRoom = 0;
        return;
    }
    // Both limits come from the kind's data and are clamped to 0..kMaxAvatarsPerRoom before being
    // scaled up.
    const auto perRoom = [](int n) { return std::clamp(n, 0, Kind::kMaxAvatarsPerRoom); };
    const int fewest = perRoom(kind->MinAvatarPerRoom()), most = perRoom(kind->MaxAvatarPerRoom());
    // The draw is made in thousandths and cut down to a whole number. With limits 1 and 3, a draw
    // of 2400 gives 2 opponents, and it takes a draw of 3000 to give 3.
    const int n = Random::NormalInt(fewest * 1000, most * 1000) / 1000;
    Log::Info("**** Crea " + std::to_string(n) + " avatars.");

    Tuning t;
    t.kind = kind.get();
    const KOTRIL_DungeonMissions::Mission* mission = KOTRIL_DungeonMissions::CurrentMission();
    const DungeonMissionType type = mission ? mission->_type : DungeonMissionType::kEasy;
    const KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    const KOTRIL_Deck* deck = game && game->Player() ? &game->Player()->Deck() : nullptr;
    if (deck && deck->Count() > 0) {
        t.base = Bounded(deck->ExpFromCardsPower());
        std::vector<int> powers;
        for (const auto& card : deck->CardsAnimals()) powers.push_back(card->Power());
        t.E = TopFiveMean(powers);
    }
    // This room is already flagged as visited, so it counts in the ratio: the third room visited
    // out of 12 gives 0.25.
    const float r = _map->GetRatioUnLock();
    if (_indexGfxRoom < 0)
        _indexGfxRoom = Kind::GetRandomBackgroundIndex(mission ? static_cast<int>(mission->_enviroment) : 0);
    // Placed after the picture is chosen, so a room without opponents still has one.
    if (n < 1) return;
    for (TotemType family : {TotemType::kNone, TotemType::kLand, TotemType::kAmphibia, TotemType::kWater,
                             TotemType::kInsects, TotemType::kPrehistoric})
        t.totemWeights.push_back(static_cast<float>(kind->GetTotemFrequencyByType(family)));

    KOTRIL_DungeonGameData* content = KOTRIL_DungeonGameData::GetInstance();
    t.forceAvatars = content && content->GetParameters().GetBool("forceAllNewDungeonAvatars");
    t.pack = OpponentPack(content, type);
    // Filter missions measure the player by the deck's cards of the two wanted types instead of
    // the whole deck. Without a mission the type is kEasy, so mission is not null in this branch
    // or the next.
    if (type == DungeonMissionType::kEasyFilterCard || type == DungeonMissionType::kNormalFilterCard ||
        type == DungeonMissionType::kHardFilterCard) {
        std::vector<int> levels;
        if (deck)
            for (const auto& card : deck->Cards()) {
                const int cardType = static_cast<int>(card->Type());
                if (cardType == mission->_filterCardType1 || cardType == mission->_filterCardType2)
                    levels.push_back(card->Exp());
            }
        // Few matching cards pull the base down: levels 30 and 20 alone give 50 / 5 = 10, and no
        // match gives 0.
        t.base = Bounded(TopFiveMean(levels));
    } else if (type == DungeonMissionType::kMaster || type == DungeonMissionType::kCerbero) {
        t.base = Bounded(mission->_masterExp);
        Log::Warning(
            "**** ERRORE, non dovresti essere qui dentro perche' qui si entra solo con i dungeon ***");
    }
    // Each kind's constants: the evaluator's variables start afresh for every room.
    Util_XML::ClearAllVariables();
    // The three inputs go in before ParseVariable so that the kind's formulas can use them, and
    // the results are read only after it. The evaluator is shared, so nothing else may clear or
    // refill it between these steps and the last Var call.
    Util_XML::AddVariables("$expPlayer", static_cast<float>(t.base));
    Util_XML::AddVariables("$ratioUnlock", r);
    Util_XML::AddVariables("$difficulty", static_cast<float>(type));
    kind->ParseVariable();
    if (const char* group = Group(type)) {
        const std::string g = group;
        std::string capital = g;
        // One constant spells the group with a capital, the others in lower case: "easy" reads
        // $baseAdditionalExpEasy but $addition_exp_easy.
        capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
        t.inGroup = true;
        // This part grows with exploration: a constant of 20 at ratio 0.25 adds 5 levels, and 20
        // once all rooms are visited.
        t.C = Bounded(Number::ToInt(r * Util_XML::GetVariables("$baseAdditionalExp" + capital)).value);
        t.W = Var("$addition_exp_" + g);
        t.spreadLow = Var("$random_min_exp_" + g);
        t.spreadHigh = Var("$random_max_exp_" + g);
        t.cardLow = Var("$random_min_card_" + g);
        t.cardHigh = Var("$random_max_card_" + g);
    }
    // Read outside the group branch, because the reduction applies to every mission type.
    t.subLow = Var("$random_min_sub_exp");
    t.subHigh = Var("$random_max_sub_exp");
    for (int i = 0; i < n; ++i) _avatars.push_back(BuildOpponent(t));
}

// Decides between avatar, totem and plain opponent, then gives it five cards with levels and
// derives its strength and match record from them. It leaves the room unchanged; the caller adds
// the result to _avatars.
std::shared_ptr<Avatar> Node::BuildOpponent(const Tuning& t) const {
    const Kind& kind = *t.kind;
    // Choice returns the index drawn by weight, so A starts out true about 60 times in 100.
    const int g = Random::Choice({40, 60});
    const int h = Random::Choice({static_cast<float>(kind.GetTotemPossibilityMax()),
                                  static_cast<float>(kind.GetTotemPossibilityMin())});
    bool A = g == 1;
    bool T = h == 1 || kind.IsOnlyTotem();
    // One draw serves both tests: 0 to 50 sets T and anything above sets A. At least one of them
    // is therefore true afterwards, and such a kind does not reach the plain opponent branch
    // below.
    if (kind.IsAvatarAndTotem5050()) {
        const int p = Random::NormalInt(0, 100);
        A = A || p > 50;
        T = T || p < 51;
    }
    if (!kind.IsOnlyAvatar().empty()) A = A || !kind.IsOnlyTotem();
    if (t.forceAvatars) A = true;

    std::shared_ptr<Avatar> avatar;
    // When both A and T are set, the avatar wins. A kind limited to totems is kept out even when
    // avatars are forced, and since T is true for it, it ends in the totem branch.
    if (A && !kind.IsOnlyTotem()) {
        // The kind's text counts looks from 1 while _dungeonGfxID counts from 0: "3" gives look 2,
        // and "0" gives -1, no look. Text that is not a number yields -1 here and leads to a
        // random look.
        const int v = Number::ParseInt(kind.IsOnlyAvatar()).Or(-1);
        int look = v - 1;
        if (v < 0) {
            look =
                _indexGfxRoom <= 4 ? Random::NormalInt(0, 2999) / 1000 : Random::NormalInt(3000, 5999) / 1000;
            // Rooms with picture 0 to 4 start from looks 0 to 2, the others from 3 to 5. About
            // half the time the look is swapped for one of two further ones tied to it: look 4
            // draws from 14000 to 15999 and becomes 14 or 15.
            if (Random::Range(0, 100) >= 51)
                look = Random::NormalInt(6000 + 2000 * look, 7999 + 2000 * look) / 1000;
        }
        avatar = std::make_shared<Avatar>(look);
    } else if (!A && !T) {
        avatar = std::make_shared<Avatar>(TotemType::kNone);
    } else {
        int family = Random::Choice(t.totemWeights);
        // Index 0 is kNone, which a kind limited to totems must not produce, so it is turned into
        // kAmphibia.
        if (family == 0 && kind.IsOnlyTotem()) family = static_cast<int>(TotemType::kAmphibia);
        if (family == 0) {
            avatar = std::make_shared<Avatar>(TotemType::kNone);
        } else {
            Log::Info(std::string("Creato totem ") + kTotemNames[family]);
            avatar = std::make_shared<Avatar>(static_cast<TotemType>(family));
        }
    }
    // Has to come before the strength and match counts are written into the record at the end, or
    // it could overwrite them.
    avatar->_data->SetRandom();

    const int D =
        t.inGroup ? Random::NormalInt(t.base + t.spreadLow, t.base + t.spreadHigh) : Random::NormalInt(-5, 2);
    const int I = t.C + t.W + D;
    int sum = 0;
    for (int slot = 0; slot < 5; ++slot) {
        auto card = std::make_shared<KOTRIL_CardProperties>();
        if (t.pack) {
            std::string line = kind.Type() != TotemType::kNone
                                   ? t.pack->GetRandomCardByType(static_cast<Pack::Type>(kind.Type()))
                                   : t.pack->GetRandomCard();
            // A totem's cards come from its own family, so this second draw replaces the one made
            // by the kind's type.
            if (avatar->_isTotem)
                line = t.pack->GetRandomCardByType(static_cast<Pack::Type>(avatar->_totemType));
            card->InitFromString(line);
        }
        int level = Random::NormalInt(I - t.cardLow, I + t.cardHigh);
        card->Experience(level);
        // The level is set before Power is read, so the comparison sees the card as it would be
        // played. The reduction happens once and is dropped if it would bring the level below 1:
        // level 4 with s = 4 stays 4.
        if (card->Power() > t.E) {
            const int s = Random::NormalInt(t.subLow, t.subHigh, 0.9f);
            if (level - s >= 1) {
                level -= s;
                card->Experience(level);
            }
        }
        // Adds the level after any reduction, so the strength shown matches the cards actually
        // held.
        sum += level;
        avatar->_cards.push_back(std::move(card));
    }
    const int F = sum / 5;
    avatar->_forza = F;
    // Wins lie between F and a fifth more: F = 44 gives 44 to 52, as 52.8 is truncated. Losses and
    // draws lie between 0 and F.
    avatar->_partiteVinte = Random::NormalInt(F, static_cast<int>(F * 0.2f + F));
    avatar->_partitePerse = Random::NormalInt(0, F);
    avatar->_partitePareggiate = Random::NormalInt(0, F);
    avatar->_data->_exp = F;
    avatar->_data->_challenge_win = avatar->_partiteVinte;
    avatar->_data->_challenge_lose = avatar->_partitePerse;
    avatar->_data->_challenge_draw = avatar->_partitePareggiate;
    return avatar;
}
