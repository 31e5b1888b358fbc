#pragma once
// The platform's profile (INI) functions. Files are CP936 on disk; names and values are
// UTF-8 here. Section and key names match without regard to case. A "\" in a file name
// is a folder separator.
#include <string>

#include "platform/base/types.h"

// Puts the key's value (or def without its trailing blanks when the file, section or key
// is missing) at the start of buffer as the platform does with a caller's ANSI buffer: at
// most size - 1 bytes of CP936 (never half a character), then a NUL; the rest of the
// buffer stays as it was. Returns the number of bytes put before the NUL. The value is
// trimmed of blanks and one pair of enclosing quotes is dropped.
DWORD GetPrivateProfileStringA(const std::string& section, const std::string& key, const std::string& def,
                               std::string& buffer, DWORD size, const std::string& fileName);

// The value's leading whole number (an optional sign, then digits; none gives 0), or def
// when the key is missing or empty.
UINT GetPrivateProfileIntA(const std::string& section, const std::string& key, int def,
                           const std::string& fileName);

// Sets key=value: replaces the key's line in place, or appends the key at the end of its
// section, or appends the section at the end of the file, creating the file if needed.
// Every other byte of the file is kept.
BOOL WritePrivateProfileStringA(const std::string& section, const std::string& key, const std::string& value,
                                const std::string& fileName);

namespace platform {

// The pure rules behind the functions above, on the file's text in UTF-8.
// The value of section/key, or false when there is none.
bool FindProfileValue(const std::string& fileText, const std::string& section, const std::string& key,
                      std::string& value);
// The file's bytes after writing key=value (all in CP936).
std::string WithProfileValue(const std::string& fileBytes, const std::string& section, const std::string& key,
                             const std::string& value);

}  // namespace platform
