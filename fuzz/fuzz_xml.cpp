// The XML document: load a file, save it, load the saved file again.
#include "fuzz/fuzz_support.h"
#include "platform/xml/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = fuzz::WriteScratch("in.xml", std::string_view(reinterpret_cast<const char*>(data), size));
  platform::DOMDocument doc;
  if (!doc.load(in)) return 0;
  (void)doc.selectNodes("playlist/ul");
  (void)doc.selectSingleNode("playlist");
  const std::string out = (fuzz::ScratchFolder() / "out.xml").string();
  if (!doc.save(out)) return 0;
  // What was saved loads again, to the same document: saving it once more gives the same
  // bytes.
  platform::DOMDocument again;
  FUZZ_CHECK(again.load(out));
  const std::string out2 = (fuzz::ScratchFolder() / "out2.xml").string();
  FUZZ_CHECK(again.save(out2));
  FUZZ_CHECK(fuzz::ReadScratch("out.xml") == fuzz::ReadScratch("out2.xml"));
  return 0;
}
