/*
 * Plays matches without a window or a server and keeps a log that tests query afterwards. The
 * constructor prepares the process-wide state, Start builds a controller and hands it the records,
 * and RunUntil steps frames until a given state and round are reached. Step feeds the log on the
 * way: it adds an entry to seen when the state changes and copies the dealt objects once, so a
 * card can be found by its dealt slot even after the cards are swapped. Frames stepped directly on
 * driver leave no entry in the log.
 */
#pragma once
// A match controller on a headless frame loop with both sides' records handed over directly: the
// controller lays the cards out itself and plays its rounds; the test watches the states it passes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/game_arcade.h"
#include "cards/card_black_entity.h"
#include "cards/card_special_entity.h"
#include "cards/card_vibration.h"
#include "cards/card_view_templates.h"
#include "cards/card_wrapper_entity.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "foundation/texts.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/sprite.h"

class MatchEffectsFixture {
public:
    using S = KOTRIL_GameArcade::State;

    explicit MatchEffectsFixture(float step = 1.0f / 60.0f) : driver(nullptr, step) {
        ClassEvents::ResetAll();
        // The memory store has to be in place before the first SetInt, so the preset below goes
        // into it.
        PlayerPrefs::UseMemoryStore();
        PlayerPrefs::SetInt("_tutorial5", 1);
        KOTRIL_GameData::OFFLINE = true;
        // A fixed seed makes the random choices of a match repeat from run to run.
        Random::Seed(3);
        GameObject::Create("Texts")->AddComponent<Util_Texts>()->_forceUseDefaultLanguage = true;
        tuning = GameObject::Create("Properties")->AddComponent<KOTRIL_GameProperties>();
        driver.Step(1);
    }
    // OFFLINE and the class events outlive the fixture, so they are put back for whatever test
    // runs next.
    ~MatchEffectsFixture() {
        KOTRIL_GameData::OFFLINE = false;
        ClassEvents::ResetAll();
    }

    // Wraps a card template's builder and adds the two match components to what it builds. The
    // lambda holds its own copy of base, so the result does not depend on the argument's lifetime.
    static Template MatchCard(Template base) {
        return Template("Match" + base.Name(), [base](GameObject* parent) {
            GameObject* card = base.GetBuilder()(parent);
            card->AddComponent<KOTRIL_CardWrapperEntity>();
            card->AddComponent<KOTRIL_CardVibration>()->SetEnabled(false);
            return card;
        });
    }
    // The lambda keeps the pointer and not the text, so name must outlive the template; the
    // callers here pass literals. The built object bears the same name, which lets a test look for
    // NotEffect.
    static Template Plain(const char* name) {
        return Template(name, [name](GameObject* parent) {
            GameObject* o = GameObject::Create(name, parent);
            o->AddComponent<Sprite>()->SetSprite("match", name);
            return o;
        });
    }
    static GameObject* Markers(const char* name, float y) {
        GameObject* root = GameObject::Create(name);
        for (int i = 1; i <= 9; ++i) {
            GameObject* m = GameObject::Create("Loc" + std::to_string(i), root);
            // Markers 1 to 5 stand at x = -12, -6, 0, 6 and 12 for the animals; 6 to 9 follow at
            // 16, 19, 22 and 25 for the extra cards.
            m->transform.SetLocalPosition({i <= 5 ? -12.f + 6.f * (i - 1) : 16.f + 3.f * (i - 6), y, 0});
        }
        return root;
    }
    static KOTRIL_CardEntity::CardRef Record(const std::string& line) {
        auto r = std::make_shared<KOTRIL_CardProperties>();
        // A negative result means the line did not read. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value, so the record is returned either way.
        EXPECT_GE(r->InitFromString(line), 0) << line;
        return r;
    }

    // A controller with these records, laid out and stepped to the first round.
    void Start(const std::vector<std::string>& player, const std::vector<std::string>& opponent) {
        GameObject* o = GameObject::Create("Game");
        arcade = o->AddComponent<KOTRIL_GameArcade>();
        arcade->_defaultGameCard = MatchCard(KOTRIL_CardViewTemplates::Animal());
        arcade->_defaultGameSpecialCard = MatchCard(KOTRIL_CardViewTemplates::Special());
        arcade->_defaultGameBlackCard = MatchCard(KOTRIL_CardViewTemplates::Black());
        arcade->_playerLocators = Ref<GameObject>(Markers("PlayerLoc", -7));
        arcade->_opponentLocators = Ref<GameObject>(Markers("OpponentLoc", 7));
        GameObject* actions = GameObject::Create("Actions");
        GameObject::Create("LocBeginActionPlayer", actions)->transform.SetLocalPosition({0, -2.5f, 0});
        GameObject::Create("LocBeginActionOpponent", actions)->transform.SetLocalPosition({0, 2.5f, 0});
        arcade->_actionsLocators = Ref<GameObject>(actions);
        arcade->_templatesBlackCardSpot = Plain("BlackCardSpot");
        arcade->_particleBlackCardNotEffect = Plain("NotEffect");
        // Templates and locators are set before this frame and the records after it. The state is
        // set last, so the layout, which runs in later frames, finds both lists complete.
        driver.Step(1);  // the controller starts
        for (const auto& l : player) arcade->_playerPropertiesCards.push_back(Record(l));
        for (const auto& l : opponent) arcade->_opponentPropertiesCards.push_back(Record(l));
        arcade->_state = S::kPrepareBattleGround;
    }

    // One frame, noting every state entered with its round and time.
    void Step() {
        driver.Step(1);
        const int s = static_cast<int>(arcade->GetState());
        // The copy is taken once, at the first frame at or past kGame, and relies on the order of
        // the enum. An empty dealtPlayer is the cue, so a test that starts a second match has to
        // clear it first.
        if (dealtPlayer.empty() && s >= static_cast<int>(S::kGame)) {
            dealtPlayer = arcade->_playerCards;
            dealtOpponent = arcade->_opponentCards;
        }
        // Only a change of state makes an entry: a new round in the same state adds none, and
        // states passed within a single frame are not seen.
        if (seen.empty() || seen.back().state != s)
            seen.push_back({s, arcade->_currentCardIndex, Time::time});
    }
    bool RunUntil(S state, int round, float seconds = 60) {
        // The limit is in game seconds, turned into frames: 400 s at half-second frames gives 802
        // tries. The state is tested before stepping, so a condition that already holds costs no
        // frame.
        for (int i = 0; i < static_cast<int>(seconds / Time::deltaTime) + 2; ++i) {
            if (arcade->GetState() == state && arcade->_currentCardIndex == round) return true;
            Step();
        }
        return false;
    }
    // The rounds in which a state was entered.
    std::vector<int> RoundsOf(S state) const {
        std::vector<int> rounds;
        for (const auto& e : seen)
            if (e.state == static_cast<int>(state)) rounds.push_back(e.round);
        return rounds;
    }
    // Seconds from entering `from` to entering `to`, the first time.
    float Between(S from, S to) const {
        // Here -1 means that `from` has not been met; an earlier `to` is skipped. The same value
        // is returned when the pair is not complete.
        float start = -1;
        for (const auto& e : seen) {
            if (e.state == static_cast<int>(from) && start < 0) start = e.time;
            if (e.state == static_cast<int>(to) && start >= 0) return e.time - start;
        }
        return -1;
    }

    static KOTRIL_CardEntity* View(const Ref<GameObject>& card) {
        return card ? card->GetComponent<KOTRIL_CardEntity>() : nullptr;
    }
    // The object dealt to a slot (from 1), as the layout made it.
    GameObject* Dealt(bool player, int slot) const {
        const auto& objects = player ? dealtPlayer : dealtOpponent;
        // Slots past 5 are the extra cards in the order given to Start. Slot 0 wraps to a huge
        // index and so gives null, like a slot past the end.
        const size_t i = static_cast<size_t>(slot - 1);
        return i < objects.size() ? objects[i].Get() : nullptr;
    }
    KOTRIL_CardEntity* DealtView(bool player, int slot) const {
        GameObject* o = Dealt(player, slot);
        return o ? o->GetComponent<KOTRIL_CardEntity>() : nullptr;
    }
    int DealtIndexOf(bool player, const Ref<GameObject>& card) const {
        const auto& objects = player ? dealtPlayer : dealtOpponent;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i] == card) return static_cast<int>(i);
        return -1;
    }
    // The object list as dealt slot numbers (from 0): "2 4 0 3 1" after a Caos.
    std::string Order(bool player) const {
        std::string out;
        for (const auto& o : player ? arcade->_playerCards : arcade->_opponentCards)
            out += (out.empty() ? "" : " ") + std::to_string(DealtIndexOf(player, o));
        return out;
    }

    struct Entered {
        int state;
        int round;
        float time;
    };
    // Declared first, so it exists before the constructor's body creates objects and is destroyed
    // after the Refs below.
    HeadlessDriver driver;
    KOTRIL_GameProperties* tuning = nullptr;
    KOTRIL_GameArcade* arcade = nullptr;
    std::vector<Entered> seen;
    std::vector<Ref<GameObject>> dealtPlayer, dealtOpponent;
};
