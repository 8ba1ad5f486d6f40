// A press on a hall figure opens that player's profile over the hall, offline from the built-in hall list:
// its star keeps the player among the favourites (the favourites list then shows them), its Challenge
// goes on to the deck screen as the figure's press did, its Exit gives the hall back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/avatar.h"
#include "accounts/favorite_star.h"
#include "accounts/form_login.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "hall/scroll_list_form.h"
#include "hall_panel_fixture.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "server/game_version.h"
#include "server/server_callback.h"
#include "support/layout_check.h"

namespace {

using C = KOTRIL_MainMenuController;
using Star = KOTRIL_FavoriteStar;

constexpr const char* kProfile = "MainMenu/AvatarEnemyProfile";

class HallFigureProfile : public HallPanelFixture {
protected:
    void SetUp() override {
        HallPanelFixture::SetUp();
        SceneManager::Register("FakeMainMenuDeck", [] {});
        // The players of the built-in list have the game's own version.
        GameObject::Create("Version")->AddComponent<KOTRIL_GameVersion>();
        OpenHall();
        ASSERT_TRUE(driver->RunUntil([this] { return Middle() != nullptr; }, 5)) << HallSupport::Dump(*hall);
        driver->RunFor(1);
    }

    // The figure standing in the middle of the stage.
    KOTRIL_Avatar* Middle() const {
        GameObject* middle = hall->_avatarsLocators ? hall->_avatarsLocators->GetChild(1) : nullptr;
        for (const Ref<GameObject>& g : hall->_avatars)
            if (g && g->Parent() == middle) return g->GetComponent<KOTRIL_Avatar>();
        return nullptr;
    }
    // Selects the figure and presses its challenge control, as a player does.
    void PressFigure(KOTRIL_Avatar* figure) {
        ASSERT_NE(figure, nullptr);
        Tap(HallSupport::PathOf(figure->GetGameObject()));
        ASSERT_TRUE(figure->_challengeButton->ActiveSelf());
        Tap(HallSupport::PathOf(figure->_challengeButton.Get()));
        driver->Step(2);
    }
    Star* ProfileStar() const {
        GameObject* g = driver->Find(std::string(kProfile) + "/favourite");
        return g ? g->GetComponent<Star>() : nullptr;
    }
    std::string Label(const std::string& name) const {
        GameObject* g = driver->Find(std::string(kProfile) + "/" + name);
        return g ? g->GetComponent<TextMesh>()->text : "(missing)";
    }
    // Name, strength, won/lost/drawn/played as the profile shows them.
    std::string Shown() const {
        return Label("Name") + " " + Label("Exp") + " " + Label("Won") + "/" + Label("Lost") + "/" +
               Label("Drawn") + "/" + Label("Played");
    }
    void ExitProfile() {
        Tap(std::string(kProfile) + "/Buttons/Exit");
        driver->Step();
        EXPECT_FALSE(driver->Exists(kProfile));
        ASSERT_TRUE(driver->RunUntil([this] { return hall->ButtonsEnabled(); }, 2))
            << HallSupport::Dump(*hall);
        driver->Step(2);  // the bar switches its buttons' touch areas in its next step
    }
    // Opens the favourites form from the bar (its first opening reads its overlay), reads the names of its
    // rows and closes it again.
    std::vector<std::string> Favourites(const std::string& stop) {
        Tap("MainMenu/BottomButtons/Favorites");
        if (hall->_tutorial) HallSupport::ReadOverlay(*driver, *hall);
        EXPECT_TRUE(driver->RunUntil([this] { return hall->_favoriteForm && !hall->_busy; }, 3));
        driver->Step(3);
        std::vector<std::string> names;
        GameObject* anchor = driver->Find("MainMenu/FavouritesForm/List/Content/Anchor");
        for (GameObject* row = anchor ? KOTRIL_ScrollListForm::NextRow(anchor) : nullptr; row;
             row = KOTRIL_ScrollListForm::NextRow(row))
            names.push_back(row->Find("Skin/Name")->GetComponent<TextMesh>()->text);
        LayoutCheck::Stop(stop, {LayoutCheck::kListEdge});
        Tap("MainMenu/FavouritesForm/ButtonExit");
        EXPECT_TRUE(driver->RunUntil([this] { return hall->ButtonsEnabled(); }, 2));
        driver->Step();
        return names;
    }
};

TEST_F(HallFigureProfile, TheStarKeepsThePlayerAmongTheFavouritesAndChallengeGoesToTheDeckScreen) {
    KOTRIL_Avatar* figure = Middle();
    const auto player = *figure->Data();
    const std::string id = std::to_string(player._id);

    // 1. The figure's profile: the player's look and results from the hall list, the hall inert under it.
    PressFigure(figure);
    ASSERT_TRUE(driver->IsActive(kProfile)) << HallSupport::Dump(*hall);
    EXPECT_FALSE(hall->_attendere);
    EXPECT_FALSE(hall->ButtonsEnabled());
    const int e = player._exp;
    EXPECT_EQ(Shown(), player._name + " " + std::to_string(e) + " " + std::to_string(e / 4) + "/" +
                           std::to_string(e / 8) + "/" + std::to_string(e / 10) + "/" +
                           std::to_string(e / 4 + e / 8 + e / 10));
    EXPECT_FALSE(driver->IsActive(std::string(kProfile) + "/Buttons/Erase"));
    ASSERT_NE(ProfileStar(), nullptr);
    EXPECT_FALSE(ProfileStar()->IsLit());
    LayoutCheck::Stop("figure-profile");

    // 2. The star adds the player; the favourites list shows them.
    Tap(std::string(kProfile) + "/favourite/StarOff");
    EXPECT_TRUE(ProfileStar()->IsLit());
    // A second press on the same star (or another profile of the player) stores the player once.
    ProfileStar()->AddToFavourite();
    EXPECT_EQ(PlayerPrefs::GetString(Star::kOfflineKey), "#" + id);
    ExitProfile();
    EXPECT_EQ(Favourites("figure-profile-favourites"), std::vector<std::string>{player._name});

    // 3. The profile opened again shows the lit star; the star again, and OK to its question, removes the
    // player.
    PressFigure(figure);
    ASSERT_TRUE(driver->IsActive(kProfile));
    ASSERT_TRUE(ProfileStar()->IsLit());
    // Each answer of the star's question is tried from the lit star; OK, tried last, removes the player.
    LayoutCheck::StopAtBox(*driver, "figure-profile-question",
                           {.open =
                                [this] {
                                    Tap(std::string(kProfile) + "/favourite/StarOn");
                                    driver->Step();
                                },
                            .last = "button"});
    driver->Step();
    EXPECT_FALSE(ProfileStar()->IsLit());
    EXPECT_EQ(PlayerPrefs::GetString(Star::kOfflineKey), "");
    ExitProfile();
    EXPECT_TRUE(Favourites("figure-profile-no-favourites").empty());

    // 4. Challenge from the profile hands the player over to the deck screen, as the figure's press did.
    PressFigure(figure);
    ASSERT_TRUE(driver->IsActive(kProfile));
    Tap(std::string(kProfile) + "/Buttons/Challenge");
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::CurrentScene() == "FakeMainMenuDeck"; }, 5))
        << HallSupport::Dump(*hall);
    EXPECT_EQ(game->MatchId(), -1);
    EXPECT_EQ(game->IdPlayerRemote(), player._id);
    EXPECT_EQ(game->PlayerRemoteName(), player._name);
}

TEST_F(HallFigureProfile, APlayerOfANewerVersionGetsTheVersionBoxAndTheProfileItsButtonsBack) {
    KOTRIL_Avatar* figure = Middle();
    const int before = game->IdPlayerRemote();
    PressFigure(figure);
    ASSERT_TRUE(driver->IsActive(kProfile));
    KOTRIL_GameVersion::Instance()->_version = "1.1";
    LayoutCheck::StopAtBox(*driver, "figure-profile-version", {.open = [this] {
        Tap(std::string(kProfile) + "/Buttons/Challenge");
        ASSERT_TRUE(hall->_messageBox);
        EXPECT_EQ(HallSupport::OpenBox(*hall).caption, Util_Texts::getText(20014));
        EXPECT_EQ(HallSupport::OpenBox(*hall).text, Util_Texts::getText(20015));
    }});
    driver->RunFor(0.6f);
    auto* challenge = driver->Find(std::string(kProfile) + "/Buttons/Challenge")->GetComponent<BoxCollider>();
    EXPECT_TRUE(challenge->Enabled());
    EXPECT_FALSE(hall->ButtonsEnabled());
    EXPECT_EQ(game->IdPlayerRemote(), before);
    EXPECT_FALSE(driver->IsActive("MainMenu/LoadingToDeckGame"));
    ExitProfile();
}

// A player the list no longer holds: the profile says so, and the answer closes it and gives the hall back.
TEST_F(HallFigureProfile, APlayerNoLongerListedIsToldAndTheAnswerGivesTheHallBack) {
    KOTRIL_Avatar* figure = Middle();
    ASSERT_NE(figure, nullptr);
    figure->Data()->_id = 999999;
    LayoutCheck::StopAtBox(*driver, "figure-profile-not-found",
                           {.open =
                                [&] {
                                    PressFigure(figure);
                                    ASSERT_TRUE(hall->_infoCharacter);
                                    const auto* box = GameObject::FindObjectOfType<KOTRIL_FormMessageBox>();
                                    ASSERT_NE(box, nullptr);
                                    EXPECT_EQ(box->_text->text, Util_Texts::getText(20035));
                                },
                            .exceptions = {{"MainMenu/HallView/Stage",
                                            "a profile with no record to show lays no panel over the stage, "
                                            "under the box's veil",
                                            "covered"}}});
    EXPECT_FALSE(hall->_infoCharacter);
}

// The back key over the profile closes it, as its Exit does, and the hall comes back; the game's exit
// question waits for the next press. While the star asks its question the key leaves both alone.
TEST_F(HallFigureProfile, TheBackKeyClosesTheProfileAndNotTheGame) {
    PressFigure(Middle());
    ASSERT_TRUE(driver->IsActive(kProfile));
    Tap(std::string(kProfile) + "/favourite/StarOff");
    Tap(std::string(kProfile) + "/favourite/StarOn");
    driver->Step();
    ASSERT_TRUE(ProfileStar()->_question);
    driver->Back();
    driver->Step(2);
    EXPECT_TRUE(driver->IsActive(kProfile));
    EXPECT_FALSE(hall->_messageBox);
    Tap(HallSupport::PathOf(ProfileStar()->_question->GetGameObject()) + "/buttonNo");
    driver->Step(2);

    driver->Back();
    driver->Step(2);
    EXPECT_FALSE(driver->Exists(kProfile));
    EXPECT_FALSE(hall->_messageBox);
    ASSERT_TRUE(driver->RunUntil([this] { return hall->ButtonsEnabled(); }, 2)) << HallSupport::Dump(*hall);
    driver->Step(2);
    LayoutCheck::Stop("figure-profile-back-key");

    driver->Back();
    driver->Step(2);
    EXPECT_TRUE(hall->_messageBox);
}

// A login error while the profile is open takes it away with the figures: the login dialog and its box
// stand alone over the hall.
TEST_F(HallFigureProfile, ALoginErrorTakesTheProfileAway) {
    PressFigure(Middle());
    ASSERT_TRUE(hall->_infoCharacter);
    KOTRIL_ServerCallback::CallLoginError("The session has expired.");
    driver->Step(2);
    EXPECT_FALSE(hall->_infoCharacter);
    EXPECT_FALSE(driver->Exists(kProfile));
    EXPECT_TRUE(hall->_dialogLogin && hall->_dialogLogin->GetGameObject()->ActiveInHierarchy());
    ASSERT_TRUE(hall->_messageBox);
    EXPECT_EQ(hall->_messageBox->_text->text, "The session has expired.");
}

// A lost connection that takes the figures away takes the profile of one of them too.
TEST_F(HallFigureProfile, TheProfileGoesWithTheFiguresWhenTheConnectionIsLost) {
    PressFigure(Middle());
    ASSERT_TRUE(hall->_infoCharacter);
    Ref<GameObject> profile = hall->_infoCharacter;
    hall->_state = C::State::kWaitAction;
    hall->HandlePing_OnInternetOffLine();
    driver->Step();
    EXPECT_FALSE(profile);
    EXPECT_FALSE(hall->_infoCharacter);
    EXPECT_TRUE(hall->_avatars.empty());
}

}  // namespace
