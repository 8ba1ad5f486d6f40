#include "shop/bazar_scene.h"

#include <string>
#include <utility>

#include "cards/card_bustina_entity.h"
#include "cards/card_entity.h"
#include "cards/card_view_templates.h"
#include "core/box_text_layout.h"
#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/game_loading.h"
#include "core/gui.h"
#include "core/loading_closing.h"
#include "core/model/game_data.h"
#include "core/records/card_properties.h"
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
#include "shop/bazar_controller.h"
#include "shop/bazar_deck_item_template.h"
#include "shop/pieces/bazar_buy_cards.h"
#include "shop/pieces/bazar_user_monay.h"

namespace {

using ScenePart::AddPicture;
using ScenePart::Button;
using ScenePart::Label;
using ScenePart::Wrapped;

using C = KOTRIL_BazarController;

constexpr float kRowWidth = 2.6f;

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
    filters->transform.SetLocalPosition({0, 3.45f, 0});
    const float width = 1.9f;
    int i = 0;
    for (const FilterDef& def : kFilters) {
        auto* g = GameObject::Create("Filter" + std::to_string(i), filters);
        g->transform.SetLocalPosition({(static_cast<float>(i % 9) - 4) * width, i < 9 ? 0.0f : -0.6f, 0});
        AddPicture(g, "Tab", {width - 0.06f, 0.5f}, 20, false)->color = {0.25f, 0.3f, 0.4f, 1};
        (shop->*def.text) = Util_Label::Caption(Label(g, "Text", {0, 0, -0.1f}, 0.2f, "", 21), def.label);
        g->AddComponent<BoxCollider>()->size = {width - 0.06f, 0.5f, 0};
        g->AddComponent<TouchItem>()->OnClick.Add(shop, def.filter);
        shop->_buttons.push_back(Ref<GameObject>(g));
        ++i;
    }
}

// The box with OK (to the coin store) and a close button, which gives the shop back; no "No", which the shop
// does not listen to.
Template BoxWithClose() {
    return Template("FormMessageBoxClose", [](GameObject* parent) {
        GameObject* box = Instantiate(ScreenTemplates::MessageBox(), parent);
        if (auto* form = box ? box->GetComponent<KOTRIL_FormMessageBox>() : nullptr) {
            form->HideNO();
            if (form->_buttonChiudi) form->_buttonChiudi->SetActive(true);
        }
        return box;
    });
}

// The purchase question's views of the card being bought, one per family, by name.
struct QuestionFace {
    const char* name;
    Template (*view)();
};
const QuestionFace kQuestionFaces[] = {{"Card", &KOTRIL_CardViewTemplates::Animal},
                                       {"CardSpecial", &KOTRIL_CardViewTemplates::Special},
                                       {"CardBlack", &KOTRIL_CardViewTemplates::Black}};

// The purchase question: the double box with a view of each family for the card being bought; the animal
// one is the box's card.
Template Question() {
    return Template("BazarQuestion", [](GameObject* parent) {
        GameObject* box = Instantiate(ScreenTemplates::DoubleMessageBox(), parent);
        auto* question = box ? box->GetComponent<KOTRIL_FormDoubleMessageBox>() : nullptr;
        if (!question) return box;
        for (const QuestionFace& face : kQuestionFaces) {
            GameObject* card = Instantiate(Wrapped(face.view()), box);
            if (!card) continue;
            card->SetName(face.name);
            card->transform.SetLocalPosition({-3, 0.3f, -0.2f});
            card->transform.SetLocalScale({0.3f, 0.3f, 1});
            card->SetActive(false);
            if (!question->_card) question->_card = card->GetComponent<KOTRIL_CardEntity>();
            // The question reads beside the card.
            if (auto* layout = box->GetComponent<BoxTextLayout>()) layout->left.emplace_back(card);
        }
        return box;
    });
}

// A pack has no uses: its view's use counter would read the number of its description text. The view
// builds its parts over a few frames, so the counter is put away each frame, whatever the list is doing.
class PackWithoutCounter : public Component {
protected:
    void LateUpdate() override {
        if (auto* pack = GetComponent<KOTRIL_CardBustinaEntity>()) pack->HideCounter();
    }
};

Template PackView() {
    return Template("BazarPack", [](GameObject* parent) {
        GameObject* g = Instantiate(Wrapped(KOTRIL_CardViewTemplates::Pack()), parent);
        if (g) g->AddComponent<PackWithoutCounter>();
        return g;
    });
}

// The pack opening: a dimmed panel, the title, the child "Card" and an intro that hands over to the reveal.
Template PackOpening(Ref<KOTRIL_Bazar> frame) {
    return Template("BazarBuyCards", [frame](GameObject* parent) {
        auto* root = GameObject::Create("BazarBuyCards", parent);
        root->SetActive(false);
        auto* back = GameObject::Create("Background", root);
        back->transform.SetLocalPosition({0, 0, 1});
        auto* veil = AddPicture(back, "Background", {40, 20}, 50, false);
        // Dark enough that the list and the filters under it are out of the reveal's way.
        veil->color = {0, 0, 0, 0.92f};
        back->AddComponent<BoxCollider>()->size = {40, 20, 0};
        back->AddComponent<TouchItem>();
        auto* opening = root->AddComponent<KOTRIL_BazarBuyCards>();
        opening->_text = Label(root, "Title", {0, 3.6f, -0.2f}, 0.45f, "", 152);
        opening->_text->color = {1, 0.85f, 0.2f, 1};
        // The shadow belongs to the title, a little below and behind it.
        opening->_textShadow =
            Label(opening->_text->GetGameObject(), "Shadow", {0.04f, -0.04f, 0.1f}, 0.45f, "", 151);
        opening->_textShadow->color = Color::Black();
        auto* card = GameObject::Create("Card", root);
        card->transform.SetLocalPosition({0, -0.4f, -0.5f});
        const Template special = Wrapped(KOTRIL_CardViewTemplates::Special(), 0.5f);
        for (int i = 0; i <= KOTRIL_BazarBuyCards::kExpF_1500; ++i) opening->_templates.push_back(special);
        opening->_templates.push_back(Wrapped(KOTRIL_CardViewTemplates::Animal(), 0.5f));
        opening->_templates.push_back(Wrapped(KOTRIL_CardViewTemplates::Black(), 0.5f));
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

KOTRIL_CardEntity* QuestionCard(GameObject* box, const KOTRIL_CardProperties& record) {
    using Grender = KOTRIL_CardProperties::AAcard_Grender;
    const Grender family = record.Grender();
    const char* wanted = family == Grender::kSpecial ? "CardSpecial"
                         : family == Grender::kBlack ? "CardBlack"
                                                     : "Card";
    KOTRIL_CardEntity* view = nullptr;
    for (const QuestionFace& face : kQuestionFaces) {
        GameObject* card = box ? box->Find(face.name) : nullptr;
        if (!card) continue;
        if (std::string(face.name) == wanted)
            view = card->GetComponent<KOTRIL_CardEntity>();
        else
            card->SetActive(false);
    }
    return view;
}

Template Row() {
    return Template("BazarRow", [](GameObject* parent) {
        auto* row = GameObject::Create("Row", parent);
        auto* layout = row->AddComponent<LayoutItem>();
        layout->boundsMin = {0, -4, 0};
        layout->boundsMax = {kRowWidth, 0, 0};
        row->AddComponent<KOTRIL_BazarDeckItemTemplate>();
        auto* info = GameObject::Create("BazarInfo", row);
        // The marks sit on the price's line, clear of the card and its name: the discount to the left of
        // the price it lowered, the new offer's sparkle to the right.
        const float priceLine = -3.15f;
        auto* discount = GameObject::Create("Discount", info);
        discount->transform.SetLocalPosition({0.4f, priceLine, -1});
        AddPicture(discount, "Ico_Discount", {0.76f, 0.42f}, 40);
        auto* mark = GameObject::Create("New", info);
        mark->transform.SetLocalPosition({2.2f, priceLine, -1});
        AddPicture(mark, "New", {0.45f, 0.45f}, 40);
        auto* price = GameObject::Create("SkinPrice", info);
        price->transform.SetLocalPosition({1.3f, priceLine, 0});
        AddPicture(price, "SkinPrice", {1.0f, 0.45f}, 30, false)->color = {0.15f, 0.15f, 0.2f, 1};
        Label(price, "Text", {0, 0, -0.1f}, 0.25f, "0", 31);
        Button(info, "ButtonBuy", {0.95f, -3.7f, 0}, Util_Texts::getText(27218), {1.5f, 0.45f}, 30, 0.22f);
        Button(info, "ButtonInfo", {2.15f, -3.7f, 0}, "?", {0.5f, 0.45f}, 30, 0.22f);
        return row;
    });
}

KOTRIL_BazarController* Build() {
    BuildScope scope;
    ScenePart::MainCamera();

    auto* root = GameObject::Create("Bazar");
    Label(root, "Title", {-3.2f, 4.3f, 0}, 0.4f, Util_Texts::getText(27006), 5);
    auto* shop = root->AddComponent<KOTRIL_BazarController>();
    shop->_checkTutorial = false;
    shop->_deckManagement = false;
    shop->_packsCountAsDungeonPrize = FromDungeon();
    shop->_templateItem = Row();
    shop->_templateAnimalCard = Wrapped(KOTRIL_CardViewTemplates::Animal());
    shop->_templateSpecialCard = Wrapped(KOTRIL_CardViewTemplates::Special());
    shop->_templateBlackCard = Wrapped(KOTRIL_CardViewTemplates::Black());
    shop->_templatePackCard = PackView();
    shop->_templateTutorial = ScenePart::TaggedTutorial("BazarTutorial");
    shop->_templatesDialogMessageBox = ScreenTemplates::NoticeBox();
    shop->_templatesDialogMessageBoxClose = BoxWithClose();
    shop->_templatesDialogDoubleMessageBox = Question();
    shop->_templatesIAP = ScreenTemplates::CoinStore();

    // The list: rows stand at the top left of their card.
    UIScrollableArea* area = ScenePart::ScrollList(root, {-8.5f, 2.2f, 0}, 17, 4.3f);
    shop->_scrollableArea = area;
    shop->_contents = area->contentContainer;
    Filters(root, shop);

    // The balance the shop prices against, the one balance on the screen: it stands where the coin
    // counter shows its own elsewhere.
    auto* purse = GameObject::Create("UserMoney", root);
    purse->transform.SetLocalPosition({5, 4.3f, 0});
    AddPicture(GameObject::Create("Icon", purse), "Coin", {0.6f, 0.6f}, 5)
        ->GetGameObject()
        ->transform.SetLocalPosition({-1.2f, 0, 0});
    auto* money = purse->AddComponent<KOTRIL_BazarUserMonay>();
    money->_text = Label(purse, "Text", {0, 0, 0}, 0.35f, "0", 6);
    money->_particle = CoinParticle();
    shop->_userMoney = money;

    auto* g = GameObject::Create("Frame", root);
    auto* frame = g->AddComponent<KOTRIL_Bazar>();
    frame->_deckController = shop;
    frame->_templatesMessageBox = ScreenTemplates::MessageBox();
    frame->_templatesTutorial = ScenePart::TaggedTutorial("BazarTutorial");
    auto* back = Button(g, "Back", {-7.6f, 4.3f, 0}, Util_Texts::getText(27019), {2.2f, 0.7f}, 20, 0.22f);
    back->OnClick.Add(frame, &KOTRIL_Bazar::OnPressBackButton);
    frame->_buttons = {Ref<TouchItem>(back)};
    Ref<KOTRIL_Bazar> target(frame);
    frame->_loadingClosing = ScenePart::ClosingDoors(g, "LoadingClosing", [target] {
        if (target) target->OnToMainMenu();
    });
    shop->_templateBuyCards = PackOpening(Ref<KOTRIL_Bazar>(frame));
    // The coin counter credits refunds and keeps its "+" to the coin store; its own count and coin would
    // show the balance a second time over the widget's.
    if (GameObject* counter = Instantiate(ScreenTemplates::CoinCounter(), root)) {
        if (GameObject* icon = counter->Find("Icon")) icon->SetActive(false);
        if (GameObject* count = counter->Find("COINS")) count->GetComponent<TextMesh>()->SetEnabled(false);
        frame->_coinStoreButton = counter->Find("COINS/+");
        shop->_coinStoreButton = counter->Find("COINS/+/Plus");
    }

    // Covers the screen while the offers are built; opening hands over to the first-run messages.
    Ref<KOTRIL_BazarController> opened(shop);
    shop->_loadingClosed = ScenePart::LoadingOverlay(
        root,
        [opened] {
            if (opened) opened->Handle_LoadingOpened();
        },
        shop);
    return shop;
}

void Register() {
    SceneManager::Register("Bazar", [] { Build(); });
}

}  // namespace BazarScene
