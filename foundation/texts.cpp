/*
 * Keeps the game's texts by number and loads them from the server, a web file or a built-in table.
 * Start picks the language and the source; both download routines fall back to ParseLocal when no
 * usable text arrives. The loads meet in Apply, which swaps the table and then raises the event.
 * Each request takes a new _tableSerial and compares it on return, so a reply overtaken by a newer
 * request or table is dropped. Lookups go through _instance and give a placeholder until a table
 * is there.
 */
#include "foundation/texts.h"

#include <algorithm>

#include "foundation/debug_console.h"
#include "foundation/float.h"
#include "foundation/game_mode.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/formats/resources.h"
#include "platform/net/http.h"
#include "platform/services/device.h"

namespace {

// The loop runs one step past the end so that the last piece is pushed too: "a;;b" gives "a", ""
// and "b", and empty input gives one empty piece. The pieces are views into s, which must outlive
// them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::string QueryTime(float started) {
    return "*** query time: " + std::to_string(Time::realtimeSinceStartup - started) + "sec";
}

}  // namespace

std::string Util_Texts::getText(int index) {
    Color color;
    float size;
    return getText(index, color, size);
}

// Colour and size are set before the lookup, so a caller can use them even when the number is
// unknown; a missing 7 gives "No text n.7", white and 1.
std::string Util_Texts::getText(int index, Color& color, float& size) {
    color = Color::White();
    size = 1.0f;
    if (_instance) {
        const auto it = _instance->_codes.find(index);
        if (it != _instance->_codes.end()) {
            color = it->second._color;
            size = it->second._size;
            return it->second._text;
        }
    }
    return "No text n." + std::to_string(index);
}

bool Util_Texts::Contains(int index) {
    return _instance && _instance->_codes.contains(index);
}

std::string Util_Texts::DeviceLanguage() const {
    return _forceUseDefaultLanguage ? _defaultLanguage : Device::LanguageCode();
}

void Util_Texts::Start() {
    DontDestroyOnLoad(GetGameObject());
    _downloadFromServer = !Util_GameMode::offline;
    // Set before any loading starts, so lookups already reach this object while its table is still
    // empty.
    _instance = this;
    _language = DeviceLanguage();
    // Only a warning: Entry makes the actual switch to the default language.
    if (std::none_of(_texts.begin(), _texts.end(),
                     [this](const DataText& t) { return t._language == _language; }))
        ::Log::Warning("Util_Texts: no texts in the language '" + _language + "'; " +
                       (_defaultLanguage == "en" ? std::string("English") : _defaultLanguage) + " is used");
    // The server has precedence over the web file. The web branch only sets the state, and the
    // next Update starts the transfer.
    if (_downloadFromServer) {
        DownloadFromServer();
    } else if (_downloadTextsFromWeb) {
        _state = State::kDownload;
    } else {
        ParseLocal();
    }
}

void Util_Texts::Update() {
    if (_state != State::kDownload) return;
    const DataText* entry = Entry();
    if (entry == nullptr) {
        _state = State::kIdle;
        return;
    }
    // Changed before the routine starts, so the next Update does not start a second one and the
    // routine's closing kIdle is not overwritten.
    _state = State::kWaitDownload;
    StartRoutine(WebRoutine(Ref<Util_Texts>(this), *entry, ++_tableSerial));
}

void Util_Texts::DownloadFromServer() {
    _language = DeviceLanguage();
    // The server is asked for "it" or "en" only, so a device set to "de" requests "en". The new
    // serial also makes a request still under way out of date.
    StartRoutine(ServerRoutine(Ref<Util_Texts>(this), _language == "it" ? "it" : "en", ++_tableSerial));
}

// Tries the current language first and then the default. The pointer leads into _texts, so it
// holds only while that list is unchanged.
const Util_Texts::DataText* Util_Texts::Entry() const {
    for (const DataText& t : _texts)
        if (t._language == _language) return &t;
    for (const DataText& t : _texts)
        if (t._language == _defaultLanguage) return &t;
    DebugConsole::LogError("Missing language. Create a default language!");
    ::Log::Error("Missing language. Create a default language!");
    return nullptr;
}

// A missing file is parsed as empty text, which still goes through Apply: _parsed becomes true and
// the event is raised, so nobody waiting for a table is held up.
void Util_Texts::ParseLocal() {
    const DataText* entry = Entry();
    if (entry == nullptr) return;
    const std::optional<std::string> text = Resources::LoadText(entry->_localfile);
    if (!text) ::Log::Warning("Util_Texts: no built-in table " + entry->_localfile);
    Parse(text ? *text : std::string());
}

Routine Util_Texts::ServerRoutine(Ref<Util_Texts> self, std::string language, int serial) {
    co_await EndOfFrame();
    HttpForm form;
    form.Add("language", language);
    const std::string url = KOTRIL_Urls::kText;
    ::Log::Info("*** WWW:__downloadFromServer " + url);
    const float started = Time::realtimeSinceStartup;
    HttpTransfer transfer = Http::Post(url, form);
    co_await *transfer;
    ::Log::Warning(QueryTime(started));
    // The object can be destroyed while the transfer runs, so this test comes before any member is
    // used.
    if (!self) co_return;
    // A request sent with serial 5 finds 6 here if another load began or a table was applied
    // meanwhile.
    if (self->_tableSerial != serial) {
        ::Log::Info("Util_Texts: a newer table came while the server's was on its way; the reply is dropped");
        co_return;
    }
    if (!transfer->Error().empty() || transfer->Text().empty()) {
        DebugConsole::LogWarning("Util_Texts: " + transfer->Error());
        self->ParseLocal();
    } else if (auto codes = ReadTable(transfer->Text()); !codes.empty()) {
        // A text the server's table lacks (a caption newer than the table) comes from the built-in one.
        if (const DataText* entry = self->Entry())
            if (const std::optional<std::string> local = Resources::LoadText(entry->_localfile)) {
                std::map<int, DataString> builtIn = ReadTable(*local);
                // merge moves over only the codes the server's table lacks, so the server's
                // wording wins where both have one.
                codes.merge(builtIn);
            }
        self->Apply(std::move(codes));
    } else {
        // An error page or envelope holds no text: the built-in table is better than none.
        DebugConsole::LogWarning("Util_Texts: the reply holds no text, using the built-in table");
        self->ParseLocal();
    }
}

// The entry is taken by value because the routine runs on after Update's pointer into _texts is
// gone.
Routine Util_Texts::WebRoutine(Ref<Util_Texts> self, DataText entry, int serial) {
    ::Log::Info("*** WWW:Download");
    const float started = Time::realtimeSinceStartup;
    HttpTransfer transfer = Http::Get(entry._remotefile);
    co_await *transfer;
    ::Log::Warning(QueryTime(started));
    if (!self) co_return;
    // No early return here, unlike in ServerRoutine: the state at the end must go back to kIdle in
    // this case too.
    if (self->_tableSerial != serial) {
        ::Log::Info("Util_Texts: a newer table came while the web file was on its way; the file is dropped");
    } else if (transfer->Text().empty()) {
        ::Log::Warning("Error download remote file, use local file!");
        DebugConsole::LogError("Error download remote file, use local file!");
        self->ParseLocal();
    } else if (auto codes = ReadTable(transfer->Text()); !codes.empty()) {
        self->Apply(std::move(codes));
        DebugConsole::Log("Loaded TEXTS");
    } else {
        DebugConsole::LogError("Error download remote file, use local file!");
        self->ParseLocal();
    }
    self->_state = State::kIdle;
}

// Looks once a frame until a table has been applied; an empty table counts as well.
Routine Util_Texts::WaitingForCompletition(Ref<Util_Texts> texts) {
    while (!(texts && texts->_parsed)) co_await EndOfFrame();
}

// Reads one entry per line: "@12;Hello#World;1.5;1,0,0@" gives code 12, "Hello" and "World" on two
// lines, size 1.5 and red. Size and colour may be left out. A bad line is skipped or partly used
// with a warning, so it does not cost the rest of the table.
std::map<int, Util_Texts::DataString> Util_Texts::ReadTable(std::string_view text) {
    std::map<int, DataString> codes;
    for (std::string_view line : Split(text, '\n')) {
        // Tables saved with CRLF read the same as LF ones.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t at = line.find('@');
        if (at == std::string_view::npos) continue;
        std::string_view body = line.substr(at + 1);
        // Without a closing '@', find gives npos and substr keeps the whole rest of the line.
        body = body.substr(0, body.find('@'));
        // One ';' guarantees two fields, so fields[0] and fields[1] below exist.
        if (body.find(';') == std::string_view::npos) {
            ::Log::Warning("Util_Texts: line without fields: " + std::string(line));
            continue;
        }
        const std::vector<std::string_view> fields = Split(body, ';');
        int code;
        try {
            code = Float::ParseInt32(fields[0]);
        } catch (const std::exception& e) {
            ::Log::Warning("Util_Texts: " + std::string(e.what()) + ": " + std::string(fields[0]));
            continue;
        }
        DataString entry;
        entry._text = std::string(fields[1]);
        // A line break ends an entry in the file, so the text writes its own breaks as '#'.
        std::replace(entry._text.begin(), entry._text.end(), '#', '\n');
        if (fields.size() > 2 && !fields[2].empty()) {
            try {
                entry._size = Float::Parse(fields[2]);
            } catch (const std::exception& e) {
                ::Log::Warning(std::string(e.what()) + ": " + std::string(fields[2]));
            }
        }
        if (fields.size() > 3) {
            const std::vector<std::string_view> rgb = Split(fields[3], ',');
            try {
                // Thrown into the catch below, so too few components end like an unreadable
                // number: white and a warning.
                if (rgb.size() < 3) throw Float::FormatError("fewer than three colour components");
                entry._color = Color(Float::Parse(rgb[0]), Float::Parse(rgb[1]), Float::Parse(rgb[2]), 1.0f);
            } catch (const std::exception& e) {
                entry._color = Color::White();
                ::Log::Warning("Util_Texts: colour of " + std::to_string(code) + " not read (" + e.what() +
                               "): " + std::string(fields[3]));
            }
        }
        // The first entry with a code wins; later ones are reported and dropped.
        if (codes.count(code) != 0) {
            ::Log::Warning(
                "{" + entry._text + "; " + std::to_string(entry._size) +
                "}: An item with the same key has already been added. Key: " + std::to_string(code));
            continue;
        }
        codes.emplace(code, std::move(entry));
    }
    return codes;
}

void Util_Texts::Apply(std::map<int, DataString> codes) {
    // Raised here too, not only by requests, so a table given directly to Parse also outdates a
    // download under way.
    ++_tableSerial;
    _codes = std::move(codes);
    _parsed = true;
    // Comes last, so listeners already find the new table and _parsed set.
    OnDownloadedText.Raise();
}

std::size_t Util_Texts::Parse(std::string_view text) {
    Apply(ReadTable(text));
    return _codes.size();
}

// Writes the code and text alone, in ascending order of code; size and colour are left out.
std::string Util_Texts::ToString() const {
    std::string out;
    for (const auto& [code, entry] : _codes) {
        out += '@';
        out += std::to_string(code);
        out += ';';
        out += entry._text;
        out += ";\n";
    }
    return out;
}

// Groups thousands with dots: 1234567 gives "1.234.567", and 1005 gives "1.005".
std::string Util_Texts::toPointWithDot(int value) {
    // Pads with zeros, without which 1005 would read "1.5". It needs 0 to 999, as a longer string
    // would make 3 - s.size() wrap round.
    auto three = [](int v) {
        std::string s = std::to_string(v);
        return std::string(3 - s.size(), '0') + s;
    };
    if (value >= 1000000)
        return std::to_string(value / 1000000) + "." + three(value / 1000 % 1000) + "." + three(value % 1000);
    if (value >= 1000) return std::to_string(value / 1000) + "." + three(value % 1000);
    return std::to_string(value);
}

void Util_Texts::RandomCode(int count) {
    _unique.clear();
    StartRoutine(RandomCodeRoutine(Ref<Util_Texts>(this), count));
}

Routine Util_Texts::RandomCodeRoutine(Ref<Util_Texts> self, int count) {
    // Counts the codes collected, not the attempts, so a duplicate refused by AddRandomCode just
    // costs another frame. A count of zero or less adds none.
    while (self && static_cast<int>(self->_unique.size()) < count) {
        self->StartRoutine(AddRandomCode(self));
        co_await NextFrame();
    }
    if (!self) co_return;
    for (const std::string& code : self->_unique) DebugConsole::LogWarning(code);
}

Routine Util_Texts::AddRandomCode(Ref<Util_Texts> self) {
    co_await EndOfFrame();
    if (!self) co_return;
    static const char* kHex = "0123456789abcdef";
    std::string code;
    // kHex has its digits at 0 to 15, so the upper bound 16 has to be exclusive.
    for (int i = 0; i < 32; ++i) code += kHex[Random::Range(0, 16)];
    if (std::find(self->_unique.begin(), self->_unique.end(), code) == self->_unique.end())
        self->_unique.push_back(code);
}
