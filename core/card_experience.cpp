// Card experience and levelling: the immediate and the queued add, and the bar's frame step.
#include "core/card_experience.h"

#include <algorithm>
#include <cmath>

#include "core/model/game_properties.h"
#include "core/records/card_properties.h"
#include "foundation/audio_manager.h"
#include "platform/engine/time.h"
#include "server/server_control.h"

float KOTRIL_CardExperience::PointsForLevel() {
    const auto tuning = KOTRIL_GameProperties::Instance();
    return tuning ? static_cast<float>(tuning->MAX_POINTS_FOR_LEVEL()) : 10.0f;
}

int KOTRIL_CardExperience::MaxCardLevel() {
    const auto tuning = KOTRIL_GameProperties::Instance();
    return tuning ? tuning->MAX_CARD_LEVEL() : 99;
}

// Without now, the points are scaled for the growth stage and queued for UpdateProgressBar. With
// now, the level changes inside this call, and neither the level events nor a save follow.
void KOTRIL_CardProperties::AddExperience(float EXP, bool now, bool anim, bool noMult) {
    const float points = KOTRIL_CardExperience::PointsForLevel();
    const int maxLevel = KOTRIL_CardExperience::MaxCardLevel();
    if (!now) {
        float queued = 0;
        switch (Evolution()) {
            case AAcard_Evolution::kAdult:
                // The clamp limits a single add: a negative amount queues nothing, while several
                // adds together may pass the cap.
                queued = std::clamp(_expAdultMult * EXP, 0.0f, KOTRIL_CardExperience::kMaxQueueGrown);
                break;
            case AAcard_Evolution::kEvolved:
                queued = std::clamp(_expEvoMult * EXP, 0.0f, KOTRIL_CardExperience::kMaxQueueGrown);
                break;
            default:
                queued = std::clamp(_expPetMult * EXP, 0.0f, KOTRIL_CardExperience::kMaxQueuePet);
                break;
        }
        // Adds to what is still pending: two adds before the bar drains both arrive.
        _expProgressToAdd += queued;
        // _expProgress takes the points when they are queued; UpdateProgressBar moves only
        // _expProgressValue.
        _expProgress += queued;
        return;
    }
    if (_experience < maxLevel && anim && !OnAddedExp->Empty()) OnAddedExp->Raise(1);
    if (noMult) {
        if (EXP <= 0) return;
        // A fraction counts as a whole point, so 2.3 gives three steps. Single steps let one call
        // pass several levels: with 10 points a level and the bar at 9, adding 12 gives two levels
        // and leaves the bar at 1.
        const int steps = static_cast<int>(std::ceil(EXP));
        for (int i = 0; i < steps; ++i) {
            _expProgressValue += 1;
            if (_expProgressValue > points) {
                _expProgressValue -= points;
                ++_experience;
                if (_experience >= maxLevel) {
                    // At the top level the bar is left full and the remaining steps are dropped.
                    _expProgressValue = points;
                    _experience = maxLevel;
                    return;
                }
            }
        }
        return;
    }
    // The pet multiplier whatever the stage, and at most one level per call: the excess stays.
    const float gained = _expPetMult * EXP;
    _expProgress += gained;
    _expProgressValue += gained;
    // A bar that is exactly full does not level up yet: with 10 points a level, 10 stays and 11
    // becomes 1 on the next level.
    if (_expProgressValue > points) {
        _expProgressValue -= points;
        ++_experience;
        if (_experience >= maxLevel) {
            _expProgressValue = points;
            _experience = maxLevel;
        }
    }
}

bool KOTRIL_CardProperties::IsAddExperience() const {
    return _expProgressToAdd > 0;
}

// Meant to run every frame: moves at most one queued point to the bar per kStepSeconds. It returns
// true only when that point brings a level below the top one and the level changes the growth
// stage.
bool KOTRIL_CardProperties::UpdateProgressBar() {
    if (!KOTRIL_GameProperties::Instance()) return false;
    const float points = KOTRIL_CardExperience::PointsForLevel();
    const int maxLevel = KOTRIL_CardExperience::MaxCardLevel();
    if (_experience >= maxLevel) {
        _expProgressToAdd = 0;
        return false;
    }
    if (_expProgressToAdd <= 0) return false;
    _waiting += Time::deltaTime;
    if (_waiting < KOTRIL_CardExperience::kStepSeconds) return false;
    _waiting = 0;
    Util_AudioManager::PlayUnlessPlaying("OttieniXp");
    // A queue of 2.5 drains in three whole points and ends at -0.5, which is then taken off the
    // next add.
    _expProgressToAdd -= 1;
    _expProgressValue += 1;
    // Listeners hear of every fourth point, not of each one.
    if (_experience < maxLevel && ++_counter >= 4) {
        _counter = 0;
        OnAddedExp->Raise(1);
    }
    if (_expProgressValue > points) {
        _expProgressValue -= points;
        // Stage, attack and defence are read before the level rises, so that comparing them
        // afterwards shows which ones this level changed.
        const AAcard_Evolution stage = Evolution();
        const int attack = Attack();
        const int defence = Defence();
        ++_experience;
        if (Attack() != attack) OnNextLevelAttack->Raise();
        if (Defence() != defence) OnNextLevelDefence->Raise();
        OnNextLevel->Raise();
        if (_experience >= maxLevel) {
            _expProgressValue = points;
            _expProgressToAdd = 0;
            _experience = maxLevel;
            // Of the paths through this method, only reaching the top level saves the card.
            if (KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance())
                server->Deck_SaveCard(ToString());
            return false;
        }
        if (Evolution() != stage) return true;
    }
    if (_expProgressToAdd <= 0) OnEndAddedExpPoints->Raise();
    return false;
}
