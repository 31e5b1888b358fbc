#include "shell/皮肤加载.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/reset.h"
#include "platform/base/text.h"
#include "platform/forms/form.h"
#include "platform/pictures/pictures.h"
#include "shell/Form1.h"
#include "shell/trace.h"
#include "shell/高清图标.h"

namespace 皮肤加载 {
namespace {

// Built on first use and never freed. The reset hook it registers empties the list whenever the
// platform is reset, so no names carry over from one reset to the next.
std::vector<std::string>& Failed() {
  static auto* failed = [] {
    auto* list = new std::vector<std::string>;
    platform::AddResetHook([] { Failed().clear(); });
    return list;
  }();
  return *failed;
}

bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// The name, not the resolved path, is recorded. This holds both when no file matches and when a
// matching file gives no picture.
forms::Picture LoadSkinPicture(const std::string& folder, const std::string& name) {
  const auto path = FindFile(folder, name);
  forms::Picture picture = path ? platform::LoadPicture(*path) : nullptr;
  if (!picture) Failed().push_back(name);
  return picture;
}

}  // namespace

const std::vector<std::string>& FailedFiles() { return Failed(); }

// A folder that cannot be listed ends the scan with no match, which gives nullopt. If there is no
// exact file and several names differ only in case, the smallest full path wins. For example, with
// "LOGO.JPG" and "Logo.jpg" present, a search for "logo.jpg" returns "LOGO.JPG", because 'O' sorts
// before 'o'.
std::optional<std::string> FindFile(const std::string& folder, const std::string& name) {
  const std::filesystem::path dir = forms::LocalPath(folder);
  if (IsFile(dir / name)) return (dir / name).string();
  std::error_code ec;
  std::vector<std::string> matches;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (platform::EqualsNoCase(entry, name) && IsFile(it->path())) matches.push_back(it->path().string());
  }
  if (matches.empty()) return std::nullopt;
  return *std::min_element(matches.begin(), matches.end());
}

void LoadSkin() {
  Form1& form = forms::Get<Form1>();
  Failed().clear();
  const std::string skin = forms::App::Path() + "\\zephskin\\skin\\";
  const struct {
    const char* file;
    forms::Image* holder;
  } images[] = {
      {"biaotilan.jpg", &form.Image1}, {"Z.jpg", &form.Image2},    {"Y.jpg", &form.Image3},
      {"Close.jpg", &form.Image4},     {"max-1.jpg", &form.Image5}, {"min.jpg", &form.Image6},
      {"hp.jpg", &form.Image7},        {"max-2.jpg", &form.Image8}, {"bf.jpg", &form.Image9},
      {"pk.jpg", &form.Image10},
  };
  // A failed load still passes an empty picture to its holder, so every holder is assigned on each
  // run.
  for (const auto& row : images) row.holder->Picture(LoadSkinPicture(skin, row.file));
  form.Picture9.Picture(LoadSkinPicture(skin, "lbl.jpg"));
  form.logo.Picture(LoadSkinPicture(skin, "logo.jpg"));
  form.yy.Picture(LoadSkinPicture(skin, "jp.jpg"));
  form.zb.Picture(LoadSkinPicture(skin, "zb.jpg"));

  // The icon lives one folder above the skin pictures and goes through the icon loader. A failure
  // is recorded as "icon.ico", after any picture names.
  const auto iconPath = FindFile(forms::App::Path() + "\\zephskin", "icon.ico");
  forms::Picture picture = iconPath ? 高清图标::LoadIconPicture(*iconPath) : nullptr;
  if (!picture) Failed().push_back("icon.ico");
  form.Icon(picture);

  if (!Failed().empty()) {
    std::string list;
    // The names are joined in load order; for example, "Z.jpg, icon.ico" when only those two
    // failed.
    for (const auto& name : Failed()) list += (list.empty() ? "" : ", ") + name;
    trace::Line("皮肤加载: not loaded: " + list);
  }
  // The start pages come whatever the skin did.
  form.T4.Enabled(true);
}

}  // namespace 皮肤加载
