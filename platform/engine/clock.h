#pragma once
// The device's date and time. Game code reads it here so that tests can set it.
#include <chrono>
#include <cstdint>
#include <string>

struct DateTime {
    int year = 1970, month = 1, day = 1;  // month 1..12
    int hour = 0, minute = 0, second = 0;
    int weekday = 4;  // 0 = Sunday
    bool operator==(const DateTime&) const = default;
};

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now();
    static std::int64_t UnixSeconds();
    // Local date and time (UTC while a test has set the clock, so results do not depend on the zone).
    static DateTime Local();
    static DateTime Utc();
    // "YYYY-MM-DD HH:MM:SS" of Local().
    static std::string LocalText();

    // Tests: freeze the clock at a moment, move it, and go back to the system clock.
    static void Set(TimePoint t);
    static void SetUnixSeconds(std::int64_t s);
    static void Advance(std::chrono::system_clock::duration d);
    static void UseSystem();
    static bool IsSet();
};
