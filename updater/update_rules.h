#pragma once
// The updater's pure rules: date texts of update.ini, the random deferral, the package
// name that may be fetched, and the numbers in the server's response headers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/clock.h"

namespace Update {

// "2027/1/5": year, month and day without leading zeros.
std::string FormatDateYMD(const platform::Date& d);

// Year/month/day in digits, leading zeros allowed, naming a real calendar date between the
// years 1 and 9999. Nothing else is read as a date, whatever the locale.
std::optional<platform::Date> ParseDateYMD(std::string_view text);

// The calendar date n days after d (n may be negative).
platform::Date AddDays(const platform::Date& d, int n);

// Days of a deferral for a draw 0 <= r < 1: 1 to 15, the ends half as likely as the rest.
int DeferralDays(float r);

// A package name is fetched only when it is a plain file name of the program folder that
// names none of the files and folders the programs ship or write there.
bool IsPlainPackageName(std::string_view name);

// Every byte but the unreserved ones of an address, as %XX.
std::string PercentEncode(std::string_view text);

// A Content-Length that may be trusted: decimal digits only, 0 to 2^31 - 1.
std::optional<std::int32_t> ParseContentLength(std::string_view text);

// The status code of the status line's header text; 0 when it is not a number.
int ParseStatusCode(std::string_view text);

inline bool IsSuccessStatus(int status) { return status >= 200 && status <= 299; }

}  // namespace Update
