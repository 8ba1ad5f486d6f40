// The hall's layering as the player meets it: while a form is open, a touch anywhere on the screen lands
// on that form (what is drawn above takes the touches), whatever of the hall lies beside or under it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "hall_panel_fixture.h"
#include "platform/toolkit/touch_item.h"

namespace {

using C = KOTRIL_MainMenuController;

std::string PathOf(const GameObject* g) {
    std::string path = g->Name();
    for (const GameObject* p = g->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

struct FormCase {
    const char* name;
    std::function<void(C&)> open;
    const char* form;  // the topmost form's path
};
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

class HallLayers : public HallPanelFixture, public ::testing::WithParamInterface<FormCase> {};

TEST_P(HallLayers, EveryTouchWhileAFormIsOpenLandsOnIt) {
    OpenHall();
    GetParam().open(*hall);
    driver->Step(30);
    ASSERT_TRUE(Active(GetParam().form)) << HallSupport::Dump(*hall);
    const std::string form = GetParam().form;
    // A grid over the whole screen, its edges included.
    Camera* camera = Camera::Main();
    for (float x = -8.6f; x <= 8.7f; x += 0.86f)
        for (float y = -4.8f; y <= 4.9f; y += 0.6f) {
            TouchItem* reached = TouchManager::ItemAt(camera->WorldToScreenPoint({x, y, 0}).XY());
            ASSERT_NE(reached, nullptr) << "(" << x << ", " << y << ")";
            const std::string path = PathOf(reached->GetGameObject());
            EXPECT_TRUE(path.rfind(form + "/", 0) == 0 || path == form)
                << "(" << x << ", " << y << ") reaches " << path;
        }
}

const FormCase kForms[] = {
    {"Favourites", [](C& h) { h.CreateFavoriteForm(); }, "MainMenu/FavouritesForm"},
    {"Leaderboard", [](C& h) { h.CreateClassificaForm(); }, "MainMenu/LeaderboardForm"},
    {"SearchOverTheChallenges",
     [](C& h) {
         h.HandleButton_OnButtonBattle();
         h.CreateFormSearchAvatar(nullptr);
     },
     "MainMenu/SearchForm"},
    {"Settings", [](C& h) { h.HandleButtons_OnButtonMore(); }, "MainMenu/MainMenuMore"},
    {"Credits",
     [](C& h) {
         h.HandleButtons_OnButtonMore();
         h.HandleMainMenuMore_OnMainMenuMoreCredits();
     },
     "MainMenu/MainMenuCredits"},
    {"News", [](C& h) { h.HandleButtons_OnButtonNotice(); }, "MainMenu/NewsWindow"},
};

INSTANTIATE_TEST_SUITE_P(Forms, HallLayers, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return info.param.name; });

}  // namespace
