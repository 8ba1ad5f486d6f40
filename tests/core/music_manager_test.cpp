// Music per screen on top of the sound manager, and the playlist.
#include "core/music_manager.h"

#include <gtest/gtest.h>

#include "foundation/audio_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"

namespace {
// Sets up a sound manager with the built-in sounds and, after it, the music manager that plays
// through it. The step lets both start before a test asks for music.
class Music : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject::Create("Audio")->AddComponent<Util_AudioManager>()->_sounds =
            Util_AudioManager::BuiltInSounds();
        manager = GameObject::Create("Music")->AddComponent<KOTRIL_MusicManager>();
        driver.Step(1);
    }
    // The mixer is shared by the whole program, so its state is cleared for the next test.
    void TearDown() override { AudioMixer::Reset(); }
    // Gives the name of the music that can be heard. An empty string covers no sound manager, no
    // music object, and music that is paused or stopped.
    static std::string Playing() {
        auto a = Util_AudioManager::Instance();
        return a && a->MusicObject() && Util_AudioManager::IsMusicPlay() ? a->MusicObject()->Name() : "";
    }
    HeadlessDriver driver;
    KOTRIL_MusicManager* manager = nullptr;
};
}  // namespace

TEST_F(Music, HallAndDungeonResumeOrReplaceAndBattlePausesTheMusic) {
    // Clips start on the frame after they are asked for.
    KOTRIL_MusicManager::Hall();
    driver.Step(1);
    EXPECT_EQ(Playing(), "MainMusic");
    KOTRIL_MusicManager::Hall();  // already playing: nothing changes
    driver.Step(1);
    EXPECT_EQ(Playing(), "MainMusic");
    KOTRIL_MusicManager::Dungeon();
    driver.Step(1);
    EXPECT_EQ(Playing(), "Dungeon");
    // Paused music is kept, so the next request for the hall continues "Dungeon" instead of
    // choosing "MainMusic".
    Util_AudioManager::PauseMusic();
    KOTRIL_MusicManager::Hall();  // resumes what was paused, whatever it was
    driver.Step(1);
    EXPECT_EQ(Playing(), "Dungeon");
    // The battle runs as a sound effect beside the music channel, hence the separate query and the
    // empty music name.
    KOTRIL_MusicManager::Battle();
    driver.Step(1);
    EXPECT_TRUE(Util_AudioManager::IsSfxPlay("Battle"));
    EXPECT_EQ(Playing(), "");
    // Ending the battle does not bring the music back; that takes the next call for a screen.
    KOTRIL_MusicManager::StopBattle();
    driver.Step(1);
    EXPECT_FALSE(Util_AudioManager::IsSfxPlay("Battle"));
    EXPECT_EQ(Playing(), "");
    KOTRIL_MusicManager::Hall();  // after a match the hall music starts again
    driver.Step(1);
    EXPECT_EQ(Playing(), "MainMusic");
}

TEST_F(Music, APlaylistPlaysItsTracksInOrderAndWraps) {
    // The pattern holds zero-based track numbers: 2 is "Hall_Random03" and 0 is "Hall_Random01".
    // The third track heard shows the wrap to the start.
    manager->_pattern = {2, 0};
    manager->_state = KOTRIL_MusicManager::State::kHall;
    std::vector<std::string> heard;
    // The frame limit ends the test with a failure if the playlist stalls.
    for (int i = 0; i < 20000 && heard.size() < 3; ++i) {
        driver.Step(1);
        std::string now = Playing();
        if (!now.empty() && (heard.empty() || heard.back() != now)) heard.push_back(now);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"Hall_Random03", "Hall_Random01", "Hall_Random03"}));
    KOTRIL_MusicManager::StopMusics();
    EXPECT_EQ(manager->_state, KOTRIL_MusicManager::State::kNone);
}

TEST_F(Music, EachTrackOfThePlaylistPlaysToItsEndInTurn) {
    manager->_pattern = {0, 1, 2};
    manager->_state = KOTRIL_MusicManager::State::kHall;
    // Each track heard with the seconds it played.
    std::vector<std::pair<std::string, float>> heard;
    // Five entries are awaited though four are compared: the start of the fifth shows that the
    // fourth was played to its end.
    for (int i = 0; i < 60000 && heard.size() < 5; ++i) {
        driver.Step(1);
        const std::string now = Playing();
        // Silent frames between tracks count towards neither track.
        if (now.empty()) continue;
        if (heard.empty() || heard.back().first != now) heard.emplace_back(now, 0.0f);
        heard.back().second += driver.StepSeconds();
    }
    ASSERT_EQ(heard.size(), 5u);
    const char* const order[] = {"Hall_Random01", "Hall_Random02", "Hall_Random03", "Hall_Random01"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i].first, order[i]);
        // A track starts and ends on frame boundaries, so its time may be off by up to two steps.
        EXPECT_NEAR(heard[i].second, AudioMixer::ClipLength(order[i]), 2 * driver.StepSeconds());
    }
}
