// The updater's inputs: update.txt and update.ini values, dates, package names and the
// numbers of the server's headers.
#include <cctype>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/base/text.h"
#include "platform/ini/ini.h"
#include "updater/update_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two fields give one value, tried as a date, a package name and header numbers, and the text of
  // update.txt or update.ini.
  const auto f = fuzz::Fields(data, size, 2);
  const std::string_view field = f[0], file = f[1];

  if (const auto date = Update::ParseDateYMD(field)) {
    const std::string text = Update::FormatDateYMD(*date);
    // Formatting a parsed date and parsing it again must give back the same date.
    FUZZ_CHECK(Update::ParseDateYMD(text) == date);
    (void)Update::AddDays(*date, 15);
    (void)Update::AddDays(*date, -15);
  }
  if (Update::IsPlainPackageName(field)) {
    // A plain package name has no slash and no space at either end.
    FUZZ_CHECK(field.find('/') == std::string_view::npos && field.front() != ' ' && field.back() != ' ');
    // Only unreserved bytes and %XX escapes go into the address.
    for (char c : Update::PercentEncode(field)) FUZZ_CHECK(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-._~%", c));
  }
  // A parsed content length is never negative.
  if (const auto length = Update::ParseContentLength(field)) FUZZ_CHECK(*length >= 0);
  const int status = Update::ParseStatusCode(field);
  // The status code is zero or more, even for text that is not a status line.
  FUZZ_CHECK(status >= 0);

  const std::string text = platform::AnsiToUtf8(file);
  std::string value;
  // Each BaseInfo value that is found is also tried as a date and as a package name.
  for (const char* key : {"Version", "UpdatePack", "UpdateDate", "RecordUpdateDate", "GetUpdateDate"}) {
    if (platform::FindProfileValue(text, "BaseInfo", key, value)) {
      (void)Update::ParseDateYMD(value);
      (void)Update::IsPlainPackageName(value);
    }
  }
  float r = 0;
  // The first four bytes of the field are read as a float; only values in Rnd's range [0, 1) must
  // map to between 1 and 15 deferral days.
  if (field.size() >= sizeof r) {
    std::memcpy(&r, field.data(), sizeof r);
    if (r >= 0 && r < 1) {
      const int days = Update::DeferralDays(r);
      FUZZ_CHECK(days >= 1 && days <= 15);
    }
  }
  return 0;
}
