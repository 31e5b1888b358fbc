#pragma once
// The main window's skin: its pictures from zephskin\skin\, its icon, and the start-page
// timer that waits for a complete skin.

namespace 皮肤加载 {

// Called once, first in the main window's load.
void LoadSkin();

}  // namespace 皮肤加载
