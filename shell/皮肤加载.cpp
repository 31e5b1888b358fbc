#include "shell/皮肤加载.h"

#include "platform/forms/form.h"
#include "shell/Form1.h"

namespace 皮肤加载 {

void LoadSkin() {
  // The pictures and the icon are put on here by a later change. The start pages must come
  // whatever the skin did, so T4 is armed in any case.
  forms::Get<Form1>().T4.Enabled(true);
}

}  // namespace 皮肤加载
