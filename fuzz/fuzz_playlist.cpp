// The play-list file: reading any file, and writing groups then reading them back.
#include "fuzz/fuzz_support.h"
#include "shell/playlist_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string in = fuzz::WriteScratch("list.xml", bytes);
  (void)playlist_file::ReadPlayList(in);

  // Groups from the input's fields: group name, then item name and URL pairs; a field
  // starting with '#' opens the next group.
  std::vector<playlist_file::Group> groups;
  const auto fields = fuzz::Fields(data, size, 64);
  for (std::string_view field : fields) {
    if (groups.empty() || field.starts_with('#')) {
      groups.push_back({playlist_file::XmlSafe(field), {}});
    } else if (groups.back().items.empty() || !groups.back().items.back().url.empty()) {
      groups.back().items.push_back({playlist_file::XmlSafe(field), ""});
    } else {
      groups.back().items.back().url = playlist_file::XmlSafe(field);
    }
  }
  const std::string out = (fuzz::ScratchFolder() / "saved.xml").string();
  FUZZ_CHECK(playlist_file::WritePlayList(out, groups));
  FUZZ_CHECK(playlist_file::ReadPlayList(out) == groups);
  return 0;
}
