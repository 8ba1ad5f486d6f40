/*
 * Holds the touch and message rules that the list screens share. A box goes through BoxTouchLock
 * in the order Begin, Hold, Release, and Release restores only what Hold recorded.
 * FirstRunMessages picks at most one message per opening and marks it as seen in the preferences,
 * while ShowTutorial puts pages on screen.
 */
#include "core/list_screen.h"

#include "cards/card_entity.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"

namespace ListScreen {

void SetCollider(GameObject* object, bool on) {
    // Null is accepted so that callers can pass the result of Find or an emptied Ref unchecked.
    if (!object) return;
    if (auto* collider = object->GetComponent<BoxCollider>()) collider->SetEnabled(on);
}

void SetColliders(const std::vector<Ref<GameObject>>& objects, bool on) {
    for (const auto& object : objects) SetCollider(object.Get(), on);
}

void SetSkinCollider(GameObject* card, bool on) {
    if (card) SetCollider(card->Find("skin"), on);
}

KOTRIL_CardEntity* ViewOf(GameObject* card) {
    return card ? card->GetComponent<KOTRIL_CardEntity>() : nullptr;
}

void ReleaseCard(Ref<GameObject>& card, bool keep) {
    if (!card) return;
    if (keep) {
        card->SetActive(true);
        return;
    }
    Object::Destroy(card.Get());
    card.Reset();
}

// ---- Boxes

void BoxTouchLock::Begin(UIScrollableArea* area) {
    if (area) SetCollider(area->GetGameObject(), false);
    // Hold appends to both lists, so entries from an earlier box must go first.
    _enabledBeforeMessagBox.clear();
    _contentEnabledBeforeMessageBox.clear();
}

void BoxTouchLock::Hold(int count, const std::function<GameObject*(int)>& cardAt, GameObject* contents) {
    for (int p = 0; p < count; ++p) {
        GameObject* card = cardAt(p);
        // Hidden cards are not recorded, so Release does not hand touches to them.
        if (!card || !card->ActiveSelf()) continue;
        _enabledBeforeMessagBox.push_back(p);
        SetSkinCollider(card, false);
    }
    if (!contents) return;
    for (GameObject* child : contents->Children()) {
        if (!child->ActiveSelf()) continue;
        GameObject* card = child->Find("card");
        // The first shown child without a card ends the scan; the children after it keep their
        // touches.
        if (!card) break;
        if (auto* collider = card->GetComponent<BoxCollider>()) {
            collider->SetEnabled(false);
            _contentEnabledBeforeMessageBox.emplace_back(card);
        }
    }
}

void BoxTouchLock::Release(UIScrollableArea* area, const std::function<void(int)>& giveBack) {
    if (area) SetCollider(area->GetGameObject(), true);
    // Positions were stored, not objects, so giveBack decides which view belongs to each one now.
    for (int p : _enabledBeforeMessagBox) giveBack(p);
    for (auto& card : _contentEnabledBeforeMessageBox) SetCollider(card.Get(), true);
    _enabledBeforeMessagBox.clear();
}

// ---- First-run messages

FirstRun FirstRunMessages(bool collection, bool again) {
    // Only one message is due each time. On the choice screen the first opening gives pages 3030
    // and 3031, the second box 100, the third page 3113, and later ones just the list. With
    // `again` the main tutorial comes back and the other two wait. listOn stays false for the main
    // tutorials, so the list is held while they show.
    FirstRun first;
    if (collection) {
        if (PlayerPrefs::GetInt("_tutorial3", 0) >= 1 && !again) {
            first.listOn = true;
            return first;
        }
        PlayerPrefs::SetInt("_tutorial3", 1);
        first.tutorial = {3020, 3021};
    } else if (PlayerPrefs::GetInt("_tutorial4", 0) < 1 || again) {
        PlayerPrefs::SetInt("_tutorial4", 1);
        first.tutorial = {3030, 3031};
    } else {
        first.listOn = true;
        if (PlayerPrefs::GetInt("_deckmessage", 0) == 0) {
            PlayerPrefs::SetInt("_deckmessage", 1);
            first.box = 100;
        } else if (PlayerPrefs::GetInt("_tutorial4slots", 0) == 0) {
            PlayerPrefs::SetInt("_tutorial4slots", 1);
            first.tutorial = {3113};
        }
    }
    PlayerPrefs::Save();
    return first;
}

bool BlackTutorialSeen() {
    return PlayerPrefs::GetInt("__tutorialBlackCards", 0) != 0;
}

void MarkBlackTutorialSeen() {
    PlayerPrefs::SetInt("__tutorialBlackCards", 1);
    // Saved at once, so the explanation counts as seen even if the game ends while it is open.
    PlayerPrefs::Save();
}

KOTRIL_Tutorial* ShowTutorial(const Template& overlay, const std::vector<int>& pages) {
    GameObject* shown = Instantiate(overlay);
    // Null here, or for an overlay without a tutorial component, tells OpenTutorial that there is
    // no end event to listen to.
    if (!shown) return nullptr;
    auto* tutorial = shown->GetComponent<KOTRIL_Tutorial>();
    shown->SetActive(true);
    if (tutorial) tutorial->AddTexts(pages);
    return tutorial;
}

}  // namespace ListScreen
