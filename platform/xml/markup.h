#pragma once
// How the document writes its nodes as markup, one line, no indentation, in the form
// the play-list file has always had. Each function appends to out. Text stops at its
// first NUL byte, which no XML document can hold.
#include <string>
#include <string_view>

namespace platform {

// Attribute values: & < " and control bytes become references; > and ' stay.
void AppendAttributeText(std::string& out, std::string_view text);
// Character data: & < > and control bytes other than tab and line feed become
// references; text of blanks alone starts with one, so that it reads back.
void AppendCharacterData(std::string& out, std::string_view text);
// "<!--text-->", as it stands but for a blank that breaks a "-->" inside.
void AppendComment(std::string& out, std::string_view text);
// One or more CDATA sections: "]]>" in the text is split over two of them.
void AppendCData(std::string& out, std::string_view text);
// "<?target text?>", without the blank when text is empty; "?>" in text becomes "? >".
void AppendProcessingInstruction(std::string& out, std::string_view target, std::string_view text);

}  // namespace platform
