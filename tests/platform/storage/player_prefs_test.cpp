/*
 * Exercises the preference store on real files: values of each type, a process killed between
 * saves, damaged files, and intact files that the process may not use. The store is static, so one
 * file is open at a time and the tests open, save and close in turn. Where a crash or missing
 * rights are needed, a forked child does the work, and the parent then opens the same file to see
 * what really reached the disk.
 */
#include "platform/storage/player_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"

namespace {
// Makes a fresh folder for one test. On the way out it first switches the store to memory, so that
// no preference file in the folder is still in use when the folder is deleted.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/kotril-prefs-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        PlayerPrefs::UseMemoryStore();
        std::filesystem::remove_all(path);
    }
};

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts the damaged files that were moved out of the way, known by ".damaged-" in their names.
int AsideCount(const std::filesystem::path& dir) {
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) ++aside;
    return aside;
}

// A player's stored progress, saved and closed as a finished run leaves it.
void StoreProgress(const std::filesystem::path& file) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("coins", 2000);
    PlayerPrefs::SetString("user_deck", std::string(20000, 'd'));
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::Save();
    PlayerPrefs::Close();
}

// The counterpart of StoreProgress. It also checks that the key "changed", which the child sets
// and saves, is absent: the child's save must not have reached the file.
void ExpectProgress(const std::filesystem::path& file) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2000);
    EXPECT_EQ(PlayerPrefs::GetString("user_deck"), std::string(20000, 'd'));
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("changed"));
}

// Starts the store in a child process that, when asked, has no more rights than a player (the suite may
// run as root, who reads and writes any file), and returns what it logged. The child changes a key and
// saves.
// `start` prepares the child and says whether it should drop its rights.
std::string StartAsPlayer(const std::function<bool()>& start) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "no pipe";
    // The child inherits the environment, where it finds the file's path, and returns its findings
    // through the pipe.
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        Log::SetEcho(false);
        // The harm is prepared first, while the child still has its full rights. The group is
        // dropped before the user, because a process that has given up root can no longer change
        // its group.
        if (start() && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::string logged;
        {
            LogCapture log;
            PlayerPrefs::Open(std::filesystem::path(getenv("KOTRIL_PREFS_UNDER_TEST")));
            PlayerPrefs::SetInt("changed", 1);
            PlayerPrefs::Save();
            // Reads a stored value after the failed save: 2000 shows that the old progress was
            // loaded and is still in use for this run.
            logged = PlayerPrefs::GetInt("coins") == 2000 ? "coins kept in memory\n" : "coins not read\n";
            for (const auto& line : log.Lines()) logged += line.text + "\n";
        }
        PlayerPrefs::Close();
        if (write(pipeFds[1], logged.data(), logged.size()) < 0) _exit(4);
        // _exit ends the child on the spot, so it neither returns into the test runner nor runs
        // the parent's exit handlers a second time.
        _exit(0);
    }
    // The parent gives up its copy of the write end; otherwise read would never report the end of
    // the data and the loop would wait for ever.
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    // Waiting comes after reading, since a child with more output than the pipe holds would block
    // in write and never exit.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "child failed";
    return out;
}
}  // namespace

TEST(PlayerPrefs, TypedValuesRoundTrip) {
    PlayerPrefs::UseMemoryStore();
    std::string big(3 * 1024 * 1024, 'x');
    // A zero byte inside the value shows that the string is kept by length, not up to its first
    // zero.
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
        // Changes both keys after the save. After the kill both must be back at their saved
        // values, not one new and one old.
        PlayerPrefs::SetString("name", "unsaved");
        PlayerPrefs::SetInt("level", 4);
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to save. The
        // _exit below it would make the WIFSIGNALED check fail.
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
        // The text looks like the start of an SQLite file, but a real header has a zero byte after
        // the 3 where this one has the filler, so it cannot be opened as a database. The inner
        // block closes the stream, so the bytes are written out before Open.
        out << "SQLite format 3" << std::string(4096, '\x7f');
    }
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_TRUE(log.Contains("damaged"));
    PlayerPrefs::SetInt("fresh", 1);
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
    EXPECT_EQ(AsideCount(dir.path), 1);
}

TEST(PlayerPrefs, TwoDamagedStartsInOneSecondKeepBothCopies) {
    TempDir dir;
    auto file = dir.path / "prefs.sqlite";
    // A fixed clock gives both copies the same time in their names, so the second needs the suffix
    // "-2" to avoid overwriting the first.
    Clock::SetUnixSeconds(1800000000);
    // A different filler in each round lets the contents tell which copy is which.
    for (char fill : {'\x7f', '\x55'}) {
        // Lets go of the fresh store that the previous round opened at this path before the path
        // is overwritten.
        PlayerPrefs::Close();
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << "SQLite format 3" << std::string(4096, fill);
        }
        ASSERT_TRUE(PlayerPrefs::Open(file));
    }
    Clock::UseSystem();
    EXPECT_EQ(AsideCount(dir.path), 2);
    std::string first = file.string() + ".damaged-1800000000";
    std::string second = first + "-2";
    EXPECT_EQ(Contents(first), "SQLite format 3" + std::string(4096, '\x7f'));
    EXPECT_EQ(Contents(second), "SQLite format 3" + std::string(4096, '\x55'));
}

// Intact files that cannot be used are left byte for byte; the run goes on in memory.
TEST(PlayerPrefs, IntactFileThatCannotBeUsedIsNeverSetAsideNorWritten) {
    struct Case {
        const char* name;
        // Where the folder mode is 0777 the child can enter and write there under its reduced
        // user, so only the file's own mode stands in its way. In the 0555 case the file is
        // writable, but SQLite cannot create its journal beside it.
        mode_t dirMode, fileMode;
        bool fullDisk;
        bool readable;  // whether the run can still start from the stored values
    };
    const Case cases[] = {
        {"unreadable file", 0777, 0, false, false},
        {"read-only file", 0777, 0444, false, true},
        {"read-only folder", 0555, 0666, false, true},
        {"full disk", 0755, 0644, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto file = dir.path / "prefs.sqlite";
        StoreProgress(file);
        const std::string before = Contents(file);
        // As root, hand the file to the player so that only the harm named stops them.
        if (geteuid() == 0 && chown(file.c_str(), 65534, 65534) != 0) FAIL() << "chown";
        chmod(file.c_str(), c.fileMode);
        chmod(dir.path.c_str(), c.dirMode);
        setenv("KOTRIL_PREFS_UNDER_TEST", file.c_str(), 1);
        const std::string logged = StartAsPlayer([&c] {
            if (!c.fullDisk) return true;
            // Every write past the first byte fails, as on a full disk.
            signal(SIGXFSZ, SIG_IGN);
            // Because SIGXFSZ is ignored, a write over the limit returns an error instead of
            // ending the child. The limit applies to files and not to pipes, so the log text still
            // gets back to the parent.
            rlimit limit{1, 1};
            setrlimit(RLIMIT_FSIZE, &limit);
            // The size limit is harm enough, so this child keeps its user.
            return false;
        });
        // Rights are given back so that the parent, which may not be root, can read the file and
        // delete the folder.
        chmod(dir.path.c_str(), 0755);
        chmod(file.c_str(), 0644);
        EXPECT_EQ(logged.find("child failed"), std::string::npos) << logged;
        EXPECT_NE(logged.find("keeps them in memory only"), std::string::npos) << logged;
        EXPECT_NE(logged.find(file.string()), std::string::npos) << logged;
        EXPECT_EQ(logged.find("damaged"), std::string::npos) << logged;
        if (c.readable) {
            EXPECT_NE(logged.find("coins kept in memory"), std::string::npos) << logged;
        }
        EXPECT_EQ(AsideCount(dir.path), 0);
        // The comparison covers the whole file, so even a harmless rewrite of the same values
        // would show up if it changed one byte.
        EXPECT_EQ(Contents(file), before);
        ExpectProgress(file);
    }
}
