/*
 * Fetches a published date, compares it with the date kept in a local record and lights the mark
 * when the published one is later. Start runs __notify, which awaits __getNotify for the date in
 * result, copies it to _timeToWrite and then decides between staying dark, storing and showing.
 * Save may come before or after that answer, so two early marker dates tell it whether the answer
 * is pending or has failed.
 */
#include "hall/notifica.h"

#include <cstdio>
#include <memory>
#include <tuple>

#include "core/model/game_data.h"
#include "foundation/file.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "server/hall_request.h"

namespace {

// Before any date a published file can give: the value while nothing has been read.
const DateTime kUnread{1, 1, 1};
// Stands for a failed read; a published date counts only when it is later than this. It must
// itself stay later than kUnread, since Save tells "failed" from "not read yet" by that order.
const DateTime kNullTime{1975, 6, 28};

// Reads exactly count digits and accepts no sign or blank. On failure out may hold a partial
// number, so callers must drop it.
bool Digits(std::string_view s, std::size_t at, std::size_t count, int& out) {
    if (at + count > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

bool Valid(const DateTime& d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month range is tested before the month is used as an index into days.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    // February has 29 days in 2024 and 2000, but 28 in 1900.
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    const int last = days[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    return d.day <= last && d.hour >= 0 && d.hour < 24 && d.minute >= 0 && d.minute < 60 && d.second >= 0 &&
           d.second < 60;
}

// Lets a file that ends in a line break still match the exact lengths ParseDate asks for. The
// result is a view into the caller's text, not a copy.
std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// Picks the form by exact length and separator places: "28.02.2024", "2024-02-28" and
// "2024-02-28T09:30:00" are read, while "2024-02-28 09:30", with 16 characters, gives none.
std::optional<DateTime> KOTRIL_Notifica::ParseDate(std::string_view text) {
    const std::string_view s = Trim(text);
    DateTime d{};
    // A date without a time means midnight, so a time later on the same day counts as later.
    d.hour = d.minute = d.second = 0;
    if (s.size() == 10 && s[2] == '.' && s[5] == '.') {
        if (!Digits(s, 0, 2, d.day) || !Digits(s, 3, 2, d.month) || !Digits(s, 6, 4, d.year))
            return std::nullopt;
    } else if ((s.size() == 10 || s.size() == 19) && s[4] == '-' && s[7] == '-') {
        if (!Digits(s, 0, 4, d.year) || !Digits(s, 5, 2, d.month) || !Digits(s, 8, 2, d.day))
            return std::nullopt;
        if (s.size() == 19 &&
            ((s[10] != ' ' && s[10] != 'T') || s[13] != ':' || s[16] != ':' || !Digits(s, 11, 2, d.hour) ||
             !Digits(s, 14, 2, d.minute) || !Digits(s, 17, 2, d.second)))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // The digits alone would let "31.02.2024" through; the calendar check turns it down.
    if (!Valid(d)) return std::nullopt;
    return d;
}

// Zero-padded to 19 characters for years up to 9999, the long form that ParseDate reads back.
std::string KOTRIL_Notifica::DateText(const DateTime& d) {
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return out;
}

// The tuples compare from year down to second, and the first difference decides. Equal dates give
// false, so a date already stored does not light the mark again.
bool KOTRIL_Notifica::Later(const DateTime& a, const DateTime& b) {
    return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) >
           std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

void KOTRIL_Notifica::Awake() {
    nulltime = kNullTime;
    result = kUnread;
    _timeToWrite = kUnread;
    if (_url.empty()) _url = KOTRIL_Urls::kNotificaUrlNewCard;
    // Called last, so that a derived class can replace the address chosen above; the news mark
    // does so even when _url was already set.
    OnAwake();
}

void KOTRIL_NotificaNews::OnAwake() {
    _url = KOTRIL_Urls::kNotificaUrlNews;
}

void KOTRIL_Notifica::Start() {
    StartRoutine(__notify(Ref<KOTRIL_Notifica>(this)));
}

// Leaves its answer in result: the date read, or nulltime after a failed request or an unreadable
// text. Offline nothing is requested and result stays kUnread, which __notify turns away at its
// first check.
Routine KOTRIL_Notifica::__getNotify(Ref<KOTRIL_Notifica> self) {
    if (!KOTRIL_GameData::OFFLINE) {
        auto reply = std::make_shared<RequestReply>();
        co_await KOTRIL_HallRequest::Get(self->_url, reply);
        if (!self) co_return;
        if (reply->error) {
            Log::Error("--- KOTRIL_Notifica: " + *reply->error);
            self->result = self->nulltime;
        } else if (const std::optional<DateTime> date = ParseDate(reply->text)) {
            self->result = *date;
            Log::Info("--- KOTRIL_Notifica: find " + DateText(*date));
        } else {
            Log::Warning("--- KOTRIL_Notifica: not a date: " + reply->text.substr(0, 40));
            self->result = self->nulltime;
            Log::Info("--- KOTRIL_Notifica: error!");
        }
    }
    co_await NextFrame();
}

Routine KOTRIL_Notifica::__notify(Ref<KOTRIL_Notifica> self) {
    co_await __getNotify(self);
    if (!self) co_return;
    // Set before any of the exits below, so a later Save sees the outcome whichever way this
    // routine ends.
    self->_timeToWrite = self->result;
    if (!Later(self->result, self->nulltime)) {
        Log::Info("--- KOTRIL_Notifica: errore data non valida!");
        co_return;
    }
    const std::optional<DateTime> stored = self->ReadRecord();
    // With 2024-03-01 stored, a published 2024-03-01 ends here and 2024-03-05 goes on. Without a
    // stored date, any valid published date goes on.
    if (stored && !Later(self->result, *stored)) {
        Log::Info("--- KOTRIL_Notifica: nessuna data valida");
        co_return;
    }
    if (self->_savedBeforeTheDate) {
        // What it marks was opened while the date was on its way: that date has been seen.
        self->WriteRecord(self->result);
        co_return;
    }
    if (stored) Log::Info("--- KOTRIL_Notifica: mostra notifica nuove carte");
    self->ShowNotify();
    // Storing at once makes the mark light a single time per published date. With _manualDisable
    // the record waits for Save, so the mark lights again at each start until then.
    if (!self->_manualDisable) self->WriteRecord(self->result);
}

// Has three cases by _timeToWrite: a real date is written, kUnread sets the flag that __notify
// checks later, and nulltime does nothing.
void KOTRIL_Notifica::Save() {
    if (!Later(_timeToWrite, nulltime)) {
        // Before the published date is known it is stored once it comes; a date that did not read as one
        // leaves nothing to mark as seen.
        if (!Later(_timeToWrite, kUnread)) _savedBeforeTheDate = true;
        return;
    }
    WriteRecord(_timeToWrite);
}

void KOTRIL_Notifica::ShowNotify() {
    if (GameObject* dot = GetGameObject()->ChildCount() > 0 ? GetGameObject()->GetChild(0) : nullptr)
        dot->SetActive(true);
    // Raised even when there is no child to light.
    _onNews.Invoke();
}

// A missing, unreadable or malformed record all give none, which __notify treats as nothing seen
// so far; the exception ends here and does not reach the routine.
std::optional<DateTime> KOTRIL_Notifica::ReadRecord() const {
    try {
        const std::unique_ptr<Util_File> file = Util_File::OpenRead(_file, true, false);
        if (!file) return std::nullopt;
        const std::string text = file->ReadString();
        if (std::optional<DateTime> date = ParseDate(text)) return date;
        Log::Warning("--- KOTRIL_Notifica: the record " + _file + " holds no date");
    } catch (const std::exception& e) {
        Log::Warning("--- KOTRIL_Notifica: the record " + _file + " is unreadable: " + e.what());
    }
    return std::nullopt;
}

void KOTRIL_Notifica::WriteRecord(const DateTime& date) const {
    const std::unique_ptr<Util_File> file = Util_File::OpenWrite(_file, 32768);
    // When the file cannot be opened the old record stands, and the next start compares with that.
    if (!file) return;
    file->Write(DateText(date));
    file->Close(true, false);
}
