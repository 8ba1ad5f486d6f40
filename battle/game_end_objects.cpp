#include "battle/game_end_objects.h"

#include "battle/game_arcade.h"
#include "battle/game_hud_parts.h"
#include "battle/game_win_special_card.h"
#include "core/loading_closing.h"
#include "core/model/game_data.h"
#include "core/screen_templates.h"
#include "foundation/destroy_it.h"
#include "foundation/label.h"
#include "foundation/texts.h"
#include "foundation/tween_move.h"
#include "platform/engine/log.h"
#include "platform/render/drawable.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/particle_emitter.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "shop/pieces/add_coins_popup.h"

namespace {

constexpr const char* kLayer = "FormMessageBox";
// The coin counter waits above the screen and slides down to its place when the coins are paid.
constexpr float kCoinsHiddenY = 6.4f;
constexpr float kCoinsShownY = 4.3f;
constexpr float kCoinsX = 1.2f;
constexpr int kTextShare = 27033;
constexpr int kTextContinue = 27034;
constexpr int kTextSkipWin = 27402;
constexpr int kTextSkipLose = 27403;
constexpr int kTextExperience = 27404;

Sprite* AddSprite(GameObject* g, const std::string& name, Vector2 size, int order) {
    auto* s = g->AddComponent<Sprite>();
    s->SetSprite("ui", name);
    s->size = size;
    s->sortingLayerName = kLayer;
    s->sortingOrder = order;
    return s;
}

// A caption from the text table: it fills in when the table is read, if the scene comes first.
TextMesh* AddLabel(GameObject* parent, int code, float size, int order) {
    auto* g = GameObject::Create("Text", parent);
    g->transform.SetLocalPosition({0, 0, -0.1f});
    auto* t = g->AddComponent<TextMesh>();
    t->characterSize = size;
    t->sortingLayerName = kLayer;
    t->sortingOrder = order;
    return Util_Label::Caption(t, code);
}

// A button of the match screen: picture, collider, touch item and a label.
TouchItem* AddButton(GameObject* parent, const std::string& name, Vector3 at, int label) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    AddSprite(g, "Button" + name, {2.4f, 0.8f}, 20);
    g->AddComponent<BoxCollider>()->size = {2.4f, 0.8f, 0};
    AddLabel(g, label, 0.3f, 21)->color = Color::Black();
    return g->AddComponent<TouchItem>();
}

void BuildSkipButtons(GameObject* root, KOTRIL_GameArcade* arcade) {
    // In the bottom left corner, left of the player's row: clear of both score plates and of the opponent's
    // special cards at the top left.
    TouchItem* win = AddButton(root, "SkipAndWin", {-7.3f, -2.6f, -1}, kTextSkipWin);
    TouchItem* lose = AddButton(root, "SkipAndLose", {-7.3f, -3.6f, -1}, kTextSkipLose);
    win->OnClick.Add(arcade, &KOTRIL_GameArcade::HandleGame_SkipAndWin);
    lose->OnClick.Add(arcade, &KOTRIL_GameArcade::HandleGame_SkipAndLose);
    arcade->_skipAndWin = Ref<GameObject>(win->GetGameObject());
    arcade->_skipAndLose = Ref<GameObject>(lose->GetGameObject());
    // They act only in dungeon and arena matches; elsewhere they are not shown.
    const bool shown = KOTRIL_GameData::DUNGEONMODE || KOTRIL_GameData::ARENAMODE;
    win->GetGameObject()->SetActive(shown);
    lose->GetGameObject()->SetActive(shown);
}

void BuildShareAndContinue(GameObject* root, KOTRIL_GameArcade* arcade) {
    auto* holder = GameObject::Create("ShareAndContinue", root);
    auto* buttons = GameObject::Create("Buttons", holder);
    auto* component = buttons->AddComponent<KOTRIL_GameShareAndContinue>();
    // At the right between the rows: the player's special and black cards stand below, right of its row.
    TouchItem* next = AddButton(buttons, "Continue", {7.1f, 0.6f, -1}, kTextContinue);
    TouchItem* share = AddButton(buttons, "Share", {7.1f, -0.4f, -1}, kTextShare);
    share->OnClick.Add(arcade, &KOTRIL_GameArcade::CallShare);
    next->OnClick.Add(arcade, &KOTRIL_GameArcade::CallContinue);
    component->_itemShare = Ref<TouchItem>(share);
    component->_itemContinue = Ref<TouchItem>(next);
    holder->SetActive(false);
    arcade->_templatesButtonsShareAndContinue = Ref<GameObject>(holder);
}

void BuildCoinCounter(GameObject* root, KOTRIL_GameArcade* arcade) {
    GameObject* gui = Instantiate(ScreenTemplates::CoinCounter(), root);
    if (!gui) return;
    // Top middle, clear of the two players' plates.
    gui->transform.SetLocalPosition({kCoinsX, kCoinsHiddenY, 0});
    auto* slide = gui->AddComponent<Util_TweenMoveY>();
    // Not played here: a tween's steps run even while it is disabled. The coins' step enables it, and its
    // start plays the slide.
    slide->_nodes = {{kCoinsHiddenY, kCoinsShownY, 0.5f, 0, false}};
    slide->SetEnabled(false);
    arcade->_templatesGuiCoins = Ref<GameObject>(gui);
}

void BuildExperienceCaption(GameObject* root, KOTRIL_GameArcade* arcade) {
    auto* caption = GameObject::Create("PopupEsperienza", root);
    // Under the card that takes its experience in the middle, above the player's row.
    caption->transform.SetLocalPosition({0, -1.55f, -1});
    AddLabel(caption, kTextExperience, 0.6f, 30)->color = Color(1, 0.85f, 0.2f, 1);
    caption->AddComponent<KOTRIL_ResultExperience>();
    caption->SetActive(false);
    arcade->_objectResultTextExperience = Ref<GameObject>(caption);
}

void BindExitOverlay(GameObject* root, KOTRIL_GameArcade* arcade) {
    KOTRIL_LoadingClosing* doors = arcade->_loadingToMainMenu
                                       ? arcade->_loadingToMainMenu->GetComponent<KOTRIL_LoadingClosing>()
                                       : nullptr;
    if (!doors) {
        auto* overlay = GameObject::Create("LoadingToMainMenu", root);
        overlay->transform.SetLocalPosition({0, 0, -5});
        auto* backdrop = AddSprite(overlay, "Background", {40, 12}, 120);
        backdrop->color = Color::Black();
        backdrop->showLabel = false;
        doors = overlay->AddComponent<KOTRIL_LoadingClosing>();
        doors->_Background = Ref<Sprite>(backdrop);
        for (const char* side : {"Left", "Right"}) {
            auto* half = GameObject::Create(side, overlay);
            Sprite* s = AddSprite(half, std::string("Door") + side, {4.5f, 10}, 121);
            s->pivot = {side[0] == 'L' ? 1.0f : 0.0f, 0.5f};
            (side[0] == 'L' ? doors->_Left : doors->_Right) = Ref<GameObject>(half);
        }
        overlay->SetActive(false);
        arcade->_loadingToMainMenu = Ref<GameObject>(overlay);
        Ref<KOTRIL_GameArcade> target(arcade);
        doors->_finishedEvent.AddListener(
            [target] {
                if (target) target->HandleLoadingToMainMenu_Finished();
            },
            arcade);
    }
}

}  // namespace

void GameEndObjects::Build(GameObject* root) {
    auto* arcade = root ? root->GetComponentInChildren<KOTRIL_GameArcade>(true) : nullptr;
    if (!arcade) {
        Log::Error("GameEndObjects: the scene holds no match controller");
        return;
    }
    BuildSkipButtons(root, arcade);
    BuildShareAndContinue(root, arcade);
    BuildCoinCounter(root, arcade);
    BuildExperienceCaption(arcade->GetGameObject(), arcade);
    BindExitOverlay(root, arcade);
    arcade->_templatesAddCoinsPopup = CoinPopup(arcade);
    arcade->_templatesWinSpecialCard = KOTRIL_GameWinSpecialCard::Popup();
    arcade->_templatesBlackCardSpot = BlackCardSpot();
    arcade->_particleBlackCardNotEffect = NotEffectParticle();
}

Template GameEndObjects::CoinPopup(KOTRIL_GameArcade* arcade) {
    Ref<KOTRIL_GameArcade> target(arcade);
    return Template("AddCoinsPopup", [target](GameObject* parent) {
        GameObject* popup = Instantiate(KOTRIL_AddCoinsPopup::PopupTemplate(), parent);
        auto* coins = popup ? popup->GetComponent<KOTRIL_AddCoinsPopup>() : nullptr;
        if (coins) {
            // The "+N" shows only from the moment it starts to rise toward the counter, which counts the
            // amount up just after: it never stands beside a count that has not begun to move.
            Template label = coins->_labelTemplate;
            coins->_labelTemplate = Template(label.Name(), [label](GameObject* p) {
                GameObject* g = label.GetBuilder()(p);
                if (g)
                    for (Drawable* d : g->GetComponentsInChildren<Drawable>(true)) d->SetAlpha(0);
                return g;
            });
            coins->OnFinished.AddListener(
                [target] {
                    if (target) target->CrystalEarned();
                },
                target.Get());
        }
        return popup;
    });
}

Template GameEndObjects::BlackCardSpot() {
    return Template("BlackCardSpot", [](GameObject* parent) {
        auto* spot = GameObject::Create("BlackCardSpot", parent);
        auto* s = spot->AddComponent<Sprite>();
        s->SetSprite("effects", "BlackCardSpot");
        s->size = {3.2f, 3.2f};
        s->color = Color(0.4f, 0, 0.6f, 0.6f);
        s->showLabel = false;
        s->sortingLayerName = "GameCard";
        s->sortingOrder = 90;
        return spot;
    });
}

Template GameEndObjects::NotEffectParticle() {
    return Template("BlackCardNotEffect", [](GameObject* parent) {
        auto* burst = GameObject::Create("BlackCardNotEffect", parent);
        auto* emitter = burst->AddComponent<ParticleEmitter>();
        emitter->emitting = false;
        emitter->lifetime = 0.8f;
        emitter->speed = 2.5f;
        emitter->particleSize = 0.15f;
        emitter->color = Color(0.8f, 0.8f, 1, 1);
        emitter->sortingLayerName = "GameCard";
        emitter->sortingOrder = 130;
        emitter->Emit(24);
        // Gone once its particles have faded.
        burst->AddComponent<Util_DestroyIt>()->Invoke("OnDestroyIt", 1.0f);
        return burst;
    });
}

bool GameEndObjects::IsPrizeDone(GameObject* popup) {
    if (!popup) return true;
    auto* prize = popup->GetComponent<KOTRIL_GameWinSpecialCard>();
    return !prize || prize->IsDone();
}
