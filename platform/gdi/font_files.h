#pragma once
// Where the platform finds its CJK font, in order of preference. The skin drawers read the
// same list, so that captions drawn at build time match the text drawn at run time.

namespace platform::gdi {

inline constexpr const char* kCjkFontFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

}  // namespace platform::gdi
