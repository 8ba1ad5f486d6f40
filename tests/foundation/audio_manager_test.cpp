/*
 * Drives Util_AudioManager through its static calls in a headless engine and checks which sounds
 * play, what flags the calls leave and what the clip table holds. The fixture puts one manager
 * with the built-in table into the scene; the tests then call, step frames and query. The steps
 * matter, because a sound asked for in one frame counts as playing from the next. Music shares one
 * object whose clip is replaced, while an effect lives in a child object that goes when its clip
 * ends. Mixer state is static, so it is reset around each test.
 */
#include "foundation/audio_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/engine/engine.h"
#include "platform/headless/headless_driver.h"

namespace {

using Sound = Util_AudioManager;

class SoundManager : public ::testing::Test {
protected:
    void SetUp() override {
        AudioMixer::Reset();
        // The driver member is built before SetUp runs, so the engine is already up here. The
        // table is filled by hand, as no scene supplies it, and Play finds its clips there.
        manager = GameObject::Create("Audio")->AddComponent<Util_AudioManager>();
        manager->_sounds = Util_AudioManager::BuiltInSounds();
    }
    void TearDown() override { AudioMixer::Reset(); }
    // Steps until the condition holds, at most `seconds` of frames.
    bool Until(const std::function<bool()>& cond, float seconds = 30) {
        return driver.RunUntil(cond, seconds);
    }
    float MusicTime() const {
        return manager->MusicObject()->GetComponent<Util_AudioManager::Source>()->Time();
    }

    HeadlessDriver driver;
    Util_AudioManager* manager = nullptr;
};

TEST_F(SoundManager, PlayIgnoresCaseStopSfxDoesNotAndEffectsGoWhenTheyEnd) {
    Sound::Play("tap");
    EXPECT_FALSE(Sound::IsSfxPlay("Tap"));  // plays from the next frame on
    driver.Step(1);
    EXPECT_TRUE(Sound::IsSfxPlay("TAP"));
    EXPECT_EQ(manager->SfxCount(), 1u);
    Sound::StopSfx("tap");  // exact names only
    driver.Step(1);
    EXPECT_TRUE(Sound::IsSfxPlay("tap"));
    ASSERT_TRUE(Until([] { return !Sound::IsSfxPlay("tap"); }));
    EXPECT_EQ(manager->SfxCount(), 0u);
    driver.Step(1);
    EXPECT_FALSE(driver.Exists("Audio/Tap"));

    Sound::Play("no such clip");
    driver.Step(1);
    EXPECT_EQ(manager->SfxCount(), 0u);
    EXPECT_EQ(manager->GetGameObject()->ChildCount(), 1u);  // only the music object
}

TEST_F(SoundManager, OneMusicAtATimeAndBattleIsALoopingEffect) {
    Sound::Play("MainMusic");
    driver.Step(1);
    EXPECT_TRUE(Sound::IsMusicPlay("MainMusic"));
    Sound::Play("Dungeon");
    driver.Step(1);
    EXPECT_FALSE(Sound::IsMusicPlay("MainMusic"));
    EXPECT_TRUE(Sound::IsMusicPlay("Dungeon"));
    // The two queries treat names differently: IsSfxPlay ignores case and also matches the music
    // object, while IsMusicPlay wants the exact spelling.
    EXPECT_TRUE(Sound::IsSfxPlay("dungeon"));  // the music object bears the last music's id
    EXPECT_FALSE(Sound::IsMusicPlay("dungeon"));

    Sound::PauseMusic();
    Sound::Play("Battle");
    driver.Step(1);
    EXPECT_TRUE(Sound::IsSfxPlay("Battle"));
    EXPECT_FALSE(Sound::IsMusicPlay());  // the music stays paused under the effect
    // Play has cleared the paused flag without resuming the track, so the music is neither playing
    // nor paused by these queries.
    EXPECT_FALSE(Sound::IsPausedMusic());
    driver.RunFor(20);
    EXPECT_TRUE(Sound::IsSfxPlay("Battle"));  // loops until stopped
    Sound::StopSfx("Battle");
    driver.Step(2);
    EXPECT_FALSE(Sound::IsSfxPlay("Battle"));
}

TEST_F(SoundManager, PausedFlagIsClearedByEveryMusicCall) {
    // Lambdas without captures convert to plain function pointers, which lets calls of different
    // signatures share one table.
    const std::pair<const char*, void (*)()> calls[] = {
        {"Play", [] { Sound::Play("Tap"); }},
        {"StopMusic", [] { Sound::StopMusic(); }},
        {"PlayCurrentMusic", [] { Sound::PlayCurrentMusic(); }},
        {"ResumeMusic", [] { Sound::ResumeMusic(); }},
        {"VolumeMusic", [] { Sound::VolumeMusic(0.5f); }},
    };
    for (const auto& [name, call] : calls) {
        // The flag is set again in each round; otherwise a call could pass on the clearing done by
        // the one before it.
        Sound::PauseMusic();
        ASSERT_TRUE(Sound::IsPausedMusic());
        call();
        EXPECT_FALSE(Sound::IsPausedMusic()) << name;
    }
}

TEST_F(SoundManager, MixerSwitchesAndMissingGroups) {
    Sound::DisableSfx();
    EXPECT_FALSE(Sound::IsEnableSfx());
    EXPECT_TRUE(Sound::IsEnableMusic());
    Sound::EnableSfx();
    EXPECT_TRUE(Sound::IsEnableSfx());
    Sound::DisableMusic();
    EXPECT_FALSE(Sound::IsEnableMusic());
    Sound::EnableMusic();
    Sound::Enable(false);
    EXPECT_FALSE(Sound::IsEnable());
    Sound::Enable(true);
    EXPECT_TRUE(Sound::IsEnable());

    // With both group flags off, the switches have nothing to act on: the disable calls leave the
    // queries true and the effects group at 0 dB.
    manager->_groupSfx = false;
    manager->_groupMusic = false;
    Sound::DisableSfx();
    Sound::DisableMusic();
    EXPECT_TRUE(Sound::IsEnableSfx());
    EXPECT_TRUE(Sound::IsEnableMusic());
    EXPECT_EQ(AudioMixer::GroupDb(AudioGroup::kEffects), 0.0f);
}

TEST_F(SoundManager, BackFromTheBackgroundMusicRestartsFromItsStart) {
    Sound::Play("MainMusic");
    Sound::Play("Battle");
    const float length = AudioMixer::ClipLength("MainMusic");
    driver.RunFor(length * 0.6f);
    // The track must be well past its start, or the restart check at the end would hold without a
    // restart. The 0.4 leaves slack below the 0.6 that was run.
    ASSERT_GT(MusicTime(), length * 0.4f);
    Engine::SendApplicationPause(true);
    // The flag is checked before any step, so the pause message has to set it at once; the effects
    // get two frames to stop.
    EXPECT_TRUE(Sound::IsPausedMusic());
    driver.Step(2);
    EXPECT_FALSE(Sound::IsSfxPlay("Battle"));  // effects stop in the background
    Engine::SendApplicationPause(false);
    EXPECT_FALSE(Sound::IsPausedMusic());
    EXPECT_TRUE(Sound::IsMusicPlay("MainMusic"));
    // A plain resume would carry on near 0.6 of the length, so a time below 0.1 shows that the
    // track began again.
    EXPECT_LT(MusicTime(), length * 0.1f);
}

TEST_F(SoundManager, FirstManagerWinsAndPlaySoundPlaysOnEnable) {
    GameObject::Create("Second")->AddComponent<Util_AudioManager>();
    driver.Step(1);
    EXPECT_EQ(Util_AudioManager::Instance().Get(), manager);
    EXPECT_FALSE(driver.Exists("Second"));

    GameObject* button = GameObject::Create("Button");
    // The object is inactive while the component is added, so that _sound is set before enabling
    // plays it.
    button->SetActive(false);
    button->AddComponent<Util_PlaySound>()->_sound = "Carta";
    button->SetActive(true);
    driver.Step(1);
    EXPECT_TRUE(Sound::IsSfxPlay("Carta"));
}

TEST(SoundTable, BuiltInTableNamesEveryClipWithItsKind) {
    const auto sounds = Util_AudioManager::BuiltInSounds();
    std::map<std::string, Util_AudioManager::SoundItem> byId;
    // A repeated clip name would overwrite the earlier entry, so count() can be only 0 or 1 and
    // shows presence. The size check on the vector covers the number of rows.
    for (const auto& s : sounds) byId[s._clip] = s;
    for (const char* id : {"03 Pareggio",
                           "04 Che la sfida",
                           "Avatar_Appear",
                           "Battle",
                           "Carta",
                           "CartaAttacco_Random1",
                           "CartaAttacco_Random2",
                           "CartaNera",
                           "CartaNeraGuadagnata",
                           "CartaSpeciale",
                           "Combat_Acquatici",
                           "Combat_AnfibiRettili",
                           "Combat_Insetti",
                           "Combat_Preistorici",
                           "Combat_Terrestri",
                           "Combat_Volatili",
                           "DoorOpen",
                           "Dungeon",
                           "ErrorBlackCard",
                           "Intro",
                           "MainMusic",
                           "OttieniPunto",
                           "OttieniXp",
                           "PerdiPunto",
                           "Porta_Apre",
                           "Sconfitta",
                           "Tap",
                           "VinciCartaSpeciale",
                           "Vittoria",
                           "X",
                           "Hall_Random01",
                           "Battle_Random03",
                           "01 Vittoria",
                           "09 E andata male"})
        EXPECT_EQ(byId.count(id), 1u) << id;
    using T = Util_AudioManager::SoundType;
    // operator[] inserts a default item for an unknown name. That changes the map but not the
    // vector whose size is checked below.
    EXPECT_TRUE(byId["MainMusic"]._type == T::kMUSIC && byId["MainMusic"]._loop);
    EXPECT_TRUE(byId["Dungeon"]._type == T::kMUSIC && byId["Dungeon"]._loop);
    EXPECT_TRUE(byId["Intro"]._type == T::kMUSIC && !byId["Intro"]._loop);
    EXPECT_TRUE(byId["Hall_Random02"]._type == T::kMUSIC && !byId["Hall_Random02"]._loop);
    EXPECT_TRUE(byId["Battle"]._type == T::kSFX && byId["Battle"]._loop);
    EXPECT_TRUE(byId["Tap"]._type == T::kSFX && !byId["Tap"]._loop);
    EXPECT_EQ(sounds.size(), 43u);

    // One row of four survives. The first is read in spite of its carriage return; the others are
    // dropped for having no fields, an unknown kind and a volume that is not a number.
    const auto read =
        Util_AudioManager::ReadSoundTable("A;SFX;0;0.5\r\nbroken line\nB;NOISE;0;1\nC;MUSIC;1;x\n");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]._clip, "A");
    EXPECT_FLOAT_EQ(read[0]._multVolume, 0.5f);
}

}  // namespace
