// The settings panel and the credits roll in the hall: the switches follow the mixer, one panel at a time,
// the quit question, the link pages, and the roll with its music and its tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "core/form_message_box.h"
#include "core/music_manager.h"
#include "hall/main_menu_credits.h"
#include "hall/main_menu_more.h"
#include "hall_panel_fixture.h"
#include "platform/engine/engine.h"
#include "platform/formats/resources.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

using HallSupport::Dump;

// Fixture for the settings panel tests. Each test starts with the hall open; OpenSettings then
// reaches the panel by a tap on More, P turns an item's name into its full path, and Pressable
// tells whether the player could use it. HallCredits builds on the same helpers, since the roll is
// reached through this panel.
class HallSettings : public HallPanelFixture {
protected:
    void SetUp() override {
        HallPanelFixture::SetUp();
        OpenHall();
    }
    // The ASSERT leaves this helper and not the test that called it, so a failed opening is
    // reported here and the test goes on. The last step gives the new panel a frame before
    // anything on it is tapped.
    void OpenSettings() {
        Tap("MainMenu/BottomButtons/More");
        ASSERT_TRUE(hall->_settings);
        driver->Step();
    }
    static std::string P(const std::string& item) { return "MainMenu/MainMenuMore/" + item; }
    // Whether an item of the panel can be pressed: shown with its collider on.
    bool Pressable(const std::string& item) const {
        // Find may give null for a missing item, so the checks below test g and box first and
        // answer false. An item that is found and enabled must have a child named "skin", because
        // that child is read without a check.
        GameObject* g = driver->Find(P(item));
        auto* box = g ? g->GetComponent<BoxCollider>() : nullptr;
        return g && g->ActiveInHierarchy() && box && box->Enabled() && g->Find("skin")->ActiveSelf();
    }
};

TEST_F(HallSettings, SwitchesShowTheButtonThatChangesTheMixersState) {
    // At 0 dB a group is sounding, so the button on show is the one that turns it off; at
    // kSilentDb it is the ON button. The four rows cover both groups in both states, which shows
    // that neither switch follows the other group's level.
    const struct {
        float music, sfx;
        const char* shown;
    } cases[] = {
        {0, 0, "MusicOFF SfxOFF"},
        {AudioMixer::kSilentDb, 0, "MusicON SfxOFF"},
        {0, AudioMixer::kSilentDb, "MusicOFF SfxON"},
        {AudioMixer::kSilentDb, AudioMixer::kSilentDb, "MusicON SfxON"},
    };
    for (const auto& c : cases) {
        // The levels are set before the panel opens, so each round checks what a fresh panel takes
        // from the mixer.
        AudioMixer::SetGroupDb(AudioGroup::kMusic, c.music);
        AudioMixer::SetGroupDb(AudioGroup::kEffects, c.sfx);
        OpenSettings();
        std::string shown;
        // The order of this list fixes the order of the words. With the music silent and the
        // effects at 0 dB, MusicON and SfxOFF pass and give "MusicON SfxOFF". If both buttons of a
        // pair were pressable, the string would hold an extra word and the comparison would fail.
        for (const char* item : {"MusicOFF", "MusicON", "SfxOFF", "SfxON"})
            if (Pressable(item)) shown += (shown.empty() ? "" : " ") + std::string(item);
        EXPECT_EQ(shown, c.shown) << c.music << " " << c.sfx;
        EXPECT_EQ(AudioMixer::GroupDb(AudioGroup::kMusic), c.music);  // opening changes nothing
        Tap(P("Exit"));
        EXPECT_FALSE(hall->_settings);
        // The hall has dropped its reference by now; the step gives the closed panel a frame to go
        // before the next round opens another.
        driver->Step();
    }
    // A switch flips the mixer and its pair.
    AudioMixer::SetGroupDb(AudioGroup::kMusic, 0);
    // The last round left both groups at kSilentDb. Without raising both again, the panel would
    // show the ON buttons and the taps on MusicOFF and SfxOFF below would have nothing to press.
    AudioMixer::SetGroupDb(AudioGroup::kEffects, 0);
    OpenSettings();
    Tap(P("MusicOFF"));
    EXPECT_EQ(AudioMixer::GroupDb(AudioGroup::kMusic), AudioMixer::kSilentDb);
    EXPECT_TRUE(Pressable("MusicON"));
    EXPECT_FALSE(Pressable("MusicOFF"));
    Tap(P("MusicON"));
    EXPECT_EQ(AudioMixer::GroupDb(AudioGroup::kMusic), 0);
    EXPECT_TRUE(Pressable("MusicOFF"));
    Tap(P("SfxOFF"));
    EXPECT_EQ(AudioMixer::GroupDb(AudioGroup::kEffects), AudioMixer::kSilentDb);
}

// The second press comes in the same frame as the first, with no step between them. Panels are
// counted by object name, because the hall's single reference could not show a duplicate.
TEST_F(HallSettings, MoreTwiceMakesOnePanelAndItsExitGivesTheHallBack) {
    hall->HandleButtons_OnButtonMore();
    hall->HandleButtons_OnButtonMore();
    driver->Step();
    EXPECT_EQ(HallSupport::CountObjectsNamed("MainMenuMore"), 1);
    // The dump puts the hall's state in one string, so a change in any part of it shows. Between
    // this one and the one after Exit just two parts may differ: the open form and the bar.
    EXPECT_EQ(Dump(*hall), "open=settings bar=off pan=off state=kWaitDownloadCards logon=1 overlay=-");
    Tap(P("Exit"));
    driver->Step();
    EXPECT_EQ(HallSupport::CountObjectsNamed("MainMenuMore"), 0);
    EXPECT_EQ(Dump(*hall), "open=- bar=on pan=off state=kWaitDownloadCards logon=1 overlay=-");
}

// The quit question blocks the whole panel while it is open. No must give the panel back as it
// was, and the question must then open a second time for the answer that quits.
TEST_F(HallSettings, QuitQuestionNoGivesThePageBackAndOkQuits) {
    OpenSettings();
    Tap(P("ExitToWindows"));
    auto* box = GameObject::FindObjectOfType<KOTRIL_FormMessageBox>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->_text->text, Util_Texts::getText(20041));
    EXPECT_EQ(box->_caption->text, "");
    // Exit is in the list too: the panel cannot be closed from under its open question. MusicOFF
    // speaks for the switches, as it is the music button on show at this level.
    for (const char* item : {"Credits", "FAQ", "Altro", "ExitToWindows", "Exit", "MusicOFF"})
        EXPECT_FALSE(Pressable(item)) << item;
    Tap(P("MessageQuit/buttonNo"));
    // The box is looked for after a step, so that its removal has had a frame to take effect.
    driver->Step();
    EXPECT_FALSE(GameObject::FindObjectOfType<KOTRIL_FormMessageBox>());
    for (const char* item : {"Credits", "FAQ", "Altro", "ExitToWindows", "Exit", "MusicOFF"})
        EXPECT_TRUE(Pressable(item)) << item;
    EXPECT_FALSE(Pressable("MusicON"));  // the hidden switch stays out of reach
    // Checked before the second round, so that the request found at the end can come from the OK
    // button alone.
    EXPECT_FALSE(Engine::QuitRequested());
    Tap(P("ExitToWindows"));
    Tap(P("MessageQuit/button"));
    EXPECT_TRUE(Engine::QuitRequested());
}

// Each sub-page takes the place of the main page: the items behind it cannot be pressed until Back
// is tapped.
TEST_F(HallSettings, LinkPagesOpenTheirAddressesAndGiveTheMainPageBack) {
    OpenSettings();
    Tap(P("FAQ"));
    EXPECT_TRUE(Active(P("SkinFAQ")));
    EXPECT_FALSE(Pressable("Credits"));
    Tap(P("SkinFAQ/Assistenza"));
    Tap(P("SkinFAQ/SitoUfficiale"));
    Tap(P("SkinFAQ/Back"));
    EXPECT_FALSE(Active(P("SkinFAQ")));
    EXPECT_TRUE(Pressable("Credits"));
    Tap(P("Altro"));
    for (const char* link : {"GruppoFacebook", "MoreGames", "Developer"})
        Tap(P(std::string("SkinAltro/") + link));
    Tap(P("SkinAltro/Back"));
    EXPECT_FALSE(Active(P("SkinAltro")));
    // The opened addresses are compared as one list, in the order of the taps: two from the FAQ
    // page, then three from the other. A link that opened twice, not at all or with another's
    // address would break the match.
    EXPECT_EQ(WebPage::Opened(), (std::vector<std::string>{KOTRIL_Urls::kFAQ, KOTRIL_Urls::kSitoUfficiale,
                                                           KOTRIL_Urls::kFacebookGroup,
                                                           KOTRIL_Urls::kMoreGames, KOTRIL_Urls::kVelmora}));
    // The closed pages take no touches.
    for (const char* item : {"SkinFAQ/Assistenza", "SkinAltro/MoreGames"}) {
        // The collider is read directly, because Pressable would be false for an item on a hidden
        // page whatever the state of its collider.
        auto* box = driver->Find(P(item))->GetComponent<BoxCollider>();
        EXPECT_FALSE(box->Enabled()) << item;
    }
}

// The loop gives No first and the confirming answer second. Both have to remove the box and make
// Disconnect usable again, or the second pass could not open the question at all.
TEST_F(HallSettings, TheSocialSectionsQuestionGivesTheSectionBackOnEitherAnswer) {
    OpenSettings();
    Tap(P("Altro"));
    // Social-network login is not offered, so the section is hidden; shown, it works as built.
    EXPECT_FALSE(Active(P("SkinAltro/FormMore")));
    driver->Find(P("SkinAltro/FormMore"))->SetActive(true);
    for (const char* answer : {"buttonNo", "button"}) {
        Tap(P("SkinAltro/FormMore/Disconnect"));
        ASSERT_TRUE(Active(P("SkinAltro/FormMore/MessageBoxFacebookLogout"))) << answer;
        // Disconnect is off while its question is up, so a second tap cannot open another box.
        EXPECT_FALSE(driver->Find(P("SkinAltro/FormMore/Disconnect"))->GetComponent<TouchItem>()->Enabled());
        Tap(P(std::string("SkinAltro/FormMore/MessageBoxFacebookLogout/") + answer));
        driver->Step();
        EXPECT_FALSE(driver->Exists(P("SkinAltro/FormMore/MessageBoxFacebookLogout"))) << answer;
        EXPECT_TRUE(driver->Find(P("SkinAltro/FormMore/Disconnect"))->GetComponent<TouchItem>()->Enabled());
    }
    // Even after the confirming answer the player is still logged on to the game.
    EXPECT_TRUE(KOTRIL_GameData::Logon);
}

class HallCredits : public HallSettings {
protected:
    // Only texts 10000 to 10002 in the table; 10001 at size 2.
    void ShortTable() {
        // Number 10003 is left out on purpose. The roll has to stop at the first number without a
        // text, so the row for 10004, "Gap", must not appear although it is in the table.
        texts->Parse(
            "@20041;Leave?\n@10000;First;1;1,0,0\n@10001;Second;2;1,1,1\n@10002;Third;1;0,1,0\n@10004;Gap\n");
    }
    void StartRoll() {
        OpenSettings();
        Tap(P("Credits"));
        ASSERT_TRUE(hall->_credits);
        roll = hall->_credits->GetComponent<KOTRIL_MainMenuCredits>();
        // The roll exists only once Credits has been tapped, so the listener is added here. It
        // counts the endings, which lets a test tell one ending from two. The address of
        // finishedKey is passed along with it; its value is not used.
        roll->OnFinished.Add(nullptr, &finishedKey, [this] { ++finished; });
    }
    // The lines are looked up by type over the whole scene and not through the roll, so lines left
    // behind after the roll has closed are found as well.
    std::vector<GameObject*> Lines() const {
        std::vector<GameObject*> out;
        for (auto* t : GameObject::FindObjectsOfType<KOTRIL_CreditsText>()) out.push_back(t->GetGameObject());
        return out;
    }
    KOTRIL_MainMenuCredits* roll = nullptr;
    int finished = 0;
    int finishedKey = 0;
};

// Follows one roll from the tap on Credits to its natural end: the settings panel closes, the
// music goes to full volume and the hall's buttons go off, then all but the panel come back.
TEST_F(HallCredits, ThreeTextsGiveThreeLinesThenOneEndAndTheHallMusicComesBack) {
    ShortTable();
    StartRoll();
    EXPECT_FALSE(hall->_settings);
    EXPECT_FLOAT_EQ(Util_AudioManager::CurrentVolumeMusic(), 1.0f);
    EXPECT_FALSE(hall->ButtonsEnabled());
    std::vector<std::string> seen;
    std::size_t most = 0;
    ASSERT_TRUE(driver->RunUntil(
        [&] {
            // The condition runs again and again while the roll plays, and a line stays on screen
            // for many of those runs. A text is therefore noted the first time it is met, which
            // leaves `seen` in order of appearance.
            for (GameObject* line : Lines()) {
                const std::string& t = line->GetComponent<TextMesh>()->text;
                if (std::find(seen.begin(), seen.end(), t) == seen.end()) {
                    seen.push_back(t);
                    // The size from the table becomes the line's scale on both axes: "Second" has
                    // size 2, the others 1.
                    EXPECT_FLOAT_EQ(line->transform.LocalScale().x, t == "Second" ? 2.0f : 1.0f) << t;
                    EXPECT_FLOAT_EQ(line->transform.LocalScale().y, t == "Second" ? 2.0f : 1.0f) << t;
                }
            }
            most = std::max(most, Lines().size());
            return !hall->_credits;
        },
        20));
    EXPECT_EQ(seen, (std::vector<std::string>{"First", "Second", "Third"}));
    // Exactly one ending: a roll that raised its event both for the last line and for its closing
    // would give 2.
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(Util_AudioManager::CurrentVolumeMusic(), KOTRIL_MusicManager::kVolumeHall);
    EXPECT_TRUE(Util_AudioManager::IsMusicPlay("MainMusic"));
    EXPECT_TRUE(hall->ButtonsEnabled());
    driver->Step();
    EXPECT_TRUE(Lines().empty());
}

// A logon arriving from the server ends the roll without a tap. The lines and the raised volume
// must not outlast it.
TEST_F(HallCredits, ALogonDuringTheRollClosesItWithTheHallsVolume) {
    StartRoll();
    driver->RunFor(1);
    EXPECT_FLOAT_EQ(Util_AudioManager::CurrentVolumeMusic(), 1.0f);
    KOTRIL_ServerCallback::OnLogon.Raise("");
    driver->Step();
    EXPECT_FALSE(hall->_credits);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FLOAT_EQ(Util_AudioManager::CurrentVolumeMusic(), KOTRIL_MusicManager::kVolumeHall);
}

TEST_F(HallCredits, ATapWithLinesOnScreenEndsTheRollAtOnceAndATapBeforeTheFirstIsIgnored) {
    // The mouse button, then a finger.
    for (int pointer : {0, 1}) {
        SCOPED_TRACE(pointer);
        // The count and the fixture live through both passes, so the count starts again from 0 for
        // each new roll.
        finished = 0;
        StartRoll();
        // After 0.2 seconds no line has appeared yet. A tap at this point must neither close the
        // roll nor raise its ending.
        driver->RunFor(0.2f);
        driver->Press({640, 360}, pointer);
        driver->Step();
        driver->Release({640, 360}, pointer);
        driver->Step();
        EXPECT_TRUE(hall->_credits);
        EXPECT_EQ(finished, 0);
        ASSERT_TRUE(driver->RunUntil([this] { return Lines().size() >= 2; }, 3));
        driver->Press({640, 360}, pointer);
        // Press and release each get a frame of their own, so that the roll sees them as two
        // separate states of the pointer.
        driver->Step();
        driver->Release({640, 360}, pointer);
        driver->Step();
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(hall->_credits);
        driver->Step();
        EXPECT_TRUE(Lines().empty());
        EXPECT_TRUE(hall->ButtonsEnabled());
    }
}

}  // namespace

namespace {

// The line of a text number in a built-in table, "" when it has none.
std::string TableLine(const std::string& text, int code) {
    // The line break and "@" in front and the ";" behind make the number match whole and at the
    // start of a line: 1000 does not match "@10000;". An entry on the very first line of the table
    // has no line break before it and would not be found.
    const std::string head = "\n@" + std::to_string(code) + ";";
    const std::size_t at = text.find(head);
    // In "\n@20041;Leave?\n" the match is at 0 and the next line break at 14, so 13 characters
    // from position 1 are taken: "@20041;Leave?". On a last line without a line break the count is
    // larger than what remains, and substr stops at the end of the text.
    return at == std::string::npos ? std::string() : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// Adding a credit means raising this number too, as the test below expects the next number to be
// empty in both tables.
constexpr int kLastCredit = 10019;

TEST(HallPanelTexts, BothTablesCarryEveryTextOfThePanelsAndTheCredits) {
    std::vector<int> codes = {20011, 20041};
    for (int c = 20950; c <= 20972; ++c) codes.push_back(c);
    for (int c = 10000; c <= kLastCredit; ++c) codes.push_back(c);
    for (const char* table : {"texts/en.txt", "texts/it.txt"}) {
        const std::string text = Resources::LoadText(table).value_or("");
        ASSERT_FALSE(text.empty()) << table;
        // A line that is just "@20041;" has 7 characters, the 5 digits and 2 signs. The length has
        // to be greater than that, so a number that is present with an empty text fails as well as
        // a missing one.
        for (int code : codes)
            EXPECT_GT(TableLine(text, code).size(), std::to_string(code).size() + 2) << table << " " << code;
        EXPECT_EQ(TableLine(text, kLastCredit + 1), "") << table << ": the credits end at " << kLastCredit;
        EXPECT_NE(TableLine(text, 10000).find(";2;"), std::string::npos)
            << table << ": " << TableLine(text, 10000);
    }
}

// The roll credits every library the program is built with (the packages the build asks pkg-config and
// CMake for, test-only ones apart) and the emoji font its pictures come from, each with its licence.
TEST(HallPanelTexts, TheCreditsNameEveryLibraryAndFontWithItsLicence) {
    // Package names as the build asks for them, and the name the roll gives each.
    const std::map<std::string, std::string> credited = {{"sdl2", "SDL2"},
                                                         {"SDL2_ttf", "SDL2_ttf"},
                                                         {"SDL2_mixer", "SDL2_mixer"},
                                                         {"sqlite3", "SQLite"},
                                                         {"libcurl", "libcurl"},
                                                         {"pugixml", "pugixml"},
                                                         {"inih", "inih"},
                                                         {"libpng", "libpng"},
                                                         {"libsodium", "libsodium"},
                                                         {"nlohmann_json", "nlohmann/json"}};
    std::ifstream in(std::string(KOTRIL_SOURCE_DIR) + "/CMakeLists.txt");
    ASSERT_TRUE(in) << "CMakeLists.txt";
    std::vector<std::string> packages;
    // Each line is read on its own, so a package is noticed only when it stands on the same line
    // as the command that asks for it.
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string head, word;
        words >> head;
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // test for a prefix. The first name inside the brackets is part of `head`, as no space
        // comes before it.
        if (head.rfind("pkg_check_modules(", 0) == 0) {
            words >> word;  // REQUIRED, then IMPORTED_TARGET
            words >> word;
            while (words >> word) packages.push_back(word.substr(0, word.find(')')));
        } else if (head.rfind("find_package(", 0) == 0) {
            // "find_package(" has 13 characters, so the rest of the word is the package name.
            const std::string name = head.substr(13);
            if (name != "PkgConfig" && name != "Threads") packages.push_back(name);
        }
    }
    // Guards the loop below: if the parsing found no packages, that loop would have nothing to
    // check and the test would pass.
    ASSERT_GE(packages.size(), credited.size());
    for (const char* table : {"texts/en.txt", "texts/it.txt"}) {
        const std::string text = Resources::LoadText(table).value_or("");
        std::vector<std::string> roll;
        for (int c = 10000; !TableLine(text, c).empty(); ++c) roll.push_back(TableLine(text, c));
        // Gives the first credit that contains the name, or "" when there is none. The empty
        // string holds no licence word, so a missing credit fails the check below in the same way
        // as one without a licence.
        const auto creditOf = [&roll](const std::string& name) {
            for (const std::string& line : roll)
                if (line.find(name) != std::string::npos) return line;
            return std::string();
        };
        const auto licensed = [](const std::string& line) {
            for (const char* word : {"licence", "licenza", "License", "public domain", "pubblico dominio"})
                if (line.find(word) != std::string::npos) return true;
            return false;
        };
        for (const std::string& package : packages) {
            SCOPED_TRACE(std::string(table) + " " + package);
            // The ASSERT has to come before credited.at, which throws for a package that is not in
            // the map.
            ASSERT_TRUE(credited.count(package)) << "a library the roll does not credit yet";
            EXPECT_TRUE(licensed(creditOf(credited.at(package)))) << creditOf(credited.at(package));
        }
        // The fonts are not packages of the build, so they are named here by hand.
        for (const char* font : {"Noto Color Emoji", "DejaVu"}) EXPECT_TRUE(licensed(creditOf(font))) << font;
    }
}

}  // namespace
