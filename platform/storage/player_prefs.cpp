#include "platform/storage/player_prefs.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/storage/data_folder.h"

namespace {
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

class Store {
public:
    ~Store() { Close(); }

    bool Open(const std::filesystem::path& file) {
        Close();
        if (OpenAt(file)) return true;
        MoveAside(file);
        if (OpenAt(file)) return true;
        Log::Error("Stored preferences: cannot open " + file.string() + "; keeping them in memory only");
        return OpenAt({});
    }

    void Close() {
        if (!_db) return;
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
        sqlite3_reset(_get);
        sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(_get);
        if (rc == SQLITE_ROW) {
            type = sqlite3_column_int(_get, 0);
            row = _get;
            return true;
        }
        if (rc != SQLITE_DONE) Report("read");
        return false;
    }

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
        sqlite3_reset(_get);
        if (!Exec("COMMIT")) {
            Report("save");
            Exec("ROLLBACK");
        }
        _inTransaction = false;
    }

private:
    bool Ready() {
        if (!_db) Open(DefaultFile());
        return _db != nullptr;
    }

    static std::filesystem::path DefaultFile() {
        DataFolder::Ensure();
        return DataFolder::Root() / "prefs.sqlite";
    }

    bool OpenAt(const std::filesystem::path& file) {
        std::string name = file.empty() ? ":memory:" : file.string();
        if (sqlite3_open_v2(name.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            Log::Warning("Stored preferences: cannot open " + name + ": " + sqlite3_errmsg(_db));
            sqlite3_close(_db);
            _db = nullptr;
            return false;
        }
        bool ok =
            (file.empty() || Exec("PRAGMA journal_mode=WAL")) && Exec("PRAGMA synchronous=NORMAL") &&
            QuickCheck() &&
            Exec(
                "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                "value BLOB)") &&
            Prepare("SELECT type, value FROM prefs WHERE key = ?1", &_get) &&
            Prepare("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", &_set) &&
            Prepare("DELETE FROM prefs WHERE key = ?1", &_del);
        if (!ok) {
            Log::Warning("Stored preferences: " + name + " is unusable: " + sqlite3_errmsg(_db));
            Close();
            return false;
        }
        return true;
    }

    bool QuickCheck() {
        sqlite3_stmt* s = nullptr;
        if (!Prepare("PRAGMA quick_check", &s)) return false;
        bool ok = sqlite3_step(s) == SQLITE_ROW &&
                  std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
        sqlite3_finalize(s);
        return ok;
    }

    static void MoveAside(const std::filesystem::path& file) {
        if (file.empty()) return;
        std::error_code ec;
        std::string aside = file.string() + ".damaged-" + std::to_string(Clock::UnixSeconds());
        if (std::filesystem::exists(file, ec)) {
            std::filesystem::rename(file, aside, ec);
            Log::Warning("Stored preferences: " + file.string() + " was damaged; moved to " + aside +
                         (ec ? " (failed: " + ec.message() + ")" : std::string()));
            if (ec) std::filesystem::remove(file, ec);
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path side = file.string() + suffix;
            if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, aside + suffix, ec);
        }
    }

    bool Prepare(const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v2(_db, sql, -1, out, nullptr) == SQLITE_OK;
    }

    bool Exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    bool Begin() {
        if (_inTransaction) return true;
        if (!Exec("BEGIN IMMEDIATE")) {
            Report("begin");
            return false;
        }
        _inTransaction = true;
        return true;
    }

    void Report(const char* what) {
        Log::Error(std::string("Stored preferences: ") + what + " failed: " + sqlite3_errmsg(_db));
    }

    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _del = nullptr;
    bool _inTransaction = false;
};

Store& S() {
    static Store s;
    return s;
}
}  // namespace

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
    const void* data = sqlite3_column_blob(row, 1);
    int size = sqlite3_column_bytes(row, 1);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    S().Set(key, kInt, [value](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, value); });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    S().Set(key, kFloat, [value](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, value); });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    S().Set(key, kString, [value](sqlite3_stmt* s, int i) {
        sqlite3_bind_blob64(s, i, value.data(), value.size(), SQLITE_TRANSIENT);
    });
}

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
