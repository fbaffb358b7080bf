/*
 * Sets four global holiday flags from a date: all of them when the "Holidays" profile setting is
 * non-zero, otherwise only the one whose fixed month and day match.
 */
#include "game/Holidays.h"

#include <ctime>

#include "core/GKConfig.h"

int HolidayValentine = 0;
int HolidayStPatrick = 0;
int HolidayHalloween = 0;
int HolidayChristmas = 0;

void SetHolidayFlagsForDate(int month, int day) {
    // Cleared first so a flag from an earlier date does not linger.
    HolidayValentine = HolidayStPatrick = HolidayHalloween = HolidayChristmas = 0;
    if (GKGetProfileInt(nullptr, "Holidays", 0, nullptr) != 0) {
        HolidayValentine = HolidayStPatrick = HolidayHalloween = HolidayChristmas = 1;
        return;
    }
    if (month == 2 && day == 14) HolidayValentine = 1;
    if (month == 3 && day == 17) HolidayStPatrick = 1;
    if (month == 10 && day == 31) HolidayHalloween = 1;
    if (month == 12 && day == 25) HolidayChristmas = 1;
}

void SetHolidayFlags() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // If localtime fails, local stays zeroed: month 1, day 0, which matches no holiday.
    if (std::tm* t = std::localtime(&now)) local = *t;
    SetHolidayFlagsForDate(local.tm_mon + 1, local.tm_mday);
}
