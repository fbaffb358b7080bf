#pragma once

// Whether a holiday's parts are offered in the parts bin.
extern int HolidayValentine;
extern int HolidayStPatrick;
extern int HolidayHalloween;
extern int HolidayChristmas;

// All four with the "Holidays" setting, else the one of today's local date (if any).
void SetHolidayFlags();
// The same for a given date (month 1-12).
void SetHolidayFlagsForDate(int month, int day);
