#pragma once
// The one date form the coin store and the daily streak write and read: "yyyy/MM/dd HH:mm:ss". Months,
// days and hours may also come with one digit; the device's locale plays no part.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/clock.h"

namespace ShopDates {
// Two digits for every field but the year.
std::string Text(const DateTime& date);
// The day at midnight, "yyyy/M/d 00:00:00": months and days without a leading zero.
std::string DayText(const DateTime& date);
// None when the text is not a real date and time in that form.
std::optional<DateTime> Parse(std::string_view text);
// Seconds since 1970-01-01 00:00:00 of the date read as a plain calendar date (no zone).
std::int64_t Seconds(const DateTime& date);
}  // namespace ShopDates
