// The hall's figures: where each one stands, the carousel, the offline strength filter, presses and a
// reload in the middle of a build.
#include <gtest/gtest.h>

#include "accounts/avatar.h"
#include "core/player.h"
#include "hall/hall_figures_stage.h"
#include "hall/hall_replies.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/toolkit/touch_manager.h"
#include "server/game_version.h"
#include "server/server_fixture.h"

namespace {

using C = KOTRIL_MainMenuController;

class HallFigures : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        TouchManager::Reset();
        C::ResetStaticsForTests();
        C::_daily = true;
        C::IsConnect = [] { return true; };
        PlayerPrefs::SetInt("_tutorial1", 1);
        GameObject::Create("Version")->AddComponent<KOTRIL_GameVersion>();
        auto* cam = GameObject::Create("Camera");
        cam->transform.localPosition = {0, 0, -10};
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
    }
    void TearDown() override {
        C::ResetStaticsForTests();
        ServerFixture::TearDown();
        TouchManager::Reset();
    }
    // A hall with its stage that does not open by itself.
    void BuildHall() {
        auto* root = GameObject::Create("Hall");
        hall = HallScene::BuildAccountObjects(root);
        HallFiguresStage::Build(root, hall);
        driver->Step();
    }
    // "on0" for the first on-stage place, "off6" for the farthest off-stage one.
    std::string PlaceName(const GameObject* place) const {
        if (!place || !place->Parent()) return "none";
        const std::string side = place->Parent() == hall->_avatarsLocators.Get() ? "on" : "off";
        return side + place->Name();
    }
    // Figures standing by hand, in carousel order, each exactly on the place of its number.
    void Stand(int count) {
        for (int n = 1; n <= count; ++n) {
            GameObject* g = Instantiate(hall->_avatarTemplate, hall->FigurePlace(n));
            g->SetName(std::to_string(n));
            auto data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
            data->_id = 100 + n;
            g->GetComponent<KOTRIL_Avatar>()->SetData(data);
            hall->bots.emplace_back(g);
        }
        driver->Step();
    }
    static bool On(const GameObject* figure, const GameObject* place) {
        const Vector3 a = figure->transform.Position(), b = place->transform.Position();
        return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
    }
    int Standing() const {
        int n = 0;
        for (KOTRIL_Avatar* figure : GameObject::FindObjectsOfType<KOTRIL_Avatar>())
            n += figure->GetGameObject()->ActiveInHierarchy();
        return n;
    }
    KOTRIL_MainMenuController* hall = nullptr;
};

TEST_F(HallFigures, PlaceByFigureNumber) {
    BuildHall();
    const char* const expected[] = {"off0", "off1", "off2", "on0",  "on1", "on2",
                                    "off3", "off4", "off5", "off6", "off6"};
    for (int n = 1; n <= 11; ++n) EXPECT_EQ(PlaceName(hall->FigurePlace(n)), expected[n - 1]) << n;
}

TEST_F(HallFigures, CyclicRotationTable) {
    std::vector<Ref<GameObject>> nine;
    for (int i = 0; i < 9; ++i) nine.emplace_back(GameObject::Create(std::to_string(i)));
    auto names = [](const std::vector<Ref<GameObject>>& list) {
        std::string s;
        for (const auto& g : list) s += g->Name();
        return s;
    };
    const struct {
        std::size_t size;
        int k;
        const char* order;
    } cases[] = {
        {0, 3, ""}, {1, 3, "0"}, {1, -3, "0"}, {9, 3, "345678012"}, {9, -3, "678012345"}, {9, 9, "012345678"},
    };
    for (const auto& c : cases) {
        const std::vector<Ref<GameObject>> list(nine.begin(),
                                                nine.begin() + static_cast<std::ptrdiff_t>(c.size));
        EXPECT_EQ(names(C::CyclicRotation(list, c.k)), c.order) << c.size << " by " << c.k;
    }
}

TEST_F(HallFigures, BackWithNineJumpsOnlyTheThreeThatWrap) {
    BuildHall();
    Stand(9);
    const std::vector<Ref<GameObject>> before = hall->bots;
    hall->HandleButton_OnButtonBackHall();
    ASSERT_EQ(hall->bots.size(), 9u);
    const char* const places[] = {"off0", "off1", "off2", "on0", "on1", "on2", "off3", "off4", "off5"};
    for (int p = 0; p < 9; ++p) {
        GameObject* figure = hall->bots[p].Get();
        EXPECT_EQ(figure, before[(p + 6) % 9].Get());
        EXPECT_EQ(PlaceName(figure->Parent()), places[p]) << p;
        EXPECT_EQ(On(figure, figure->Parent()), p <= 2) << "position " << p;
    }
    // The others glide there by themselves.
    driver->Step(40);
    for (int p = 0; p < 9; ++p) EXPECT_TRUE(On(hall->bots[p].Get(), hall->bots[p]->Parent())) << p;

    // Forward undoes it; the three that wrap the other way jump.
    hall->HandleButton_OnButtonForwardHall();
    for (int p = 0; p < 9; ++p) {
        EXPECT_EQ(hall->bots[p].Get(), before[p].Get());
        EXPECT_EQ(On(hall->bots[p].Get(), hall->bots[p]->Parent()), p >= 6) << "position " << p;
    }
}

TEST_F(HallFigures, OfflineFilterKeepsPlayersWithinFiveOfTheOwnStrength) {
    const std::string list =
        "<result><players>"
        "<player player_id=\"1\" player_exp=\"34\"/><player player_id=\"2\" player_exp=\"35\"/>"
        "<player player_id=\"3\" player_exp=\"40\"/><player player_id=\"4\" player_exp=\"45\"/>"
        "<player player_id=\"5\" player_exp=\"46\"/><player player_id=\"6\"/>"
        "<group><player player_id=\"7\" player_exp=\"90\"/></group>"
        "</players></result>";
    const auto doc = XmlDocument::Parse(C::FilterOfflinePlayers(list, 40));
    ASSERT_TRUE(doc);
    std::string kept;
    for (const pugi::xpath_node& p : doc->Root().select_nodes(".//player"))
        kept += p.node().attribute("player_id").value();
    EXPECT_EQ(kept, "2346");

    // The built-in list keeps at least six players at every strength from 0 to 60, all of our version.
    const std::string builtIn = Resources::LoadText("Xmls/hall").value_or("");
    for (int own = 0; own <= 60; ++own) {
        const auto result =
            KOTRIL_ServerProtocol::Parse_CommandAvatars(C::FilterOfflinePlayers(builtIn, own));
        ASSERT_TRUE(result && result->_hallAvatars) << own;
        EXPECT_GE(result->_hallAvatars->_avatars.size(), 6u) << own;
        for (const auto& a : result->_hallAvatars->_avatars) {
            EXPECT_FALSE(a->_name.empty());
            EXPECT_FALSE(a->_isBot);
            EXPECT_NE(a->_id, 1);  // the offline player's own id
            EXPECT_FLOAT_EQ(a->_version, 1.2f);
        }
    }
}

TEST_F(HallFigures, AReloadWithinHalfASecondLeavesOneSetOfFigures) {
    Offline();
    auto* root = GameObject::Create("Hall");
    hall = HallScene::BuildAccountSide(root);
    HallFiguresStage::Build(root, hall);
    ASSERT_TRUE(RunUntil([this] { return !hall->bots.empty(); }));
    const std::size_t count = hall->bots.size();
    ASSERT_GE(count, 6u);
    EXPECT_TRUE(hall->_avatars.empty());  // made, not shown yet
    hall->HandleButtons_OnButtonReload();
    ASSERT_TRUE(RunUntil([this] { return !hall->_avatars.empty() && hall->ButtonsEnabled(); }));
    driver->Step(60);
    EXPECT_EQ(hall->_avatars.size(), count);
    EXPECT_EQ(Standing(), static_cast<int>(count));
    for (int n = 1; n <= static_cast<int>(count); ++n)
        EXPECT_EQ(hall->bots[n - 1]->Parent(), hall->FigurePlace(n)) << n;
}

TEST_F(HallFigures, APressHandsTheFigureOverUnlessSomethingIsOpen) {
    Offline();
    auto* root = GameObject::Create("Hall");
    hall = HallScene::BuildAccountSide(root);
    HallFiguresStage::Build(root, hall);
    ASSERT_TRUE(RunUntil([this] { return !hall->_avatars.empty() && hall->ButtonsEnabled(); }));
    driver->Step(40);
    auto* figure = hall->_avatars[3]->GetComponent<KOTRIL_Avatar>();

    // A box over the hall: the press does nothing.
    const int before = game->IdPlayerRemote();
    hall->ShowMessageBox("", "busy", 0);
    KOTRIL_Avatar::OnAvatarPressed.Raise(figure);
    EXPECT_EQ(game->IdPlayerRemote(), before);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
    ASSERT_TRUE(RunUntil([this] { return hall->ButtonsEnabled(); }));

    KOTRIL_Avatar::OnAvatarPressed.Raise(figure);
    EXPECT_FALSE(hall->ButtonsEnabled());
    EXPECT_EQ(game->MatchId(), -1);
    EXPECT_EQ(game->IdPlayerRemote(), figure->Data()->_id);
    EXPECT_EQ(game->PlayerRemoteName(), figure->Data()->_name);
}

}  // namespace
