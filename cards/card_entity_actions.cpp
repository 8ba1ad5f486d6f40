// The card view's timed actions: zoom into the round and back, shrink and grow, turns, the helper
// attack, shakes, the centre-and-return of the match's end, and the flashes. Each is a routine of one
// step per frame that waits for the end of the frame between steps.
#include <algorithm>
#include <set>

#include "cards/card_entity.h"
#include "core/model/game_properties.h"
#include "foundation/audio_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Both ends of a picture's scale tween. __beginAction runs from `from` to `to` and __endAction
// runs the same values backwards, so the two tables have to match.
struct ScalePair {
    Vector3 from, to;
};

// Shared by the end of the zoom in and the start of the zoom out, so the card does not jump
// between the two routines. The helper attack lands at this scale too.
constexpr Vector3 kZoomed{0.34f, 0.34f, 0.34f};
// __beginAction stores this as _originalScale, so the way back ends here whatever scale the card
// had before the action.
constexpr Vector3 kActionRest{0.3f, 0.3f, 1};
constexpr Vector3 kReduced{0.25f, 0.25f, 0.25f};
// End scale of the move to the centre and start scale of the return; both routines must use the
// same value.
constexpr Vector3 kCentred{0.7f, 0.7f, 0.5f};

// Texts blinking now. A blink that started while another ran on the same text would take the grown
// scale as its rest scale, and level-ups in quick succession would leave the text ever larger.
std::set<const TextMesh*>& Blinking() {
    // One set for the whole program, built at the first call. The pointers serve only as keys and
    // are not followed.
    static std::set<const TextMesh*> texts;
    return texts;
}

// Marks a text as blinking for the life of the routine frame, also when the routine is cut short.
struct BlinkMark {
    const TextMesh* text;
    // Test the set before making a mark: it holds a text once, so of two marks on one text the
    // first to end would clear both.
    explicit BlinkMark(const TextMesh* t) : text(t) { Blinking().insert(t); }
    ~BlinkMark() { Blinking().erase(text); }
    // No copies, since the destructor of a copy would erase the text while its blink still runs.
    BlinkMark(const BlinkMark&) = delete;
    BlinkMark& operator=(const BlinkMark&) = delete;
};

// A missing locator gives a default vector, so the shadow tween still has two ends to work with.
Vector3 LocalOf(const Ref<GameObject>& o) {
    return o ? o->transform.LocalPosition() : Vector3{};
}

}  // namespace

// ---- starters

void KOTRIL_CardEntity::BeginAction(Vector3 start, Vector3 end) {
    // Raised before the routine starts, so a shrink or grow asked for right after this call is
    // already refused. The flag is not tested here, so the caller has to know that no other move
    // is running.
    _inAction = true;
    StartRoutine(__beginAction(start, end));
}

// Needs an earlier BeginAction: the way back is built from the positions, scale and priority which
// that routine stored.
void KOTRIL_CardEntity::EndAction() {
    _inAction = true;
    StartRoutine(__endAction());
}

// A request during another action is dropped, not queued. The tween starts from _originalScale, so
// that has to be set beforehand.
void KOTRIL_CardEntity::ToReducedSize() {
    if (_inAction) return;
    _inAction = true;
    StartRoutine(__reduceSize());
}

void KOTRIL_CardEntity::ToNormalSize() {
    if (_inAction) return;
    _inAction = true;
    StartRoutine(__normalSize());
}

// The place and scale are noted before the routine starts, because MoveToOriginalPosition later
// returns the card to them. The position is in world space, the scale is local.
void KOTRIL_CardEntity::ResetAndMoveToCenter() {
    _originalPosition = GetTransform().Position();
    _originalScale = GetTransform().LocalScale();
    _inAction = true;
    StartRoutine(__resetAndMoveToCenter());
}

void KOTRIL_CardEntity::MoveToOriginalPosition() {
    _inAction = true;
    StartRoutine(__moveToOriginalPosition());
}

// Leaves _inAction alone, so a card can shake while another action holds the flag.
void KOTRIL_CardEntity::VibrationSmall() {
    StartRoutine(__vibrationSmall());
}

// _turned means the back is up. It changes only when a turn has finished, so a second call during
// a turn picks the same direction again.
void KOTRIL_CardEntity::Turn(CardRotation toMult) {
    if (_turned)
        StartRoutine(turnToAnimal(toMult));
    else
        StartRoutine(turnToCover(toMult));
}

void KOTRIL_CardEntity::AnimateRotate(CardRotation rotation) {
    StartRoutine(__animateRotation(rotation));
}

// A card lying on its back is turned face up first. The turn and the flight are separate routines
// and run side by side; the flight does not wait for the face.
void KOTRIL_CardEntity::AttackCard(GameObject* cardToAttack, int priority, int attack) {
    if (_turned) Turn(CardRotation::Identity());
    StartRoutine(__attackCard(Ref<GameObject>(cardToAttack), priority, attack));
}

// ---- zoom into the round and back

Routine KOTRIL_CardEntity::__beginAction(Vector3 start, Vector3 end) {
    // An ordinary picture grows by a fifth, 0.4 to 0.48 and 0.5 to 0.6. The black test comes last
    // and so wins over the other choices.
    ScalePair picture{{0.4f, 0.5f, 0.1f}, {0.48f, 0.6f, 0.1f}};
    if (_isCerbero) {
        picture = {{1.3f, 1.3f, 1.5f}, {1.7f, 1.7f, 1.7f}};
        // A negative x scale mirrors the picture. Both ends take the sign, otherwise the tween
        // would cross zero and flip the picture on the way.
        if (_objectAnimal && _objectAnimal->transform.LocalScale().x < 0)
            picture = {{-1.3f, 1.3f, 1.5f}, {-1.7f, 1.7f, 1.7f}};
    }
    if (_isBlack) picture = {{1, 1, 1}, {1.3f, 1.3f, 1.3f}};
    _originalPosition = start;
    _actionPosition = end;
    _originalScale = kActionRest;
    // Read before the priority is raised to 100, since __endAction gives this value back.
    oldPriority = GetPriority();
    SetPriority(100);

    float t = 0;
    while (t < 1) {
        // Takes about a third of a second: at 60 frames per second each step adds 0.05. The cap at
        // 1 makes the last step land exactly on the end values.
        t = std::min(t + 3 * Time::deltaTime, 1.0f);
        GetTransform().SetPosition(Vector3::Lerp(start, end, t));
        GetTransform().SetLocalScale(Vector3::Lerp(_originalScale, kZoomed, t));
        if (_objectAnimal) _objectAnimal->transform.SetLocalScale(Vector3::Lerp(picture.from, picture.to, t));
        if (Sprite* shadow = _objectShadow.Get()) {
            shadow->GetTransform().SetLocalScale(Vector3::Lerp({1, 1, 1}, {0.9f, 0.9f, 0.9f}, t));
            // The shadow fades as the card rises; halfway its alpha is 0.4.
            shadow->SetColor({0, 0, 0, Mathf::Lerp(_alphaShadowMax, _alphaShadowMin, t)});
            shadow->GetTransform().SetLocalPosition(
                Vector3::Lerp(LocalOf(_locatorShadownZoomIn), LocalOf(_locatorShadownZoomOut), t));
        }
        co_await EndOfFrame();
    }
    // A short hold in the zoomed place (twice the speed).
    t = 0;
    while (t < 1) {
        // Lasts about a sixth of a second, with _inAction still set, so the action counts as
        // running until the hold is over.
        t += 6 * Time::deltaTime;
        co_await EndOfFrame();
    }
    _inAction = false;
}

Routine KOTRIL_CardEntity::__endAction() {
    ScalePair picture{{0.4f, 0.5f, 0.1f}, {0.48f, 0.6f, 0.1f}};
    if (_isCerbero) {
        picture = {{1.3f, 1.3f, 1.5f}, {1.7f, 1.7f, 1.7f}};
        if (_objectAnimal && _objectAnimal->transform.LocalScale().x < 0)
            picture = {{-1.3f, 1.3f, 1.5f}, {-1.7f, 1.7f, 1.7f}};
    }
    // A black card's icon goes back to where its begin action took it from.
    if (_isBlack) picture = {{1, 1, 1}, {1.3f, 1.3f, 1.3f}};
    float t = 0;
    while (t < 1) {
        // Half a second for the way back, slower than the zoom in.
        t = std::min(t + 2 * Time::deltaTime, 1.0f);
        GetTransform().SetPosition(Vector3::Lerp(_actionPosition, _originalPosition, t));
        GetTransform().SetLocalScale(Vector3::Lerp(kZoomed, _originalScale, t));
        if (_objectAnimal) _objectAnimal->transform.SetLocalScale(Vector3::Lerp(picture.to, picture.from, t));
        if (Sprite* shadow = _objectShadow.Get()) {
            shadow->SetColor({0, 0, 0, Mathf::Lerp(_alphaShadowMin, _alphaShadowMax, t)});
            shadow->GetTransform().SetLocalScale(Vector3::Lerp({0.8f, 0.8f, 0.8f}, {1, 1, 1}, t));
            shadow->GetTransform().SetLocalPosition(
                Vector3::Lerp(LocalOf(_locatorShadownZoomOut), LocalOf(_locatorShadownZoomIn), t));
        }
        co_await EndOfFrame();
    }
    _inAction = false;
    // Restored only after landing, so the card keeps its raised drawing order for the whole
    // flight.
    SetPriority(oldPriority);
    GetTransform().SetLocalScale(_originalScale);
}

// ---- shrink and grow (t is not capped; the interpolation clamps)

Routine KOTRIL_CardEntity::__reduceSize() {
    float t = 0;
    while (t < 1) {
        t += 2 * Time::deltaTime;
        GetTransform().SetLocalScale(Vector3::Lerp(_originalScale, kReduced, t));
        co_await EndOfFrame();
    }
    _inAction = false;
}

// Starts from kReduced and not from the present scale, so it belongs after ToReducedSize; a card
// at full size would first jump to the small one.
Routine KOTRIL_CardEntity::__normalSize() {
    float t = 0;
    while (t < 1) {
        t += 2 * Time::deltaTime;
        GetTransform().SetLocalScale(Vector3::Lerp(kReduced, _originalScale, t));
        co_await EndOfFrame();
    }
    _inAction = false;
}

// ---- turns

Routine KOTRIL_CardEntity::turnToCover(CardRotation toMult) {
    const CardRotation q1 = _localRotation;
    // toMult shapes only the tween. After the loop the rotation is set to a plain half turn,
    // whatever was passed.
    const CardRotation q2 = CardRotation::AboutVertical(180) * toMult;
    float t = 0;
    while (t < 1) {
        // _speedRotation is in turns per second. At 100 and 60 frames per second the first step
        // gives 1.67, capped to 1, so the turn is done in one step; smaller values make it
        // visible.
        t = std::min(t + _speedRotation * Time::deltaTime, 1.0f);
        // Past the middle a card turning from 0 to 180 degrees has gone by its edge-on position,
        // so the swap of picture and back is hidden. The block repeats on each later step, so what
        // it calls must bear repetition.
        if (t > 0.5f) {
            if (SpriteRenderer* picture = Animal()) picture->rendererEnabled = false;
            if (Drawable* back = CardPartRenderer(_objectCover.Get())) back->rendererEnabled = true;
            ShowCover();
        }
        _rotate = Mathf::Lerp(0, 180, t);
        _localRotation = CardRotation::Lerp(q1, q2, t);
        co_await EndOfFrame();
    }
    _turned = true;
    _rotate = 180;
    _localRotation = CardRotation::AboutVertical(180);
}

Routine KOTRIL_CardEntity::turnToAnimal(CardRotation /*toMult*/) {
    const CardRotation q1 = _localRotation;
    const CardRotation q2 = CardRotation::Identity();
    float t = 0;
    while (t < 1) {
        t = std::min(t + _speedRotation * Time::deltaTime, 1.0f);
        // The same halfway swap in reverse; feeding is also switched off here, as the face comes
        // up.
        if (t > 0.5f) {
            if (SpriteRenderer* picture = Animal()) picture->rendererEnabled = true;
            if (Drawable* back = CardPartRenderer(_objectCover.Get())) back->rendererEnabled = false;
            HideCover();
            DisableFeeding();
        }
        _rotate = Mathf::Lerp(180, 0, t);
        _localRotation = CardRotation::Lerp(q1, q2, t);
        co_await EndOfFrame();
    }
    // Set after the last step, so Turn sees the new side only once the face is fully round.
    _turned = false;
    _rotate = 0;
    _localRotation = CardRotation::Identity();
}

// Rotates without touching _turned, the picture or the cover, so the card keeps the side it shows.
// It ends on rot itself.
Routine KOTRIL_CardEntity::__animateRotation(CardRotation rot) {
    const CardRotation q1 = _localRotation;
    float t = 0;
    while (t < 1) {
        t = std::min(t + _speedRotation * Time::deltaTime, 1.0f);
        _rotate = Mathf::Lerp(0, 180, t);
        _localRotation = CardRotation::Lerp(q1, rot, t);
        co_await EndOfFrame();
    }
}

Routine KOTRIL_CardEntity::__testTurn() {
    co_await WaitForSeconds(1);
    Turn(CardRotation::Identity());
}

// ---- helper attack

Routine KOTRIL_CardEntity::__attackCard(Ref<GameObject> cardToAttack, int priority, int attack) {
    Ref<KOTRIL_CardEntity> target = cardToAttack ? cardToAttack->GetComponent<KOTRIL_CardEntity>() : nullptr;
    // Leaves before the priority or position is changed, so there is nothing to put back.
    if (!target) {
        Log::Warning("Helper attack on " + GetGameObject()->Path() + " has no card view to attack");
        co_return;
    }
    // The attacker goes back to the priority it had when the attack began, whether or not it has
    // played its round.
    const int startPriority = GetPriority();
    SetPriority(target->GetPriority() + priority);
    const Vector3 own = GetTransform().Position();
    const Vector3 aim = target->GetTransform().Position();
    const float h = target->GetSize().y;
    // Both ends lie at z 0, so the flight stays in one plane and the attacker also comes to rest
    // at z 0.
    const Vector3 from{own.x, own.y, 0};
    // Stops short of the target's centre, on the attacker's side, by 26% of the target's height.
    // With the attacker at y 3, the target at y -2 and a height of 4, the stop is at -2 + 1.04 =
    // -0.96.
    const Vector3 to{aim.x, aim.y + h * (own.y > 0 ? 0.26f : -0.26f), 0};
    const Vector3 rest{0.3f, 0.3f, 0.3f};

    float t = 0;
    for (;;) {
        t += 6 * Time::deltaTime;
        // Leaves without waiting for a frame, so the exact landing below and the hit happen in the
        // same step.
        if (t >= 1) break;
        GetTransform().SetPosition(Vector3::Lerp(from, to, t));
        GetTransform().SetLocalScale(Vector3::Lerp(rest, kZoomed, t));
        co_await EndOfFrame();
    }
    t = 1;
    GetTransform().SetPosition(to);
    GetTransform().SetLocalScale(kZoomed);
    // Tested again because frames have passed since the first test and the target may be gone.
    if (target) {
        target->VibrationSmall();
        const auto tuning = KOTRIL_GameProperties::Instance();
        const int percent = tuning ? tuning->HELPER_CARD_ATTACK() : 5;
        // The target is passed to itself, so the popups appear over its own figures. A percent of
        // 5 becomes 0.05, which counts only when attack is -1.
        target->RemovePower(target.Get(), static_cast<float>(percent) / 100.0f, attack);
    }
    // Three bursts on successive frames, each with its own random template and offset, then a
    // short pause before the return.
    AddCollisionFX();
    co_await EndOfFrame();
    AddCollisionFX();
    co_await EndOfFrame();
    AddCollisionFX();
    co_await EndOfFrame();
    co_await EndOfFrame();
    co_await WaitForSeconds(0.05f);

    t = 0;
    while (t < 1) {
        t = std::min(t + 3 * Time::deltaTime, 1.0f);
        GetTransform().SetPosition(Vector3::Lerp(to, from, t));
        GetTransform().SetLocalScale(Vector3::Lerp(kZoomed, rest, t));
        co_await EndOfFrame();
    }
    SetPriority(startPriority);
}

// ---- shakes

Routine KOTRIL_CardEntity::__vibrationSmall() {
    // A shake started while another runs keeps the first one's rest, so the card ends in its place.
    if (!_shaking) _shakeRest = GetTransform().LocalPosition();
    _shaking = true;
    // Each shake takes a new number, so a running one can tell at its end whether a later one has
    // started.
    const int generation = ++_shakeGeneration;
    const Vector3 p = _shakeRest;
    // Offsets are taken from the rest place, not the current one, so overlapping shakes do not add
    // up. Eleven steps of a thirtieth of a second make about 0.37 seconds, and the closing 0 puts
    // the card back exactly.
    for (float d : {0.05f, -0.05f, 0.04f, -0.04f, 0.03f, -0.03f, 0.02f, -0.02f, 0.01f, -0.01f, 0.0f}) {
        GetTransform().SetLocalPosition({p.x + d, p.y, p.z});
        co_await WaitForSeconds(1.0f / 30.0f);
    }
    // Only the newest shake clears the flag. If an older one did, the next shake would record a
    // shifted position as its rest.
    if (generation == _shakeGeneration) _shaking = false;
}

// ---- centre and return at the end of a match

Routine KOTRIL_CardEntity::__resetAndMoveToCenter() {
    ExpShowProgressBar();
    if (_objectSuccessed) _objectSuccessed->SetActive(false);
    if (_objectFailed) _objectFailed->SetActive(false);
    // Match changes are dropped and the record's own figures return; without a record the current
    // ones stay.
    if (_properties) {
        _currentAttack = _properties->Attack();
        _currentDefence = _properties->Defence();
    }
    _additionalAttack = 0;
    _additionalDefence = 0;
    if (_objectAttackAdditionalValue) _objectAttackAdditionalValue->SetText("");
    if (_objectDefenceAdditionalValue) _objectDefenceAdditionalValue->SetText("");
    SetPriority(100);
    UpdateExpBar();
    // Local copies, so a change to the members during the flight does not bend it.
    const Vector3 from = _originalPosition;
    const Vector3 scale = _originalScale;
    float t = 0;
    while (t < 1) {
        t = std::min(t + 6 * Time::deltaTime, 1.0f);
        GetTransform().SetPosition(Vector3::Lerp(from, Vector3::Zero(), t));
        GetTransform().SetLocalScale(Vector3::Lerp(scale, kCentred, t));
        co_await EndOfFrame();
    }
    _inAction = false;
}

Routine KOTRIL_CardEntity::__moveToOriginalPosition() {
    float t = 0;
    while (t < 1) {
        t = std::min(t + 6 * Time::deltaTime, 1.0f);
        // Starts from the world origin and kCentred, where __resetAndMoveToCenter left the card,
        // so that routine has to have finished.
        GetTransform().SetPosition(Vector3::Lerp(Vector3::Zero(), _originalPosition, t));
        GetTransform().SetLocalScale(Vector3::Lerp(kCentred, _originalScale, t));
        co_await EndOfFrame();
    }
    SetPriority(10);
    ExpHideProgressBar();
    // The flag stays up for another eighth of a second after landing, so whoever waits on it goes
    // on slightly later.
    co_await WaitForSeconds(0.125f);
    _inAction = false;
}

// ---- flashes

Routine KOTRIL_CardEntity::__blinkPower() {
    // Black to white and back, a third of a second each way. The text is tested at each step, and
    // the last step leaves it black.
    float t = 0;
    while (t < 1) {
        t = std::min(t + 3 * Time::deltaTime, 1.0f);
        if (_objectPowerValue) _objectPowerValue->SetColor(Color::Lerp(Color::Black(), Color::White(), t));
        co_await EndOfFrame();
    }
    t = 0;
    while (t < 1) {
        t = std::min(t + 3 * Time::deltaTime, 1.0f);
        if (_objectPowerValue) _objectPowerValue->SetColor(Color::Lerp(Color::White(), Color::Black(), t));
        co_await EndOfFrame();
    }
}

Routine KOTRIL_CardEntity::__blinkExp(Ref<TextMesh> text) {
    if (!text || Blinking().count(text.Get())) co_return;
    // Needs a name: an unnamed temporary would be destroyed at once and the text would count as
    // free during its blink.
    BlinkMark mark(text.Get());
    const Vector3 s = text->GetTransform().LocalScale();
    // Grows width and height by half and keeps the depth; 0.2 becomes 0.3.
    const Vector3 big{1.5f * s.x, 1.5f * s.y, s.z};
    float t = 0;
    while (t < 1) {
        t = std::min(t + 3 * Time::deltaTime, 1.0f);
        // The text may vanish between frames. Returning here still runs the mark's destructor.
        if (!text) co_return;
        text->SetColor(Color::Lerp(Color::Black(), Color::White(), t));
        text->GetTransform().SetLocalScale(Vector3::Lerp(s, big, t));
        co_await EndOfFrame();
    }
    t = 0;
    while (t < 1) {
        t = std::min(t + 3 * Time::deltaTime, 1.0f);
        if (!text) co_return;
        text->SetColor(Color::Lerp(Color::White(), Color::Black(), t));
        text->GetTransform().SetLocalScale(Vector3::Lerp(big, s, t));
        co_await EndOfFrame();
    }
}
