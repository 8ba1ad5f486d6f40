/*
 * Builds the hall's panels in code: settings, credits, news, the practice-or-play chooser and the
 * message boxes. The panel functions return a Template whose builder creates the object tree,
 * attaches the controlling component and wires the buttons to it, then leaves the panel inactive
 * for whoever opens it. Build is the entry point: it stores these templates on the hall controller
 * and creates the notice banner at once under the hall's root. It also adds marks and animations
 * to hall buttons found by path, so those buttons must exist before it runs.
 */
#include "hall/hall_panels.h"

#include <string>

#include "accounts/account_templates.h"
#include "core/form_message_box.h"
#include "core/form_message_box_facebook.h"
#include "core/scene_parts.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "hall/button_battle.h"
#include "hall/form_more.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_animation_button.h"
#include "hall/main_menu_controller.h"
#include "hall/main_menu_credits.h"
#include "hall/main_menu_more.h"
#include "hall/main_menu_pratica_and_gioca.h"
#include "hall/news.h"
#include "hall/notice.h"
#include "hall/notifica.h"
#include "hall/operator_message_box_crystal.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

using ScenePart::AddPicture;
using ScenePart::Label;

// Panels draw over the hall, its bar and its figures, in the forms' band; their pages above them.
constexpr int kPanelOrder = 100;
// The main page's pictures and captions reach 102 at most (a button at 101, its caption one
// higher), so a page starting at 110 covers them all.
constexpr int kPageOrder = 110;
// The strip draws at 20 and its texts at 21, below the panels' veils at 99, so an open panel dims
// the banner too.
constexpr int kBannerOrder = 20;

// Captions of the panels.
enum Caption {
    // These numbers are keys for Util_Texts::getText, so changing one here changes which text is
    // shown.
    kSettings = 20950,
    kMusicOff = 20951,
    kMusicOn = 20952,
    kSoundOff = 20953,
    kSoundOn = 20954,
    kCredits = 20955,
    kHelp = 20956,
    kMoreLinks = 20957,
    kQuit = 20958,
    kClose = 20959,
    kBack = 20960,
    kSupport = 20961,
    kOfficialSite = 20962,
    kMoreGames = 20963,
    kDeveloper = 20964,
    kGroup = 20965,
    kPractice = 20966,
    kPlay = 20967,
    kPracticeOrPlay = 20968,
    kOK = 20969,
    kSocialLogout = 20970,
    kSocialLogoutQuestion = 20971,
    kNo = 20972,
};

// A button with its picture and caption; its click runs `call` on `target`.
template <class T>
BoxCollider* Button(GameObject* parent, const std::string& name, int caption, Vector3 at, int order,
                    T* target, void (T::*call)(), Vector2 size = {3.6f, 0.8f}) {
    // The name serves twice: "FAQ" names the object and also selects the picture "ButtonFAQ". The
    // picture goes into a child called "skin", a name MessageBoxCrystal relies on when it looks
    // the sprite up by path.
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    AddPicture(GameObject::Create("skin", g), "Button" + name, size, order, false);
    // The caption needs the higher order and the slightly nearer z, or the button's own picture
    // could hide it.
    Label(g, "Text", {0, 0, -0.01f}, 0.3f, Util_Texts::getText(caption), order + 1);
    auto* collider = g->AddComponent<BoxCollider>();
    // The touch area takes the picture's size, so a caller that passes another size changes both
    // together.
    collider->size = {size.x, size.y, 0};
    g->AddComponent<TouchItem>()->OnClick.Add(target, call);
    // Settings collects the returned colliders into groups that it can switch with Enable; the
    // other callers ignore the result.
    return collider;
}

// A dimmed backdrop that keeps touches from reaching what lies under it.
void Veil(GameObject* parent, Vector2 size, int order, float alpha) {
    auto* g = GameObject::Create("Veil", parent);
    auto* s = AddPicture(g, "Background", size, order, false);
    // Only the picture depends on alpha. With alpha 0, as Page passes, nothing is seen but the
    // collider still covers the area.
    s->color = {0, 0, 0, alpha};
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    // No click handler is attached: the item is there to take the touch and do nothing with it.
    g->AddComponent<TouchItem>();
}

// A sub-page of the settings: a panel with its caption over the main page, hidden until opened.
GameObject* Page(GameObject* parent, const std::string& name, int caption) {
    auto* g = GameObject::Create(name, parent);
    // Main page buttons lie at z -0.01, so at -0.1 the page and its own buttons (-0.11) are in
    // front of them.
    g->transform.SetLocalPosition({0, 0, -0.1f});
    // The veil is only as large as the panel. It covers the main page's buttons, while touches
    // beyond it meet the settings' own 40 by 20 veil.
    Veil(g, {9, 7.6f}, kPageOrder, 0);
    AddPicture(g, "Panel", {9, 7.6f}, kPageOrder, false);
    Label(g, "Caption", {0, 3.2f, -0.01f}, 0.4f, Util_Texts::getText(caption), kPageOrder + 1);
    // The page is returned still active; Settings adds its buttons first and hides it afterwards.
    return g;
}

// A switch: the toggle component over two visible children, at the place of its pair.
template <class Toggle>
void Switch(GameObject* parent, const std::string& name, int caption, Vector3 at, KOTRIL_MainMenuMore* panel,
            void (KOTRIL_MainMenuMore::*call)(), KOTRIL_MainMenuMore::Buttons& group) {
    group._buttons.emplace_back(Button(parent, name, caption, at, kPanelOrder + 1, panel, call));
    // Button returns only the collider, so the object is fetched again by name. The name must
    // therefore be unique under the parent, or the toggle could land on another object.
    parent->Find(name)->AddComponent<Toggle>();
}

// The social-network logout question.
Template SocialLogoutQuestion() {
    return Template("MessageBoxFacebookLogout", [](GameObject* parent) {
        using Q = KOTRIL_FormMessageBoxFacebookLogout;
        auto* g = GameObject::Create("MessageBoxFacebookLogout", parent);
        g->transform.SetLocalPosition({0, 0, -1});
        auto* box = g->AddComponent<Q>();
        Veil(g, {40, 20}, kPanelOrder - 1, 0.5f);
        box->_skin = Ref<Sprite>(AddPicture(g, "MessageBox", {6.4f, 3.4f}, kPanelOrder, false));
        box->_text = Ref<TextMesh>(Label(g, "text", {0, 0.5f, -0.01f}, 0.3f,
                                         Util_Texts::getText(kSocialLogoutQuestion), kPanelOrder + 2));
        // The skin is 6.4 wide, so wrapping at 5.8 leaves a margin of 0.3 on each side.
        box->_text->maxWidth = 5.8f;
        using S = KOTRIL_FormMessageBoxSocial;
        // Button deduces its target type from both the pointer and the member function. &S::OK
        // belongs to the base class, so the pointer must be of the base type too; passing `box`
        // itself would not compile.
        S* answers = box;
        Button(g, "button", kOK, {-1.5f, -0.9f, -0.01f}, kPanelOrder + 2, answers, &S::OK, {2.4f, 0.7f});
        Button(g, "buttonNo", kNo, {1.5f, -0.9f, -0.01f}, kPanelOrder + 2, answers, &S::NO, {2.4f, 0.7f});
        g->SetActive(false);
        return g;
    });
}

// Starts the hall's notice poller, which then runs as long as the hall.
class NoticePollerStart : public Component {
public:
    Ref<KOTRIL_MainMenuController> hall;
    void Start() override {
        // The routine is started on the hall, not on this component, so the hall is what runs it.
        // Without a hall no polling starts.
        if (hall) hall->StartRoutine(KOTRIL_MainMenuController::__notice(hall));
    }
};

}  // namespace

namespace HallPanels {

// The main page is built first, then the help and links pages over it, then the quit question's
// template. Each button's collider goes into the group of its page, and all clicks except the
// social logout go to the one panel component.
Template Settings() {
    return Template("MainMenuMore", [](GameObject* parent) {
        using M = KOTRIL_MainMenuMore;
        auto* g = GameObject::Create("MainMenuMore", parent);
        g->transform.SetLocalPosition({0, 0, -2});
        auto* panel = g->AddComponent<M>();
        Veil(g, {40, 20}, kPanelOrder - 1, 0.5f);
        AddPicture(g, "Panel", {9, 7.6f}, kPanelOrder, false);
        Label(g, "Caption", {0, 3.2f, -0.01f}, 0.4f, Util_Texts::getText(kSettings), kPanelOrder + 1);

        auto& main = panel->_mainButtons;
        // Both music switches sit at (-2.1, 1.9) and both sound switches at (2.1, 1.9), so moving
        // one means moving its partner as well.
        Switch<KOTRIL_MainMenuMoreMusicOFF>(g, "MusicOFF", kMusicOff, {-2.1f, 1.9f, -0.01f}, panel,
                                            &M::OnMusicOFF, main);
        Switch<KOTRIL_MainMenuMoreMusicON>(g, "MusicON", kMusicOn, {-2.1f, 1.9f, -0.01f}, panel,
                                           &M::OnMusicON, main);
        Switch<KOTRIL_MainMenuMoreSoundOFF>(g, "SfxOFF", kSoundOff, {2.1f, 1.9f, -0.01f}, panel, &M::OnSfxOFF,
                                            main);
        Switch<KOTRIL_MainMenuMoreSoundON>(g, "SfxON", kSoundOn, {2.1f, 1.9f, -0.01f}, panel, &M::OnSfxON,
                                           main);
        const int order = kPanelOrder + 1;
        main._buttons.emplace_back(
            Button(g, "Credits", kCredits, {-2.1f, 0.7f, -0.01f}, order, panel, &M::OnCredits));
        main._buttons.emplace_back(Button(g, "FAQ", kHelp, {2.1f, 0.7f, -0.01f}, order, panel, &M::OnFAQ));
        main._buttons.emplace_back(
            Button(g, "Altro", kMoreLinks, {-2.1f, -0.5f, -0.01f}, order, panel, &M::OnAltro));
        main._buttons.emplace_back(
            Button(g, "ExitToWindows", kQuit, {2.1f, -0.5f, -0.01f}, order, panel, &M::OnExitToWindows));
        main._buttons.emplace_back(Button(g, "Exit", kClose, {0, -2.6f, -0.01f}, order, panel, &M::OnExit));

        GameObject* faq = Page(g, "SkinFAQ", kHelp);
        const int pageOrder = kPageOrder + 1;
        // All tuples in the list must have the same type for the loop to compile: the heights need
        // their f suffix, and every handler must be a void method of M without arguments.
        for (auto [name, caption, y, call] :
             {std::tuple{"Assistenza", kSupport, 1.6f, &M::OnFaqAssistenza},
              std::tuple{"SitoUfficiale", kOfficialSite, 0.4f, &M::OnFaqSitoUfficiale},
              std::tuple{"Back", kBack, -2.6f, &M::OnFaqExit}})
            panel->_faqButtons._buttons.emplace_back(
                Button(faq, name, caption, {0, y, -0.01f}, pageOrder, panel, call));
        GameObject* altro = Page(g, "SkinAltro", kMoreLinks);
        panel->_altroButtons._buttons.emplace_back(Button(altro, "GruppoFacebook", kGroup, {0, 1.6f, -0.01f},
                                                          pageOrder, panel, &M::OnGruppoFacebook));
        // "Back" belongs to the group without Facebook, so enabling that group alone still leaves
        // a way out of the page. The Facebook group button and the logout are kept in the other
        // group.
        for (auto [name, caption, y, call] : {std::tuple{"MoreGames", kMoreGames, 0.4f, &M::OnMoreGames},
                                              std::tuple{"Developer", kDeveloper, -0.8f, &M::OnDeveloper},
                                              std::tuple{"Back", kBack, -2.6f, &M::OnAltroExit}})
            panel->_altroNoFacebookButtons._buttons.emplace_back(
                Button(altro, name, caption, {0, y, -0.01f}, pageOrder, panel, call));
        auto* social = GameObject::Create("FormMore", altro);
        auto* form = social->AddComponent<KOTRIL_FormMore>();
        form->_messageBoxFacebookLogout = HallScene::OnLayer(SocialLogoutQuestion(), HallScene::Layer::kBox);
        // The button lies under `social`, so it is hidden along with it even though its collider
        // is in _altroButtons and is switched with that group.
        panel->_altroButtons._buttons.emplace_back(Button(social, "Disconnect", kSocialLogout,
                                                          {0, -1.7f, -0.01f}, pageOrder, form,
                                                          &KOTRIL_FormMore::OnDisconnect));
        // Social-network login is not offered: the section stays hidden, as the hall's social buttons do.
        social->SetActive(false);
        // This must follow the filling of the groups, since a button added later would stay
        // enabled. The main group is left alone because its page is the one shown first.
        for (const KOTRIL_MainMenuMore::Buttons* group :
             {&panel->_faqButtons, &panel->_altroButtons, &panel->_altroNoFacebookButtons})
            group->Enable(false);
        faq->SetActive(false);
        altro->SetActive(false);
        panel->_skinFAQ = Ref<GameObject>(faq);
        panel->_skinAltro = Ref<GameObject>(altro);
        panel->_messageBoxQuestion = HallScene::OnLayer(
            Template("MessageQuit",
                     [](GameObject* p) {
                         // The builder of the account side's question box is run directly, so the
                         // finished object can be renamed, veiled and tinted before it is handed
                         // on. If it yields nothing, that null is returned untouched.
                         GameObject* box = KOTRIL_AccountTemplates::QuestionBox().GetBuilder()(p);
                         if (!box) return box;
                         box->SetName("MessageQuit");
                         // Set apart from the panel under it, which takes no touches while the question is
                         // open.
                         Veil(box, {40, 20}, kPanelOrder - 1, 0.5f);
                         // The tint is applied only if the sprite sits on the box's own object;
                         // otherwise the box keeps its colours.
                         if (auto* skin = box->GetComponent<Sprite>()) skin->color = {0.7f, 0.7f, 0.8f, 1};
                         return box;
                     }),
            HallScene::Layer::kBox);
        g->SetActive(false);
        return g;
    });
}

Template Credits() {
    return Template("MainMenuCredits", [](GameObject* parent) {
        auto* g = GameObject::Create("MainMenuCredits", parent);
        g->transform.SetLocalPosition({0, 0, -2});
        auto* roll = g->AddComponent<KOTRIL_MainMenuCredits>();
        Veil(g, {40, 20}, kPanelOrder - 1, 0.85f);
        // The name comes from the component's own constant, so the two cannot drift apart.
        auto* anchor = GameObject::Create(KOTRIL_MainMenuCredits::kAnchorName, g);
        // Five units below the centre is about the bottom edge of the screen.
        anchor->transform.SetLocalPosition({0, -5, -0.01f});
        // A line is made without text and inactive, so whoever creates one from this template has
        // to fill it and switch it on.
        roll->_templateTextCredits = Template("CreditsLine", [](GameObject* p) {
            auto* line = GameObject::Create("CreditsLine", p);
            auto* mesh = line->AddComponent<TextMesh>();
            mesh->characterSize = 0.4f;
            mesh->sortingOrder = kPanelOrder + 1;
            line->AddComponent<KOTRIL_CreditsText>()->speed = 1.5f;
            line->SetActive(false);
            return line;
        });
        g->SetActive(false);
        return g;
    });
}

Template News() {
    return Template("NewsWindow", [](GameObject* parent) {
        auto* g = GameObject::Create("NewsWindow", parent);
        g->transform.SetLocalPosition({0, 0, -2});
        auto* news = g->AddComponent<KOTRIL_News>();
        Veil(g, {40, 20}, kPanelOrder - 1, 0.5f);
        AddPicture(g, "Panel", {12, 8.4f}, kPanelOrder, false);
        // This caption's number belongs to KOTRIL_Notice, not to the enum above.
        Label(g, "Caption", {0, 3.7f, -0.01f}, 0.4f, Util_Texts::getText(KOTRIL_Notice::kTitleText),
              kPanelOrder + 1);
        Button(g, "Close", kClose, {4.4f, -3.6f, -0.01f}, kPanelOrder + 1, news, &KOTRIL_News::Close,
               {2.6f, 0.6f});

        // The list window: 6.4 units high; the entries start at its top.
        auto* list = GameObject::Create("List", g);
        list->transform.SetLocalPosition({0, 0, -0.01f});
        // The list's background is invisible but has a collider of the same size, which gives the
        // scroll area a surface to be touched on. It ends at y -3.2, just above the Close button,
        // whose top is at -3.3.
        AddPicture(list, "ListBackground", {11.4f, 6.4f}, kPanelOrder + 1, false)->SetAlpha(0);
        list->AddComponent<BoxCollider>()->size = {11.4f, 6.4f, 0};
        auto* background = list->AddComponent<TouchItem>();
        auto* content = GameObject::Create("Content", list);
        auto* anchor = GameObject::Create("Anchor", content);
        // The window's top is at 3.2 and an entry is 1.4 high, so an entry centred at 3.2 - 0.7 =
        // 2.5 touches the top exactly.
        anchor->transform.SetLocalPosition({0, 2.5f, 0});
        auto* area = list->AddComponent<UIScrollableArea>();
        // The anchor and its entries are children of this container, so they move with it as one
        // when the list scrolls.
        area->contentContainer = Ref<GameObject>(content);
        area->backgroundUIItem = Ref<TouchItem>(background);
        area->scrollAxes = UIScrollableArea::Axes::YAxis;
        area->enableDragCard = false;
        area->visibleAreaLength = 6.4f;
        // Content as long as the window leaves nothing to scroll; the length has to be raised once
        // the entries need more than 6.4 units.
        area->contentLength = 6.4f;
        news->_scrollArea = Ref<UIScrollableArea>(area);
        news->_locStart = Ref<GameObject>(anchor);
        // All ten entries start inactive at the same spot, the anchor's origin. They have to be
        // filled, spaced out and shown through _elements, which keeps them in index order.
        for (int i = 0; i < 10; ++i) {
            auto* entry = GameObject::Create("Entry" + std::to_string(i), anchor);
            AddPicture(entry, "NewsEntry", {11, 1.4f}, kPanelOrder + 2, false)->SetAlpha(0.25f);
            auto* texts = GameObject::Create("Texts", entry);
            TextMesh* date = Label(texts, "Date", {-5.2f, 0.4f, -0.01f}, 0.26f, "", kPanelOrder + 3);
            date->anchor = TextAnchor::kMiddleLeft;
            date->color = {1, 0.85f, 0.3f, 1};
            TextMesh* text = Label(texts, "Text", {-5.2f, -0.15f, -0.01f}, 0.28f, "", kPanelOrder + 3);
            text->anchor = TextAnchor::kMiddleLeft;
            text->alignment = TextAlign::kLeft;
            // From -5.2 a width of 10.4 ends at 5.2, which keeps the same 0.3 margin on both sides
            // of the 11-wide entry.
            text->maxWidth = 10.4f;
            entry->SetActive(false);
            news->_elements.emplace_back(entry);
        }
        g->SetActive(false);
        return g;
    });
}

Template PraticaAndGioca() {
    return Template("MainMenuPraticaAndGioca", [](GameObject* parent) {
        using P = KOTRIL_MainMenuPraticaAndGioca;
        auto* g = GameObject::Create("MainMenuPraticaAndGioca", parent);
        g->transform.SetLocalPosition({0, 0, -2});
        auto* chooser = g->AddComponent<P>();
        Veil(g, {40, 20}, kPanelOrder - 1, 0.5f);
        AddPicture(g, "Panel", {8, 4.4f}, kPanelOrder, false);
        Label(g, "Caption", {0, 1.3f, -0.01f}, 0.34f, Util_Texts::getText(kPracticeOrPlay), kPanelOrder + 1);
        // The buttons are 3 wide and centred at -2 and 2, so they span -3.5 to -0.5 and 0.5 to
        // 3.5: a gap of 1 between them, and 0.5 to the panel's edges.
        Button(g, "Pratica", kPractice, {-2, -0.8f, -0.01f}, kPanelOrder + 1, chooser, &P::OnPressPratica,
               {3, 0.8f});
        Button(g, "Gioca", kPlay, {2, -0.8f, -0.01f}, kPanelOrder + 1, chooser, &P::OnPressGioca, {3, 0.8f});
        g->SetActive(false);
        return g;
    });
}

Template MessageBoxCrystal() {
    return Template("MessageBoxCrystal", [](GameObject* parent) {
        auto* g = GameObject::Create("MessageBoxCrystal", parent);
        // One unit nearer than the panels, which sit at z -2.
        g->transform.SetLocalPosition({0, 0, -3});
        g->SetTag("MessageBox");
        auto* box = g->AddComponent<KOTRIL_FormMessageBox>();
        Veil(g, {40, 20}, kPanelOrder - 1, 0.5f);
        box->_skin = Ref<Sprite>(AddPicture(g, "MessageBox", {7, 4}, kPanelOrder, false));
        // Caption and text start empty; whoever opens the box has to set them.
        box->_caption = Ref<TextMesh>(Label(g, "caption", {0, 1.4f, -0.01f}, 0.38f, "", kPanelOrder + 1));
        box->_text = Ref<TextMesh>(Label(g, "text", {0, 0.3f, -0.01f}, 0.3f, "", kPanelOrder + 2));
        box->_text->maxWidth = 6.2f;
        auto* content = GameObject::Create("Content", g);
        Button(content, "buttonOK", kOK, {0, -1.3f, -0.01f}, kPanelOrder + 2, box, &KOTRIL_FormMessageBox::OK,
               {2.2f, 0.7f});
        // The path depends on the name given just above and on the "skin" child made by Button.
        // Rename either one and Find has nothing to return, while the result is used unchecked.
        box->_button = Ref<Sprite>(content->Find("buttonOK/skin")->GetComponent<Sprite>());
        g->AddComponent<KOTRIL_OperatorMessageBoxCrystal>();
        g->SetActive(false);
        return g;
    });
}

GameObject* NewsMark(GameObject* root) {
    auto* news = GameObject::Create("News", root);
    news->transform.SetLocalPosition({-0.2f, -3.1f, -0.1f});
    auto* dot = GameObject::Create("Dot", news);
    AddPicture(dot, "NewsMark", {0.4f, 0.4f}, 12, false);
    // Both the dot and, further down, the mark itself start inactive, so the dot is seen only once
    // both have been switched on.
    dot->SetActive(false);
    auto* mark = news->AddComponent<KOTRIL_NotificaNews>();
    mark->_manualDisable = true;
    mark->_file = "_notificanews.bin";
    news->SetActive(false);
    return news;
}

void Build(GameObject* root, KOTRIL_MainMenuController* hall) {
    using HallScene::Layer;
    // Only templates are stored here, no panel is built yet. Panels go on the form layer and
    // message boxes on the box layer; their sorting orders overlap, so the layer is what tells
    // them apart.
    hall->_moreTemplate = HallScene::OnLayer(Settings(), Layer::kForm);
    hall->_creditsTemplate = HallScene::OnLayer(Credits(), Layer::kForm);
    hall->_newsTemplate = HallScene::OnLayer(News(), Layer::kForm);
    hall->_praticaAndGiocaTemplate = HallScene::OnLayer(PraticaAndGioca(), Layer::kForm);
    hall->_messageBoxCrystalTemplate = HallScene::OnLayer(MessageBoxCrystal(), Layer::kBox);
    hall->_buttonNotice = Ref<GameObject>(root->Find("BottomButtons/Notice"));

    // The banner sits below the bar; out, it is just off the screen's bottom edge.
    auto* holder = GameObject::Create("NoticeBanner", root);
    // The holder stays put and the banner moves inside it. At local y 0 the strip is centred at
    // -4.82; at -0.5 it is centred at -5.32, with its top edge at -5.14.
    holder->transform.SetLocalPosition({0, -4.82f, -0.3f});
    auto* banner = GameObject::Create("Notice", holder);
    banner->transform.SetLocalPosition({0, -0.5f, 0});
    AddPicture(banner, "NoticeStrip", {17.8f, 0.36f}, kBannerOrder, false)->color = {0.08f, 0.08f, 0.12f,
                                                                                     0.9f};
    auto* notice = banner->AddComponent<KOTRIL_Notice>();
    TextMesh* title = Label(banner, "TextNews", {6.9f, 0, -0.01f}, 0.24f, "", kBannerOrder + 1);
    title->anchor = TextAnchor::kMiddleLeft;
    title->color = {1, 0.85f, 0.3f, 1};
    // The strip is 17.8 wide, so 8.9 is its right edge: the text begins there and runs off to the
    // right until it is moved. The title keeps its place 2 units further in.
    TextMesh* text = Label(banner, "Text", {8.9f, 0, -0.01f}, 0.24f, "", kBannerOrder + 1);
    text->anchor = TextAnchor::kMiddleLeft;
    notice->_textNews = Ref<TextMesh>(title);
    notice->_text = Ref<TextMesh>(text);
    hall->_notice = Ref<KOTRIL_Notice>(notice);
    // The hall is assigned only after AddComponent returns, so this relies on Start being called
    // later, not during the call.
    banner->AddComponent<NoticePollerStart>()->hall = Ref<KOTRIL_MainMenuController>(hall);

    if (GameObject* newCards = root->Find("Buttons/NewCard")) {
        auto* dot = GameObject::Create("Dot", newCards);
        dot->transform.SetLocalPosition({0.85f, 0.3f, -0.02f});
        AddPicture(dot, "NewsMark", {0.4f, 0.4f}, 12, false);
        dot->SetActive(false);
        // The dot becomes the first child, ahead of what the button already holds, just as it is
        // the first and only child in NewsMark.
        dot->SetSiblingIndex(0);
        newCards->AddComponent<KOTRIL_Notifica>();
    }
    // From the new-card mark down to the battle button, a button missing from the root is simply
    // skipped.
    for (const char* pulsing : {"Buttons/Shop", "Buttons/Training"})
        if (GameObject* button = root->Find(pulsing)) button->AddComponent<KOTRIL_MainMenuAnimationButton>();
    if (GameObject* battle = root->Find("Buttons/Battle")) battle->AddComponent<KOTRIL_ButtonBattle>();
}

}  // namespace HallPanels
