// The catalogs of the module's messages: how a .po text is read, how an alert's placeholders are
// filled, and that every shipped catalog still translates the module's own strings, with the
// module's directives, and nothing but its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "BuiltResources.h"
#include "core/MessageCatalog.h"

namespace {

namespace fs = std::filesystem;
using host::MessageCatalog;

// Binary mode keeps the bytes of the file as they are, line ends included. A file that cannot be
// opened gives an empty string and no error of its own.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The printf directives of a format, in order ("%s", "%d"); "%%" is none.
std::vector<std::string> Directives(const std::string& format) {
  std::vector<std::string> found;
  // Each pass starts at a percent sign, skips flags, width, precision and length letters, and
  // takes the first other character as the conversion: "%-5ld" is kept whole, because "-", "5" and
  // "l" are skipped and "d" ends it.
  for (size_t i = format.find('%'); i != std::string::npos; i = format.find('%', i)) {
    size_t end = format.find_first_not_of("0123456789.-+# l", i + 1);
    // Only flags or digits follow the last percent sign, so there is no conversion character to
    // take.
    if (end == std::string::npos) break;
    if (format[end] != '%') found.push_back(format.substr(i, end - i + 1));
    // Going on behind the conversion character keeps the second sign of "%%" from starting a
    // directive: "%%d" gives none, while "%%%d" gives "%d".
    i = end + 1;
  }
  return found;
}

// The placeholders ("{source}") a translation names.
std::set<std::string> Placeholders(const std::string& text) {
  std::set<std::string> found;
  // The search goes on one character after the opening brace, not after the closing one, so a
  // brace inside another is looked at too: "{a {b}" gives both "a {b" and "b". A brace that is
  // never closed gives nothing, and a name used twice is kept once.
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    const size_t close = text.find('}', open);
    if (close != std::string::npos) found.insert(text.substr(open + 1, close - open - 1));
  }
  return found;
}

TEST(MessageCatalogTest, ReadsEntriesKeyedByTheStringsNumber) {
  // The translation of 16022 starts with an empty msgstr and goes on in two quoted lines, which
  // are joined without a break between them. The entry for {source} follows the empty 16024
  // without a blank line, so a new msgctxt alone has to end the entry before it.
  const std::string text =
      "# a comment\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Language: en\\n\"\n"
      "\n"
      "#. a note to translators\n"
      "#, c-format\n"
      "msgctxt \"16022\"\n"
      "msgid \"值 %d\"\n"
      "msgstr \"\"\n"
      "\"Value %d \"\n"
      "\"is \\\"low\\\"\\tnow\"\n"
      "\n"
      "#, fuzzy\n"
      "msgctxt \"16023\"\n"
      "msgid \"模糊\"\n"
      "msgstr \"Vague\"\n"
      "\n"
      "msgctxt \"16024\"\n"
      "msgid \"未译\"\n"
      "msgstr \"\"\n"
      "msgctxt \"{source}\"\n"
      "msgid \"source\"\n"
      "msgstr \"the source folder\"\n";
  std::string error;
  std::optional<MessageCatalog> catalog = MessageCatalog::Parse(text, &error);
  ASSERT_TRUE(catalog) << error;
  // The words for {source} are not counted here either: they serve Fill and are no entry with a
  // string number.
  ASSERT_EQ(1u, catalog->Entries().size()) << "the header, a fuzzy and an empty entry are left out";
  ASSERT_NE(nullptr, catalog->Find(16022));
  EXPECT_EQ("值 %d", catalog->Find(16022)->original);
  EXPECT_EQ("Value %d is \"low\"\tnow", catalog->Find(16022)->translation);
  EXPECT_EQ(nullptr, catalog->Find(16023));
  EXPECT_EQ(nullptr, catalog->Find(16024));
  EXPECT_EQ("in the source folder", catalog->Fill("in {source}", {}));
}

TEST(MessageCatalogTest, RefusesWhatIsNoCatalogOfThisForm) {
  const struct {
    const char* text;
    const char* error;
  } kCases[] = {
      {"msgctxt \"16016\"\nmsgid \"a\"\n", "line 1: an entry without msgid or msgstr"},
      {"msgid \"a\"\nmsgstr \"b\"\n", "line 1: an entry without the string's number"},
      {"msgctxt \"1601x\"\nmsgid \"a\"\nmsgstr \"b\"\n", "line 1: msgctxt \"1601x\" is neither"},
      {"msgctxt \"{Source}\"\nmsgid \"a\"\nmsgstr \"b\"\n", "line 1: msgctxt \"{Source}\""},
      {"msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"b\"\nmsgctxt \"1\"\nmsgid \"a\"\nmsgstr \"c\"\n",
       "line 4: string 1 is translated twice"},
      {"msgctxt \"1\"\nmsgid \"a\nmsgstr \"b\"\n", "line 2: a keyword without a quoted text"},
      {"msgctxt \"1\"\nmsgid \"a\\q\"\nmsgstr \"b\"\n", "line 2: a keyword without a quoted text"},
      {"\"stray\"\n", "line 1: a quoted text that continues nothing"},
      {"msgctxt \"1\"\nmsgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n",
       "line 3: \"msgid_plural\" is not read"},
      {"msgctxt \"1\"\nmsgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n", "line 3: msgid given twice"},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_FALSE(MessageCatalog::Parse(c.text, &error)) << c.text;
    // The expected text only has to be the start of the error, so a case may leave out how the
    // message ends.
    EXPECT_EQ(0u, error.find(c.error)) << c.text << "\ngave: " << error;
  }
}

TEST(MessageCatalogTest, FillsPlaceholdersWithTheRunsFoldersOrTheCatalogsWords) {
  std::string error;
  std::optional<MessageCatalog> catalog = MessageCatalog::Parse(
      "msgctxt \"{source}\"\nmsgid \"s\"\nmsgstr \"the source folder\"\n", &error);
  ASSERT_TRUE(catalog) << error;
  // The source is given with its closing slash, which is dropped in the filled text unless the
  // folder is "/" itself. The empty destination counts as no value at all, so Fill turns to the
  // catalog's words, and this catalog has some for {source} only.
  const std::map<std::string, std::string> known = {{"source", "/home/u/Pictures/"},
                                                    {"destination", ""}};
  const struct {
    const char* text;
    std::map<std::string, std::string> values;
    const char* filled;
  } kCases[] = {
      {"No photos in {source}.", known, "No photos in /home/u/Pictures."},
      {"No photos in {source}.", {}, "No photos in the source folder."},
      {"{source} and {source}", known, "/home/u/Pictures and /home/u/Pictures"},
      {"root {source}", {{"source", "/"}}, "root /"},
      // Unknown, without words: left as it is; so are braces that are no placeholder.
      {"into {destination}", known, "into {destination}"},
      {"a {b {source} {} {2} } {", known, "a {b /home/u/Pictures {} {2} } {"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.filled, catalog->Fill(c.text, c.values)) << c.text;
}

// The strings of the module that are gallery content or names (labels of the pages, file and
// folder names) are never translated, so a gallery is the same in every locale; these are the
// ones outside the message list that messages use.
const std::set<int32_t> kMessageStringsOutsideTheList = {17028, 17030, 17036, 17037,
                                                         17038, 17039, 17040};

TEST(MessageCatalogTest, ShippedCatalogsTranslateEveryMessageOfTheModuleAsItIs) {
  const host::ResourceFile* resources = resources_test::Load(resources_test::Source::kModule);
  ASSERT_NE(nullptr, resources);
  // Counted so that a folder without any .po file fails at the end instead of passing with nothing
  // checked.
  int catalogs = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(VITRINE_TEST_MESSAGES_DIR)) {
    if (file.path().extension() != ".po") continue;
    ++catalogs;
    SCOPED_TRACE(file.path().filename().string());
    std::string error;
    std::optional<MessageCatalog> catalog = MessageCatalog::Parse(Read(file.path()), &error);
    ASSERT_TRUE(catalog) << error;
    for (const auto& [id, entry] : catalog->Entries()) {
      const bool isMessage = (id > 16000 && id < 17000) || kMessageStringsOutsideTheList.count(id);
      EXPECT_TRUE(isMessage) << "string " << id << " is no message";
      // A number the module has no string for gives an empty optional, which differs from any
      // text, so a leftover entry fails here just as a changed original does.
      EXPECT_EQ(resources->StringUtf8(id), std::optional<std::string>(entry.original))
          << "string " << id << ": the catalog translates another text than the module's";
      // The order counts as well as the kinds, since printf takes its arguments by position: a
      // translation that swaps "%s" and "%d" would read the wrong ones.
      EXPECT_EQ(Directives(entry.original), Directives(entry.translation)) << "string " << id;
      for (const std::string& name : Placeholders(entry.translation)) {
        // Filling without values leaves only the catalog's words to use, so a brace that is still
        // there means the catalog has none for this name.
        EXPECT_EQ(std::string::npos, catalog->Fill("{" + name + "}", {}).find('{'))
            << "string " << id << " names {" << name << "}, for which the catalog has no words";
        EXPECT_TRUE(name == "source" || name == "destination")
            << "string " << id << ": the host fills no {" << name << "}";
      }
    }
    // The other direction of the check: the loop above looks only at what the catalog holds, this
    // part looks for messages it lacks. Numbers in the range for which the module has no string
    // are passed over.
    std::vector<int32_t> messages(kMessageStringsOutsideTheList.begin(),
                                  kMessageStringsOutsideTheList.end());
    for (int32_t id = 16001; id < 16064; ++id) {
      if (resources->StringUtf16(id)) messages.push_back(id);
    }
    // Fuzzy and empty entries are dropped while parsing, so a message that has only such an entry
    // counts as missing here.
    for (int32_t id : messages) EXPECT_NE(nullptr, catalog->Find(id)) << "string " << id;
  }
  EXPECT_GE(catalogs, 1) << "no catalog in " << VITRINE_TEST_MESSAGES_DIR;
}

}  // namespace
