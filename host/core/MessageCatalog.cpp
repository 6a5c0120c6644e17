/*
 * Reads a .po text line by line into a map of translations keyed by number and a map of words
 * keyed by placeholder name, then answers lookups and fills placeholders from them. Parse gathers
 * one entry at a time and stores it only when the next entry begins or the text ends, so an
 * entry's faults surface later than its lines are read. The first fault ends the parse and no
 * partial catalog is returned. Picking the language from the environment is separate and shares no
 * state with the catalog.
 */
#include "core/MessageCatalog.h"

#include <cctype>
#include <cstdlib>

namespace host {
namespace {

// One entry as it is being read.
struct Pending {
  std::optional<std::string> context;
  // Optional, because the header's msgid "" is present but empty, which must differ from a msgid
  // that was never given.
  std::optional<std::string> id;
  std::optional<std::string> translation;
  bool isFuzzy = false;
  // Line of the entry's first keyword, reported when the entry as a whole turns out to be faulty.
  int line = 0;
};

// The string between the quotes of a .po line, its escapes read; nullopt for a malformed one.
std::optional<std::string> QuotedText(std::string_view s) {
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
  std::string text;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (c == '"') return std::nullopt;
    if (c != '\\') {
      text += c;
      continue;
    }
    // The escaped character must come before the closing quote: in "a\" the backslash would
    // otherwise take the closing quote as its own.
    if (i + 2 >= s.size()) return std::nullopt;
    switch (s[++i]) {
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case '"':
        text += '"';
        break;
      case '\\':
        text += '\\';
        break;
      default:
        return std::nullopt;
    }
  }
  return text;
}

// Also drops the carriage return that CRLF files leave before each newline. The casts matter
// because isspace is undefined for negative char values, which UTF-8 bytes can be.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The string number of a context, or nullopt when it is no plain decimal number.
std::optional<int32_t> NumberOf(const std::string& context) {
  // Nine digits at most, so the largest value, 999999999, fits an int32_t and strtol cannot
  // overflow it.
  if (context.empty() || context.size() > 9) return std::nullopt;
  for (char c : context) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return static_cast<int32_t>(std::strtol(context.c_str(), nullptr, 10));
}

// Parse and Fill share this rule, so a key the catalog accepts is one that Fill can look up. Names
// such as "0" or "Source" do not pass.
bool IsPlaceholderName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!std::islower(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

}  // namespace

std::optional<MessageCatalog> MessageCatalog::Parse(std::string_view text, std::string* error) {
  MessageCatalog catalog;
  Pending entry;
  std::string* continued = nullptr;  // the string a line of only a quoted text continues
  bool nextIsFuzzy = false;
  auto fail = [&](int line, const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return std::nullopt;
  };
  // Takes the entry read so far into the catalog.
  auto finish = [&]() -> std::optional<std::string> {
    // Nothing was read, as in an empty text or one of comments alone; that is no fault.
    if (!entry.id && !entry.context && !entry.translation) return std::nullopt;
    if (!entry.id || !entry.translation) return std::string("an entry without msgid or msgstr");
    if (!entry.context) {
      // Only the header (msgid "") may go without the string's number.
      if (!entry.id->empty()) return std::string("an entry without the string's number (msgctxt)");
    } else if (!entry.isFuzzy && !entry.translation->empty()) {
      // Only usable translations get this far, so a fuzzy or untranslated entry is dropped without
      // its key being checked.
      const std::string& context = *entry.context;
      if (std::optional<int32_t> id = NumberOf(context)) {
        // Compared as numbers, so "7" and "007" count as the same string.
        if (catalog.entries_.count(*id)) return "string " + context + " is translated twice";
        catalog.entries_[*id] = Entry{*entry.id, *entry.translation};
      } else if (context.size() > 2 && context.front() == '{' && context.back() == '}' &&
                 IsPlaceholderName(std::string_view(context).substr(1, context.size() - 2))) {
        catalog.placeholderWords_[context.substr(1, context.size() - 2)] = *entry.translation;
      } else {
        return "msgctxt \"" + context + "\" is neither a string number nor a {placeholder}";
      }
    }
    // Reset only on success: after a fault the caller still needs entry.line for its message.
    entry = Pending{};
    return std::nullopt;
  };

  int lineNumber = 0;
  size_t start = 0;
  // With <=, a last line without a newline is still read, and a text ending in one gives a final
  // empty line. Setting start to end + 1 then passes the size and ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (line.empty()) {
      // A blank line stops continuation but does not finish the entry; its remaining keywords may
      // still follow.
      continued = nullptr;
      continue;
    }
    if (line.front() == '#') {
      if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos) {
        // Held back rather than set on entry, which at this point may still be the previous one,
        // waiting to be finished.
        nextIsFuzzy = true;
      }
      continue;
    }
    if (line.front() == '"') {
      std::optional<std::string> more = QuotedText(line);
      if (!more) return fail(lineNumber, "a malformed quoted text");
      if (!continued) return fail(lineNumber, "a quoted text that continues nothing");
      *continued += *more;
      continue;
    }
    const size_t space = line.find_first_of(" \t");
    const std::string_view keyword = line.substr(0, space);
    std::optional<std::string> value =
        space == std::string_view::npos ? std::nullopt : QuotedText(Trimmed(line.substr(space)));
    if (!value) return fail(lineNumber, "a keyword without a quoted text");
    std::optional<std::string>* field = keyword == "msgctxt"  ? &entry.context
                                        : keyword == "msgid"  ? &entry.id
                                        : keyword == "msgstr" ? &entry.translation
                                                              : nullptr;
    // Plural forms end here too, since "msgid_plural" and "msgstr[0]" match none of the three
    // keywords.
    if (field == nullptr) {
      return fail(lineNumber, "\"" + std::string(keyword) + "\" is not read (one msgstr a string)");
    }
    // A msgctxt, or a msgid after a finished entry's msgstr, starts the next entry.
    if (entry.translation && field != &entry.translation) {
      if (std::optional<std::string> why = finish()) return fail(entry.line, *why);
    }
    if (field->has_value()) return fail(lineNumber, std::string(keyword) + " given twice");
    if (!entry.context && !entry.id && !entry.translation) {
      entry.line = lineNumber;
      entry.isFuzzy = nextIsFuzzy;
      nextIsFuzzy = false;
    }
    *field = std::move(value);
    // Points into entry, so it goes stale when finish resets that; within the loop, finish is
    // always followed by a fresh assignment here.
    continued = &**field;
  }
  // No later keyword follows the last entry to trigger its storing, so it is taken in here.
  if (std::optional<std::string> why = finish()) return fail(entry.line, *why);
  return catalog;
}

// The pointer refers into the catalog's own map and must not outlive the catalog.
const MessageCatalog::Entry* MessageCatalog::Find(int32_t id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

std::string MessageCatalog::Fill(std::string_view text,
                                 const std::map<std::string, std::string>& values) const {
  std::string filled;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('{', i);
    // Without an opening brace close becomes npos as well, so one test covers both missing braces.
    const size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string name(text.substr(open + 1, close - open - 1));
    filled.append(text.substr(i, open - i));
    if (!IsPlaceholderName(name)) {
      // Only the brace is passed over, so a placeholder further in is still found: "{a {source}"
      // first yields the name "a {source", then "source".
      filled += '{';
      i = open + 1;
      continue;
    }
    // Scanning resumes after the placeholder in text, so braces inside an inserted value are never
    // expanded.
    i = close + 1;
    auto value = values.find(name);
    if (value != values.end() && !value->second.empty()) {
      std::string folder = value->second;
      // The size test keeps a root folder "/" whole.
      if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
      filled += folder;
    } else if (auto words = placeholderWords_.find(name); words != placeholderWords_.end()) {
      filled += words->second;
    } else {
      // Neither a value nor words are known, so the placeholder stays visible as written.
      filled += "{" + name + "}";
    }
  }
  filled.append(text.substr(i));
  return filled;
}

std::string MessageLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string locale(value);
    // Cuts territory, encoding and modifier alike, so "C.UTF-8" becomes "C" and is caught below.
    locale = locale.substr(0, locale.find_first_of("_.@"));
    // This ends the search: LC_ALL=C gives "" even when LANG names a language.
    if (locale == "C" || locale == "POSIX") return "";
    return locale;
  }
  return "";
}

}  // namespace host
