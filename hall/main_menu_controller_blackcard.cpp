// The hall's black-card counter: the peek button, the timed slide, and the prize when a figure build finds
// the counter full (the prize routine itself is shared with the mission board and the maze).
#include "cards/black_card_prize.h"
#include "cards/card_black_progress_bar.h"
#include "cards/win_black_card.h"
#include "core/tutorial.h"
#include "foundation/tween_move.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

using C = KOTRIL_MainMenuController;

namespace {

// Counted from the start of the slide in, so the time of the slide itself is part of it.
constexpr float kShowSeconds = 5.0f;

// Accepts a null tween, so a counter that lacks one of the slides needs no test at the call.
void SetTween(Component* tween, bool on) {
    if (tween) tween->SetEnabled(on);
}

}  // namespace

// The button can only bring the counter out: while it is showing, a press is ignored and does not
// hide it.
void C::HandleButton_OnButtonBlackCounter() {
    KOTRIL_CardBlackProgressBar* counter = _blackCardCounter.Get();
    if (counter && !counter->IsShowing()) counter->ShowHideBar();
}

Routine C::__showBlackCounter(Ref<C> self) {
    co_await EndOfFrame();
    KOTRIL_CardBlackProgressBar* counter = self ? self->_blackCardCounter.Get() : nullptr;
    if (!counter) co_return;
    // Held as Refs since the counter can be destroyed during the waits; after each wait they are
    // read again through the Ref.
    Ref<GameObject> object(counter->GetGameObject());
    Ref<Util_TweenMoveX> in(object->GetComponent<Util_TweenMoveX>());
    Ref<Util_TweenMoveX2> out(object->GetComponent<Util_TweenMoveX2>());
    SetTween(in.Get(), true);
    co_await WaitForSeconds(kShowSeconds);
    SetTween(in.Get(), false);
    Util_TweenMoveX2* slideOut = out.Get();
    if (!slideOut) co_return;
    // The list is replaced so that listeners of an earlier run do not pile up. The new listener
    // disables the tween, which is also what ends the loop at the bottom.
    slideOut->_onFinished = CallbackList{};
    slideOut->_onFinished.AddListener(
        [out, object] {
            SetTween(out.Get(), false);
            if (object) object->SetActive(false);
        },
        slideOut);
    slideOut->SetEnabled(true);
    while (out && out->Enabled()) co_await EndOfFrame();
}

// Waits for any open message box to close, then shows the counter, drains it, gives the card and
// hides the bar. Draining starts only after the bar reports itself shown, so the player sees it
// happen. The hall and the bar are tested again after the waits because either may be gone.
Routine C::__presentBlackCard(Ref<C> self) {
    co_await EndOfFrame();
    while (self && self->_messageBox) co_await EndOfFrame();
    KOTRIL_CardBlackProgressBar* counter = self ? self->_blackCardCounter.Get() : nullptr;
    if (!counter) co_return;
    Ref<KOTRIL_CardBlackProgressBar> bar(counter);
    bar->GetGameObject()->SetActive(true);
    while (bar && !bar->IsShowed()) co_await EndOfFrame();
    co_await KOTRIL_BlackCardPrize::Drain(bar);
    co_await __getBlackCard(self);
    if (!self) co_return;
    if (bar) bar->HideBar();
    self->HandleMessageBox_TheAreIncompatibleCard();
}

Routine C::__getBlackCard(Ref<C> self) {
    if (!self) co_return;
    // The prize component is made on first use and kept for later prizes.
    if (!self->_blackCardPrize)
        self->_blackCardPrize =
            Ref<KOTRIL_BlackCardPrize>(self->GetGameObject()->AddComponent<KOTRIL_BlackCardPrize>());
    // The prize screen's end: the hall back in half a second, or the first prize's overlay first.
    KOTRIL_BlackCardPrize::EndCallback onEnd = [self] {
        C* hall = self.Get();
        if (!hall) return;
        if (!KOTRIL_BlackCardPrize::FirstWon()) {
            hall->_state = State::kWaitAction;
            hall->StartRoutine(__enableWithDelay(self));
            return;
        }
        GameObject* parent =
            hall->_tutorialLeftParent ? hall->_tutorialLeftParent.Get() : hall->GetGameObject();
        KOTRIL_Tutorial* tutorial = hall->OpenOverlay(hall->_tutorialLeftTemplate, parent);
        if (!tutorial) {
            // Without the overlay its end would never come: carry on as after it.
            hall->HandleTutorial_OnTutorial_GetFirstBlackCard();
            return;
        }
        tutorial->AddTexts({3141, 3142});
        tutorial->OnTutorialFinished.Add(hall, &C::HandleTutorial_OnTutorial_GetFirstBlackCard);
        Transform& place = tutorial->GetGameObject()->transform;
        place.SetLocalPosition({0, 0, 0});
        place.SetPosition({0, 0, 0});
        // The bar stays off until the overlay's finished handler starts its return.
        hall->Disable();
    };
    co_await KOTRIL_BlackCardPrize::GetCard(self->_blackCardPrize, self->_blackCardsWin, onEnd);
}

// Not a coroutine itself: it hands on the routine that Reset makes, and the hall reference is not
// used.
Routine C::__resetBlackCounter(Ref<C>) {
    return KOTRIL_BlackCardPrize::Reset();
}

// Also called directly when the overlay could not be opened, so _tutorial may be empty here.
void C::HandleTutorial_OnTutorial_GetFirstBlackCard() {
    if (KOTRIL_Tutorial* t = _tutorial.Get()) {
        t->OnTutorialFinished.Remove(this, &C::HandleTutorial_OnTutorial_GetFirstBlackCard);
        Object::Destroy(t->GetGameObject());
    }
    _tutorial = {};
    _state = State::kWaitAction;
    StartRoutine(__enableWithDelay(Ref<C>(this)));
}
