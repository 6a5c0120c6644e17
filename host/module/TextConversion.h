// Texts of parsed resources: UTF-16 as stored, to UTF-8 and to the ANSI code page in force.
#ifndef VITRINE_HOST_MODULE_TEXTCONVERSION_H
#define VITRINE_HOST_MODULE_TEXTCONVERSION_H

#include <string>
#include <string_view>

#include "module/ByteReader.h"
#include "platform/Platform.h"

namespace host::resource {

struct ConvertedText {
  std::string ansi;
  std::string utf8;
};

inline ConvertedText Convert(std::u16string_view text) {
  ConvertedText out;
  out.utf8 = Utf16ToUtf8(text);
  out.ansi = platform::Utf8ToAnsi(out.utf8);
  return out;
}

}  // namespace host::resource

#endif  // VITRINE_HOST_MODULE_TEXTCONVERSION_H
