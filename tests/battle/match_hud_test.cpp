// The match HUD: result panel, score plates, camera shake and the clash banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/beat_manager.h"
#include "battle/game_hud_parts.h"
#include "battle/game_result.h"
#include "battle/game_ui.h"
#include "battle/vibration_camera.h"
#include "core/model/game_data.h"
#include "core/model/italian.h"
#include "core/model/player.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_driver.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "server/model/server_protocol.h"

namespace {

// Gives each HUD test a headless driver, game data and an audio object, without a server or a full
// match scene. Tests build just the parts they need, step the driver and read the resulting texts,
// sprites, scales and sounds.
class MatchHud : public ::testing::Test {
protected:
    void SetUp() override {
        ClassEvents::ResetAll();
        AudioMixer::Reset();
        PlayerPrefs::UseMemoryStore();
        data = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
        // Playing sounds appear as child objects of this one, named after their clip. StepNoting
        // relies on that to hear them.
        audio = GameObject::Create("Audio");
        audio->AddComponent<Util_AudioManager>()->_sounds = Util_AudioManager::BuiltInSounds();
    }
    void TearDown() override { AudioMixer::Reset(); }

    // Steps frame by frame, noting each sound effect as it starts.
    void StepNoting(int frames = 1) {
        // The children are inspected after every single step, because a short sound could be gone
        // again after several. The insert succeeds just once per life block, so a clip lasting
        // many frames enters the list once, in order of its start. The music child is skipped
        // before it reaches the set.
        for (int i = 0; i < frames; ++i) {
            driver.Step();
            for (GameObject* child : audio->Children())
                if (child->Name() != "music" && seen.insert(child->Life()).second)
                    heard.push_back(child->Name());
        }
    }
    // Builds a score plate with recognisable starting values: the text "?" must be replaced by the
    // panel, and the template_face portrait shows whether an avatar was applied.
    static GameObject* Plate(const char* name) {
        auto* plate = GameObject::Create(name);
        plate->AddComponent<Sprite>();
        GameObject::Create("Value", plate)->AddComponent<TextMesh>()->text = "?";
        GameObject::Create("Avatar", plate)->AddComponent<Sprite>()->SetSprite("avatars", "template_face");
        return plate;
    }
    // The plates are handed back through the two reference parameters. The build scope closes on
    // return, so the panel has already woken when the caller gets it, and tests can check its
    // first texts and portraits without a step.
    KOTRIL_GameUI* MakePanel(GameObject*& local, GameObject*& remote) {
        // Fields as the scene sets them, before the panel wakes at the end of the build.
        BuildScope build;
        local = Plate("Local");
        remote = Plate("Remote");
        auto* ui = GameObject::Create("GameUI")->AddComponent<KOTRIL_GameUI>();
        ui->_skinLocal = local;
        ui->_skinRemote = remote;
        return ui;
    }

    // Declared first, so it is constructed before the other members and destroyed after them, and
    // it is ready when SetUp creates objects.
    HeadlessDriver driver;
    KOTRIL_GameData* data = nullptr;
    GameObject* audio = nullptr;
    std::vector<std::string> heard;
    // Each sound object's life block: held here, it is never handed to a later object as an address can be.
    std::set<std::shared_ptr<ObjectLife>> seen;
};

// Makes the template from which the result panel creates its caption. The spot starts inactive, so
// creating one shows nothing until it is switched on.
Template ValueSpot() {
    return Template("Spot", [](GameObject* parent) {
        auto* g = GameObject::Create("Spot", parent);
        g->AddComponent<TextMesh>();
        g->SetActive(false);
        return g;
    });
}

TEST_F(MatchHud, ResultPanelCountsThenShowsTheOutcome) {
    // One row is a final score, the edition, and what must be seen and heard. The start sound is
    // the first effect of the panel; a draw expects "Sconfitta" there, just as a defeat does. A
    // null voice means that none of the listed voice clips may play.
    struct Case {
        int local, remote;
        bool italian;
        const char* start;
        const char* banner;  // "vittoria", "sconfitta" or "pareggio"
        int text;
        const char* voice;  // Italian only
    };
    const Case cases[] = {
        {0, 0, false, "Sconfitta", "pareggio", 20007, nullptr},
        {0, 0, true, "Sconfitta", "pareggio", 20007, "03 Pareggio"},
        {5, 0, true, "Vittoria", "vittoria", 20008, "05 Woow che vittoria"},
        {5, 0, false, "Vittoria", "vittoria", 20008, nullptr},
        {3, 2, true, "Vittoria", "vittoria", 20008, "07 Buona vittoria"},
        {1, 4, true, "Sconfitta", "sconfitta", 20009, "09 E andata male"},
        {1, 4, false, "Sconfitta", "sconfitta", 20009, nullptr},
        {2, 2, true, "Sconfitta", "pareggio", 20007, "03 Pareggio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.local) + ":" + std::to_string(c.remote) + (c.italian ? " it" : " en"));
        heard.clear();
        // Sounds still present from the previous row, including any begun during its unrecorded
        // clean-up step, are marked as known. Otherwise they could be taken for the first sound of
        // this row.
        for (GameObject* child : audio->Children()) seen.insert(child->Life());
        Ref<GameObject> edition = GameObject::Create("Edition");
        edition->AddComponent<KOTRIL_ITALIAN>()->_isItalian = c.italian;
        data->PointsLocal(c.local);
        data->PointsRemote(c.remote);

        auto* panel = GameObject::Create("Result");
        auto* result = panel->AddComponent<KOTRIL_GameResult>();
        result->_valueLocal = GameObject::Create("L", panel)->AddComponent<TextMesh>();
        result->_valueRemote = GameObject::Create("R", panel)->AddComponent<TextMesh>();
        // Pairs each banner field with its object name, so one loop can create, hide and assign
        // all three. The empty "caption" child matters: the panel places its text under the first
        // child of the banner.
        for (auto [field, name] : {std::pair{&result->_vittoria, "vittoria"},
                                   {&result->_sconfitta, "sconfitta"},
                                   {&result->_pareggio, "pareggio"}}) {
            GameObject* banner = GameObject::Create(name, panel);
            GameObject::Create("caption", banner);
            banner->SetActive(false);
            *field = banner;
        }
        result->_localSkin = GameObject::Create("LS", panel);
        result->_remoteSkin = GameObject::Create("RS", panel);
        result->_templatesValueSpot = ValueSpot();

        const float start = Time::time;
        // The step limit keeps a panel that never finishes from hanging the test; the assertion
        // after the loop then reports it.
        for (int i = 0; i < 600 && !result->IsDone(); ++i) StepNoting();
        ASSERT_TRUE(result->IsDone());
        const bool victory = c.local > c.remote;
        // Two seconds of fixed time, a quarter second for each point counted on either side, and a
        // third of a second more for a local victory. A 5:0 win gives 2 + 1.25 + 0.33 = 3.58
        // seconds, a 2:2 draw exactly 3.
        const float expected = 2 + 0.25f * static_cast<float>(c.local + c.remote) + (victory ? 1.0f / 3 : 0);
        EXPECT_NEAR(Time::time - start, expected, 0.05f);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front(), c.start);
        // The empty string merely stands in for a null voice, and the next check passes in that
        // case whatever the search finds.
        const bool voiced = std::find(heard.begin(), heard.end(), c.voice ? c.voice : "") != heard.end();
        EXPECT_TRUE(c.voice == nullptr || voiced);
        // The other voice clips must stay silent. Names are compared in full, so the start effect
        // "Vittoria" does not count as the voice clip "01 Vittoria".
        for (const char* v :
             {"01 Vittoria", "03 Pareggio", "05 Woow che vittoria", "07 Buona vittoria", "09 E andata male"})
            if (!c.voice || std::string(v) != c.voice) {
                EXPECT_EQ(std::find(heard.begin(), heard.end(), v), heard.end()) << v;
            }
        EXPECT_EQ(result->_valueLocal->text, std::to_string(c.local));
        EXPECT_EQ(result->_valueRemote->text, std::to_string(c.remote));

        GameObject* shown = panel->Find(c.banner);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->ActiveSelf());
        // Finding the right banner active is not enough, since a second one could be showing too,
        // so the active ones are counted.
        int activeBanners = 0;
        for (const char* b : {"vittoria", "sconfitta", "pareggio"})
            activeBanners += panel->Find(b)->ActiveSelf();
        EXPECT_EQ(activeBanners, 1);
        // The banner was built without any text of its own, so a TextMesh found here must have
        // been created by the panel.
        auto* caption = shown->GetComponentInChildren<TextMesh>();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text, Util_Texts::getText(c.text));
        if (c.text == 20007) {
            EXPECT_FLOAT_EQ(caption->color.b, 0);  // yellow
        }
        // On a local win the winner's skin ends enlarged to 1.2 and the loser's shrunk to 0.8.
        if (victory) {
            EXPECT_EQ(caption->GetGameObject()->Parent()->Name(), "caption") << "under the first child";
            EXPECT_NEAR(result->_localSkin->transform.LocalScale().x, 1.2f, 1e-4f);
            EXPECT_NEAR(result->_remoteSkin->transform.LocalScale().x, 0.8f, 1e-4f);
        }
        // Panel and edition are removed and one step is run, so the next row starts without the
        // old panel or its language setting.
        Object::Destroy(panel);
        Object::Destroy(edition.Get());
        driver.Step();
    }
    // Asks for the clip directly for scores the table leaves out. Together they show how finely
    // the voice follows the result: 4:1 and 4:0 are both wins but use different clips, as do the
    // defeats 2:3 and 0:5.
    EXPECT_STREQ(KOTRIL_GameResult::VoiceClip(4, 1), "06 Ottima vittoria");
    EXPECT_STREQ(KOTRIL_GameResult::VoiceClip(0, 5), "08 Pessima sconfitta");
    EXPECT_STREQ(KOTRIL_GameResult::VoiceClip(2, 3), "02 Sconfitta");
    EXPECT_STREQ(KOTRIL_GameResult::VoiceClip(4, 0), "01 Vittoria");
}

TEST_F(MatchHud, ScorePlatesPortraitsAndThePulse) {
    // The avatar data has to be in place before MakePanel, because the panel picks its portraits
    // as it wakes. Head index 7 becomes character_07, padded to two digits.
    auto record = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
    record->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    record->_avatar->_index_head = 7;
    data->Player()->Properties(record);
    data->PlayerRemoteAvatar(12);
    GameObject *local = nullptr, *remote = nullptr;
    KOTRIL_GameUI* ui = MakePanel(local, remote);
    ASSERT_EQ(KOTRIL_GameUI::Instance(), ui);
    EXPECT_EQ(ui->_playerAvatar->CurrentSpriteName(), "character_07");
    EXPECT_EQ(ui->_remoteAvatar->CurrentSpriteName(), "character_12");
    EXPECT_EQ(ui->_localPointsText->text, "0");

    // A second panel goes; the first stays the instance.
    GameObject *local2 = nullptr, *remote2 = nullptr;
    // The Ref is already empty before any step has run, so the duplicate is removed while it
    // wakes, not a frame later.
    Ref<GameObject> second = MakePanel(local2, remote2)->GetGameObject();
    EXPECT_FALSE(second);
    EXPECT_EQ(KOTRIL_GameUI::Instance(), ui);
    driver.Step();

    // The score in the game data rises at once, while the number on the plate waits for the pulse.
    // Plate and number are also raised in sorting order, with the number one above its plate so
    // that it stays readable.
    ui->AddPointsLocal();
    EXPECT_EQ(data->PointsLocal(), 1);
    EXPECT_EQ(local->GetComponent<Sprite>()->sortingOrder, 5);
    EXPECT_EQ(ui->_localPointsText->sortingOrder, 6);
    float top = 0;
    int frames = 0;
    // The scale is read before each step, so when the loop ends it holds the size just before the
    // number changed. The limit of 60 steps ends the loop if the text never does.
    while (ui->_localPointsText->text == "0" && frames < 60) {
        top = local->transform.LocalScale().x;
        driver.Step();
        ++frames;
    }
    EXPECT_EQ(ui->_localPointsText->text, "1");
    // Turns the counted steps into seconds: the number must change about a third of a second into
    // the pulse.
    EXPECT_NEAR(static_cast<float>(frames) * driver.StepSeconds(), 1.0f / 3, 0.04f);
    EXPECT_GT(top, 1.4f) << "the number changes at the top of the pulse";
    driver.RunFor(0.5f);
    EXPECT_FLOAT_EQ(local->transform.LocalScale().x, 1.0f);

    // A draw gives a point to both sides, so the local plate goes from 1 to 2 and the remote one
    // from 0 to 1. The wait is long enough for the numbers to change.
    ui->AddDrawPoints();
    driver.RunFor(0.8f);
    EXPECT_EQ(ui->_localPointsText->text, "2");
    EXPECT_EQ(ui->_remotePointsText->text, "1");
}

TEST_F(MatchHud, PlayerWithoutAvatarKeepsTheTemplatePortrait) {
    GameObject *local = nullptr, *remote = nullptr;
    // No player record is set here, so the panel has no avatar to apply and must leave the plate's
    // own portrait in place.
    KOTRIL_GameUI* ui = MakePanel(local, remote);
    EXPECT_EQ(ui->_playerAvatar->CurrentSpriteName(), "template_face");
    EXPECT_EQ(KOTRIL_GameUI::PortraitName(0), "character_00");
    EXPECT_EQ(KOTRIL_GameUI::PortraitName(50), "character_50");
}

TEST_F(MatchHud, ShakeEndsBackAtRest) {
    auto* cam = GameObject::Create("Main Camera");
    // The rest position has a depth of -10, so the final check also shows that the shake gives
    // back the camera's own position and not the origin.
    cam->transform.SetLocalPosition({0, 0, -10});
    auto* shake = GameObject::Create("Shake")->AddComponent<KOTRIL_VibrationCamera>();
    shake->_camera = cam;
    driver.Step();
    // The static call reaches the component made above and moves the camera immediately, before
    // the next step.
    KOTRIL_VibrationCamera::Vibration();
    EXPECT_FLOAT_EQ(cam->transform.LocalPosition().x, 0.1f);
    bool left = false;
    // The camera must also swing to the other side during the shake. The flag keeps that sighting,
    // since the position has moved on by the time the loop ends.
    for (int i = 0; i < 17; ++i) {
        driver.Step();
        left = left || cam->transform.LocalPosition().x < -0.05f;
    }
    EXPECT_TRUE(left);
    driver.RunFor(0.05f);
    EXPECT_FLOAT_EQ(cam->transform.LocalPosition().x, 0);
    EXPECT_FLOAT_EQ(cam->transform.LocalPosition().y, 0);
    EXPECT_FLOAT_EQ(cam->transform.LocalPosition().z, -10);
}

TEST_F(MatchHud, BannerShowsCopiesOfTheCardPicturesAndSlidesIn) {
    auto* manager = GameObject::Create("Banner")->AddComponent<KOTRIL_BeatManager>();
    // Each animal starts with its renderer off and its own slide range: the local one moves from
    // -12 to -3, the remote one from 12 to 3. The height of 1.5 must survive the slide.
    auto makeAnimal = [](const char* name, float from, float to) {
        auto* g = GameObject::Create(name);
        g->transform.SetLocalPosition({0, 1.5f, 0});
        g->AddComponent<SpriteRenderer>()->rendererEnabled = false;
        auto* beat = g->AddComponent<KOTRIL_Beat>();
        beat->_moveFrom = from;
        beat->_moveTo = to;
        return g;
    };
    manager->_localAnimal = makeAnimal("LocalAnimal", -12, -3);
    manager->_remoteAnimal = makeAnimal("RemoteAnimal", 12, 3);
    auto* lines = GameObject::Create("Lines");
    lines->AddComponent<SpriteRenderer>();
    lines->AddComponent<KOTRIL_BeatFX>();
    manager->_lines = lines;
    driver.Step();

    auto* card = GameObject::Create("CardPicture")->AddComponent<SpriteRenderer>();
    card->sprite = SpriteFrame::Placeholder("cards/101", {2, 3});
    // This renderer has no sprite, to cover a card whose picture is absent. Show must cope with it
    // and leave the banner animal empty.
    auto* bare = GameObject::Create("NoPicture")->AddComponent<SpriteRenderer>();
    // The last two arguments ask for mirroring per side, here for the local animal alone.
    // Mirroring shows as a negative horizontal scale.
    manager->Show(card, bare, true, false);

    auto* localRenderer = manager->_localAnimal->GetComponent<SpriteRenderer>();
    auto* remoteRenderer = manager->_remoteAnimal->GetComponent<SpriteRenderer>();
    ASSERT_NE(localRenderer->sprite, nullptr);
    // The frame must be a separate object carrying the same name, so the banner does not share the
    // card's own frame.
    EXPECT_NE(localRenderer->sprite, card->sprite) << "a new frame";
    EXPECT_EQ(localRenderer->sprite->name, "cards/101");
    EXPECT_TRUE(localRenderer->rendererEnabled);
    EXPECT_EQ(remoteRenderer->sprite, nullptr) << "a card without a picture shows no sprite";
    auto* beat = manager->_localAnimal->GetComponent<KOTRIL_Beat>();
    EXPECT_TRUE(beat->IsStarted());
    EXPECT_TRUE(beat->_flip);
    EXPECT_LT(manager->_localAnimal->transform.LocalScale().x, 0) << "mirrored";

    // After the first wait the fade-in is complete, with the animals at 0.7 and the lines fully
    // opaque. The slide needs the second wait before it is over.
    driver.RunFor(1.1f);
    EXPECT_NEAR(localRenderer->Alpha(), 0.7f, 1e-4f);
    EXPECT_NEAR(lines->GetComponent<SpriteRenderer>()->Alpha(), 1, 1e-4f);
    driver.RunFor(2.0f);
    EXPECT_FALSE(beat->IsStarted());
    EXPECT_FLOAT_EQ(manager->_localAnimal->transform.Position().x, -3);
    EXPECT_FLOAT_EQ(manager->_localAnimal->transform.Position().y, 1.5f);
    EXPECT_FLOAT_EQ(manager->_remoteAnimal->transform.Position().x, 3);
    EXPECT_NEAR(manager->_remoteAnimal->transform.LocalScale().y, 1.5f, 1e-4f);

    // Hide has to fade both the animals and the lines, so the two are checked separately.
    manager->Hide();
    driver.RunFor(1.1f);
    EXPECT_NEAR(localRenderer->Alpha(), 0, 1e-4f);
    EXPECT_NEAR(lines->GetComponent<SpriteRenderer>()->Alpha(), 0, 1e-4f);

    auto* veil = GameObject::Create("Veil");
    // The veil starts fully transparent, so the 0.8 reached after Show comes from the fade and not
    // from the starting value.
    veil->AddComponent<Sprite>()->SetAlpha(0);
    auto* black = veil->AddComponent<KOTRIL_GameBlackBackground>();
    black->Show();
    driver.RunFor(1.1f);
    EXPECT_NEAR(veil->GetComponent<Sprite>()->Alpha(), 0.8f, 1e-4f);
    black->Hide();
    driver.RunFor(1.1f);
    EXPECT_NEAR(veil->GetComponent<Sprite>()->Alpha(), 0, 1e-4f);
}

}  // namespace

namespace {

TEST_F(MatchHud, NameLabelsButtonsExperienceCopyAndErrorPanel) {
    auto* localName = GameObject::Create("LocalName");
    auto* localText = localName->AddComponent<TextMesh>();
    localName->AddComponent<KOTRIL_UpdateGameLocalName>();
    auto* remoteName = GameObject::Create("RemoteName");
    auto* remoteText = remoteName->AddComponent<TextMesh>();
    remoteName->AddComponent<KOTRIL_UpdateGameRemoteName>();
    // The name is changed once more after the first check, because a label that read it just at
    // the start would still pass with "Bruno". One step must be enough to bring in "Carla".
    data->PlayerRemoteName("Bruno");
    driver.Step();
    EXPECT_EQ(remoteText->text, "Bruno");
    EXPECT_EQ(localText->text, data->PlayerLocalName());
    data->PlayerRemoteName("Carla");
    driver.Step();
    EXPECT_EQ(remoteText->text, "Carla");

    auto* buttons = GameObject::Create("Buttons")->AddComponent<KOTRIL_GameShareAndContinue>();
    buttons->_itemShare = GameObject::Create("Share")->AddComponent<TouchItem>();
    buttons->_itemContinue = GameObject::Create("Continue")->AddComponent<TouchItem>();
    int shares = 0, continues = 0;
    buttons->CallShare();  // no subscriber yet: nothing is raised, the buttons still go off
    EXPECT_FALSE(buttons->_itemShare->Enabled());
    EXPECT_FALSE(buttons->_itemContinue->Enabled());
    // Listeners are added after the first call, so that call must not appear in the counts checked
    // below.
    buttons->OnShare.AddListener([&] { ++shares; }, buttons->GetGameObject());
    buttons->OnContinue.AddListener([&] { ++continues; }, buttons->GetGameObject());
    // The earlier CallShare switched both buttons off, and Enable brings them back before the
    // second choice.
    buttons->Enable();
    EXPECT_TRUE(buttons->_itemShare->Enabled());
    // Continue must raise its own event alone, leaving the share count at 0, and switch its button
    // off again.
    buttons->CallContinue();
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(shares, 0);
    EXPECT_FALSE(buttons->_itemContinue->Enabled());

    auto* experience = GameObject::Create("Experience");
    experience->transform.SetLocalPosition({2, 1, 0});
    auto* source = GameObject::Create("Text", experience)->AddComponent<TextMesh>();
    source->text = "+12 XP";
    // The copy is expected two sorting steps lower, at 18, which places it behind the original
    // text.
    source->sortingOrder = 20;
    auto* clone = experience->AddComponent<KOTRIL_ResultExperience>();
    driver.Step();
    clone->CreateClone();
    std::vector<TextMesh*> texts = experience->GetComponentsInChildren<TextMesh>();
    ASSERT_EQ(texts.size(), 2u);
    // The search returns both texts and the test assumes no order, so the copy is whichever one is
    // not the source.
    TextMesh* copy = texts[0] == source ? texts[1] : texts[0];
    EXPECT_EQ(copy->text, "+12 XP");
    EXPECT_EQ(copy->sortingOrder, 18);
    EXPECT_FLOAT_EQ(copy->GetTransform().Position().x, 2);
    // Held as a Ref because the copy destroys itself; the plain pointer could not be asked later
    // whether the object still exists.
    Ref<GameObject> copyObject = copy->GetGameObject();
    // After 0.4 seconds the copy is about half faded, and after 0.9 in total it must be gone. The
    // original text keeps full opacity throughout.
    driver.RunFor(0.4f);
    ASSERT_TRUE(copyObject);
    EXPECT_NEAR(copy->Alpha(), 0.5f, 0.05f);
    driver.RunFor(0.5f);
    EXPECT_FALSE(copyObject) << "the copy goes at the end of its fade";
    EXPECT_FLOAT_EQ(source->Alpha(), 1);

    // No error panel exists yet, so the instance must be null here.
    EXPECT_EQ(KOTRIL_GameError::Instance(), nullptr);
    auto* errorObject = GameObject::Create("Error");
    auto* error = errorObject->AddComponent<KOTRIL_GameError>();
    error->_background = GameObject::Create("Background", errorObject);
    // The background starts hidden so that the check below proves that Text switches it on as well
    // as setting the message, without needing a step.
    error->_background->SetActive(false);
    error->_textError = GameObject::Create("Text", errorObject)->AddComponent<TextMesh>();
    error->Text("Connection lost");
    EXPECT_TRUE(error->_background->ActiveSelf());
    EXPECT_EQ(error->_textError->text, "Connection lost");
}

}  // namespace
