/*
 * Builds the avatar editor and the profile dialogs in code, as templates whose builders run when a
 * template is instantiated. Each builder makes a root, adds the dialog's component, then creates
 * panels, labels, buttons and the figure and stores references to them in that component's fields.
 * Presses reach the component through handlers bound while building. What covers what is set by
 * sorting orders: panels at 1, pictures at 15 and 20, buttons at 27 to 29 and text at 30.
 */
#include "accounts/profile_templates.h"

#include <algorithm>
#include <string>
#include <vector>

#include "accounts/account_templates.h"
#include "accounts/avatar_character_setup.h"
#include "accounts/avatar_enemy_profile.h"
#include "accounts/avatar_enemy_profile_dungeon.h"
#include "accounts/avatar_profile.h"
#include "accounts/avatar_setup.h"
#include "accounts/avatar_templates.h"
#include "accounts/favorite_star.h"
#include "core/screen_templates.h"
#include "foundation/label.h"
#include "platform/engine/game_object.h"
#include "platform/render/drawable.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/toggle.h"
#include "platform/toolkit/touch_item.h"

namespace {

// Returns the sprite so that callers can still tint it or turn its label off.
Sprite* Art(GameObject* g, const std::string& sprite, Vector2 size, int order) {
    auto* s = g->AddComponent<Sprite>();
    s->SetSprite("Profile", sprite);
    s->size = size;
    s->sortingOrder = order;
    return s;
}

TextMesh* Label(GameObject* parent, const std::string& name, Vector3 at, const std::string& text = "",
                float size = 0.3f) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    auto* t = g->AddComponent<TextMesh>();
    t->characterSize = size;
    t->text = text;
    // 30 keeps text above the button art at 28 and the star faces at 29.
    t->sortingOrder = 30;
    return t;
}

// A caption on the left and its value label (named `name`) on the right.
TextMesh* Row(GameObject* parent, const std::string& name, int caption, float y) {
    // The caption object takes the row's name plus "Caption", so "Won" gives "WonCaption" on the
    // left and "Won" for the value. The value reads 0 until the dialog fills it in.
    Util_Label::Caption(Label(parent, name + "Caption", {-1.2f, y, 0}, "", 0.26f), caption);
    return Label(parent, name, {1.6f, y, 0}, "0", 0.26f);
}

// C is deduced from both the owner and the handler, so the two must name the same class. A handler
// inherited from a base has the base's member type, and passing it with a derived pointer does not
// compile; convert the owner to the base first, as OpponentButtons does through its parameter.
template <class C>
GameObject* Button(GameObject* parent, const std::string& name, Vector3 at, int text, C* owner,
                   void (C::*handler)(), Vector2 size = {1.6f, 0.6f}) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    Art(g, "button", size, 28)->showLabel = false;
    // The touch area has the size of the art, so a size passed by the caller changes both
    // together.
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    g->AddComponent<TouchItem>()->OnClick.Add(owner, handler);
    Util_Label::Caption(Label(g, "Text", {0, 0, -0.05f}, "", 0.24f), text)->color = {0, 0, 0, 1};
    return g;
}

// A switch whose "on" child shows the state; the handler runs on each press.
template <class C>
Toggle* Switch(GameObject* parent, const std::string& name, Vector3 at, int text, C* owner,
               void (C::*handler)()) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    Art(g, "tab", {1.6f, 0.6f}, 28)->showLabel = false;
    g->AddComponent<BoxCollider>()->size = {1.6f, 0.6f, 0};
    g->AddComponent<TouchItem>();
    auto* on = GameObject::Create("on", g);
    // At order 27 this lies behind the tab's own art at 28 and is 0.1 larger each way, so the lit
    // state shows as a golden rim 0.05 wide around the tab.
    Art(on, "tab_on", {1.7f, 0.7f}, 27)->color = {1, 0.85f, 0.2f, 1};
    Util_Label::Caption(Label(g, "Text", {0, 0, -0.05f}, "", 0.24f), text)->color = {0, 0, 0, 1};
    auto* toggle = g->AddComponent<Toggle>();
    toggle->onObject = Ref<GameObject>(on);
    toggle->OnToggle.Add(owner, handler);
    return toggle;
}

GameObject* Panel(GameObject* root, const std::string& sprite, Vector2 size) {
    auto* back = GameObject::Create("background", root);
    // Pushed back to 0.5 so that labels, buttons and figure, placed at 0 or nearer, stand in front
    // of it.
    back->transform.SetLocalPosition({0, 0, 0.5f});
    Art(back, sprite, size, 1)->color = {0.85f, 0.9f, 1, 1};
    back->GetComponent<Sprite>()->showLabel = false;
    return back;
}

GameObject* Figure(GameObject* root, Vector3 at) {
    auto* doll = Instantiate(KOTRIL_AvatarTemplates::Doll(), root);
    // The instance is renamed, so a dialog's figure is found as "avatar" whatever the doll
    // template calls itself.
    doll->SetName("avatar");
    doll->transform.SetLocalPosition(at);
    return doll;
}

// Puts a window made under `parent` over everything `parent` draws: on the same drawing layer (a screen may
// have moved the parent to a layer of its own), each of its orders above the parent's highest; below any
// message box, which has a layer of its own.
void DrawOver(GameObject* window, GameObject* parent) {
    // These values stand when there is no parent or it draws nothing: the window then goes on the
    // Default layer with its lowest order at 100.
    int top = 0;
    std::string layer = "Default";
    bool found = false;
    for (Drawable* d : parent ? parent->GetComponentsInChildren<Drawable>(true) : std::vector<Drawable*>{}) {
        bool own = false;
        // The window is already a child of the parent, so its own drawings turn up in this search.
        // Walking up the ancestors leaves them out; otherwise they could raise the height the
        // window has to clear.
        for (const GameObject* o = d->GetGameObject(); o && !own; o = o->Parent()) own = o == window;
        if (own || (found && d->sortingOrder <= top)) continue;
        top = d->sortingOrder;
        // The layer comes from the same drawing as the highest order. On a tie the first one found
        // keeps its place.
        layer = d->sortingLayerName;
        found = true;
    }
    const std::vector<Drawable*> drawings = window->GetComponentsInChildren<Drawable>(true);
    int low = 0;
    // Starting from the first drawing rather than from 0 finds the true lowest order even when
    // every order is positive.
    for (std::size_t i = 0; i < drawings.size(); ++i)
        low = i == 0 ? drawings[i]->sortingOrder : std::min(low, drawings[i]->sortingOrder);
    for (Drawable* d : drawings) {
        // One shift for the whole window keeps its inner order. With a parent topping out at 30
        // and window orders from 1 to 30, the shift is 31 - 1 = 30, which gives 31 to 60.
        d->sortingOrder += (found ? top + 1 : 100) - low;
        d->sortingLayerName = layer;
    }
}

}  // namespace

Template KOTRIL_ProfileTemplates::Editor() {
    return Template("AvatarSetup", [](GameObject* parent) {
        auto* root = GameObject::Create("AvatarSetup", parent);
        auto* panel = root->AddComponent<KOTRIL_AvatarSetup>();
        // Made before the panel so that the figure is the root's first child, as the header
        // promises.
        panel->_avatar = Ref<GameObject>(Figure(root, {-2.5f, 0, -0.2f}));
        // As large as the profile it opens on, which waits under it.
        Panel(root, "editor", {11.2f, 7.7f});
        using S = KOTRIL_AvatarSetup;
        Button(root, "Capelli", {1, 2, -0.2f}, 27300, panel, &S::HandleButton_Capelli);
        Button(root, "Volto", {1, 1.2f, -0.2f}, 27301, panel, &S::HandleButton_Volto);
        Button(root, "Gambe", {2.8f, 1.2f, -0.2f}, 27302, panel, &S::HandleButton_Gambe);
        Button(root, "Corpo", {1, 0.4f, -0.2f}, 27303, panel, &S::HandleButton_Corpo);
        Button(root, "Extra", {2.8f, 0.4f, -0.2f}, 27304, panel, &S::HandleButton_Extra);
        Button(root, "Casuale", {1, -0.4f, -0.2f}, 27305, panel, &S::HandleButton_Casuale);
        panel->_buttonFilterMale =
            Ref<Toggle>(Switch(root, "Maschio", {1, -1.3f, -0.2f}, 27307, panel, &S::Handle_ToggleMaschio));
        auto* female = Switch(root, "Femmina", {2.8f, -1.3f, -0.2f}, 27308, panel, &S::Handle_ToggleFemmina);
        female->GetGameObject()->AddComponent<KOTRIL_AvatarButtonFemmina>();
        panel->_buttonFilterFemale = Ref<Toggle>(female);
        Button(root, "Save", {1.9f, -2.4f, -0.2f}, 27306, panel, &S::Handle_Save);
        // This has to stay last: it raises the drawings that exist at this moment, and anything
        // added to the window later keeps its own order.
        DrawOver(root, parent);
        return root;
    });
}

Template KOTRIL_ProfileTemplates::OwnProfile() {
    return Template("AvatarProfile", [](GameObject* parent) {
        auto* root = GameObject::Create("AvatarProfile", parent);
        auto* p = root->AddComponent<KOTRIL_AvatarProfile>();
        p->_templatesDialogMessageBox = ScreenTemplates::MessageBox();
        // This stores a recipe and builds nothing yet. The parent given when the editor is
        // instantiated is the one DrawOver measures.
        p->_templatesAvatarSetup = Editor();
        // The screen it opens over waits under a veil.
        auto* veil = GameObject::Create("veil", root);
        // The veil lies behind the panel both in depth, 0.6 against 0.5, and in order, 0 against
        // 1. It is much larger than the panel, and its 0.6 alpha lets 40 percent of the screen
        // below show through.
        veil->transform.SetLocalPosition({0, 0, 0.6f});
        Sprite* dim = Art(veil, "Background", {40, 20}, 0);
        dim->color = {0, 0, 0, 0.6f};
        dim->showLabel = false;
        Panel(root, "profile", {11, 7.5f});
        p->_title = Ref<TextMesh>(Label(root, "Title", {0, 3.2f, 0}, "", 0.45f));
        p->_expGiocatore = Ref<TextMesh>(Row(root, "Exp", 27311, 2.5f));
        p->_avatar = Ref<GameObject>(Figure(root, {-3.6f, 0, 0}));

        using P = KOTRIL_AvatarProfile;
        // The handlers are crossed: each tab button calls the other tab's handler name.
        p->_buttonProfile =
            Ref<Toggle>(Switch(root, "TabProfile", {0, 1.8f, 0}, 27309, p, &P::Handle_ToggleMissioni));
        p->_buttonMissioni =
            Ref<Toggle>(Switch(root, "TabMissions", {2, 1.8f, 0}, 27310, p, &P::Handle_ToggleProfile));
        // The lit tab has to agree with the panel left active below: the profile rows are visible
        // and the missions rows are switched off.
        p->_buttonProfile->SetOn(true, false);

        auto* profile = GameObject::Create("Profile", root);
        p->_partiteTotali = Ref<TextMesh>(Row(profile, "Played", 27312, 1.0f));
        p->_partiteVinte = Ref<TextMesh>(Row(profile, "Won", 27313, 0.5f));
        p->_partitePerse = Ref<TextMesh>(Row(profile, "Lost", 27314, 0.0f));
        p->_partitePareggiate = Ref<TextMesh>(Row(profile, "Drawn", 27315, -0.5f));
        p->_numeroCarte = Ref<TextMesh>(Row(profile, "Cards", 27316, -1.0f));
        p->_parametersProfile = Ref<GameObject>(profile);

        // Won, Lost and Drawn are object names in both panels, so a search by name from the root
        // is ambiguous. Use the component's fields to tell them apart.
        auto* missions = GameObject::Create("Missions", root);
        p->_dungeonMissioniCompletate = Ref<TextMesh>(Row(missions, "Completed", 27310, 1.0f));
        p->_dungeonAvversariSfidati = Ref<TextMesh>(Row(missions, "Challenged", 27317, 0.5f));
        p->_dungeonPartiteVinte = Ref<TextMesh>(Row(missions, "Won", 27313, 0.0f));
        p->_dungeonPartitePerse = Ref<TextMesh>(Row(missions, "Lost", 27314, -0.5f));
        p->_dungeonPartitePareggiate = Ref<TextMesh>(Row(missions, "Drawn", 27315, -1.0f));
        p->_dungeonNumeroCarteVinte = Ref<TextMesh>(Row(missions, "Prizes", 27318, -1.5f));
        // The hidden rows already exist and are held by fields, so their values can be set before
        // the tab is first opened.
        missions->SetActive(false);
        p->_parametersMissions = Ref<GameObject>(missions);

        auto* buttons = GameObject::Create("Buttons", root);
        p->_buttons.emplace_back(
            Button(buttons, "Exit", {4.2f, 3.2f, 0}, 27323, p, &P::Handle_OnExit, {0.7f, 0.7f}));
        p->_buttons.emplace_back(Button(buttons, "Editor", {-3.6f, -2.8f, 0}, 27319, p, &P::Handle_OnSetup));
        auto* erase = Button(buttons, "Erase", {2.6f, -2.8f, 0}, 27320, p, &P::Handle_OnErase, {2.6f, 0.6f});
        p->_buttons.emplace_back(erase);
        // Held in the list with the other buttons and also in its own field, so it can be reached
        // without relying on its index.
        p->_eraseButton = Ref<GameObject>(erase);
        return root;
    });
}

namespace {

// The panel first: what a dialog shows is made after the panel it lies on.
void OpponentLabels(GameObject* root, KOTRIL_OpponentProfile* d) {
    auto* back = Panel(root, "opponent", {10, 7});
    // ShowRecord enables this sprite's renderer once a reply has been read, so a dialog may start
    // with it off.
    d->_background = Ref<Sprite>(back->GetComponent<Sprite>());
    d->_name = Ref<TextMesh>(Label(root, "Name", {0, 2.9f, 0}, "", 0.45f));
    d->_expGiocatore = Ref<TextMesh>(Row(root, "Exp", 27311, 1.8f));
    d->_partiteTotali = Ref<TextMesh>(Row(root, "Played", 27312, 1.2f));
    d->_partiteVinte = Ref<TextMesh>(Row(root, "Won", 27313, 0.7f));
    d->_partitePerse = Ref<TextMesh>(Row(root, "Lost", 27314, 0.2f));
    d->_partitePareggiate = Ref<TextMesh>(Row(root, "Drawn", 27315, -0.3f));
    // A bare label without a caption of its own, unlike the rows above.
    d->_numeroCarte = Ref<TextMesh>(Label(root, "Cards", {1.6f, -0.8f, 0}, ""));
    d->_templatesDialogMessageBox = ScreenTemplates::MessageBox();
}

// Challenge and exit, the buttons both opponent profiles have.
GameObject* OpponentButtons(GameObject* root, KOTRIL_OpponentProfile* d) {
    using D = KOTRIL_OpponentProfile;
    // Challenge goes into the list at index 0 and Exit at 1. The parent object is returned so that
    // a dialog can add further buttons beside them.
    auto* buttons = GameObject::Create("Buttons", root);
    d->_buttons.emplace_back(Button(buttons, "Challenge", {0, -2.6f, 0}, 27321, d, &D::Handle_OnSfida));
    d->_buttons.emplace_back(
        Button(buttons, "Exit", {4.2f, 2.9f, 0}, 27323, d, &D::Handle_OnExit, {0.7f, 0.7f}));
    return buttons;
}

// The favourite star: the lit star removes (after its question), the unlit one adds.
GameObject* Star(GameObject* root) {
    using S = KOTRIL_FavoriteStar;
    auto* star = GameObject::Create("favourite", root);
    star->transform.SetLocalPosition({-4.2f, 2.9f, 0});
    auto* component = star->AddComponent<S>();
    // Builds one face: art, a touch area of equal size and the handler for a press. Both faces sit
    // on the same spot, so just one should be active at a time.
    auto face = [star, component](const char* name, const char* sprite, Color color, void (S::*press)()) {
        auto* g = GameObject::Create(name, star);
        Art(g, sprite, {0.6f, 0.6f}, 29)->color = color;
        g->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0};
        g->AddComponent<TouchItem>()->OnClick.Add(component, press);
        return Ref<GameObject>(g);
    };
    component->_starOn = face("StarOn", "star_on", {1, 0.85f, 0.1f, 1}, &S::RemoveFromFavourite);
    component->_starOff = face("StarOff", "star_off", {0.55f, 0.55f, 0.55f, 1}, &S::AddToFavourite);
    // The pair starts as not favourite, with the unlit face left visible.
    component->_starOn->SetActive(false);
    const Template question = KOTRIL_AccountTemplates::QuestionBox();
    // Wraps the question box under its own name so that each instance gets the MessageBox tag as
    // it is made. The original template is captured by value because this builder runs long after
    // Star has returned. A null result is passed on untagged.
    component->_questionTemplate = Template(question.Name(), [question](GameObject* parent) {
        GameObject* g = question.GetBuilder()(parent);
        if (g) g->SetTag("MessageBox");
        return g;
    });
    return star;
}

}  // namespace

Template KOTRIL_ProfileTemplates::ServerProfile() {
    return Template("AvatarEnemyProfile", [](GameObject* parent) {
        auto* root = GameObject::Create("AvatarEnemyProfile", parent);
        auto* d = root->AddComponent<KOTRIL_AvatarEnemyProfile>();
        OpponentLabels(root, d);
        Star(root);
        // The background stays invisible until ShowRecord has a player's record to show, so an
        // unanswered request does not bring up the panel.
        d->_background->rendererEnabled = false;
        d->_avatar = Ref<KOTRIL_AvatarCharacterSetup>(
            Figure(root, {-3, 0, 0})->GetComponent<KOTRIL_AvatarCharacterSetup>());
        auto* buttons = OpponentButtons(root, d);
        // Becomes index 2 in the list, after Challenge and Exit. The derived pointer is used here
        // because the handler belongs to the server profile's own class.
        d->_buttons.emplace_back(
            Button(buttons, "Erase", {2.5f, -2.6f, 0}, 27322, d, &KOTRIL_AvatarEnemyProfile::Handle_OnErase));
        return root;
    });
}

Template KOTRIL_ProfileTemplates::DungeonProfile() {
    return Template("AvatarEnemyProfileDungeon", [](GameObject* parent) {
        auto* root = GameObject::Create("AvatarEnemyProfileDungeon", parent);
        auto* d = root->AddComponent<KOTRIL_AvatarEnemyProfileDungeon>();
        auto* totems = GameObject::Create("totems", root);
        totems->transform.SetLocalPosition({-3, 0, 0});
        // Children are named by number so they can be picked by it: 0 carries the defeat art, 1 to
        // 6 use "totem1" to "totem6". Child 0 stays active itself and appears as soon as the group
        // is turned on; the others must be turned on as well.
        for (int t = 0; t <= 6; ++t) {
            auto* g = GameObject::Create(std::to_string(t), totems);
            Art(g, t == 0 ? "totem_defeat" : "totem" + std::to_string(t), {1.6f, 2.8f}, 20);
            if (t > 0) g->SetActive(false);
        }
        totems->SetActive(false);
        auto* dungeons = GameObject::Create("dungeons", root);
        dungeons->transform.SetLocalPosition({-3, 0, 0.1f});
        // All three start off inside a group that is off too, so showing one takes both the group
        // and the child.
        for (int n = 0; n < 3; ++n) {
            auto* g = GameObject::Create(std::to_string(n), dungeons);
            // Order 15 and a depth of 0.1 put this picture behind the totems, which use order 20
            // at the same spot.
            Art(g, "dungeon" + std::to_string(n), {2.4f, 3.4f}, 15);
            g->SetActive(false);
        }
        dungeons->SetActive(false);
        // The panel is created after the pictures here, but its order of 1 still keeps it beneath
        // them.
        OpponentLabels(root, d);
        // The figure shares its position with the totems and the dungeon pictures.
        d->_avatar = Ref<KOTRIL_AvatarCharacterSetup>(
            Figure(root, {-3, 0, 0})->GetComponent<KOTRIL_AvatarCharacterSetup>());
        OpponentButtons(root, d);
        return root;
    });
}
