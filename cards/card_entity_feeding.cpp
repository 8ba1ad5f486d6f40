// The card view's figures, experience and feeding: the per-frame refresh, the bonus properties, the
// experience bar's handlers, the bread and water buttons and the growth bonuses of a card turning adult.
#include <cmath>
#include <cstdio>

#include "cards/card_entity.h"
#include "cards/open_deck_screen.h"
#include "core/feeding.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "foundation/debug_console.h"
#include "foundation/popup.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_control.h"

namespace {

std::string CounterText(float value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e9f)
        return std::to_string(static_cast<long long>(value));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
    return buf;
}

// Turns the renderer on for a bonus of 0 too, which then reads "0"; nothing here hides the text
// again.
void ShowBonus(const Ref<TextMesh>& text, int value) {
    if (!text) return;
    text->rendererEnabled = true;
    text->SetText(KOTRIL_CardEntity::SignedText(value));
}

bool DeckShowsMessagebox() {
    return KOTRIL_OpenDeckScreen::ShowsMessagebox();
}

}  // namespace

// Adds only the plus sign, since std::to_string already writes the minus: 5 gives "+5", 0 gives
// "0" and -3 gives "-3".
std::string KOTRIL_CardEntity::SignedText(int value) {
    return value > 0 ? "+" + std::to_string(value) : std::to_string(value);
}

// ---- per-frame refresh

void KOTRIL_CardEntity::OnUpdate() {
    // The texts are rewritten from the fields in each update, so other methods need only change
    // the numbers. They are written before the record advances below, so figures set by
    // StageChanged show up one update later.
    if (_objectAttackValue) _objectAttackValue->SetText(std::to_string(_currentAttack));
    if (_objectDefenceValue) _objectDefenceValue->SetText(std::to_string(_currentDefence));
    if (_objectPowerValue) _objectPowerValue->SetText(std::to_string(Power()));
    if (_objectExpValue && _properties) _objectExpValue->SetText(std::to_string(_properties->Exp()));
    UpdateDecrementAttackAndDefence();
    FeedingUpdate();
    // StageChanged dereferences _properties without a test of its own, so the null test has to
    // stay in front of the call.
    if (_properties && _properties->UpdateProgressBar()) StageChanged();
    UpdateExpBar();
}

// Applies the effects of a new evolution stage, then saves the record and takes its figures over
// into the view. The feeding bonuses go into the record itself, so they are permanent and not part
// of the _additional values.
void KOTRIL_CardEntity::StageChanged() {
    KOTRIL_CardProperties& record = *_properties;
    using E = KOTRIL_CardProperties::AAcard_Evolution;
    const E stage = record.Evolution();
    if (stage == E::kEvolved) SetAnimal(_properties, true);
    if (stage == E::kAdult) {
        SetAnimal(_properties, true);
        const auto tuning = KOTRIL_GameProperties::Instance();
        // With a FEEDING_COUNT of 5, five bread feedings earn nothing and the sixth earns the
        // bonus. Bread raises attack and water raises defence, each judged by its own count.
        if (tuning) {
            // Strictly more feedings than the count earn the bonus.
            if (record._feeding_count_bread > tuning->FEEDING_COUNT()) {
                record._attack += tuning->FEEDING_GAIN_BREAD();
                StartRoutine(__blinkExp(_objectAttackValue));
            }
            if (record._feeding_count_water > tuning->FEEDING_COUNT()) {
                record._defence += tuning->FEEDING_GAIN_WATER();
                StartRoutine(__blinkExp(_objectDefenceValue));
            }
        }
    }
    // Runs after the bonuses are added, so that the saved text already contains them.
    if (KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance())
        server->Deck_SaveCard(record.ToString());
    // Overwrites whatever Attack and Defence had set on the view, so changes made there do not
    // outlast a change of stage.
    _currentAttack = record.Attack();
    _currentDefence = record.Defence();
}

// ---- figures

void KOTRIL_CardEntity::Attack(int value) {
    // A negative value is shown as 0 and takes exactly one point off the additional attack,
    // however far below zero it is: -1 and -4 both cost one. A value of exactly 0 costs nothing.
    _currentAttack = value;
    if (value < 0) {
        _currentAttack = 0;
        _additionalAttack = std::max(0, _additionalAttack - 1);
    }
}

void KOTRIL_CardEntity::Defence(int value) {
    _currentDefence = value;
    if (value < 0) {
        _currentDefence = 0;
        _additionalDefence = std::max(0, _additionalDefence - 1);
    }
}

// The argument is a change and not a new total: calls with 2 and then 3 leave the bonus at 5 and
// show "+5".
void KOTRIL_CardEntity::AdditionalAttack(int value) {
    _additionalAttack += value;
    ShowBonus(_objectAttackAdditionalValue, _additionalAttack);
}

void KOTRIL_CardEntity::AdditionalDefence(int value) {
    _additionalDefence += value;
    ShowBonus(_objectDefenceAdditionalValue, _additionalDefence);
    StartRoutine(__blinkPower());
}

// Discards the view's own changes to attack and defence and goes back to the record; the
// additional values are left as they are.
void KOTRIL_CardEntity::ResetParameterToCardParameter() {
    if (!_properties) return;
    _currentAttack = _properties->Attack();
    _currentDefence = _properties->Defence();
    StartRoutine(__blinkExp(_objectPowerValue));
}

void KOTRIL_CardEntity::Involved() {
    if (!_properties) return;
    // Has to come before the figures are read, so that they include whatever this call changes in
    // the record.
    _properties->Experience(1);
    _currentAttack = _properties->Attack();
    _currentDefence = _properties->Defence();
    SetAnimal(_properties, true);
}

// ---- experience

void KOTRIL_CardEntity::AddExperience(float points) {
    if (!_properties) return;
    DebugConsole::Log("Add EXP to " + GetGameObject()->Name() + ": " + CounterText(points));
    _properties->AddExperience(points, false, true, false);
}

// Differs from AddExperience only in the second flag handed to the record, which is true here and
// false there.
void KOTRIL_CardEntity::AddExperienceNow(float points) {
    if (!_properties) return;
    DebugConsole::Log("Add EXP to " + GetGameObject()->Name() + ": " + CounterText(points));
    _properties->AddExperience(points, true, true, false);
}

bool KOTRIL_CardEntity::IsAddExperience() const {
    return _properties && _properties->IsAddExperience();
}

// Copies the record's figures because a new level may have changed them; without the copy the view
// would go on showing the old attack and defence.
void KOTRIL_CardEntity::HandleNextLevel() {
    if (!_properties) return;
    if (_objectExpValue) _objectExpValue->SetText(std::to_string(_properties->Exp()));
    _currentAttack = _properties->Attack();
    _currentDefence = _properties->Defence();
    StartRoutine(__blinkExp(_objectExpValue));
}

void KOTRIL_CardEntity::HandleNextLevelAttack() {
    StartRoutine(__blinkExp(_objectAttackValue));
}

void KOTRIL_CardEntity::HandleNextLevelDefence() {
    StartRoutine(__blinkExp(_objectDefenceValue));
}

void KOTRIL_CardEntity::HandleAddedExp(int point) {
    if (!_templatePopup || !_progressExpBar) return;
    // The popup hangs beside the bar, under the bar's parent, and not under the bar itself. The
    // random offset of up to 0.4 each way keeps several popups in a row from lying exactly on top
    // of each other.
    GameObject* o = Instantiate(_templatePopup, _progressExpBar->GetGameObject()->Parent());
    if (!o) return;
    o->transform.SetLocalPosition({Random::Range(-0.4f, 0.4f), Random::Range(-0.4f, 0.4f), 0});
    o->transform.SetLocalScale({1, 1, 1});
    if (auto* popup = o->GetComponent<FX_Popup>()) {
        popup->AddPoint(point);
        popup->TextColor(Color::White());
    }
}

void KOTRIL_CardEntity::HandleEndAddedExpPoints() {
    if (!_properties) return;
    // The player's deck and the server are updated independently: when one of them is missing, the
    // other still receives the record.
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance())
        if (KOTRIL_Player* player = game->Player()) player->Deck().UpdateProperties(_properties);
    if (KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance())
        server->Deck_SaveCard(_properties->ToString());
}

// ---- feeding

void KOTRIL_CardEntity::ActivateFeeding() {
    // Changes only the buttons and not the _enableForFeeding flags. While a flag is false, its
    // callback ignores a press and FeedingUpdate hides the button again as long as the store still
    // reports a cool-down.
    if (_objectFeedingBreadButton) _objectFeedingBreadButton->SetActive(true);
    if (_objectFeedingWaterButton) _objectFeedingWaterButton->SetActive(true);
}

// A button whose flag is already true stays hidden after this, because FeedingUpdate no longer
// touches it; ActivateFeeding brings it back.
void KOTRIL_CardEntity::DeActivateFeeding() {
    if (_objectFeedingBreadButton) _objectFeedingBreadButton->SetActive(false);
    if (_objectFeedingWaterButton) _objectFeedingWaterButton->SetActive(false);
}

// Reads the cool-down store for each food whose flag is false. A negative value means that the
// wait is over: the button appears, the bar is emptied and the flag becomes true, which ends the
// reading until the next feeding clears the flag.
void KOTRIL_CardEntity::FeedingUpdate() {
    KOTRIL_Feeding* store = KOTRIL_Feeding::Instance().Get();
    if (!store || !_properties) return;
    const int id = _properties->ID();
    if (!_enableForFeedingWater) {
        const float w = store->GetWater(id);
        if (w < 0) {
            if (_objectFeedingWaterButton) _objectFeedingWaterButton->SetActive(true);
            if (_progressWater) _progressWater->SetValue(0);
            _enableForFeedingWater = true;
            return;  // bread is looked at in the next frame
        }
        if (_objectFeedingWaterButton) _objectFeedingWaterButton->SetActive(false);
        // The store's value falls as the bar fills: 0.25 left shows as 0.75.
        if (_progressWater) _progressWater->SetValue(1 - w);
    }
    if (!_enableForFeedingBread) {
        const float b = store->GetBread(id);
        if (b < 0) {
            if (_objectFeedingBreadButton) _objectFeedingBreadButton->SetActive(true);
            if (_progressBread) _progressBread->SetValue(0);
            _enableForFeedingBread = true;
        } else {
            if (_objectFeedingBreadButton) _objectFeedingBreadButton->SetActive(false);
            if (_progressBread) _progressBread->SetValue(1 - b);
        }
    }
}

void KOTRIL_CardEntity::CallbackFeedingBread() {
    if (DeckShowsMessagebox() || !_enableForFeedingBread) return;
    // Cleared before anything else happens, so that a second press or a handler of the event below
    // cannot feed twice. It also makes FeedingUpdate read the store again.
    _enableForFeedingBread = false;
    SetToFeedingBread();
    if (_objectFeedingBreadButton) _objectFeedingBreadButton->SetActive(false);
    OnFeedinInAction.Raise();
    DebugConsole::LogWarning(GetGameObject()->Name() + "->KOTRIL_CardEntity::CallbackFeedingBread");
}

void KOTRIL_CardEntity::CallbackFeedingWater() {
    if (DeckShowsMessagebox() || !_enableForFeedingWater) return;
    _enableForFeedingWater = false;
    SetToFeedingWater();
    if (_objectFeedingWaterButton) _objectFeedingWaterButton->SetActive(false);
    OnFeedinInAction.Raise();
    DebugConsole::LogWarning(GetGameObject()->Name() + "->KOTRIL_CardEntity::CallbackFeedingWater");
}

void KOTRIL_CardEntity::SetToFeedingBread() {
    if (!_properties) return;
    const auto tuning = KOTRIL_GameProperties::Instance();
    // The experience is 2 points when no game properties are available.
    AddExperience(static_cast<float>(tuning ? tuning->FEEDINT_GAIN_EXP() : 2));
    // This is the count that StageChanged compares with FEEDING_COUNT when the card becomes adult.
    ++_properties->_feeding_count_bread;
    DebugConsole::LogWarning(GetGameObject()->Name() + "->KOTRIL_CardEntity::SetToFeedingBread->" +
                             CounterText(_properties->_feeding_counter_bread));
    // Without the cool-down store the feeding still counts.
    if (KOTRIL_Feeding* store = KOTRIL_Feeding::Instance().Get()) store->AddBread(_properties->ID());
}

void KOTRIL_CardEntity::SetToFeedingWater() {
    if (!_properties) return;
    const auto tuning = KOTRIL_GameProperties::Instance();
    AddExperience(static_cast<float>(tuning ? tuning->FEEDINT_GAIN_EXP() : 2));
    ++_properties->_feeding_count_water;
    DebugConsole::LogWarning(GetGameObject()->Name() + "->KOTRIL_CardEntity::SetToFeedingWater->" +
                             CounterText(_properties->_feeding_counter_water));
    if (KOTRIL_Feeding* store = KOTRIL_Feeding::Instance().Get()) store->AddWater(_properties->ID());
}
