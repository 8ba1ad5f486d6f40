/*
 * Keeps typed key-value preferences in one SQLite connection owned by a process-wide Store, which
 * the static PlayerPrefs calls reach through S(). The first read or change opens the default file
 * unless Open chose a store before. Changes gather in a transaction that Begin starts and Save
 * commits; Close, also run at exit, rolls back what is left. Opening checks the file first, and
 * its Outcome decides between using it, setting it aside and trying again, or falling back to a
 * memory store.
 */
#include "platform/storage/player_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/storage/data_folder.h"

namespace {
// These numbers are written to the type column, so changing one would make entries in existing
// files read as another type.
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

enum class Outcome { kOpened, kDamaged, kUnusable };

// Moves `from` to `to` unless something is already called `to`; 0 or the errno.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // EINVAL means the file system does not know the flag and ENOSYS that the kernel lacks the
    // call; other errors, EEXIST among them, go straight back to the caller.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link fails just as well on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    // If the unlink fails, the file keeps both names and the caller gets the errno.
    return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

class Store {
public:
    ~Store() { Close(); }

    // True when the file is in use; false when this run keeps the preferences in memory.
    bool Open(const std::filesystem::path& file) {
        // Opening over a store in use drops its unsaved changes, since Close rolls them back.
        Close();
        // An empty path asks for a memory store on purpose, so the result is true although nothing
        // reaches the disk.
        if (file.empty()) return OpenAt({}, nullptr) == Outcome::kOpened;
        std::string why;
        Outcome outcome = OpenAt(file, &why);
        if (outcome == Outcome::kOpened) return true;
        // Damage alone earns a move and a second try. If either fails, control falls through to
        // the memory store below.
        if (outcome == Outcome::kDamaged) {
            std::string aside;
            if (MoveAside(file, aside, why)) {
                Log::Warning("Stored preferences: " + file.string() + " was damaged (" + why +
                             "); moved to " + aside + " and started afresh");
                outcome = OpenAt(file, &why);
                if (outcome == Outcome::kOpened) return true;
            }
        }
        // Whatever stopped it, the file stays exactly as it is and nothing is written over it.
        Log::Error("Stored preferences: cannot use " + file.string() + " (" + why +
                   "); this run keeps them in memory only and leaves the file as it is");
        // The memory connection has to exist before CopyInto, which copies the file's pages into
        // _db.
        OpenAt({}, nullptr);
        CopyInto(file);
        return false;
    }

    void Close() {
        if (!_db) return;
        // Statements go first because sqlite3_close refuses a connection that still has some.
        // Finalizing null does nothing, so this also cleans up after a Setup that stopped halfway.
        for (sqlite3_stmt* s : {_get, _set, _del}) sqlite3_finalize(s);
        _get = _set = _del = nullptr;
        if (_inTransaction) Exec("ROLLBACK");
        _inTransaction = false;
        sqlite3_close(_db);
        _db = nullptr;
    }

    bool IsOpen() const { return _db != nullptr; }

    // Type and value of a key; false when missing or unreadable.
    bool Get(std::string_view key, int& type, sqlite3_stmt*& row) {
        if (!Ready()) return false;
        // The statement may still stand on the row of an earlier Get, and SQLite refuses to bind
        // to it until it is reset.
        sqlite3_reset(_get);
        // The length is passed because a string_view need not end in a NUL.
        sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(_get);
        if (rc == SQLITE_ROW) {
            type = sqlite3_column_int(_get, 0);
            // The row is the shared statement itself, so callers read its value at once; the next
            // Get, Save or Close invalidates it.
            row = _get;
            return true;
        }
        // SQLITE_DONE just means there is no such key, so it is not logged. A real read error is,
        // and the caller gets its default in both cases.
        if (rc != SQLITE_DONE) Report("read");
        return false;
    }

    // `bind` puts the value into the parameter whose index it is given, so one path serves the
    // three types. Setting an existing key replaces its type along with its value. If no
    // transaction can be started, the change is dropped after Begin has logged it.
    template <class Bind>
    void Set(std::string_view key, int type, Bind bind) {
        if (!Ready() || !Begin()) return;
        sqlite3_reset(_set);
        sqlite3_bind_text(_set, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(_set, 2, type);
        bind(_set, 3);
        if (sqlite3_step(_set) != SQLITE_DONE) Report("write");
        sqlite3_reset(_set);
    }

    void Delete(std::string_view key) {
        if (!Ready() || !Begin()) return;
        sqlite3_reset(_del);
        sqlite3_bind_text(_del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(_del) != SQLITE_DONE) Report("delete");
        sqlite3_reset(_del);
    }

    void DeleteAll() {
        if (!Ready() || !Begin()) return;
        if (!Exec("DELETE FROM prefs")) Report("delete");
    }

    void Save() {
        if (!_db || !_inTransaction) return;
        // Ends a read that Get may have left standing on a row, so that it does not outlive the
        // commit.
        sqlite3_reset(_get);
        if (!Exec("COMMIT")) {
            // Logged before the rollback, which would replace the error message. The rollback ends
            // a transaction that a failed COMMIT can leave open, so the next change can begin a
            // new one; the unsaved changes are gone.
            Report("save");
            Exec("ROLLBACK");
        }
        _inTransaction = false;
    }

private:
    bool Ready() {
        // Runs on first use and again after Close, when it returns to the default file whichever
        // one was open before. Open's result is not needed here, as the memory fallback serves the
        // caller just as well.
        if (!_db) Open(DefaultFile());
        return _db != nullptr;
    }

    static std::filesystem::path DefaultFile() {
        // A folder that cannot be made needs no handling here: opening the file then fails and
        // Open falls back to memory.
        DataFolder::Ensure();
        return DataFolder::Root() / "prefs.sqlite";
    }

    // Only what SQLite itself calls damage (after its own journal recovery) is kDamaged; a file it
    // cannot reach or write for any other reason is kUnusable and must be left alone.
    Outcome OpenAt(const std::filesystem::path& file, std::string* why) {
        std::string name = file.empty() ? ":memory:" : file.string();
        int rc = sqlite3_open_v2(name.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) rc = Setup(!file.empty());
        // SQLite may open a write-protected file read-only and still report success. Without this
        // check the store would count as usable while its changes failed.
        if (rc == SQLITE_OK && !file.empty() && sqlite3_db_readonly(_db, "main") == 1) rc = SQLITE_READONLY;
        if (rc == SQLITE_OK) return Outcome::kOpened;
        // The text has to be taken before Close, because Describe reads it from the connection.
        if (why) *why = rc == SQLITE_READONLY ? std::string("the file is read-only") : Describe(rc);
        Close();  // a failed sqlite3_open_v2 still hands back a handle
        // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
        // 779 & 0xff is 11, SQLITE_CORRUPT.
        int primary = rc & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Outcome::kDamaged : Outcome::kUnusable;
    }

    // SQLITE_OK, or the code of the first step that failed.
    int Setup(bool onDisk) {
        if (onDisk && !Exec("PRAGMA journal_mode=WAL")) return sqlite3_extended_errcode(_db);
        // With WAL, NORMAL syncs at checkpoints instead of at each commit. The database stays
        // consistent, though a power cut can undo the latest commits.
        if (!Exec("PRAGMA synchronous=NORMAL")) return sqlite3_extended_errcode(_db);
        // The check comes before the table is created, so that statement does not write into a
        // file already found damaged.
        if (int rc = QuickCheck(); rc != SQLITE_OK) return rc;
        // The table must exist before the statements are prepared against it. The primary key is
        // what lets INSERT OR REPLACE keep a single row per key.
        if (!Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                  "value BLOB)") ||
            !Prepare("SELECT type, value FROM prefs WHERE key = ?1", &_get) ||
            !Prepare("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", &_set) ||
            !Prepare("DELETE FROM prefs WHERE key = ?1", &_del))
            return sqlite3_extended_errcode(_db);
        return SQLITE_OK;
    }

    int QuickCheck() {
        sqlite3_stmt* s = nullptr;
        if (!Prepare("PRAGMA quick_check", &s)) return sqlite3_extended_errcode(_db);
        int rc = sqlite3_step(s);
        // The first row is either "ok" or the first problem found. Any other text becomes
        // SQLITE_CORRUPT, which OpenAt turns into kDamaged.
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(s, 0);
            rc = text && std::string_view(reinterpret_cast<const char*>(text)) == "ok" ? SQLITE_OK
                                                                                       : SQLITE_CORRUPT;
        } else {
            // A step that gives no row may have failed for a reason other than damage, such as a
            // lock, so SQLite's own code is kept.
            rc = sqlite3_extended_errcode(_db);
        }
        sqlite3_finalize(s);
        return rc;
    }

    std::string Describe(int rc) const {
        std::string text = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        // When QuickCheck itself decides on SQLITE_CORRUPT, the last SQLite call succeeded and the
        // connection says "not an error"; the text then comes from the code.
        if (text == "not an error" || text.empty()) text = sqlite3_errstr(rc);
        return text;
    }

    // The in-memory store of this run starts from what can still be read of `file`, opened read-only.
    void CopyInto(const std::filesystem::path& file) {
        if (!CopyFrom(file.string(), 0)) {
            // Where the journal index cannot be made (read-only folder, full disk) the file alone can
            // still be read as it stands, provided no journal holds changes not yet in it.
            std::error_code ec;
            const std::filesystem::path journal = file.string() + "-wal";
            // With immutable=1 SQLite ignores the journal, so a journal with content rules this
            // attempt out: the copy would silently lack those changes.
            if (!std::filesystem::exists(journal, ec) || std::filesystem::file_size(journal, ec) == 0)
                CopyFrom(FileUri(file) + "?immutable=1", SQLITE_OPEN_URI);
        }
        // The copy replaced the schema the statements were prepared on.
        for (sqlite3_stmt* s : {_get, _set, _del}) sqlite3_finalize(s);
        _get = _set = _del = nullptr;
        // Creates the table if the copy brought none, and checks the copied data. If that fails,
        // the copy is thrown away and the run starts with an empty memory store.
        if (Setup(false) != SQLITE_OK) {
            Close();
            OpenAt({}, nullptr);
        }
    }

    bool CopyFrom(const std::string& name, int flags) {
        sqlite3* source = nullptr;
        bool ok = false;
        if (sqlite3_open_v2(name.c_str(), &source, SQLITE_OPEN_READONLY | flags, nullptr) == SQLITE_OK) {
            if (sqlite3_backup* copy = sqlite3_backup_init(_db, "main", source, "main")) {
                // -1 copies all pages in one step.
                ok = sqlite3_backup_step(copy, -1) == SQLITE_DONE;
                // The finish call stands first in the condition so that it also runs, and frees
                // the backup, after a failed step.
                ok = sqlite3_backup_finish(copy) == SQLITE_OK && ok;
            }
        }
        sqlite3_close(source);
        return ok;
    }

    // Percent-encodes other bytes so that a '?', '#' or '%' in the path is not taken for URI
    // syntax. A space, 0x20, gives digits 2 and 0: "/a b" becomes "file:/a%20b".
    static std::string FileUri(const std::filesystem::path& file) {
        static const char* hex = "0123456789ABCDEF";
        std::string out = "file:";
        for (unsigned char c : std::filesystem::absolute(file).string()) {
            if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    }

    // Sets a damaged file (and its journal files) aside under a name no file has yet.
    static bool MoveAside(const std::filesystem::path& file, std::string& aside, std::string& why) {
        const std::string base = file.string() + ".damaged-" + std::to_string(Clock::UnixSeconds());
        std::error_code ec;
        for (int n = 1; n <= 100; ++n) {
            // At second 1000 the names tried are "prefs.sqlite.damaged-1000", then
            // "prefs.sqlite.damaged-1000-2", up to "-100".
            aside = n == 1 ? base : base + "-" + std::to_string(n);
            // The journal names must be free too, since the journals follow the file under the
            // same new name.
            if (std::filesystem::exists(aside + "-wal", ec) || std::filesystem::exists(aside + "-shm", ec))
                continue;
            int err = RenameNoReplace(file, aside);
            // The name was taken, so the next one is tried; other errors would not go away with a
            // new name.
            if (err == EEXIST) continue;
            if (err != 0) {
                why +=
                    "; it could not be set aside: " + std::error_code(err, std::generic_category()).message();
                return false;
            }
            // SQLite finds journals by the database's name, so they have to move with it to stay
            // of use to the damaged file.
            for (const char* suffix : {"-wal", "-shm"}) {
                const std::filesystem::path side = file.string() + suffix;
                if (!std::filesystem::exists(side, ec)) continue;
                err = RenameNoReplace(side, aside + suffix);
                if (err != 0) {
                    // A journal left behind would be read into a fresh file: put the file back instead.
                    RenameNoReplace(aside, file);
                    why += "; its journal could not be set aside: " +
                           std::error_code(err, std::generic_category()).message();
                    return false;
                }
            }
            return true;
        }
        why += "; no free name to set it aside";
        return false;
    }

    bool Prepare(const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v2(_db, sql, -1, out, nullptr) == SQLITE_OK;
    }

    bool Exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    bool Begin() {
        if (_inTransaction) return true;
        // IMMEDIATE takes the write lock now, so a lock held elsewhere shows at the first change
        // and not at Save. The lock is then held until Save or Close.
        if (!Exec("BEGIN IMMEDIATE")) {
            Report("begin");
            return false;
        }
        _inTransaction = true;
        return true;
    }

    void Report(const char* what) {
        // The message belongs to the latest call on the connection, so Report has to come before
        // any other SQLite call.
        Log::Error(std::string("Stored preferences: ") + what + " failed: " + sqlite3_errmsg(_db));
    }

    // Null means closed, which makes Ready open the default file.
    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _del = nullptr;
    // True from the first change until Save or Close.
    bool _inTransaction = false;
};

Store& S() {
    // Built on the first call and destroyed at exit, where the destructor closes the store without
    // saving.
    static Store s;
    return s;
}
}  // namespace

// Types are not converted: a key stored with SetFloat or SetString yields the default here, as if
// it were missing.
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    int type;
    sqlite3_stmt* row;
    if (!S().Get(key, type, row) || type != kInt) return defaultValue;
    return static_cast<int>(sqlite3_column_int64(row, 1));
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    int type;
    sqlite3_stmt* row;
    if (!S().Get(key, type, row) || type != kFloat) return defaultValue;
    return static_cast<float>(sqlite3_column_double(row, 1));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    int type;
    sqlite3_stmt* row;
    if (!S().Get(key, type, row) || type != kString) return std::string(defaultValue);
    // SQLite returns null for an empty blob, so a stored empty string comes back as empty and not
    // as the default.
    const void* data = sqlite3_column_blob(row, 1);
    int size = sqlite3_column_bytes(row, 1);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    S().Set(key, kInt, [value](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, value); });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // A finite float widens to double exactly, so GetFloat's narrowing gives back the same number.
    S().Set(key, kFloat, [value](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, value); });
}

// Stored as a blob with its size, so NUL bytes inside the value survive.
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    S().Set(key, kString, [value](sqlite3_stmt* s, int i) {
        sqlite3_bind_blob64(s, i, value.data(), value.size(), SQLITE_TRANSIENT);
    });
}

// True for a key of any type, so a getter of another type can still return its default.
bool PlayerPrefs::HasKey(std::string_view key) {
    int type;
    sqlite3_stmt* row;
    return S().Get(key, type, row);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    S().Delete(key);
}
void PlayerPrefs::DeleteAll() {
    S().DeleteAll();
}
void PlayerPrefs::Save() {
    S().Save();
}
bool PlayerPrefs::Open(const std::filesystem::path& file) {
    return S().Open(file);
}
void PlayerPrefs::UseMemoryStore() {
    S().Open({});
}
void PlayerPrefs::Close() {
    S().Close();
}
