#pragma once
// What the card list screens (the collection, the match choice and the shop) share: switching touch areas,
// the touches a box takes from the list while it is open, the first-run messages shown when the screen's
// loading overlay opens, and the tutorial overlays.
#include <functional>
#include <vector>

#include "core/tutorial.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class GameObject;
class KOTRIL_CardEntity;

namespace ListScreen {

// The object's box collider on or off; nothing without one.
void SetCollider(GameObject* object, bool on);
void SetColliders(const std::vector<Ref<GameObject>>& objects, bool on);
// The card view's own touch area, on its skin.
void SetSkinCollider(GameObject* card, bool on);
KOTRIL_CardEntity* ViewOf(GameObject* card);
// An entry's card view leaves the list: destroyed and forgotten, or kept shown when the entry keeps it.
void ReleaseCard(Ref<GameObject>& card, bool keep);

// The touches a box takes from the list while it is open, given back when it goes.
struct BoxTouchLock {
    std::vector<int> _enabledBeforeMessagBox;  // list positions whose card gave its touch up
    std::vector<Ref<GameObject>> _contentEnabledBeforeMessageBox;  // the content rows' cards that did

    // The list's own area gives up its touch; nothing is held yet.
    void Begin(UIScrollableArea* area);
    // The card views shown at positions 0 to count - 1 (`cardAt`, null for none) and the cards of the
    // shown content rows give up theirs.
    void Hold(int count, const std::function<GameObject*(int)>& cardAt, GameObject* contents);
    // The list's area takes touches again; `giveBack` restores each held position's card.
    void Release(UIScrollableArea* area, const std::function<void(int)>& giveBack);
};

// The first-run message due when a list screen opens: tutorial pages, or a box's text number. The keys
// record it as seen. `listOn`: the list may be scrolled at once.
struct FirstRun {
    std::vector<int> tutorial;
    int box = 0;
    bool listOn = false;
};
// `collection`: the collection's messages, else the choice's; `again` shows the tutorial even when seen.
FirstRun FirstRunMessages(bool collection, bool again);

// The black-card filter's explanation, shown once on the collection.
inline const std::vector<int> kBlackTutorialPages{3139, 3140};
bool BlackTutorialSeen();
void MarkBlackTutorialSeen();

// The overlay of `overlay` shown with these pages; null when it has no tutorial.
KOTRIL_Tutorial* ShowTutorial(const Template& overlay, const std::vector<int>& pages);

// Shows the tutorial into `tutorial`; the screen's `finished` hears its end.
template <class Screen>
void OpenTutorial(Screen* screen, Ref<KOTRIL_Tutorial>& tutorial, const Template& overlay,
                  const std::vector<int>& pages, void (Screen::*finished)()) {
    tutorial = ShowTutorial(overlay, pages);
    if (tutorial) tutorial->OnTutorialFinished.Add(screen, finished);
}

// Leaves the tutorial's end event and forgets it; `destroy` removes its overlay as well.
template <class Screen>
void CloseTutorial(Screen* screen, Ref<KOTRIL_Tutorial>& tutorial, void (Screen::*finished)(), bool destroy) {
    if (KOTRIL_Tutorial* open = tutorial.Get()) {
        open->OnTutorialFinished.Remove(screen, finished);
        if (destroy) Object::Destroy(open->GetGameObject());
    }
    tutorial.Reset();
}

// The first-run message of a list screen as its loading overlay opens: its tutorial shown (the screen's
// `finished` hears its end) and the list let go as due; returns the text number of a box to show, or 0.
template <class Screen>
int ShowFirstRun(Screen* screen, bool again, void (Screen::*finished)()) {
    if (screen->_scrollableArea) screen->_scrollableArea->SetEnabled(false);
    const FirstRun first = FirstRunMessages(screen->_deckManagement, again);
    if (first.listOn && screen->_scrollableArea) screen->_scrollableArea->SetEnabled(true);
    if (!first.tutorial.empty())
        OpenTutorial(screen, screen->_tutorial, screen->_templateTutorial, first.tutorial, finished);
    return first.box;
}

// The black-card tutorial over a list screen: its filter buttons and its list wait until it ends.
template <class Screen>
void OpenBlackTutorial(Screen* screen, void (Screen::*finished)()) {
    MarkBlackTutorialSeen();
    screen->DisableFilterButtons();
    if (screen->_scrollableArea) screen->_scrollableArea->SetEnabled(false);
    OpenTutorial(screen, screen->_tutorial, screen->_templateTutorial, kBlackTutorialPages, finished);
}

template <class Screen>
void CloseBlackTutorial(Screen* screen, void (Screen::*finished)()) {
    CloseTutorial(screen, screen->_tutorial, finished, true);
    screen->EnableFilterButtons();
    if (screen->_scrollableArea) screen->_scrollableArea->SetEnabled(true);
}

}  // namespace ListScreen
