// CP936 conversion and the runtime's string functions.
#include "fuzz/fuzz_support.h"
#include "platform/base/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto f = fuzz::Fields(data, size, 3);
  const std::string_view s = f[0], what = f[1], with = f[2];

  // AnsiToUtf8 must give valid UTF-8 whatever the input bytes are.
  const std::string ansi = platform::Utf8ToAnsi(s);
  const std::string utf8 = platform::AnsiToUtf8(s);
  FUZZ_CHECK(platform::IsValidUtf8(utf8));
  // What came from ANSI goes back to the same ANSI bytes when it converted cleanly.
  if (utf8.find('?') == std::string::npos) FUZZ_CHECK(platform::Utf8ToAnsi(utf8) == s);
  // The limits are zero, one, half the input and all of it; each cut must be a prefix of the
  // converted text and no longer than its limit.
  for (std::size_t max : {std::size_t{0}, std::size_t{1}, size / 2, size}) {
    const std::string_view cut = platform::AnsiPrefix(ansi, max);
    FUZZ_CHECK(cut.size() <= max && ansi.starts_with(cut));
  }

  const std::size_t length = platform::Len(s);
  FUZZ_CHECK(platform::Len(platform::LCase(s)) == length);
  FUZZ_CHECK(platform::Len(platform::UCase(s)) == length);
  FUZZ_CHECK(platform::Left(s, length) == s);
  // Positions are 1-based, so Mid from 1 returns the whole text.
  FUZZ_CHECK(platform::Mid(s, 1) == s);
  // Left and Mid split at the middle rebuild the text; with a length of 5, Left gives 2 and Mid
  // from 3 gives the other 3.
  FUZZ_CHECK(platform::Left(s, length / 2) + platform::Mid(s, length / 2 + 1) == s);
  FUZZ_CHECK(platform::Right(s, length) == s);
  // The starts are the first position, the middle and two past the end.
  for (std::size_t start : {std::size_t{0}, std::size_t{1}, length / 2 + 1, length + 2}) {
    const std::size_t at = platform::InStr(start, s, what);
    // Text inside the system is UTF-8; raw bytes may match inside a character.
    if (platform::IsValidUtf8(s) && platform::IsValidUtf8(what))
      FUZZ_CHECK(at == 0 || platform::Mid(s, at, platform::Len(what)) == what);
    const std::size_t folded = platform::InStr(start, s, what, true);
    // The case-folded search gives 0 or a position no further than one past the end.
    FUZZ_CHECK(folded <= length + 1);
  }
  (void)platform::Replace(s, what, with);
  const std::string trimmed = platform::Trim(s);
  FUZZ_CHECK(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '));
  // Each decode step moves at least one byte and never past the end, so the walk always
  // terminates.
  for (std::size_t i = 0; i < s.size();) {
    const platform::Utf8Char c = platform::DecodeUtf8(s, i);
    FUZZ_CHECK(c.length >= 1 && i + c.length <= s.size());
    i += c.length;
  }
  return 0;
}
