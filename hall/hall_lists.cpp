/*
 * Builds the hall's list forms and their rows in code and stores them as templates in the hall
 * controller. The form and row functions return a Template whose builder makes the objects under a
 * given parent, adds the component and binds its controls; Button, Tab, Row and ListWindow supply
 * the shared parts. Object names are a contract with the row components, which find labels and
 * controls by path. Draw orders counted from kFormOrder decide what covers what.
 */
#include "hall/hall_lists.h"

#include <functional>
#include <string>
#include <tuple>

#include "core/scene_parts.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "hall/classifica.h"
#include "hall/filter_button.h"
#include "hall/filter_button_challenge_avatar.h"
#include "hall/filter_button_classifica_avatar.h"
#include "hall/filter_button_match.h"
#include "hall/filter_button_preferiti.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "hall/preferiti_scroll_list.h"
#include "hall/search.h"
#include "hall/sfide_scroll_list.h"
#include "hall/template_record.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/toggle.h"
#include "platform/toolkit/touch_item.h"

namespace {

using ScenePart::AddPicture;
using ScenePart::Label;

// The form draws over the hall and under the boxes, which have a layer of their own.
constexpr int kFormOrder = 100;
constexpr float kRowHeight = 0.8f;

// The picture takes the given order and the caption the next one, so a caller needs both free. An
// empty text makes no caption. The collider gets the picture's size, so the touched area is the
// drawn one. Binding the click is left to the caller.
TouchItem* Button(GameObject* parent, const std::string& name, const std::string& text, Vector3 at,
                  Vector2 size, int order) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    AddPicture(g, name, size, order);
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    if (!text.empty()) Label(g, "Text", {0, 0, -0.01f}, 0.3f, text, order + 1);
    return g->AddComponent<TouchItem>();
}

// A tab: a click flips it and the tab bar hears of it.
template <class Bar>
Toggle* Tab(GameObject* parent, const std::string& name, const std::string& text, Vector3 at, Bar* bar) {
    // The tabs are placed 2.4 apart, for example at -4.5 and -2.1, so a width of 2.3 leaves a gap
    // of 0.1.
    const Vector2 size{2.3f, 0.6f};
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    g->AddComponent<TouchItem>();
    AddPicture(GameObject::Create("on", g), "TabOnBackground", size, kFormOrder + 2);
    AddPicture(GameObject::Create("off", g), "TabOffBackground", size, kFormOrder + 2);
    Label(g, "Text", {0, 0, -0.01f}, 0.3f, text, kFormOrder + 3);
    auto* tab = g->AddComponent<Toggle>();
    // The toggle gets its two looks before SetOn, so that the first state, off, can be applied to
    // them. The second false keeps this first setting from raising the event.
    tab->onObject = Ref<GameObject>(g->Find("on"));
    tab->offObject = Ref<GameObject>(g->Find("off"));
    tab->SetOn(false, false);
    // The handler holds the bar through a Ref and tests it, because the bar may be gone when the
    // click comes. The tab passes itself as the sender, which OnToggle compares with the bar's own
    // slots.
    Ref<Bar> keep(bar);
    tab->OnToggle.Add(bar, tab, [keep, tab] {
        if (keep) keep->OnToggle(tab);
    });
    return tab;
}

// A row: the background "Skin" with its labels, a press control "Button" and its disabled look.
template <class R>
GameObject* Row(GameObject* parent, const std::string& name, std::function<void(GameObject* skin)> labels) {
    // ShowDisabled and RemoveButtons look up the names Skin, Button and ButtonDisable. With
    // another name here the lookup gives null and the row silently keeps its present look.
    auto* g = GameObject::Create(name, parent);
    auto* skin = GameObject::Create("Skin", g);
    auto* record = g->AddComponent<KOTRIL_TemplateRecord>();
    record->_skin = Ref<Sprite>(AddPicture(skin, "Row" + name, {12, kRowHeight}, kFormOrder + 4));
    labels(skin);
    // The row component goes on the root and not on the skin, since its Data looks up paths such
    // as Skin/Name from its own object.
    auto* row = g->AddComponent<R>();
    TouchItem* button =
        Button(skin, "Button", Util_Texts::getText(27010), {4.9f, 0, -0.01f}, {1.6f, 0.6f}, kFormOrder + 6);
    button->OnClick.Add(row, &R::OnPressed);
    record->_button = Ref<TouchItem>(button);
    // The disabled look has the button's place and size, so swapping one for the other moves
    // nothing. It starts hidden and gets no touch item, so it has no click to raise.
    auto* disabled = GameObject::Create("ButtonDisable", skin);
    disabled->transform.SetLocalPosition({4.9f, 0, -0.01f});
    AddPicture(disabled, "ButtonDisable", {1.6f, 0.6f}, kFormOrder + 6);
    Label(disabled, "Text", {0, 0, -0.01f}, 0.3f, Util_Texts::getText(27010), kFormOrder + 7)->color = {
        0.5f, 0.5f, 0.5f, 1};
    disabled->SetActive(false);
    return g;
}

void Names(GameObject* skin) {
    Label(skin, "User1", {-3.8f, 0, -0.01f}, 0.3f, "", kFormOrder + 5);
    Label(skin, "User2", {-0.4f, 0, -0.01f}, 0.3f, "", kFormOrder + 5);
}

// The list window of a form, 5.2 units high (the rows start at y 1.1, under the press line), with the
// wait and empty-list labels.
void ListWindow(GameObject* g, KOTRIL_ScrollListForm* form) {
    auto* list = GameObject::Create("List", g);
    list->transform.SetLocalPosition({0, -0.8f, -0.01f});
    // An invisible background of its own keeps its touch item under the rows' buttons (an item without
    // a drawing of its own is picked by its children's order).
    AddPicture(list, "ListBackground", {13, 5.2f}, kFormOrder + 1)->SetAlpha(0);
    list->AddComponent<BoxCollider>()->size = {13, 5.2f, 0};
    auto* background = list->AddComponent<TouchItem>();
    auto* content = GameObject::Create("Content", list);
    auto* anchor = GameObject::Create("Anchor", content);
    // In the form's coordinates the anchor lies at -0.8 + 1.9 = 1.1. The window, 5.2 high around
    // -0.8, spans 1.8 down to -3.4, so the first row starts inside it.
    anchor->transform.SetLocalPosition({0, 1.9f, 0});
    auto* area = list->AddComponent<UIScrollableArea>();
    area->contentContainer = Ref<GameObject>(content);
    area->backgroundUIItem = Ref<TouchItem>(background);
    area->scrollAxes = UIScrollableArea::Axes::YAxis;
    area->enableDragCard = false;
    // View and content start at the same length, so there is no distance to scroll before the rows
    // are in. UpdateContent is called at the end of a list to measure them.
    area->visibleAreaLength = 5.2f;
    area->contentLength = 5.2f;
    form->_scrollArea = area;
    form->_content = Ref<GameObject>(content);

    // Both labels hang on the form and not on the content, so they stay in place while the rows
    // scroll. Their order, 108, lies above the rows' highest, 107, which is the button caption.
    form->_attendere = Label(g, "Attendere", {0, 0.6f, -0.02f}, 0.4f, "", kFormOrder + 8);
    form->_attendere->GetGameObject()->SetActive(false);
    form->_info = Label(g, "Info", {0, 0.6f, -0.02f}, 0.4f, "", kFormOrder + 8);
    form->_info->GetGameObject()->SetActive(false);
}

// The hall waits inert under a form: a veil over it, under the form's panel, says so.
void Veil(GameObject* form) {
    // The half unit of depth puts the veil behind the panel, and order 99 keeps it under the
    // panel's 100. At 40 by 20 it reaches well past the panel's 14 by 9.4 on every side.
    auto* veil = GameObject::Create("Veil", form);
    veil->transform.SetLocalPosition({0, 0, 0.5f});
    AddPicture(veil, "Background", {40, 20}, kFormOrder - 1, false)->color = {0, 0, 0, 0.6f};
}

}  // namespace

namespace HallLists {

Template RowPlayer() {
    return Template("RowPlayer", [](GameObject* parent) {
        return Row<KOTRIL_FilterButtonChallengeAvatar>(parent, "RowPlayer", [](GameObject* skin) {
            Label(skin, "Name", {-3.8f, 0, -0.01f}, 0.3f, "", kFormOrder + 5);
            Label(skin, "Info", {0.2f, 0, -0.01f}, 0.25f, "", kFormOrder + 5);
        });
    });
}

Template RowMatchCombat() {
    return Template("RowMatchCombat", [](GameObject* parent) {
        return Row<KOTRIL_FilterButtonMatchCombat>(parent, "RowMatchCombat", Names);
    });
}

Template RowMatchPending() {
    return Template("RowMatchPending", [](GameObject* parent) {
        return Row<KOTRIL_FilterButtonMatchPending>(parent, "RowMatchPending", Names);
    });
}

Template RowMatchAccept() {
    return Template("RowMatchAccept", [](GameObject* parent) {
        GameObject* g = Row<KOTRIL_FilterButtonMatchAccept>(parent, "RowMatchAccept", Names);
        auto* row = g->GetComponent<KOTRIL_FilterButtonMatchAccept>();
        // The remove control spans x 3.1 to 3.7 and the press button 4.1 to 5.7, so their touch
        // areas do not overlap. ShowDisabled leaves this control alone, and its click raises the
        // row's second event instead of the press event.
        TouchItem* remove =
            Button(g->Find("Skin"), "ButtonRemove", "X", {3.4f, 0, -0.01f}, {0.6f, 0.6f}, kFormOrder + 6);
        remove->OnClick.Add(row, &KOTRIL_FilterButtonMatchAccept::OnRemoveMatch);
        return g;
    });
}

Template RowMatchClosed() {
    return Template("RowMatchClosed", [](GameObject* parent) {
        return Row<KOTRIL_FilterButtonMatchClosed>(parent, "RowMatchClosed", [](GameObject* skin) {
            Names(skin);
            Label(skin, "Result", {2.4f, 0.15f, -0.01f}, 0.3f, "", kFormOrder + 5);
            Label(skin, "Date", {2.4f, -0.2f, -0.01f}, 0.2f, "", kFormOrder + 5);
            for (const char* side : {"SkinP1", "SkinP2"}) {
                auto* score = GameObject::Create(side, skin);
                // Index 5 is the digit in SkinP1 or SkinP2. Each score lies 1.6 to the left of its
                // name: -5.4 for the name at -3.8 and -2.0 for the one at -0.4.
                score->transform.SetLocalPosition({side[5] == '1' ? -5.4f : -2.0f, 0, -0.01f});
                AddPicture(score, "Score", {0.6f, 0.6f}, kFormOrder + 5);
                Label(score, "TextMesh", {0, 0, -0.01f}, 0.3f, "0", kFormOrder + 6);
            }
        });
    });
}

Template ChallengeForm() {
    return Template("ChallengeForm", [](GameObject* parent) {
        auto* g = GameObject::Create("ChallengeForm", parent);
        g->transform.SetLocalPosition({0, 0, -1});
        AddPicture(g, "ChallengeFormBackground", {14, 9.4f}, kFormOrder);
        Veil(g);
        auto* form = g->AddComponent<KOTRIL_SfideScrollList>();

        auto* tabs = GameObject::Create("Tabs", g);
        auto* bar = tabs->AddComponent<KOTRIL_FilterButton>();
        // Each chained assignment stores one tab in both the bar and the form, so the two work on
        // the same control. The bar has to exist before its tabs, because Tab binds their handlers
        // to it.
        bar->_buttonFilterInCorso = form->_buttonInCorso =
            Tab(tabs, "InCorso", Util_Texts::getText(27024), {-4.5f, 3.9f, 0}, bar);
        bar->_buttonFilterInAttesa = form->_buttonInAttesa =
            Tab(tabs, "InAttesa", Util_Texts::getText(27025), {-2.1f, 3.9f, 0}, bar);
        bar->_buttonFilterCompletate = form->_buttonCompletate =
            Tab(tabs, "Completate", Util_Texts::getText(27026), {0.3f, 3.9f, 0}, bar);
        bar->_buttonFilterAvatars = form->_buttonAvatars =
            Tab(tabs, "Avatars", Util_Texts::getText(27027), {2.7f, 3.9f, 0}, bar);
        // The players' sub-tabs show while the players tab is chosen; the tab bar hides them again.
        auto* players = GameObject::Create("Players", tabs);
        // The sub-tabs begin at -2.1, one place further right than the tabs above them: the
        // ranking button takes x -6.7 to -4.5 on the same line, y 3.2.
        bar->_buttonFilterAvatarsAll = form->_buttonAvatarsAll =
            Tab(players, "AvatarsAll", Util_Texts::getText(27028), {-2.1f, 3.2f, 0}, bar);
        bar->_buttonFilterAvatarsOnline = form->_buttonAvatarsOnLine =
            Tab(players, "AvatarsOnLine", Util_Texts::getText(27029), {0.3f, 3.2f, 0}, bar);
        bar->_buttonFilterAvatarsOffline = form->_buttonAvatarsOffLine =
            Tab(players, "AvatarsOffLine", Util_Texts::getText(27030), {2.7f, 3.2f, 0}, bar);
        TouchItem* search = Button(players, "Search", Util_Texts::getText(27020), {5.1f, 3.2f, 0},
                                   {1.8f, 0.6f}, kFormOrder + 2);
        bar->_buttonFilterAvatarSearch = form->_buttonAvatarsSearch = search;
        // The search control has no Toggle, so its click is passed on by hand with the control
        // itself as the sender, which OnToggle matches in its last branch.
        search->OnClick.Add(bar, search, [bar, search] { bar->OnToggle(search); });
        // The casts give the list one element type, which Toggle and TouchItem pointers together
        // would not. The four controls start hidden, because no tab is chosen yet when the form is
        // built.
        for (Component* sub : {static_cast<Component*>(bar->_buttonFilterAvatarsAll.Get()),
                               static_cast<Component*>(bar->_buttonFilterAvatarsOnline.Get()),
                               static_cast<Component*>(bar->_buttonFilterAvatarsOffline.Get()),
                               static_cast<Component*>(search)})
            sub->GetGameObject()->SetActive(false);
        Toggle* avatars = form->_buttonAvatars.Get();
        Ref<KOTRIL_FilterButton> keepBar(bar);
        // This is a second handler on the players tab, beside the one from Tab. The bar's branch
        // for that tab neither shows nor hides the sub-tabs, so the order of the two handlers does
        // not matter; without this one the sub-tabs would stay hidden.
        avatars->OnToggle.Add(tabs, avatars, [keepBar] {
            KOTRIL_FilterButton* b = keepBar.Get();
            if (!b) return;
            for (Component* sub : {static_cast<Component*>(b->_buttonFilterAvatarsAll.Get()),
                                   static_cast<Component*>(b->_buttonFilterAvatarsOnline.Get()),
                                   static_cast<Component*>(b->_buttonFilterAvatarsOffline.Get()),
                                   static_cast<Component*>(b->_buttonFilterAvatarSearch.Get())})
                if (sub) sub->GetGameObject()->SetActive(true);
        });

        TouchItem* exit = Button(g, "ButtonExit", "X", {6.5f, 4.2f, -0.01f}, {0.7f, 0.6f}, kFormOrder + 2);
        exit->OnClick.Add(form, &KOTRIL_SfideScrollList::Handle_OnExit);
        form->_buttonExit = exit;
        form->_buttonRanking = Button(g, "ButtonRanking", Util_Texts::getText(27016), {-5.6f, 3.2f, -0.01f},
                                      {2.2f, 0.6f}, kFormOrder + 2);

        ListWindow(g, form);
        return g;
    });
}

Template RowClassifica() {
    return Template("RowClassifica", [](GameObject* parent) {
        return Row<KOTRIL_FilterButtonClassificaAvatar>(parent, "RowClassifica", [](GameObject* skin) {
            // SetPosition fills Position, and Data fills the other two. Info holds the number of
            // wins alone here, not the results line of a player row.
            Label(skin, "Position", {-5.2f, 0, -0.01f}, 0.3f, "", kFormOrder + 5);
            Label(skin, "Name", {-2.6f, 0, -0.01f}, 0.3f, "", kFormOrder + 5);
            Label(skin, "Info", {1.6f, 0, -0.01f}, 0.3f, "", kFormOrder + 5);
        });
    });
}

Template FavouritesForm() {
    return Template("FavouritesForm", [](GameObject* parent) {
        auto* g = GameObject::Create("FavouritesForm", parent);
        g->transform.SetLocalPosition({0, 0, -1});
        AddPicture(g, "FavouritesFormBackground", {14, 9.4f}, kFormOrder);
        Veil(g);
        auto* form = g->AddComponent<KOTRIL_PreferitiScrollList>();
        auto* tabs = GameObject::Create("Tabs", g);
        auto* bar = tabs->AddComponent<KOTRIL_FilterButtonPreferiti>();
        // Both tabs load the favourites list; the second one says so.
        for (auto [slot, name, caption, x] :
             {std::tuple{&bar->_buttonFilterPreferiti, "Preferiti", Util_Texts::getText(27017), -4.5f},
              std::tuple{&bar->_buttonFilterCerca, "Cerca", Util_Texts::getText(27011), -2.1f}}) {
            *slot = Tab(tabs, name, caption, {x, 3.9f, 0}, bar);
        }
        // These copies are taken after the loop has made the tabs; before it the bar's slots would
        // still be empty.
        form->_buttonPreferiti = bar->_buttonFilterPreferiti;
        form->_buttonCerca = bar->_buttonFilterCerca;
        TouchItem* exit = Button(g, "ButtonExit", "X", {6.5f, 4.2f, -0.01f}, {0.7f, 0.6f}, kFormOrder + 2);
        exit->OnClick.Add(form, &KOTRIL_PreferitiScrollList::Handle_OnExit);
        form->_buttonExit = exit;
        ListWindow(g, form);
        // This has to follow ListWindow, which creates the label. The text is then ready before
        // the label is first shown.
        form->_info->text = Util_Texts::getText(14);
        return g;
    });
}

Template SearchForm() {
    return Template("SearchForm", [](GameObject* parent) {
        // The challenges form draws up to order 108, its wait label. Starting at 110 puts this
        // panel above that and leaves 109 for the veil between the two.
        const int order = kFormOrder + 10;
        auto* g = GameObject::Create("SearchForm", parent);
        g->transform.SetLocalPosition({0, 0, -2});
        // The challenges form it opens over stays dimmed under it: nothing there is offered meanwhile.
        Sprite* veil = AddPicture(GameObject::Create("Veil", g), "Background", {40, 20}, order - 1);
        veil->color = {0, 0, 0, 0.5f};
        veil->showLabel = false;
        AddPicture(g, "SearchFormBackground", {7, 3.6f}, order);
        g->AddComponent<BoxCollider>()->size = {7, 3.6f, 0};  // nothing under it takes a touch
        g->AddComponent<TouchItem>();
        auto* search = g->AddComponent<KOTRIL_Search>();
        Label(g, "Caption", {0, 1.2f, -0.01f}, 0.35f, Util_Texts::getText(27100), order + 1);
        auto* field = GameObject::Create("Name", g);
        field->transform.SetLocalPosition({0, 0.2f, -0.01f});
        AddPicture(field, "InputField", {4.4f, 0.6f}, order + 1);
        field->AddComponent<BoxCollider>()->size = {4.4f, 0.6f, 0};
        field->AddComponent<TouchItem>();
        auto* input = field->AddComponent<TextInput>();
        input->placeholder = Util_Texts::getText(27101);
        input->characterLimit = 32;
        input->label = Ref<TextMesh>(Label(field, "Text", {0, 0, -0.01f}, 0.3f, "", order + 2));
        search->_text = Ref<TextInput>(input);
        Button(g, "ButtonSearch", Util_Texts::getText(27020), {-1.3f, -1.1f, -0.01f}, {2.2f, 0.6f}, order + 1)
            ->OnClick.Add(search, &KOTRIL_Search::CallSearch);
        Button(g, "ButtonExit", Util_Texts::getText(27043), {1.3f, -1.1f, -0.01f}, {2.2f, 0.6f}, order + 1)
            ->OnClick.Add(search, &KOTRIL_Search::CallExit);
        return g;
    });
}

Template LeaderboardForm() {
    return Template("LeaderboardForm", [](GameObject* parent) {
        auto* g = GameObject::Create("LeaderboardForm", parent);
        // This depth lies between the challenges form at -1 and the search form at -2.
        g->transform.SetLocalPosition({0, 0, -1.5f});
        AddPicture(g, "LeaderboardFormBackground", {14, 9.4f}, kFormOrder);
        Veil(g);
        // The panel has a touch item of its own, so a touch between the controls ends here and
        // does not reach what lies under the form.
        g->AddComponent<BoxCollider>()->size = {14, 9.4f, 0};
        g->AddComponent<TouchItem>();
        auto* form = g->AddComponent<KOTRIL_Classifica>();
        Label(g, "Title", {-4.5f, 3.9f, -0.01f}, 0.4f, Util_Texts::getText(27102), kFormOrder + 2);
        TextMesh* rank = Label(g, "Rank", {2, 3.9f, -0.02f}, 0.3f, "", kFormOrder + 3);
        form->_rank = Ref<TextMesh>(rank);
        // The rank's drop shadow belongs to it, just below and behind.
        auto* shadow =
            Label(rank->GetGameObject(), "RankShadow", {0.03f, -0.03f, 0.01f}, 0.3f, "", kFormOrder + 2);
        shadow->color = {0, 0, 0, 0.6f};
        // Both labels start empty, and Rank writes the same text into each, so the shadow follows
        // the number.
        form->_rankShadow = Ref<TextMesh>(shadow);
        TouchItem* exit = Button(g, "ButtonExit", "X", {6.5f, 4.2f, -0.01f}, {0.7f, 0.6f}, kFormOrder + 2);
        exit->OnClick.Add(form, &KOTRIL_Classifica::Handle_OnExit);
        form->_buttonExit = exit;
        ListWindow(g, form);
        return g;
    });
}

// The controller has to be on the root already: with no root or no controller nothing is set. The
// forms go through OnLayer to the form layer. The row templates do not, as their rows are made
// under the content of a form.
void BuildTemplates(GameObject* root) {
    auto* hall = root ? root->GetComponent<KOTRIL_MainMenuController>() : nullptr;
    if (!hall) return;
    using HallScene::Layer;
    hall->_challengeFormTemplate = HallScene::OnLayer(ChallengeForm(), Layer::kForm);
    hall->_rowMatchCombatTemplate = RowMatchCombat();
    hall->_rowMatchPendingTemplate = RowMatchPending();
    hall->_rowMatchAcceptTemplate = RowMatchAccept();
    hall->_rowMatchClosedTemplate = RowMatchClosed();
    hall->_rowPlayerTemplate = RowPlayer();
    hall->_favoriteFormTemplate = HallScene::OnLayer(FavouritesForm(), Layer::kForm);
    // Over the challenges form it opens from: its orders lie above that form's.
    hall->_formSearchTemplate = HallScene::OnLayer(SearchForm(), Layer::kForm);
    hall->_classificaFormTemplate = HallScene::OnLayer(LeaderboardForm(), Layer::kForm);
    hall->_rowClassificaTemplate = RowClassifica();
}

}  // namespace HallLists
