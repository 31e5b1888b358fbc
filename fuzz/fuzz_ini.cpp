// Profile (INI) text: reading a value, writing one, and the file functions on a real file.
#include "fuzz/fuzz_support.h"
#include "platform/base/text.h"
#include "platform/ini/ini.h"

// Four NUL-separated fields give the section, key, value and profile text, and any field the input
// lacks is empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto f = fuzz::Fields(data, size, 4);
  const std::string section(f[0]), key(f[1]), value(f[2]), file(f[3]);

  std::string found;
  (void)platform::FindProfileValue(platform::AnsiToUtf8(file), section, key, found);
  const std::string written = platform::WithProfileValue(file, section, key, value);

  // A plain name and value written into any file read back as written.
  const auto plain = [](const std::string& t, bool name) {
    if (t.empty() || !platform::IsValidUtf8(t) || t.front() == ' ' || t.back() == ' ') return false;
    if (t.front() == '"' || t.front() == '\'' || t.back() == '"' || t.back() == '\'') return false;
    for (unsigned char c : t) {
      if (c < 0x20 || c == 0x7F || c == '?') return false;
      if (name && (c == '=' || c == '[' || c == ']' || c == ';')) return false;
    }
    // Text that changes on the way to ANSI and back could not be read back identical, so it is not
    // plain.
    return platform::AnsiToUtf8(platform::Utf8ToAnsi(t)) == t;
  };
  // A section starting with ';' is left out as well, even though ';' is already refused anywhere
  // inside a name.
  if (plain(section, true) && plain(key, true) && plain(value, false) && section.front() != ';') {
    std::string back;
    // The written text is converted from ANSI before lookup, the same way the input file was.
    FUZZ_CHECK(platform::FindProfileValue(platform::AnsiToUtf8(written), section, key, back));
    FUZZ_CHECK(back == value);
  }

  const std::string path = fuzz::WriteScratch("fuzz.ini", file);
  std::string buffer(64, ' ');
  // The 64-byte buffer must never be reported as filled: the count stays below 64, for example 3
  // when the default "def" is returned.
  const DWORD n = GetPrivateProfileStringA(section, key, "def", buffer, 64, path);
  FUZZ_CHECK(n < 64);
  (void)GetPrivateProfileIntA(section, key, 7, path);
  (void)WritePrivateProfileStringA(section, key, value, path);
  return 0;
}
