#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/base/text.h"
#include "platform/ini/ini.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/write_limit.h"

namespace {

TEST(ProfileRules, FindValue) {
  const struct {
    const char* text;
    const char* section;
    const char* key;
    bool found;
    const char* value;
  } cases[] = {
      {"[Version]\r\nVersion=1.2\r\n", "Version", "Version", true, "1.2"},
      {"[version]\nVERSION=1.2\n", "VerSion", "version", true, "1.2"},  // names ignore case
      {"[ tan ]\n  tan  =  1  \n", "tan", "tan", true, "1"},              // blanks around names and value
      {"[tan]\ntan=1 \n", "tan", "tan", true, "1"},
      {"[tan]\ntan=\t1\t\r\n", "tan", "tan", true, "1"},
      {"[tan]\ntan=\"1 \"\n", "tan", "tan", true, "1 "},  // quotes keep what they enclose
      {"[tan]\ntan='x'\n", "tan", "tan", true, "x"},
      {"[tan]\ntan=\"\"x\"\"\n", "tan", "tan", true, "\"x\""},  // only one pair is dropped
      {"[tan]\ntan=\"x\n", "tan", "tan", true, "\"x"},          // an unmatched quote stays
      {"[tan]\ntan=\n", "tan", "tan", true, ""},                // present but empty
      {"[tan]\ntan=a=b\n", "tan", "tan", true, "a=b"},
      {"[tan]\nother=1\n", "tan", "tan", false, ""},
      {"[tui]\ntan=1\n", "tan", "tan", false, ""},  // key of another section
      {"tan=1\n[tan]\n", "tan", "tan", false, ""},  // key before any section
      {"[tan]\n;tan=1\n", "tan", "tan", false, ""},  // a comment is not a key
      {"[tan]\ntan=1\ntan=2\n", "tan", "tan", true, "1"},
      {"[a]\nk=1\n[b]\nk=2\n[a]\nj=3\n", "a", "j", true, "3"},  // a section may come twice
      {"[CONFIG]\r\nname=追风影院\r\n", "config", "NAME", true, "追风影院"},
      {"[CONFIG]\r\nurl=http://x/\r\n== 1.2", "CONFIG", "url", true, "http://x/"},
      {"", "a", "b", false, ""},
  };
  for (const auto& c : cases) {
    std::string value = "unchanged";
    EXPECT_EQ(platform::FindProfileValue(c.text, c.section, c.key, value), c.found) << c.text;
    EXPECT_EQ(value, c.found ? c.value : "unchanged") << c.text;
  }
}

TEST(ProfileRules, WriteValue) {
  const struct {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      // A new file gets the section and the key.
      {"", "BaseInfo", "Version", "1.1", "[BaseInfo]\r\nVersion=1.1\r\n"},
      // Replaced in place, the name as the file spells it; all else kept byte for byte.
      {"; top\r\n[BaseInfo]\r\n VERSION = 1.0 \r\nUpdateDate=2026-1-1\r\n\r\n[x]\r\ny=1",
       "baseinfo", "version", "1.1",
       "; top\r\n[BaseInfo]\r\nVERSION=1.1\r\nUpdateDate=2026-1-1\r\n\r\n[x]\r\ny=1"},
      // A new key goes after the section's last key, before the blank line.
      {"[a]\r\nk=1\r\n\r\n[b]\r\nm=2\r\n", "a", "j", "3", "[a]\r\nk=1\r\nj=3\r\n\r\n[b]\r\nm=2\r\n"},
      {"[a]\r\n[b]\r\n", "a", "j", "3", "[a]\r\nj=3\r\n[b]\r\n"},
      // The section's last line is the file's last, without a break.
      {"[a]\r\nk=1", "a", "j", "3", "[a]\r\nk=1\r\nj=3\r\n"},
      // A missing section is appended at the end.
      {"[a]\r\nk=1", "b", "j", "3", "[a]\r\nk=1\r\n[b]\r\nj=3\r\n"},
      // A file with bare line feeds keeps them.
      {"[a]\nk=1\n", "a", "k", "2", "[a]\nk=2\n"},
      {"[a]\nk=1\n", "b", "k", "2", "[a]\nk=1\n[b]\nk=2\n"},
      {"[a]\r\nk=1\r\n", "a", "k", "", "[a]\r\nk=\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::WithProfileValue(c.before, c.section, c.key, c.value), c.after) << c.before;
}

class IniFileTest : public testsupport::PlatformFixture {
 protected:
  std::string File() const { return ProgramPath("zephskin\\Config.ini").string(); }

  // Reads as a caller with a buffer of blanks does: the text before the first NUL.
  std::string Get(const std::string& section, const std::string& key, const std::string& def, DWORD size,
                  DWORD* length = nullptr) {
    std::string buffer(size, ' ');
    const DWORD n = GetPrivateProfileStringA(section, key, def, buffer, size, File());
    if (length) *length = n;
    return buffer.substr(0, buffer.find('\0'));
  }
};

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesDefault) {
  EXPECT_EQ(Get("Version", "Version", "", 32767), "");
  EXPECT_EQ(Get("Version", "Version", "dflt", 32767), "dflt");
  EXPECT_EQ(Get("Version", "Version", " d f  ", 32767), " d f");
  EXPECT_EQ(Get("Version", "Version", "   ", 32767), "");
  WriteProgramFile("zephskin/Config.ini", "[Version]\r\nVersion=\r\nOther=x\r\n");
  EXPECT_EQ(Get("Version", "Version", "dflt", 32767), "");  // present and empty
  EXPECT_EQ(Get("Version", "Missing", "dflt", 32767), "dflt");
  EXPECT_EQ(Get("Nothing", "Version", "dflt", 32767), "dflt");
}

TEST_F(IniFileTest, ValueIsCutToTheBufferOnACharacterBoundary) {
  // "版本" is two double-byte characters in CP936.
  WriteProgramFile("zephskin/Config.ini", platform::Utf8ToAnsi("[v]\r\nk=1.2345\r\nc=a版本\r\n"));
  const struct {
    const char* key;
    DWORD size;
    const char* text;
    DWORD length;
  } cases[] = {
      {"k", 32767, "1.2345", 6}, {"k", 4, "1.2", 3}, {"k", 1, "", 0},
      {"c", 6, "a版本", 5},       {"c", 5, "a版", 3},  {"c", 4, "a版", 3},
      {"c", 3, "a", 1},
  };
  for (const auto& c : cases) {
    DWORD length = 99;
    EXPECT_EQ(Get("v", c.key, "", c.size, &length), c.text) << c.key << " " << c.size;
    EXPECT_EQ(length, c.length) << c.key << " " << c.size;
  }
  // The rest of the caller's buffer is left as it was.
  std::string buffer(10, ' ');
  GetPrivateProfileStringA("v", "k", "", buffer, 10, File());
  EXPECT_EQ(buffer, std::string("1.2345") + '\0' + "   ");
}

TEST_F(IniFileTest, IntegerValues) {
  WriteProgramFile("update.ini",
                   "[BaseInfo]\r\nRecordUpdateDate=1\r\nA= 42abc\r\nB=abc\r\nC=\r\nD=-3\r\nE=\"7\"\r\n");
  const std::string file = ProgramPath("update.ini").string();
  const struct {
    const char* key;
    int def;
    UINT expected;
  } cases[] = {
      {"RecordUpdateDate", 0, 1}, {"A", 5, 42}, {"B", 5, 0}, {"C", 5, 5},
      {"D", 0, static_cast<UINT>(-3)}, {"E", 0, 7}, {"Missing", 9, 9},
  };
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileIntA("baseinfo", c.key, c.def, file), c.expected) << c.key;
  EXPECT_EQ(GetPrivateProfileIntA("BaseInfo", "X", 4, ProgramPath("none.ini").string()), 4u);
}

TEST_F(IniFileTest, WritesCreateReplaceAndAppendInCp936) {
  const std::string file = ProgramPath("update.ini").string();
  EXPECT_TRUE(WritePrivateProfileStringA("BaseInfo", "Version", "1.1", file));
  EXPECT_TRUE(WritePrivateProfileStringA("BaseInfo", "RecordUpdateDate", "0", file));
  EXPECT_TRUE(WritePrivateProfileStringA("BaseInfo", "version", "1.2", file));
  EXPECT_TRUE(WritePrivateProfileStringA("名称", "标题", "追风影院", file));
  EXPECT_EQ(ReadProgramFile("update.ini"),
            platform::Utf8ToAnsi("[BaseInfo]\r\nVersion=1.2\r\nRecordUpdateDate=0\r\n[名称]\r\n标题=追风影院\r\n"));

  std::string buffer(64, ' ');
  GetPrivateProfileStringA("名称", "标题", "", buffer, 64, file);
  EXPECT_EQ(buffer.substr(0, buffer.find('\0')), "追风影院");

  // A file that cannot be created is a failure.
  EXPECT_FALSE(WritePrivateProfileStringA("a", "b", "c", ProgramPath("no/such/dir/x.ini").string()));
}

TEST_F(IniFileTest, AWriteCutShortLeavesTheOldFileWhole) {
  // A full disk part of the way through the new file.
  const std::string old = "[BaseInfo]\r\nVersion=1.1\r\nRecordUpdateDate=20240101\r\n" + std::string(4000, ';') + "\r\n";
  WriteProgramFile("update.ini", old);
  const std::string file = ProgramPath("update.ini").string();
  {
    testsupport::WriteLimit limit(1024);
    EXPECT_FALSE(WritePrivateProfileStringA("BaseInfo", "RecordUpdateDate", "20240202", file));
  }
  EXPECT_EQ(ReadProgramFile("update.ini"), old);
  for (const auto& entry : std::filesystem::directory_iterator(programFolder)) {
    EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "update.ini") << entry.path();
  }
  EXPECT_TRUE(WritePrivateProfileStringA("BaseInfo", "RecordUpdateDate", "20240202", file));
  EXPECT_EQ(GetPrivateProfileIntA("BaseInfo", "RecordUpdateDate", 0, file), 20240202u);
}

TEST_F(IniFileTest, AFifoInPlaceOfTheProfileIsNoProfile) {
  std::filesystem::create_directories(ProgramPath("zephskin"));
  const std::string fifo = ProgramPath("zephskin/Config.ini").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  std::string buffer(16, ' ');
  DWORD length = 0;
  UINT number = 0;
  BOOL written = TRUE;
  // Returns at once with the default instead of waiting for a writer.
  EXPECT_TRUE(testsupport::ReturnsWithoutBlockingOn(fifo, [&] {
    length = GetPrivateProfileStringA("Version", "Version", "none", buffer, 16, File());
    number = GetPrivateProfileIntA("Version", "Version", 3, File());
    written = WritePrivateProfileStringA("Version", "Version", "1", File());
  }));
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(number, 3u);
  // Nor is it replaced by a file that would lose what it stood for.
  EXPECT_FALSE(written);
}

}  // namespace
