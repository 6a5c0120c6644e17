/*
 * Turns the host flags a user typed into the HostOptions a session runs with. Table holds the rows
 * that bind each flag to a HostFlags field; the check functions named there judge raw text during
 * parsing, and an empty result means the value is good. CodePageOf and ToHostOptions read the
 * filled record afterwards and supply the fallback for each field left unset, because the defaults
 * in the rows only feed the help text.
 */
#include "cli/HostFlags.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/UsableCpus.h"
#include "gallery/Folders.h"
#include "platform/Platform.h"

namespace app {
namespace fs = std::filesystem;
namespace {

// Converts between the flag's megapixels and the plain pixel count that HostOptions holds.
constexpr uint64_t kMegapixel = 1'000'000;

// The error_code overloads keep a failed lookup from throwing; it simply counts as no folder. A
// path to a regular file gives "not a folder: ", a missing path "no such folder: ".
std::string ExistingFolderCheck(const std::string& text) {
  std::error_code ec;
  if (fs::is_directory(text, ec)) return std::string();
  return (fs::exists(text, ec) ? "not a folder: " : "no such folder: ") + text;
}

// Names match exactly, so "Utf-8" is refused. CodePageCheck and CodePageOf both go through here,
// which keeps the accepted names and their meaning in step.
std::optional<int> CodePageNamed(const std::string& name) {
  if (name == "utf-8" || name == "UTF-8" || name == "65001") return platform::kCodePageUtf8;
  if (name == "936") return platform::kCodePageChinese;
  if (name == "1252") return platform::kCodePageWestern;
  return std::nullopt;
}

std::string CodePageCheck(const std::string& text) {
  return CodePageNamed(text) ? std::string() : "must be utf-8, 936 or 1252";
}

std::span<const OptionRow<HostFlags>> Table() {
  // An array rather than a vector: GCC 12 fails on the rows as an initializer list.
  static const OptionRow<HostFlags> table[] = {
      {.flag = "--styles",
       .field = &HostFlags::styles,
       .help = "The folder of style folders (default: the styles installed with vitrine)",
       .valueName = "DIR",
       .check = ExistingFolderCheck},
      {.flag = "--config",
       .field = &HostFlags::config,
       .help = "Where the last used settings are kept (default: $XDG_CONFIG_HOME/vitrine)",
       .valueName = "DIR"},
      {.flag = "--code-page",
       .field = &HostFlags::codePage,
       .help = "The host's ANSI code page: utf-8 for publishing, 936 for pages that match older "
               "builds byte for byte, or 1252",
       .valueName = "utf-8|936|1252",
       .defaultValue = "utf-8",
       .check = CodePageCheck},
      {.flag = "--open",
       .field = &HostFlags::open,
       .help = "Open the finished gallery in the web browser"},
      {.flag = "--yes",
       .field = &HostFlags::yes,
       .help = "Answer yes to the questions (write the built-in pages when a style fails; build "
               "into a folder that holds pages but is no gallery)",
       .excludes = {"--no"}},
      {.flag = "--no", .field = &HostFlags::no, .help = "Answer no to the questions"},
      {.flag = "--quiet",
       .field = &HostFlags::quiet,
       .help = "Print only errors and questions: no progress, notes or summary"},
      {.flag = "--wait",
       .field = &HostFlags::wait,
       .help = "When another build is writing into the destination, wait for it to end "
               "(default: stop with a message naming it)"},
      {.flag = "--pixel-limit",
       .field = &HostFlags::pixelLimit,
       .help = "The largest photo the host opens, in megapixels; larger ones are skipped and "
               "named",
       .valueName = "MP",
       .range = IntRange{1, 100'000},
       .defaultValue = static_cast<int>(HostOptions().pixelLimit / kMegapixel)},
      {.flag = "--jobs",
       .field = &HostFlags::jobs,
       .help = "Photos worked on at once, each on a thread of its own (default: the CPUs the "
               "process may use, by its affinity and CPU quota; 1 works on one photo at a time)",
       .valueName = "N",
       .range = IntRange{1, 256},
       .defaultValue = UsableCpuCount()},
  };
  // The array is static, so the span stays valid after the return. It is built on the first call,
  // which is also when UsableCpuCount supplies the default shown for --jobs.
  return table;
}

// The folder of the command itself, from which the installed module and styles are found.
fs::path CommandFolder() {
  std::error_code ec;
  // The link leads to the running binary, whatever PATH or the working directory says. If it
  // cannot be read, the working directory stands in for the command's folder.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path();
  return exe.parent_path();
}

}  // namespace

std::span<const OptionRow<HostFlags>> HostOptionTable() { return Table(); }

// The first fallback covers an unset flag, the second a name that CodePageNamed does not know, as
// in a record that was filled without CodePageCheck.
int CodePageOf(const HostFlags& flags) {
  return CodePageNamed(flags.codePage.value_or("utf-8")).value_or(platform::kCodePageUtf8);
}

HostOptions ToHostOptions(const HostFlags& flags, bool useDisplay) {
  HostOptions options;
  const fs::path bin = CommandFolder();
  // lexically_normal folds any ".." by text alone, without touching the disk.
  options.modulePath = (bin / VITRINE_MODULE_FROM_BIN).lexically_normal();
  options.styleRoot = flags.styles.empty() ? (bin / VITRINE_STYLES_FROM_BIN).lexically_normal()
                                           : AbsoluteFolder(flags.styles);
  options.messagesFolder = (bin / VITRINE_MESSAGES_FROM_BIN).lexically_normal();
  if (!flags.config.empty()) options.configFolder = AbsoluteFolder(flags.config);
  options.openInBrowser = flags.open;
  options.isQuiet = flags.quiet;
  // With neither flag, answer keeps the value HostOptions gives it. The table makes --yes and --no
  // exclude each other; in a record with both set, no wins by coming last.
  if (flags.yes) options.answer = true;
  if (flags.no) options.answer = false;
  options.useDisplay = useDisplay;
  // Widened before multiplying: the top of the range, 100,000 megapixels, is 100,000,000,000
  // pixels, more than a 32-bit int holds.
  if (flags.pixelLimit) options.pixelLimit = static_cast<uint64_t>(*flags.pixelLimit) * kMegapixel;
  options.jobs = flags.jobs.value_or(UsableCpuCount());
  return options;
}

}  // namespace app
