/*
 * Shows one figure from a player's record or a dungeon opponent, and turns touches and clicks on
 * it into events. Selection is shared through a static event: a tapped figure raises it, the
 * enabled figures drop their selected look, and the tapped one then puts its own on. Update polls
 * the input and works in two steps, first arming _touched and then firing Pressed, with an armed
 * state that lapses after a second. Update also draws the figure towards its locator when one is
 * set.
 */
#include "accounts/avatar.h"

#include <algorithm>

#include "accounts/avatar_character_setup.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/audio_manager.h"
#include "foundation/debug_console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/formats/number.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"
#include "server/avatar_check_online.h"

namespace {

// The first child of a label, if it has text of its own, is its shadow and must get the same
// words. Labels without children or with another kind of child are simply set alone.
void SetShadowText(const Ref<TextMesh>& label, const std::string& text) {
    if (!label) return;
    label->SetText(text);
    GameObject* g = label->GetGameObject();
    if (g->ChildCount() == 0) return;
    if (auto* shadow = g->GetChild(0)->GetComponent<TextMesh>()) shadow->SetText(text);
}

void Warn(const std::string& text) {
    DebugConsole::LogWarning(text);
    Log::Warning(text);
}

void SetShown(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

// The arrow is the selector's first child. Null means there is no selector or no child, so callers
// test the result.
GameObject* Arrow(const Ref<Sprite>& selector) {
    if (!selector || selector->GetGameObject()->ChildCount() == 0) return nullptr;
    return selector->GetGameObject()->GetChild(0);
}

// The object itself counts as inside, so a collider on the root and one on a nested part both
// match. A null object gives false.
bool IsInside(const GameObject* object, const GameObject* root) {
    for (; object; object = object->Parent())
        if (object == root) return true;
    return false;
}

// The local player's strength; -1 without a collection.
int PlayerStrength() {
    auto* game = KOTRIL_GameData::Instance();
    if (!game || !game->Player()) return -1;
    return game->Player()->Deck().ExpFromCardsPower();
}

}  // namespace

// ---- showing ----

void KOTRIL_Avatar::SetData(std::shared_ptr<AVATAR> data) {
    // The record is replaced even by null, which clears the old one but leaves the drawn figure as
    // it was.
    _data = std::move(data);
    if (!_data) {
        Log::Warning("KOTRIL_Avatar: SetData without a record");
        return;
    }
    // A figure without a name label leaves its level unset too; the level label itself may be
    // missing.
    if (_name) {
        SetShadowText(_name, _data->_name);
        SetShadowText(_level, std::to_string(_data->_exp));
    }
    // Cleared first, so that a second SetData does not list the same bars twice. The order of the
    // children decides which bar is power, attack and defence.
    values.clear();
    if (GameObject* bars = GetGameObject()->Find("Values")) {
        for (GameObject* child : bars->Children())
            if (auto* sprite = child->GetComponent<Sprite>()) values.emplace_back(sprite);
    }
    if (!values.empty()) DrawBars();
    if (_avatarSkin) {
        // Brings the doll back in case SetDataDungeon had hidden it.
        _avatarSkin->SetActive(true);
        if (auto* doll = _avatarSkin->GetComponent<KOTRIL_AvatarCharacterSetup>())
            doll->UpdateAll(_data->_grender, _data->_index_hair, _data->_index_head, _data->_index_body,
                            _data->_index_legs, _data->_index_gadget, _data->_index_color);
    }
}

// Bars are drawn at random around 5, leaning by d, the record's strength less the player's. With d
// at 0 or above r is never negative, so no bar falls below 5; with d = -10 r can be -9, and -9 + 5
// = -4 is raised to 1. Each bar draws its own r, so the three differ and change with each SetData.
void KOTRIL_Avatar::DrawBars() {
    const int d = _data->_exp - PlayerStrength();
    static const char* const kBars[] = {"Power_", "Attack_", "Defence_"};
    for (std::size_t i = 0; i < values.size() && i < 3; ++i) {
        const int r = d >= 0 ? Random::Range(0, d) : Random::Range(d + 1, 1);
        // Sprite names run from 1 to 10, so a far stronger opponent with r = 20 still gives
        // "Power_10" and not "Power_25".
        const int v = std::clamp(r + 5, 1, 10);
        if (values[i]) values[i]->SetSprite(kBars[i] + std::to_string(v));
    }
}

// The doll is hidden before the null check, so a call without an opponent still hides it.
void KOTRIL_Avatar::SetDataDungeon(std::shared_ptr<KOTRIL_DungeonMapNode::Avatar> data) {
    _dataDungeon = std::move(data);
    if (_avatarSkin) _avatarSkin->SetActive(false);
    if (!_dataDungeon) {
        Log::Warning("KOTRIL_Avatar: SetDataDungeon without an opponent");
        return;
    }
    const int type = _dataDungeon->_totemType;
    // Types 1 to 6 pick a totem by index. Slot 0 is kept for the defeated look below, and a type
    // beyond the list shows none.
    if (type >= 1 && type <= 6 && static_cast<std::size_t>(type) < _totems.size())
        SetShown(_totems[type], true);
    // A negative graphic means none and passes silently. An index past the list, or an empty slot
    // in it, is reported and falls back to the first graphic.
    const int gfx = _dataDungeon->_dungeonGfxID;
    if (gfx >= 0) {
        const auto index = static_cast<std::size_t>(gfx);
        if (index < _dungeons.size() && _dungeons[index]) {
            SetShown(_dungeons[index], true);
        } else {
            Warn("_dataDungeon._dungeonGfxID = " + std::to_string(gfx));
            Warn("dungeon graphic " + std::to_string(gfx) + " is outside the list of " +
                 std::to_string(_dungeons.size()));
            if (!_dungeons.empty()) SetShown(_dungeons[0], true);
        }
    }
    SetShown(_dungeonsShadow, false);
    // Replaces the standing totem by the defeated one: slots 1 to 6 go off, slot 0 comes on. Type
    // 0 has no totem to replace.
    if (_dataDungeon->_defeat && type != 0) {
        for (std::size_t i = 1; i < _totems.size() && i <= 6; ++i) SetShown(_totems[i], false);
        if (!_totems.empty()) SetShown(_totems[0], true);
    }
}

void KOTRIL_Avatar::ShowBaloon(std::string text) {
    // Totems do not speak.
    if (_dataDungeon && _dataDungeon->_isTotem) return;
    if (!_baloon) return;
    StartRoutine(__showBaloon(std::move(text)));
}

// The text is taken by value because the routine outlives the call; a reference could dangle after
// the first wait. For the same reason the balloon is tested again after each wait.
Routine KOTRIL_Avatar::__showBaloon(std::string text) {
    co_await EndOfFrame();
    if (!_baloon) co_return;
    _baloon->SetActive(true);
    if (_baloon->ChildCount() > 1) {
        GameObject* holder = _baloon->GetChild(1);
        if (auto* label = holder->GetComponent<TextMesh>()) label->SetText(text);
        // A figure turned round has a negative x scale, which would mirror the words as well; a
        // second -1 on the text holder cancels it.
        const bool mirrored = GetTransform().LocalScale().x < 0;
        holder->transform.SetLocalScale({mirrored ? -1.f : 1.f, 1, 1});
    }
    co_await WaitForSeconds(2);
    if (_baloon) _baloon->SetActive(false);
    OnAvatarBaloonShowed.Raise();
}

// ---- selection ----

void KOTRIL_Avatar::OnSelectorPressed() {
    if (!selector) return;
    // Must come before the lines below. This figure listens to the event too, so its own
    // OnSelectorUnpressed runs here, and raising it later would undo the selected look.
    OnSelectorPressedEvent.Raise();
    if (GameObject* arrow = Arrow(selector)) arrow->SetActive(false);
    SetShown(_challengeButton, true);
    GetTransform().SetLocalScale({0.9f, 0.9f, 1});
}

void KOTRIL_Avatar::OnSelectorUnpressed() {
    if (!selector) return;
    if (GameObject* arrow = Arrow(selector)) arrow->SetActive(true);
    SetShown(_challengeButton, false);
    GetTransform().SetLocalScale({0.8f, 0.8f, 1});
}

void KOTRIL_Avatar::OnButtonChallengePressed() {
    OnAvatarPressed.Raise(this);
    Util_AudioManager::Play("Tap", 0);
}

// Plays no sound, as Pressed does that for taps on the figure, while the challenge button above is
// its own entry and plays one itself.
void KOTRIL_Avatar::OnTotemPressed() {
    OnAvatarPressed.Raise(this);
}

// A null locator stops the following in Update and leaves the parent alone. With `reset` the
// figure stands on the locator at once; otherwise Update closes the distance.
void KOTRIL_Avatar::SetLocation(GameObject* newLocator, bool reset) {
    locator = Ref<GameObject>(newLocator);
    if (!locator) return;
    GetGameObject()->SetParent(newLocator, true);
    if (reset) GetTransform().SetLocalPosition({0, 0, 0});
}

// ---- lifecycle ----

void KOTRIL_Avatar::OnEnable() {
    OnSelectorPressedEvent.Add(this, &KOTRIL_Avatar::OnSelectorUnpressed);
}

void KOTRIL_Avatar::OnDisable() {
    // The event is static and outlives the figure, so the listener must go when the figure is
    // disabled.
    OnSelectorPressedEvent.Remove(this, &KOTRIL_Avatar::OnSelectorUnpressed);
}

void KOTRIL_Avatar::Start() {
    if (GameObject* arrow = Arrow(selector)) arrow->SetActive(true);
    // The badge is found by name, which replaces any reference set before. It gets the record held
    // at this moment, so SetData has to run before Start for the check to have one.
    _status = Ref<GameObject>(GetGameObject()->Find("status"));
    if (_status)
        if (auto* badge = _status->GetComponent<KOTRIL_AvatarCheckOnline>()) badge->CheckOnline(_data);
}

bool KOTRIL_Avatar::BlockedInFront(Vector2 screenPoint) const {
    // Any live touch item (a button, a dialog) under the point stands in front of the figure.
    return TouchManager::ItemAt(screenPoint) != nullptr;
}

// Gives three answers: false for empty space or no camera, true with `mine` false for another
// object in front, true with `mine` true for this figure. Boxes with a touch item are passed over.
bool KOTRIL_Avatar::ColliderUnder(Vector2 screenPoint, bool& mine) const {
    mine = false;
    const Camera* camera = Camera::Main();
    if (!camera) return false;
    for (const RaycastHit& hit : Physics::RaycastAll(*camera, screenPoint)) {
        if (hit.collider->GetComponent<TouchItem>()) continue;
        mine = IsInside(hit.collider->GetGameObject(), GetGameObject());
        return true;
    }
    return false;
}

void KOTRIL_Avatar::Pressed() {
    if (_isDungeon)
        OnTotemPressed();
    else
        OnSelectorPressed();
    Util_AudioManager::Play("Tap", 0);
}

void KOTRIL_Avatar::Update() {
    if (locator) {
        const Vector3 from = GetTransform().Position();
        const Vector3 to = locator->transform.Position();
        // Moves one unit a frame whatever the frame time and lands exactly once within 1: from 3.5
        // away it goes to 2.5, 1.5, 0.5 and then 0. The snap also keeps a zero distance out of the
        // division.
        const Vector3 step = to - from;
        const float distance = step.Magnitude();
        GetTransform().SetPosition(distance <= 1 ? to : from + step * (1 / distance));
    }
    if (_touched) {
        // An armed figure that gets no second step within a second must be armed again.
        _timeToCancelTouch += Time::deltaTime;
        if (_timeToCancelTouch > 1) _touched = false;
    }

    for (int i = 0; i < Input::TouchCount(); ++i) {
        const TouchState touch = Input::GetTouch(i);
        if (touch.phase != TouchPhase::kEnded) continue;
        const Vector2 point{touch.position.x, touch.position.y};
        const std::string where =
            "(" + Number::Write(touch.position.x) + ", " + Number::Write(touch.position.y) + ")";
        bool mine = false;
        // An ended touch on an unarmed figure only arms it; on an armed one it fires.
        if (!_touched) {
            DebugConsole::LogWarning(where);
            if (BlockedInFront(point)) {
                Log::Info("There is something in front of the object!");
                // Leaves Update altogether, so the mouse is not read in this frame either.
                return;
            }
            if (ColliderUnder(point, mine) && mine) {
                _touched = true;
                _timeToCancelTouch = 0;
            }
        } else {
            _touched = false;
            DebugConsole::LogWarning(where);
            const bool any = ColliderUnder(point, mine);
            if (mine) {
                Pressed();
                return;
            }
            // Only a tap on empty space is reported. One that lands on another object disarms this
            // figure quietly.
            if (!any) OnAvatarPressedError.Raise();
            _timeToCancelTouch = 0;
        }
    }

    const InputPoint mouse = Input::MousePosition();
    const Vector2 point{mouse.x, mouse.y};
    if (Input::GetMouseButtonDown(0)) {
        if (BlockedInFront(point)) return;
        bool mine = false;
        if (ColliderUnder(point, mine) && mine && !_touched) {
            _touched = true;
            _timeToCancelTouch = 0;
        }
    }
    // With the mouse, pressing the button arms and releasing it fires, provided both happen over
    // the figure and the arming has not lapsed.
    if (Input::GetMouseButtonUp(0) && _touched) {
        bool mine = false;
        const bool any = ColliderUnder(point, mine);
        if (mine) {
            Pressed();
            return;
        }
        if (!any) OnAvatarPressedError.Raise();
        _touched = false;
        _timeToCancelTouch = 0;
    }
}
