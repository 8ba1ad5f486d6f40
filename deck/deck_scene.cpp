/*
 * Builds the deck screens out of code: a scene name is registered with a builder, and loading that
 * scene runs it. One builder serves both the collection and the match choice, differing by a flag
 * that picks sizes, positions and whether match slots exist. It creates the controller first, then
 * hangs list, tabs, slots, frame and overlay around it, writing each part into the controller's or
 * frame's fields and binding clicks to their methods. Dialogs, rows and cards are handed over as
 * templates, whose bodies run only when instantiated. The developer scene instead creates the
 * missing singletons, logs a player on in a routine and opens a deck screen from there.
 */
#include "deck/deck_scene.h"

#include <string>
#include <utility>

#include "cards/card_black_entity.h"
#include "cards/card_entity.h"
#include "cards/card_special_entity.h"
#include "cards/card_view_templates.h"
#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/game_loading.h"
#include "core/loading_closing.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/scene_parts.h"
#include "core/screen_templates.h"
#include "deck/deck_controller.h"
#include "deck/form_sell_message_box.h"
#include "deck/main_menu_deck.h"
#include "foundation/audio_manager.h"
#include "foundation/controller.h"
#include "foundation/debug_console.h"
#include "foundation/label.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "hall/pieces/message_partita_creata.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/render/camera.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/layout_item.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "server/server_callback.h"
#include "server/server_commands.h"
#include "server/server_commands_null.h"
#include "server/server_control.h"

namespace {

using ScenePart::AddPicture;
using ScenePart::Button;
using ScenePart::Label;
using ScenePart::Wrapped;

// A closing transition that hands over to one of the frame's ways out.
Ref<GameObject> Transition(GameObject* parent, const std::string& name, KOTRIL_MainMenuDeck* frame,
                           void (KOTRIL_MainMenuDeck::*handler)()) {
    // The handler runs long after this function has returned, so it keeps a Ref and tests it: if
    // the frame is gone by then, the transition ends without a call.
    Ref<KOTRIL_MainMenuDeck> target(frame);
    return ScenePart::ClosingDoors(parent, name, [target, handler] {
        if (target) (target.Get()->*handler)();
    });
}

// Keeps the dialog's preview card on the dialog's own drawing layer, over its panel, as the card's parts are
// built and rebuilt.
class OnDialogLayer : public Component {
public:
    std::string layer;
    // Repeated after each frame's updates because a card may create new drawables at any time;
    // setting the layer once would miss those. Only the layer name changes, so the parts keep
    // their drawing order among themselves.
    void LateUpdate() override {
        for (Drawable* d : GetGameObject()->GetComponentsInChildren<Drawable>()) d->sortingLayerName = layer;
    }
};

// The row placeholder: only its layout bounds matter, their width is the list's stride.
Template Row(float stride) {
    // The stride is captured by value, since the list instantiates rows after Row has returned.
    // The bounds start at 0, not at minus half, so a row's origin is its left edge: a stride of
    // 2.8 gives bounds from 0 to 2.8.
    return Template("DeckRow", [stride](GameObject* parent) {
        auto* g = GameObject::Create("Row", parent);
        auto* layout = g->AddComponent<LayoutItem>();
        layout->boundsMin = {0, -1, 0};
        layout->boundsMax = {stride, 1, 0};
        return g;
    });
}

// The sale dialog: the international value dialog and the Italian yes/no box on one object, each with its
// own fields; the buttons go to whichever of the two the screen left enabled. Three preview views wait
// inactive for the card being sold.
Template SaleDialog() {
    return Template("FormSellMessageBox", [](GameObject* parent) {
        const std::string layer = "FormMessageBox";
        auto* root = GameObject::Create("SellMessageBox", parent);
        auto* back = GameObject::Create("Background", root);
        // Set back to z 1 while the texts and buttons stand at -0.1, so the full-screen collider
        // does not lie in front of the buttons.
        back->transform.SetLocalPosition({0, 0, 1});
        Sprite* veil = AddPicture(back, "Background", {40, 20}, 0, false);
        veil->color = {0, 0, 0, 0.6f};
        veil->sortingLayerName = layer;
        back->AddComponent<BoxCollider>()->size = {40, 20, 0};
        // No click handler on purpose of the layout: the item only gives the veil something to
        // take touches that miss the two buttons.
        back->AddComponent<TouchItem>();

        // Both components sit on the same root and are wired below to the same skin, texts, avatar
        // and buttons. A change made through one is therefore visible through the other.
        auto* sell = root->AddComponent<KOTRIL_FormSellMessageBox>();
        auto* plain = root->AddComponent<KOTRIL_FormDoubleMessageBox>();
        Sprite* skin = AddPicture(GameObject::Create("skin", root), "MessageBox", {10, 6}, 0, false);
        skin->sortingLayerName = layer;
        TextMesh* caption = Label(root, "Caption", {0, 2.3f, -0.1f}, 0.4f, "QV VADE VUVOVU", 1, layer);
        TextMesh* text = Label(root, "Text", {1.6f, 1.2f, -0.1f}, 0.3f, "", 2, layer);
        text->maxWidth = 5;
        // The value and its coin icon are given to the sale component alone; the yes/no box has no
        // field set for them.
        sell->_value = Label(root, "Value", {1.6f, 0.1f, -0.1f}, 0.5f, "0", 2, layer);
        auto* icon = GameObject::Create("Icon", root);
        icon->transform.SetLocalPosition({0.4f, 0.1f, -0.1f});
        sell->_icon = AddPicture(icon, "Coin", {0.6f, 0.6f}, 2);
        sell->_icon->sortingLayerName = layer;
        auto* avatar = GameObject::Create("Avatar", root);
        avatar->transform.SetLocalPosition({-3, 0.3f, -0.1f});
        Sprite* face = AddPicture(avatar, "Avatar", {1.5f, 1.5f}, 4);
        face->sortingLayerName = layer;

        // The click handlers outlive this builder, so they copy these Refs instead of the raw
        // pointers.
        Ref<KOTRIL_FormSellMessageBox> international(sell);
        Ref<KOTRIL_FormDoubleMessageBox> italian(plain);
        // Builds one button and returns its picture and label for the fields below. Capturing by
        // reference is fine here because the lambda is called only inside this builder; the click
        // handler inside it captures by value, with its own copy of the yes flag.
        auto button = [&](const char* name, Vector3 at, const std::string& caption, bool yes) {
            auto* g = GameObject::Create(name, root);
            g->transform.SetLocalPosition(at);
            Sprite* picture = AddPicture(g, std::string("Button") + name, {2.2f, 0.8f}, 2);
            picture->sortingLayerName = layer;
            TextMesh* label = Label(g, "Text", {0, 0, -0.1f}, 0.3f, caption, 3, layer);
            label->color = Color::Black();
            g->AddComponent<BoxCollider>()->size = {2.2f, 0.8f, 0};
            g->AddComponent<TouchItem>()->OnClick.Add(g, nullptr, [international, italian, yes] {
                // The choice is made at click time, not at build time, so the screen may enable
                // either component after instantiation. The sale component is asked first: with
                // both enabled it alone gets the click, with neither the click does nothing.
                if (international && international->Enabled()) {
                    yes ? international->OK() : international->NO();
                } else if (italian && italian->Enabled()) {
                    yes ? italian->OK() : italian->NO();
                }
            });
            return std::pair{picture, label};
        };
        // The captions are looked up when the dialog is instantiated. Button centres at 0.2 and
        // 2.8 are 2.6 apart, which leaves a gap of 0.4 between pictures 2.2 wide.
        auto [yes, yesText] =
            button("OK", {0.2f, -2, -0.1f}, Util_Texts::getText(KOTRIL_FormMessageBox::kTextYes), true);
        auto [no, noText] =
            button("NO", {2.8f, -2, -0.1f}, Util_Texts::getText(KOTRIL_FormMessageBox::kTextNo), false);

        sell->_skin = skin;
        sell->_caption = caption;
        sell->_text = text;
        sell->_avatar = face;
        sell->_buttonYes = yes;
        sell->_buttonNo = no;
        sell->_buttonYesText = yesText;
        sell->_buttonNoText = noText;
        // The template the sale component's OK opens as its second question; the yes/no box gets
        // the same kind through a field of another name.
        sell->_templatesMessageBox = ScreenTemplates::MessageBox();
        plain->_skin = skin;
        plain->_caption = caption;
        plain->_text = text;
        plain->_avatar = face;
        plain->_buttonYes = yes;
        plain->_buttonNo = no;
        plain->_buttonYesText = yesText;
        plain->_buttonNoText = noText;
        plain->_confirmation = ScreenTemplates::MessageBox();

        const Vector3 preview{-3, 0.2f, -0.2f};
        GameObject* animal = Instantiate(KOTRIL_CardViewTemplates::Animal(), root);
        GameObject* special = Instantiate(KOTRIL_CardViewTemplates::Special(), root);
        GameObject* black = Instantiate(KOTRIL_CardViewTemplates::Black(), root);
        // One position and scale for the three previews, as they take turns in the same place. A
        // template that yields nothing is skipped here and leaves its field below unset.
        for (GameObject* card : {animal, special, black}) {
            if (!card) continue;
            card->transform.SetLocalPosition(preview);
            card->transform.SetLocalScale({0.5f, 0.5f, 1});
            card->AddComponent<OnDialogLayer>()->layer = layer;
            card->SetActive(false);
        }
        if (animal) sell->_card = animal->GetComponent<KOTRIL_CardEntity>();
        if (special) sell->_cardSpecial = special->GetComponent<KOTRIL_CardSpecialEntity>();
        if (black) sell->_cardBlack = black->GetComponent<KOTRIL_CardBlackEntity>();
        // Comes after the wiring because Priority passes over unset parts. With 0 the skin gets
        // order 0, the caption 1, texts and buttons 2, the button captions 3 and the avatar 4.
        sell->Priority(0);
        return root;
    });
}

// One tab as data: the caption's text number, the controller method a click calls, and a pointer
// to the controller field that receives the caption mesh.
struct TabDef {
    int label;  // text number
    void (KOTRIL_DeckController::*filter)();
    Ref<TextMesh> KOTRIL_DeckController::*text;
};

using C = KOTRIL_DeckController;
// The row order is the order on screen from left to right and also the index in the controller's
// button list. Tabs centres the strip for exactly these 13 rows, so adding or removing one means
// adjusting the middle index there.
const TabDef kTabs[] = {
    {27200, &C::FilterByAll, &C::kTextAll},
    {27214, &C::FilterByAcqua, &C::kTextByAcqua},
    {27207, &C::FilterByAdult, &C::kTextByAdult},
    {27213, &C::FilterByAnfibii, &C::kTextByAnfibi},
    {27209, &C::FilterByBlacks, &C::kTextByBlacks},
    {27208, &C::FilterByEvoluted, &C::kTextByEvoluted},
    {27205, &C::FilterByExp, &C::kTextByExp},
    {27216, &C::FilterByInsetti, &C::kTextByInsetti},
    {27206, &C::FilterByPet, &C::kTextByPet},
    {27217, &C::FilterByPreistorici, &C::kTextByPreistorici},
    {27210, &C::FilterBySpecials, &C::kTextBySpecials},
    {27212, &C::FilterByTerrestri, &C::kTextByTerrestri},
    {27215, &C::FilterByVolatili, &C::kTextByVolatili},
};

// Turns the table into clickable tabs in one strip at height y and hands their captions and
// objects to the controller.
void Tabs(GameObject* root, KOTRIL_DeckController* deck, float y) {
    auto* tabs = GameObject::Create("Tabs", root);
    tabs->transform.SetLocalPosition({0, y, 0});
    const float width = 1.32f;
    int i = 0;
    for (const TabDef& tab : kTabs) {
        auto* g = GameObject::Create(std::string("Tab") + std::to_string(i), tabs);
        // Index 6 is the middle of 13 and lands at x 0; index 0 lands at -6 * 1.32 = -7.92 and
        // index 12 at 7.92. Each picture is 0.06 narrower than the step, which leaves a thin gap
        // between neighbours.
        g->transform.SetLocalPosition({(static_cast<float>(i) - 6) * width, 0, 0});
        AddPicture(g, "Tab", {width - 0.06f, 0.5f}, 20, false)->color = {0.25f, 0.3f, 0.4f, 1};
        (deck->*tab.text) = Util_Label::Caption(Label(g, "Text", {0, 0, -0.1f}, 0.2f, "", 21), tab.label);
        g->AddComponent<BoxCollider>()->size = {width - 0.06f, 0.5f, 0};
        g->AddComponent<TouchItem>()->OnClick.Add(deck, tab.filter);
        // Pushed once per table row and in the same order, so entry 0 is the tab for all cards.
        deck->_buttons.push_back(Ref<GameObject>(g));
        ++i;
    }
}

// The match slots of the choice: five for animals, then four for special and black cards.
void Slots(GameObject* root, KOTRIL_DeckController* deck) {
    auto* slots = GameObject::Create("Slots", root);
    using Remove = void (KOTRIL_DeckController::*)();
    // Indexed by the slot loop, so the order must follow the slots: 0 to 4 animals, 5 to 8
    // special. The handlers take no argument, which is why each slot needs a method of its own;
    // two entries swapped would still compile and clear the wrong slot.
    const Remove removes[] = {&C::RemoveCardAnimal1,  &C::RemoveCardAnimal2,  &C::RemoveCardAnimal3,
                              &C::RemoveCardAnimal4,  &C::RemoveCardAnimal5,  &C::RemoveCardSpecial1,
                              &C::RemoveCardSpecial2, &C::RemoveCardSpecial3, &C::RemoveCardSpecial4};
    for (int i = 0; i < 9; ++i) {
        const bool animal = i < 5;
        // Names count from 1 in both groups: index 4 is Animal5, index 5 is Special1.
        const std::string name =
            animal ? "Animal" + std::to_string(i + 1) : "Special" + std::to_string(i - 4);
        auto* slot = GameObject::Create(name, slots);
        // Animals stand at -7.6 to -0.4 in steps of 1.8. The special group is pushed 0.5 further
        // right, so index 5 lands at -7.6 + 9 + 0.5 = 1.9 and index 8 at 7.3, with a visible break
        // between the groups.
        slot->transform.SetLocalPosition(
            {-7.6f + static_cast<float>(i) * 1.8f + (animal ? 0 : 0.5f), 1.9f, 0});
        // Under every part of the card it holds: a special or black card in the third or fourth slot is
        // drawn from order 0 on, its shadow from -1.
        AddPicture(slot, animal ? "SlotAnimal" : "SlotSpecial", {1.6f, 2.4f}, -2, false)->color =
            animal ? Color{0.3f, 0.45f, 0.3f, 1} : Color{0.45f, 0.3f, 0.45f, 1};
        // Left at the slot's own origin: the controller receives it as the place for a card, so
        // moving it would shift the card against the slot picture.
        auto* locator = GameObject::Create("Locator", slot);
        auto* remove = GameObject::Create("Remove", slot);
        remove->transform.SetLocalPosition({0.65f, 1.25f, -0.5f});
        // Orders 120 and 121 lift the button and its X far over the slot's -2, so that a card
        // lying between them does not cover the button.
        AddPicture(remove, "ButtonRemove", {0.45f, 0.45f}, 120, false)->color = {0.8f, 0.2f, 0.2f, 1};
        Label(remove, "Text", {0, 0, -0.1f}, 0.25f, "X", 121);
        remove->AddComponent<BoxCollider>()->size = {0.45f, 0.45f, 0};
        remove->AddComponent<TouchItem>()->OnClick.Add(deck, removes[i]);
        // An empty slot has nothing to remove, so the button starts hidden; the controller gets it
        // in the item below to switch it.
        remove->SetActive(false);
        KOTRIL_DeckController::ItemForGame item;
        // Special tags count from 0 although the object names count from 1: index 5 is Special1
        // with tag 0, index 8 is Special4 with tag 3.
        item._tag = animal ? "" : std::to_string(i - 5);
        item._locator = locator;
        item._button = remove;
        (animal ? deck->_locatorAnimals : deck->_locatorSpecials).push_back(std::move(item));
    }
}

// The developer scene's road into the deck screens: the kept objects a start-up would have made, the offline
// player logged on with the deck loaded, then the collection, or the choice against a player of the
// offline hall list.
class TestDeckStarter : public Component {
public:
    float _autoOpen = 2;  // seconds after the logon before the collection opens by itself

    void OpenCollection() {
        // Both ways out share this guard. Before the logon is through nothing opens, and
        // afterwards the first caller wins, so the timer firing after a click does not load a
        // second scene.
        if (!_ready || _opened) return;
        _opened = true;
        SceneManager::LoadScene("FakeMainMenuDeckManagement");
    }
    void OpenChoice() {
        if (!_ready || _opened) return;
        _opened = true;
        KOTRIL_GameData* game = KOTRIL_GameData::Instance();
        // The match and the opponent are written before the scene is requested, so whatever the
        // choice builds finds them already in the game data.
        game->MatchId(-1);
        game->IdPlayerRemote(FirstHallPlayer());
        SceneManager::LoadScene("FakeMainMenuDeck");
    }

protected:
    // The routine is static and gets a Ref instead of this, since the component may be destroyed
    // while the routine is waiting.
    void Start() override { StartRoutine(LogOn(Ref<TestDeckStarter>(this))); }
    // The hall's coin counter would take the logon's balance; here nobody else is there to.
    void OnEnable() override {
        // The events are static and outlast this component, so every Add here needs its Remove in
        // OnDisable with the same object and method.
        KOTRIL_ServerCallback::OnGetCoins.Add(this, &TestDeckStarter::GotCoins);
        KOTRIL_ServerCallback::OnLoginError.Add(this, &TestDeckStarter::LoginError);
    }
    void OnDisable() override {
        KOTRIL_ServerCallback::OnGetCoins.Remove(this, &TestDeckStarter::GotCoins);
        KOTRIL_ServerCallback::OnLoginError.Remove(this, &TestDeckStarter::LoginError);
    }

private:
    void GotCoins(int coins) {
        if (KOTRIL_GameData* game = KOTRIL_GameData::Instance()) game->Player()->Coins(coins);
    }
    // A stored account or deck that does not read: told in a box, and no empty collection opens.
    void LoginError(std::string error) {
        // LogOn reads this flag: it ends the wait for the player and is checked once more after
        // the deck wait. Until readiness is reached it keeps both Open methods shut.
        _failed = true;
        KOTRIL_FormMessageBox::ShowError(error);
    }

    static int FirstHallPlayer() {
        // Every failure on the way ends in -1: missing text is parsed as an empty document, a
        // failed parse gives an empty node, and an empty node has no player_id. Otherwise the
        // first player of the list is taken.
        auto doc = XmlDocument::Parse(Resources::LoadText("Xmls/hall").value_or(""));
        pugi::xml_node player = doc ? doc->Root().child("players").child("player") : pugi::xml_node();
        return XmlAttr::Int(player, "player_id").Or(-1);
    }

    // Logs on if needed, loads the deck if needed, then declares the scene ready and starts the
    // countdown. Each wait is polled once a frame with a limit of 600 frames, about ten seconds at
    // 60 frames a second.
    static Routine LogOn(Ref<TestDeckStarter> self) {
        // Gives the objects made together with this scene a frame to start before their instances
        // are looked up.
        co_await NextFrame();
        KOTRIL_GameData* game = KOTRIL_GameData::Instance();
        KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance();
        if (!game || !server) co_return;
        // A negative id means nobody is logged on. Someone who already is keeps the session and
        // the current online or offline mode.
        if (game->IdPlayerLocal() < 0) {
            if (!KOTRIL_GameData::OFFLINE)
                DebugConsole::LogWarning("TestDeck: nobody logged on, going offline");
            // Switched before the login call, so that the request is already made in offline mode.
            KOTRIL_GameData::OFFLINE = true;
            server->User_Login(PlayerPrefs::GetString("_user", ""), "");
            // Stops at whichever comes first: an id, the component's end, a reported error or the
            // frame limit.
            for (int i = 0; i < 600 && game->IdPlayerLocal() < 0 && self && !self->_failed; ++i)
                co_await NextFrame();
            // Tested before the timeout message: LoginError has already shown its box, and a
            // destroyed starter has nobody to report to. Only a logon that simply never answered
            // reaches the log line below.
            if (!self || self->_failed) co_return;
            if (game->IdPlayerLocal() < 0) {
                DebugConsole::LogError("TestDeck: the offline logon failed");
                co_return;
            }
        }
        // A deck with cards in it is left alone, so coming back to this scene does not load it
        // again.
        if (game->Player()->Deck().Count() == 0) {
            server->Deck_Load(std::to_string(game->IdPlayerLocal()));
            co_await NextFrame();
            for (int i = 0; i < 600 && !server->IsDeckLoaded(); ++i) co_await NextFrame();
        }
        if (!self || self->_failed) co_return;
        // Set before the delay, not after it: the two buttons work during the countdown, and a
        // click then beats the automatic opening.
        self->_ready = true;
        co_await WaitForSeconds(self->_autoOpen);
        // Tested again because a click during the delay may have loaded another scene and
        // destroyed the starter.
        if (self) self->OpenCollection();
    }

    bool _ready = false;
    bool _opened = false;
    bool _failed = false;
};

// Each singleton is created only when its instance is absent, so the scene works both on its own
// and when entered with the objects already there, without making duplicates.
void BuildTestDeck() {
    ScenePart::MainCamera();
    // What the start-up road makes and keeps, when the scene runs on its own.
    if (!KOTRIL_GameData::Instance()) GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
    if (!KOTRIL_GameProperties::Instance())
        GameObject::Create("GameProperties")->AddComponent<KOTRIL_GameProperties>();
    if (!Util_Texts::getInstance()) {
        auto* texts = GameObject::Create("Texts");
        // The deck screens read their captions from this object while they are being built, so it
        // has to survive the scene change that leads to them.
        DontDestroyOnLoad(texts);
        texts->AddComponent<Util_Texts>();
    }
    if (!Util_AudioManager::Instance()) {
        auto* audio = GameObject::Create("AudioManager");
        DontDestroyOnLoad(audio);
        audio->AddComponent<Util_AudioManager>()->_sounds = Util_AudioManager::BuiltInSounds();
    }
    if (!Util_Controller::Instance()) {
        auto* controller = GameObject::Create("Controller");
        DontDestroyOnLoad(controller);
        controller->AddComponent<Util_Controller>();
    }
    if (!KOTRIL_ServerControl::Instance()) {
        auto* dispatcher = GameObject::Create("ServerControl");
        dispatcher->AddComponent<KOTRIL_ServerControl>();
        dispatcher->AddComponent<KOTRIL_ServerCommands>();
        dispatcher->AddComponent<KOTRIL_ServerCommandsNull>();
    }
    auto* root = GameObject::Create("TestDeck");
    Label(root, "Title", {0, 2.5f, 0}, 0.5f, "TestDeck", 5);
    // Added ahead of the buttons because their clicks are bound to it.
    auto* starter = root->AddComponent<TestDeckStarter>();
    // The texts may be read after the scene is built: the captions fill in then.
    auto* collection = Button(root, "Collection", {-2, 0, 0}, "", {3, 0.9f});
    // Button is given no caption of its own; the text number is attached to its child instead.
    // This relies on that child being called Text.
    Util_Label::Caption(collection->GetGameObject()->Find("Text")->GetComponent<TextMesh>(), 27005);
    collection->OnClick.Add(starter, &TestDeckStarter::OpenCollection);
    auto* choice = Button(root, "Choice", {2, 0, 0}, "", {3.6f, 0.9f});
    Util_Label::Caption(choice->GetGameObject()->Find("Text")->GetComponent<TextMesh>(), 27058);
    choice->OnClick.Add(starter, &TestDeckStarter::OpenChoice);
}

}  // namespace

namespace DeckScene {

KOTRIL_MainMenuDeck* BuildFrame(GameObject* root, KOTRIL_DeckController* controller) {
    BuildScope scope;
    auto* g = GameObject::Create("Frame", root);
    auto* frame = g->AddComponent<KOTRIL_MainMenuDeck>();
    // Both fields take the same pointer and have to be changed together.
    frame->_controller = controller;
    frame->_deckController = controller;
    frame->_templatesMessageBox = ScreenTemplates::MessageBox();
    frame->_templatesPartitaCreata = KOTRIL_MessagePartitaCreata::DefaultTemplate();
    frame->_templatesTutorialRight = ScenePart::TaggedTutorial("TutorialTagged");

    // Captions are fetched once, at build time, unlike those of the test scene: the texts must be
    // loaded before this runs.
    auto* back = Button(g, "Back", {-6.2f, 4.2f, 0}, Util_Texts::getText(27019));
    back->OnClick.Add(frame, &KOTRIL_MainMenuDeck::OnPressBackButton);
    auto* shop = Button(g, "Shop", {-3.6f, 4.2f, 0}, Util_Texts::getText(27006));
    shop->OnClick.Add(frame, &KOTRIL_MainMenuDeck::OnBazarButton);
    auto* play = Button(g, "Play", {7.6f, 4.2f, 0}, Util_Texts::getText(20967), {2.2f, 0.7f});
    play->OnClick.Add(frame, &KOTRIL_MainMenuDeck::OnPressToGameButton);
    frame->_buttons = {Ref<TouchItem>(back), Ref<TouchItem>(shop), Ref<TouchItem>(play)};

    using F = KOTRIL_MainMenuDeck;
    // Each way out has its own transition object, and the frame picks one by field. All handlers
    // share one signature, so a field paired with the wrong handler compiles and leads to the
    // wrong screen.
    frame->_loadingClosing = Transition(g, "LoadingClosing", frame, &F::OnToMainMenu);
    frame->_loadingClosingToDungeon = Transition(g, "LoadingClosingToDungeon", frame, &F::OnToDungeon);
    frame->_loadingClosingToDungeonArena =
        Transition(g, "LoadingClosingToDungeonArena", frame, &F::OnToDungeonArena);
    frame->_loadingClosingToDungeonMenu =
        Transition(g, "LoadingClosingToDungeonMenu", frame, &F::OnToDungeonMenu);
    frame->_loadingClosingToBazar = Transition(g, "LoadingClosingToBazar", frame, &F::OnToBazar);
    frame->_loadingClosingToGame = Transition(g, "LoadingClosingToGame", frame, &F::OnToGame);
    frame->_loadingClosingToGameCerbero =
        Transition(g, "LoadingClosingToGameCerbero", frame, &F::OnToGameCerbero);
    return frame;
}

// Builds either screen under one root and returns its controller. The controller comes first
// because the later parts fill its fields or bind to it.
KOTRIL_DeckController* Build(bool deckManagement) {
    BuildScope scope;
    Camera* camera = ScenePart::MainCamera();

    auto* root = GameObject::Create(deckManagement ? "MainMenuDeckManagement" : "MainMenuDeck");
    Label(root, "Title", {0, 4.35f, 0}, 0.4f, Util_Texts::getText(deckManagement ? 27005 : 27058), 5);
    auto* deck = root->AddComponent<KOTRIL_DeckController>();
    deck->_checkTutorial = false;
    deck->_test = false;
    deck->_enableFeeding = true;
    // Tells the controller which of the two screens it serves; the sizes and parts chosen below
    // must agree with it.
    deck->_deckManagement = deckManagement;
    deck->_camera = camera;

    // The collection's cards are scaled by the controller; the choice's come smaller from their templates.
    const float stride = deckManagement ? 2.8f : 1.7f;
    const float cardScale = 0.27f;
    // The stride decides how many cards fit the list's width of 17: about six at 2.8 in the
    // collection, ten at 1.7 in the choice.
    deck->_templateItem = Row(stride);
    // 0 stands for no scaling by the wrapper, which leaves the size to the controller; the choice
    // wraps its cards at 0.27.
    const float scale = deckManagement ? 0 : cardScale;
    deck->_templateAnimalCard = Wrapped(KOTRIL_CardViewTemplates::Animal(), scale);
    deck->_templateSpecialCard = Wrapped(KOTRIL_CardViewTemplates::Special(), scale);
    deck->_templateBlackCard = Wrapped(KOTRIL_CardViewTemplates::Black(), scale);
    deck->_templateTutorial = ScenePart::TaggedTutorial("TutorialTagged");
    deck->_templatesDialogMessageBox = ScreenTemplates::MessageBox();
    deck->_templatesDialogDoubleMessageBox = SaleDialog();
    deck->_templatesIAP = ScreenTemplates::CoinStore();

    // The list: rows stand at the top left of their card.
    UIScrollableArea* area =
        ScenePart::ScrollList(root, deckManagement ? Vector3{-8.5f, 2.0f, 0} : Vector3{-8.5f, -1.3f, 0}, 17,
                              deckManagement ? 4.4f : 2.8f);
    // Dragging is for carrying cards to the match slots, which only the choice has.
    area->enableDragCard = !deckManagement;
    deck->_scrollableArea = area;

    // In the choice the slots fill the band from 0.7 to 3.1, so tabs and list move down beneath
    // them; the collection uses that space for a taller list.
    Tabs(root, deck, deckManagement ? 3.45f : 0.25f);
    if (!deckManagement) Slots(root, deck);
    deck->_contents = GameObject::Create("Contents", root);

    auto* frame = BuildFrame(root, deck);
    // Set here and not in BuildFrame, so another user of the frame decides this for itself.
    frame->_errorJumpToMainMenu = true;
    Instantiate(ScreenTemplates::CoinCounter(), root);

    // Covers the screen while the cards are built; opening hands over to the tutorials.
    Ref<KOTRIL_DeckController> opened(deck);
    // The callback fires after Build has returned, hence the tested Ref: a controller gone in the
    // meantime is not called.
    deck->_loadingClosed = ScenePart::LoadingOverlay(
        root,
        [opened] {
            if (opened) opened->Handle_LoadingOpened();
        },
        deck);
    return deck;
}

void Register() {
    // Registration only stores the builders; nothing is created until a scene is loaded. The
    // lambdas drop the controller that Build returns, as a scene builder has no use for it.
    SceneManager::Register("MainMenuDeckManagement", [] { Build(true); });
    SceneManager::Register("MainMenuDeck", [] { Build(false); });
    SceneManager::Register("TestDeck", BuildTestDeck);
}

}  // namespace DeckScene
