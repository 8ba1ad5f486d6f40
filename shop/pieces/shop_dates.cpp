/*
 * Writes dates as text and reads them back one character at a time, and turns them into seconds on
 * the calendar. Parse carries one position through the text with Number and Expect, which move it
 * only on success, so a failed piece ends the chain. Calendar types then refuse days that do not
 * exist. Seconds makes no such check and needs a real date, such as one Parse returned.
 */
#include "shop/pieces/shop_dates.h"

#include <chrono>
#include <cstdio>

namespace {

// Reads minDigits..maxDigits decimal digits at pos; advances pos.
bool Number(std::string_view s, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits, int& out) {
    // Greedy up to maxDigits: "123" read as 1 to 2 digits gives 12 and leaves the 3 for the next
    // Expect to refuse. Too few digits leave pos and out untouched.
    std::size_t n = 0;
    int value = 0;
    while (pos + n < s.size() && n < maxDigits && s[pos + n] >= '0' && s[pos + n] <= '9') {
        value = value * 10 + (s[pos + n] - '0');
        ++n;
    }
    if (n < minDigits) return false;
    pos += n;
    out = value;
    return true;
}

bool Expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

namespace ShopDates {

std::string Text(const DateTime& d) {
    char out[64];
    std::snprintf(out, sizeof out, "%d/%02d/%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return out;
}

std::string DayText(const DateTime& d) {
    char out[48];
    std::snprintf(out, sizeof out, "%d/%d/%d 00:00:00", d.year, d.month, d.day);
    return out;
}

std::optional<DateTime> Parse(std::string_view s) {
    DateTime d{};
    std::size_t pos = 0;
    if (!Number(s, pos, 4, 4, d.year) || !Expect(s, pos, '/') || !Number(s, pos, 1, 2, d.month) ||
        !Expect(s, pos, '/') || !Number(s, pos, 1, 2, d.day) || !Expect(s, pos, ' ') ||
        !Number(s, pos, 1, 2, d.hour) || !Expect(s, pos, ':') || !Number(s, pos, 2, 2, d.minute) ||
        !Expect(s, pos, ':') || !Number(s, pos, 2, 2, d.second) || pos != s.size())
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year(d.year), month(static_cast<unsigned>(d.month)),
                             day(static_cast<unsigned>(d.day))};
    // Catches what digit counts cannot: 2023/02/29 has the right form but is no day.
    if (!ymd.ok() || d.hour > 23 || d.minute > 59 || d.second > 59) return std::nullopt;
    d.weekday = static_cast<int>(weekday(sys_days(ymd)).c_encoding());
    return d;
}

std::int64_t Seconds(const DateTime& d) {
    using namespace std::chrono;
    const sys_days day = sys_days(year_month_day{year(d.year), month(static_cast<unsigned>(d.month)),
                                                 std::chrono::day(static_cast<unsigned>(d.day))});
    // 1970/01/02 01:00:05 gives 86400 + 3600 + 5 = 90005.
    return day.time_since_epoch().count() * 86400LL + d.hour * 3600LL + d.minute * 60LL + d.second;
}

}  // namespace ShopDates
