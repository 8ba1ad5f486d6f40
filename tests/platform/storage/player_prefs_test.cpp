#include "platform/storage/player_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"

namespace {
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char tmpl[] = "/tmp/kotril-prefs-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        PlayerPrefs::UseMemoryStore();
        std::filesystem::remove_all(path);
    }
};
}  // namespace

TEST(PlayerPrefs, TypedValuesRoundTrip) {
    PlayerPrefs::UseMemoryStore();
    std::string big(3 * 1024 * 1024, 'x');
    big[17] = '\0';  // any bytes
    PlayerPrefs::SetInt("coins", -42);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("user_deck", big);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), -42);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("user_deck"), big);
    // A key of another type, or a missing one, gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("volume", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "none"), "none");
    EXPECT_TRUE(PlayerPrefs::HasKey("coins"));
    PlayerPrefs::DeleteKey("coins");
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
}

TEST(PlayerPrefs, SavedValueSurvivesAKillUnsavedOneIsLostWhole) {
    TempDir dir;
    auto file = dir.path / "prefs.sqlite";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log::SetEcho(false);
        PlayerPrefs::Open(file);
        PlayerPrefs::SetString("name", "saved");
        PlayerPrefs::SetInt("level", 3);
        PlayerPrefs::Save();
        PlayerPrefs::SetString("name", "unsaved");
        PlayerPrefs::SetInt("level", 4);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetString("name"), "saved");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
}

TEST(PlayerPrefs, DamagedFileIsSetAsideAndAFreshStoreWorks) {
    TempDir dir;
    auto file = dir.path / "prefs.sqlite";
    {
        std::ofstream out(file, std::ios::binary);
        out << "SQLite format 3" << std::string(4096, '\x7f');
    }
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_TRUE(log.Contains("damaged"));
    PlayerPrefs::SetInt("fresh", 1);
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) ++aside;
    EXPECT_EQ(aside, 1);
}
