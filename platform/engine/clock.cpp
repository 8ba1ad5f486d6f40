/*
 * Date and time readings all come from Now(), which returns the frozen moment in g_set when there
 * is one and the system clock otherwise.
 */
#include "platform/engine/clock.h"

#include <ctime>
#include <optional>

namespace {
std::optional<Clock::TimePoint> g_set;

// std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year
// 2024, month 1.
DateTime FromTm(const std::tm& t) {
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday};
}
}  // namespace

Clock::TimePoint Clock::Now() {
    return g_set ? *g_set : std::chrono::system_clock::now();
}

std::int64_t Clock::UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

DateTime Clock::Utc() {
    std::time_t t = static_cast<std::time_t>(UnixSeconds());
    std::tm tm{};
    gmtime_r(&t, &tm);
    return FromTm(tm);
}

DateTime Clock::Local() {
    if (g_set) return Utc();
    std::time_t t = static_cast<std::time_t>(UnixSeconds());
    std::tm tm{};
    localtime_r(&t, &tm);
    return FromTm(tm);
}

std::string Clock::LocalText() {
    DateTime d = Local();
    char buf[80];  // room for any int in every field, so the text is never cut
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return buf;
}

void Clock::Set(TimePoint t) {
    g_set = t;
}
void Clock::SetUnixSeconds(std::int64_t s) {
    g_set = TimePoint(std::chrono::seconds(s));
}
// On a clock that was not set this also freezes it, at the system time plus d; it then stands
// still until moved again.
void Clock::Advance(std::chrono::system_clock::duration d) {
    g_set = Now() + d;
}
void Clock::UseSystem() {
    g_set.reset();
}
bool Clock::IsSet() {
    return g_set.has_value();
}
