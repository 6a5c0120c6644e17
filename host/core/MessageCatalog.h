// The module's messages in the user's language: a catalog in gettext's .po form whose entries
// are keyed by the module's string numbers (msgctxt "16016"), each msgid the module's own text
// and each msgstr its translation. The host gives a translation in place of the module's string
// when the module fetches it, so the module formats and shows the translated text itself; the
// catalog adds nothing the module could misread as a format (the folders it names are filled in
// when the alert arrives, from placeholders such as "{source}").
#ifndef VITRINE_HOST_CORE_MESSAGE_CATALOG_H
#define VITRINE_HOST_CORE_MESSAGE_CATALOG_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class MessageCatalog {
 public:
  struct Entry {
    std::string original;     // the msgid: the module's text it translates (UTF-8)
    std::string translation;  // the msgstr (UTF-8)
  };

  // Reads a catalog. Entries keyed by a number are the module's strings; entries keyed by a
  // placeholder ("{source}") give the words shown when that placeholder's value is unknown.
  // Fuzzy and untranslated entries are left out, as gettext leaves them. nullopt, and error
  // set to the line and the fault, for a text that is no catalog of this form.
  static std::optional<MessageCatalog> Parse(std::string_view text, std::string* error);

  // The translation of the module's string id (UTF-8), or null.
  const Entry* Find(int32_t id) const;
  const std::map<int32_t, Entry>& Entries() const { return entries_; }

  // text with each "{name}" of a placeholder replaced by values' value for it, or, where values
  // has none, by the catalog's words for it. A trailing separator of a folder is left out.
  // Other braces are left as they are.
  std::string Fill(std::string_view text, const std::map<std::string, std::string>& values) const;

 private:
  std::map<int32_t, Entry> entries_;
  std::map<std::string, std::string> placeholderWords_;  // "source" -> "the source folder"
};

// The language of the user's messages, from LC_ALL, LC_MESSAGES or LANG (the first set and not
// empty): "zh" for zh_CN.UTF-8, "" for C, POSIX or none of them set.
std::string MessageLanguage();

}  // namespace host

#endif  // VITRINE_HOST_CORE_MESSAGE_CATALOG_H
