#include "shop/bazar_scene.h"

#include <string>
#include <utility>

#include "cards/card_entity.h"
#include "cards/card_view_templates.h"
#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/game_data.h"
#include "core/game_loading.h"
#include "core/gui.h"
#include "core/loading_closing.h"
#include "core/scene_parts.h"
#include "core/screen_templates.h"
#include "foundation/label.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/layout_item.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "shop/bazar.h"
#include "shop/bazar_buy_cards.h"
#include "shop/bazar_controller.h"
#include "shop/bazar_deck_item_template.h"
#include "shop/bazar_user_monay.h"

namespace {

using ScenePart::AddPicture;
using ScenePart::Label;

using C = KOTRIL_BazarController;

constexpr float kRowWidth = 2.6f;

// A button: picture, label child "Text", collider and touch item.
TouchItem* Button(GameObject* parent, const std::string& name, Vector3 at, const std::string& label,
                  Vector2 size, int order = 20) {
    auto* g = GameObject::Create(name, parent);
    g->transform.localPosition = at;
    AddPicture(g, "Button" + name, size, order, false);
    Label(g, "Text", {0, 0, -0.1f}, 0.22f, label, order + 1)->color = Color::Black();
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    return g->AddComponent<TouchItem>();
}

struct FilterDef {
    int label;  // text number
    void (C::*filter)();
    Ref<TextMesh> C::*text;
};

const FilterDef kFilters[] = {
    {27200, &C::FilterByAll, &C::kTextAll},
    {27201, &C::FilterByNew, &C::kTextByNew},
    {27202, &C::FilterByLegend, &C::kTextByLegend},
    {27203, &C::FilterByComuni, &C::kTextByComuni},
    {27204, &C::FilterByPiuForti, &C::kTextByPiuForti},
    {27205, &C::FilterByExp, &C::kTextByExp},
    {27206, &C::FilterByPet, &C::kTextByPet},
    {27207, &C::FilterByAdult, &C::kTextByAdult},
    {27208, &C::FilterByEvoluted, &C::kTextByEvoluted},
    {27209, &C::FilterByBlacks, &C::kTextByBlacks},
    {27210, &C::FilterBySpecials, &C::kTextBySpecials},
    {27211, &C::FilterByBustine, &C::kTextByBustine},
    {27212, &C::FilterByTerrestri, &C::kTextByTerrestri},
    {27213, &C::FilterByAnfibii, &C::kTextByAnfibi},
    {27214, &C::FilterByAcqua, &C::kTextByAcqua},
    {27215, &C::FilterByVolatili, &C::kTextByVolatili},
    {27216, &C::FilterByInsetti, &C::kTextByInsetti},
    {27217, &C::FilterByPreistorici, &C::kTextByPreistorici},
};

void Filters(GameObject* root, C* shop) {
    auto* filters = GameObject::Create("Filters", root);
    filters->transform.localPosition = {0, 3.45f, 0};
    const float width = 1.9f;
    int i = 0;
    for (const FilterDef& def : kFilters) {
        auto* g = GameObject::Create("Filter" + std::to_string(i), filters);
        g->transform.localPosition = {(static_cast<float>(i % 9) - 4) * width, i < 9 ? 0.0f : -0.6f, 0};
        AddPicture(g, "Tab", {width - 0.06f, 0.5f}, 20, false)->color = {0.25f, 0.3f, 0.4f, 1};
        (shop->*def.text) = Util_Label::Caption(Label(g, "Text", {0, 0, -0.1f}, 0.2f, "", 21), def.label);
        g->AddComponent<BoxCollider>()->size = {width - 0.06f, 0.5f, 0};
        g->AddComponent<TouchItem>()->OnClick.Add(shop, def.filter);
        shop->_buttons.push_back(Ref<GameObject>(g));
        ++i;
    }
}

// Closing doors over a black veil, inactive until the frame activates them.
Ref<GameObject> Doors(GameObject* parent, KOTRIL_Bazar* frame) {
    auto* g = GameObject::Create("LoadingClosing", parent);
    auto* veil = AddPicture(g, "Background", {40, 12}, 200, false);
    veil->color = {0, 0, 0, 1};
    veil->sortingLayerName = "FormMessageBox";
    auto* doors = g->AddComponent<KOTRIL_LoadingClosing>();
    doors->_Background = veil;
    for (const char* side : {"Left", "Right"}) {
        auto* half = GameObject::Create(side, g);
        auto* s = AddPicture(half, std::string("Door") + side, {4.5f, 10}, 201);
        s->pivot = {side[0] == 'L' ? 1.0f : 0.0f, 0.5f};
        s->sortingLayerName = "FormMessageBox";
        (side[0] == 'L' ? doors->_Left : doors->_Right) = half;
    }
    Ref<KOTRIL_Bazar> target(frame);
    doors->_finishedEvent.AddListener(
        [target] {
            if (target) target->OnToMainMenu();
        },
        frame);
    g->SetActive(false);
    return Ref<GameObject>(g);
}

Template TaggedTutorial() {
    return Template("BazarTutorial", [](GameObject* parent) {
        GameObject* overlay = Instantiate(ScreenTemplates::Tutorial(), parent);
        if (overlay) overlay->SetTag("Tutorial");
        return overlay;
    });
}

// The box with OK (to the coin store) and a close button.
Template BoxWithClose() {
    return Template("FormMessageBoxClose", [](GameObject* parent) {
        GameObject* box = Instantiate(ScreenTemplates::MessageBox(), parent);
        if (auto* form = box ? box->GetComponent<KOTRIL_FormMessageBox>() : nullptr)
            if (form->_buttonChiudi) form->_buttonChiudi->SetActive(true);
        return box;
    });
}

// The purchase question: the double box with the card being bought.
Template Question() {
    return Template("BazarQuestion", [](GameObject* parent) {
        GameObject* box = Instantiate(ScreenTemplates::DoubleMessageBox(), parent);
        auto* question = box ? box->GetComponent<KOTRIL_FormDoubleMessageBox>() : nullptr;
        if (!question) return box;
        GameObject* card = Instantiate(KOTRIL_CardViewTemplates::Animal(), box);
        if (card) {
            card->transform.localPosition = {-3, 0.3f, -0.2f};
            card->transform.localScale = {0.3f, 0.3f, 1};
            card->SetActive(false);
            question->_card = card->GetComponent<KOTRIL_CardEntity>();
        }
        return box;
    });
}

Template Scaled(Template card, float scale) {
    return Template(card.Name() + "Reveal", [card, scale](GameObject* parent) {
        GameObject* g = Instantiate(card, parent);
        if (g) g->transform.localScale = {scale, scale, 1};
        return g;
    });
}

// The pack opening: a dimmed panel, the title, the child "Card" and an intro that hands over to the reveal.
Template PackOpening(Ref<KOTRIL_Bazar> frame) {
    return Template("BazarBuyCards", [frame](GameObject* parent) {
        auto* root = GameObject::Create("BazarBuyCards", parent);
        root->SetActive(false);
        auto* back = GameObject::Create("Background", root);
        back->transform.localPosition = {0, 0, 1};
        auto* veil = AddPicture(back, "Background", {40, 20}, 50, false);
        veil->color = {0, 0, 0, 0.75f};
        back->AddComponent<BoxCollider>()->size = {40, 20, 0};
        back->AddComponent<TouchItem>();
        auto* opening = root->AddComponent<KOTRIL_BazarBuyCards>();
        opening->_textShadow = Label(root, "TitleShadow", {0.04f, 3.56f, -0.1f}, 0.45f, "", 151);
        opening->_textShadow->color = Color::Black();
        opening->_text = Label(root, "Title", {0, 3.6f, -0.2f}, 0.45f, "", 152);
        opening->_text->color = {1, 0.85f, 0.2f, 1};
        auto* card = GameObject::Create("Card", root);
        card->transform.localPosition = {0, -0.4f, -0.5f};
        const Template special = Scaled(KOTRIL_CardViewTemplates::Special(), 0.5f);
        for (int i = 0; i <= KOTRIL_BazarBuyCards::kExpF_1500; ++i) opening->_templates.push_back(special);
        opening->_templates.push_back(Scaled(KOTRIL_CardViewTemplates::Animal(), 0.5f));
        opening->_templates.push_back(Scaled(KOTRIL_CardViewTemplates::Black(), 0.5f));
        ScenePart::IntroCalling(root, "OnIntroFinished");
        opening->_startEvent.AddListener(
            [frame] {
                if (frame) frame->HandleCardEarnedStart();
            },
            frame.Get());
        opening->_finishedEvent.AddListener(
            [frame] {
                if (frame) frame->HandleCardEarnedFinished();
            },
            frame.Get());
        return root;
    });
}

Template CoinParticle() {
    return Template("BazarCoin", [](GameObject* parent) {
        auto* g = GameObject::Create("Coin", parent);
        AddPicture(g, "Coin", {0.4f, 0.4f}, 160, false)->color = {1, 0.85f, 0.1f, 1};
        g->AddComponent<KOTRIL_GuiParticle>();
        return g;
    });
}

bool FromDungeon() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game && (game->prevPage == "DungeonGame" || game->prevPage == "DungeonMenu");
}

}  // namespace

namespace BazarScene {

Template Row() {
    return Template("BazarRow", [](GameObject* parent) {
        auto* row = GameObject::Create("Row", parent);
        auto* layout = row->AddComponent<LayoutItem>();
        layout->boundsMin = {0, -4, 0};
        layout->boundsMax = {kRowWidth, 0, 0};
        row->AddComponent<KOTRIL_BazarDeckItemTemplate>();
        auto* info = GameObject::Create("BazarInfo", row);
        auto* discount = GameObject::Create("Discount", info);
        discount->transform.localPosition = {0.45f, -0.2f, -1};
        AddPicture(discount, "Ico_Discount", {0.8f, 0.8f}, 40)->color = {0.9f, 0.2f, 0.2f, 1};
        auto* mark = GameObject::Create("New", info);
        mark->transform.localPosition = {2.1f, -0.2f, -1};
        AddPicture(mark, "New", {0.8f, 0.45f}, 40)->color = {0.2f, 0.8f, 0.3f, 1};
        auto* price = GameObject::Create("SkinPrice", info);
        price->transform.localPosition = {1.26f, -3.15f, 0};
        AddPicture(price, "SkinPrice", {1.6f, 0.45f}, 30, false)->color = {0.15f, 0.15f, 0.2f, 1};
        Label(price, "Text", {0, 0, -0.1f}, 0.25f, "0", 31);
        Button(info, "ButtonBuy", {0.95f, -3.7f, 0}, Util_Texts::getText(27218), {1.5f, 0.45f}, 30);
        Button(info, "ButtonInfo", {2.15f, -3.7f, 0}, "?", {0.5f, 0.45f}, 30);
        return row;
    });
}

KOTRIL_BazarController* Build() {
    BuildScope scope;
    auto* cam = GameObject::Create("Main Camera");
    cam->transform.localPosition = {0, 0, -10};
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();

    auto* root = GameObject::Create("Bazar");
    Label(root, "Title", {-3.2f, 4.3f, 0}, 0.4f, Util_Texts::getText(27006), 5);
    auto* shop = root->AddComponent<KOTRIL_BazarController>();
    shop->_checkTutorial = false;
    shop->_deckManagement = false;
    shop->_packsCountAsDungeonPrize = FromDungeon();
    shop->_templateItem = Row();
    shop->_templateAnimalCard = KOTRIL_CardViewTemplates::Animal();
    shop->_templateSpecialCard = KOTRIL_CardViewTemplates::Special();
    shop->_templateBlackCard = KOTRIL_CardViewTemplates::Black();
    shop->_templatePackCard = KOTRIL_CardViewTemplates::Pack();
    shop->_templateTutorial = TaggedTutorial();
    shop->_templatesDialogMessageBox = ScreenTemplates::MessageBox();
    shop->_templatesDialogMessageBoxClose = BoxWithClose();
    shop->_templatesDialogDoubleMessageBox = Question();
    shop->_templatesIAP = ScreenTemplates::CoinStore();

    // The list: rows stand at the top left of their card.
    const float visible = 17;
    const float height = 4.3f;
    auto* list = GameObject::Create("List", root);
    list->transform.localPosition = {-8.5f, 2.2f, 0};
    Sprite* backdrop = AddPicture(list, "ListBackground", {visible, height}, -1, false);
    backdrop->pivot = {0, 1};
    backdrop->color = {0.12f, 0.14f, 0.18f, 1};
    auto* collider = list->AddComponent<BoxCollider>();
    collider->size = {visible, height, 0};
    collider->center = {visible / 2, -height / 2, 0};
    auto* item = list->AddComponent<TouchItem>();
    auto* content = GameObject::Create("Content", list);
    auto* area = list->AddComponent<UIScrollableArea>();
    area->backgroundUIItem = item;
    area->contentContainer = content;
    area->scrollAxes = UIScrollableArea::Axes::XAxis;
    area->visibleAreaLength = visible;
    area->contentLength = visible;
    shop->_scrollableArea = area;
    shop->_contents = content;
    Filters(root, shop);

    // The balance the shop prices against.
    auto* purse = GameObject::Create("UserMoney", root);
    purse->transform.localPosition = {0, -2.6f, 0};
    AddPicture(GameObject::Create("Icon", purse), "Coin", {0.5f, 0.5f}, 5)
        ->GetGameObject()
        ->transform.localPosition = {-0.8f, 0, 0};
    auto* money = purse->AddComponent<KOTRIL_BazarUserMonay>();
    money->_text = Label(purse, "Text", {0.2f, 0, 0}, 0.35f, "0", 6);
    money->_particle = CoinParticle();
    shop->_userMoney = money;

    auto* g = GameObject::Create("Frame", root);
    auto* frame = g->AddComponent<KOTRIL_Bazar>();
    frame->_deckController = shop;
    frame->_templatesMessageBox = ScreenTemplates::MessageBox();
    frame->_templatesTutorial = TaggedTutorial();
    auto* back = Button(g, "Back", {-7.6f, 4.3f, 0}, Util_Texts::getText(27019), {2.2f, 0.7f});
    back->OnClick.Add(frame, &KOTRIL_Bazar::OnPressBackButton);
    frame->_buttons = {Ref<TouchItem>(back)};
    frame->_loadingClosing = Doors(g, frame);
    shop->_templateBuyCards = PackOpening(Ref<KOTRIL_Bazar>(frame));
    Instantiate(ScreenTemplates::CoinCounter(), root);

    // Covers the screen while the offers are built; opening hands over to the first-run messages.
    GameObject* loading = Instantiate(ScreenTemplates::GameLoading(), root);
    if (loading) {
        shop->_loadingClosed = loading;
        Ref<KOTRIL_BazarController> target(shop);
        loading->GetComponent<KOTRIL_GameLoading>()->_finishedEvent.AddListener(
            [target] {
                if (target) target->Handle_LoadingOpened();
            },
            shop);
    }
    return shop;
}

void Register() {
    SceneManager::Register("Bazar", [] { Build(); });
}

}  // namespace BazarScene
