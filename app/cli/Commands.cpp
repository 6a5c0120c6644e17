#include "cli/Commands.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vips/vips8>

#include "base/FileContents.h"
#include "cli/AlbumBuild.h"
#include "cli/GalleryOptions.h"
#include "cli/HostFlags.h"
#include "cli/OptionBinding.h"
#include "cli/OptionTable.h"
#include "core/AnsiText.h"
#include "demo/DemoPhotos.h"
#include "gallery/AlbumTree.h"
#include "gallery/DestinationLock.h"
#include "gallery/Folders.h"
#include "gallery/GalleryRecord.h"
#include "gallery/GalleryRun.h"
#include "gallery/Leftovers.h"
#include "gallery/OutputFolders.h"
#include "gallery/RememberedSettings.h"
#include "platform/HeldFolders.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "sdk/LmMessage.h"
#include "session/ActionFile.h"
#include "session/HostSession.h"
#include "session/TerminalAlerts.h"
#include "ui/DialogHost.h"

namespace app {
namespace fs = std::filesystem;
namespace {

// The module's own title: the site name the settings record starts with.
constexpr int32_t kSiteNameString = 17025;

const std::map<std::string, std::string> kUsage = {
    {"build", "vitrine build SOURCE DEST [options]"},
    {"dialog", "vitrine dialog [options]"},
    {"play", "vitrine play ACTION [--dialog] [options]"},
    {"styles", "vitrine styles [options]"},
    {"about", "vitrine about [options]"},
    {"demo", "vitrine demo [DIR] [options]"},
};

void Error(const std::string& message) { std::fprintf(stderr, "vitrine: %s\n", message.c_str()); }

// A run refused for what it found (a folder that is not there, one that cannot be written, an
// answer of no): the message says what to do; no usage follows, the command line was good.
int Refused(const std::string& message) {
  Error(message);
  return kExitUsage;
}

// An option the command does not have, as the user typed it, with the nearest one it has:
// "--colums is no option of build; did you mean --columns?". Empty when every option of the
// command line is the command's.
std::string UnknownOption(const CLI::App& command, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    if (arg.rfind("--", 0) != 0) continue;
    const std::string name = arg.substr(0, arg.find('='));
    if (command.get_option_no_throw(name) != nullptr || name == "--help" || name == "--help-all") {
      continue;
    }
    std::vector<std::string> known;
    for (const CLI::Option* option : command.get_options()) {
      for (const std::string& longName : option->get_lnames()) known.push_back("--" + longName);
    }
    const std::string nearest = NearestOption(name, known);
    return name + " is no option of " + command.get_name() +
           (nearest.empty() ? "" : "; did you mean " + nearest + "?");
  }
  return "";
}

int UsageError(const std::string& command, const std::string& message) {
  Error(message);
  auto it = kUsage.find(command);
  if (it != kUsage.end()) {
    std::fprintf(stderr, "usage: %s\nRun 'vitrine %s --help' for the options.\n",
                 it->second.c_str(), command.c_str());
  } else {
    std::fprintf(stderr, "Run 'vitrine --help' for the commands.\n");
  }
  return kExitUsage;
}

bool HasDisplay() { return host::ui::HasDisplay(); }

bool StartSession(HostSession& session, const HostFlags& flags, bool useDisplay = false) {
  host::Status started = session.Start(ToHostOptions(flags, useDisplay));
  if (!started.IsOk()) Error(started.Message());
  return started.IsOk();
}

// Why the host offers the module no style although the style folder holds some: the code page
// cannot hold any of their names. Empty when that is not so; the module then says itself
// that there is no style.
std::string UnheldStylesReason(const HostSession& session, const HostFlags& flags) {
  std::vector<std::string> unheld;
  if (!session.StyleNames(&unheld).empty() || unheld.empty()) return "";
  std::string list;
  for (const std::string& name : unheld) list += (list.empty() ? "" : ", ") + name;
  const std::string codePage = std::to_string(platform::AnsiCodePage());
  return "no style in " + ToHostOptions(flags).styleRoot.string() + " can be named in code page " +
         codePage + " (its styles are " + list + "); " +
         (platform::AnsiCodePage() == platform::kCodePageUtf8
              ? "rename the style folders, or give --styles DIR with other styles"
              : "run with --code-page utf-8 (the default), or give --styles DIR with styles "
                "whose folder names code page " +
                    codePage + " can hold");
}

// The module builds nothing without a style: a run that could offer it none ends before it
// starts, saying why.
bool OffersAStyle(const HostSession& session, const HostFlags& flags) {
  const std::string reason = UnheldStylesReason(session, flags);
  if (!reason.empty()) Error(reason);
  return reason.empty();
}

// ---- Outcome of a run ----------------------------------------------------------------------

std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Whether a run wrote its gallery without an error: what Report gives exit status 0 for.
bool IsSuccess(const RunOutcome& outcome) {
  return outcome.result == kLmNoError && !outcome.isInterrupted && !outcome.addresses.empty() &&
         outcome.errorAlerts == 0 && outcome.writeFailure.IsOk();
}

// Prints what the run came to and gives the exit status. summaryTail goes into the summary line
// before the seconds, which stay last.
int Report(const RunOutcome& outcome, bool isQuiet, const std::string& summaryTail = "") {
  // Ctrl-C at the terminal's question makes the plug-in write no pages rather than cancel.
  if (outcome.result == kLmErrUserCanceled ||
      (outcome.isInterrupted && outcome.addresses.empty())) {
    Error("cancelled; no pages were written. Run the same command again to finish the gallery.");
    return kExitCancelled;
  }
  // The plug-in does not look at its page writes: a full disk would otherwise pass for success.
  if (!outcome.writeFailure.IsOk()) {
    Error(outcome.writeFailure.Message() +
          "; the gallery is incomplete. Make room or fix the cause, then run the same command "
          "again: it makes every file anew");
    return kExitFailed;
  }
  // The module ends its build at a listed photo that is gone: name it.
  if (outcome.result != kLmNoError && !outcome.vanishedPhotos.empty()) {
    std::string list;
    for (const std::string& path : outcome.vanishedPhotos) {
      list += (list.empty() ? "" : ", ") + path;
    }
    Error((outcome.vanishedPhotos.size() == 1 ? "the photo " : "the photos ") + list +
          (outcome.vanishedPhotos.size() == 1 ? " was" : " were") +
          " removed or renamed during the build, which stopped there; the gallery is "
          "incomplete. Run the same command again to finish it");
    return kExitFailed;
  }
  if (outcome.result != kLmNoError) {
    Error("the plug-in failed with result " + std::to_string(outcome.result) + " (" +
          LmResultText(outcome.result) + ")");
    return kExitFailed;
  }
  if (outcome.addresses.empty()) {
    Error(outcome.errorAlerts > 0 ? "no gallery was written (see the error above)"
                                  : "no gallery was written");
    return kExitFailed;
  }
  if (!isQuiet) {
    // The plug-in names a gallery image after its file without the extension, so such photos
    // overwrite each other's image and only one of them is shown.
    for (const std::vector<std::string>& paths : outcome.sharedNames) {
      std::string list;
      for (const std::string& path : paths) list += (list.empty() ? "" : ", ") + path;
      std::fprintf(stderr,
                   "note: %zu photos share the name \"%s\" (%s); the gallery shows only one of "
                   "them. Rename the others to show them all.\n",
                   paths.size(), fs::path(paths.front()).stem().c_str(), list.c_str());
    }
    const RunCounts& c = outcome.counts;
    const int images = c.listed - c.failed;
    const int upToDate = std::max(0, images - c.exported);
    std::printf("%s\n", outcome.addresses.front().c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "%s, %d exported, %d up to date, %d failed%s, %.1f s\n",
                 Plural(images, "image", "images").c_str(), c.exported, upToDate, c.failed,
                 summaryTail.c_str(), outcome.seconds);
  }
  return outcome.errorAlerts > 0 ? kExitFailed : kExitOk;
}

// Saves the action a successful run handed back. Gives the exit status to use.
int Record(const std::string& actionPath, const RunOutcome& outcome, int32_t playOption,
           int status) {
  if (actionPath.empty() || status != kExitOk) return status;
  if (!outcome.handedBack) {
    Error("the plug-in handed back no settings; nothing was recorded in " + actionPath);
    return kExitFailed;
  }
  Action action;
  action.playOption = playOption;
  action.descriptor = *outcome.handedBack;
  if (host::Status written = WriteActionFile(AbsoluteFolder(actionPath), action); !written.IsOk()) {
    Error(written.Message());
    return kExitFailed;
  }
  return status;
}

// A --record file that cannot be written, or would replace something that is no action, is
// caught before the run rather than after it.
bool CheckRecordPath(const std::string& actionPath, const std::string& command, int* status) {
  if (actionPath.empty()) return true;
  host::Status target = CheckActionTarget(AbsoluteFolder(actionPath));
  if (target.IsOk()) return true;
  *status = Refused("--record: " + target.Message());
  return false;
}

// ---- build and demo -----------------------------------------------------------------------

struct BuildRequest {
  std::string source;
  std::string destination;
  GalleryOptions gallery;
  std::string record;
  bool useDefaults = false;  // start from the command's defaults, not the gallery's last build
  bool usePluginDefaults = false;  // start from the plug-in's own defaults
  bool keepRemoved = false;        // keep the files that belong to no photo of this build
  bool albums = false;             // every folder of the source becomes an album
  bool noAlbums = false;           // one gallery, also when the last build made albums
  // One album of an album build: the settings and the album's place come from this action, and
  // what the run came to goes into the report file; the album build does the rest.
  std::string albumRun;
  std::string albumReport;
  // A played action of albums: its settings, not the options' or the remembered ones, and
  // where they come from for the summary.
  std::optional<host::Descriptor> played;
  std::string playedFrom;
};

void AddHostOptions(CLI::App* command, HostFlags& flags) {
  AddOptions(command, HostOptionTable(), flags);
}

// The output folders that the plug-in makes before it knows whether there is anything to put
// in them.
void ExpectOutputFolders(const fs::path& destination, CreatedFolders& created) {
  for (const char* name : {"images", "thumbnails"}) created.Expect(destination / name);
  for (const char* name : kCopyFolders) created.ExpectOwn(destination / name);
}

// The plug-in takes a font's name and size for the pages from the dialog's lists only; a run
// without the dialog carries the four font choices along but writes no font into the pages.
constexpr const char* kFontNote =
    "The font options are kept in an action saved with --record, and reach the pages once the "
    "dialog has shown them ('vitrine play ACTION --dialog'); a build without the dialog leaves "
    "the pages in the style's own fonts.";

bool HasFontOption(const GalleryOptions& o) {
  return o.bannerFont || o.bannerFontSize || o.captionFont || o.captionFontSize;
}

// Whether the build may go into a destination that holds pages or gallery folders of its own
// but is no earlier gallery: the user's answer (--yes, --no, or at the terminal).
bool MayWriteOver(const GalleryRun& run, const HostFlags& flags) {
  const fs::path& destination = run.Destination();
  // A lock file left behind: a build of ours was killed there before it wrote its settings.
  if (run.FoundLeftLock()) return true;
  const std::vector<std::string> inTheWay = FilesInTheWay(destination);
  if (inTheWay.empty()) return true;
  std::string list;
  for (const std::string& name : inTheWay) list += (list.empty() ? "" : ", ") + name;
  TerminalAlerts alerts(stdin, stderr);
  if (flags.yes) alerts.SetAnswer(true);
  if (flags.no) alerts.SetAnswer(false);
  const std::string question = "the destination " + destination.string() +
                               " is no earlier gallery (it has no UserSelections.txt) but holds " +
                               list + ", which the build writes over. Write the gallery there?";
  return alerts.AskYesNo(platform::Utf8ToAnsi(question));
}

// Whether a gallery built from another source may be built from this one: the user's answer.
bool MayChangeSource(const fs::path& destination, const fs::path& before, const fs::path& source,
                     const HostFlags& flags) {
  TerminalAlerts alerts(stdin, stderr);
  if (flags.yes) alerts.SetAnswer(true);
  if (flags.no) alerts.SetAnswer(false);
  const std::string question = "the gallery " + destination.string() + " was built from " +
                               before.string() + ", not from " + source.string() +
                               "; photos of the same name would keep the earlier pictures. Build "
                               "it from " +
                               source.string() + ", making every image again?";
  return alerts.AskYesNo(platform::Utf8ToAnsi(question));
}

// A run with a failed write has saved some outputs and not others. An empty settings file
// matches no setting, so the next build takes none of them for up to date and makes them all
// again, while the destination still counts as a gallery of an earlier build.
void ForgetSettingsAfterWriteFailure(const fs::path& destination, const RunOutcome& outcome) {
  if (outcome.writeFailure.IsOk()) return;
  const fs::path settings = destination / "UserSelections.txt";
  if (host::WriteFileAtomically(settings, "").IsOk()) return;
  RemoveUnder(destination, "UserSelections.txt");
}

// Holds and locks the destination for this run, before anything of it is read. False after
// saying why when another build holds it or it cannot be opened.
bool TakeDestination(GalleryRun& run, const HostFlags& flags) {
  const host::Status status = run.Begin(flags.wait);
  if (!status.IsOk()) Error(status.Message());
  return status.IsOk();
}

// Removes what a killed build left, saying so.
void SweepLeftovers(GalleryRun& run, const HostFlags& flags) {
  const int removed = run.SweepLeftovers();
  if (removed > 0 && !flags.quiet) {
    std::fprintf(stderr, "note: removed %s left by an interrupted build\n",
                 Plural(removed, "file", "files").c_str());
  }
}

// Starts taking the writers' reports; false after saying why when a folder of the destination
// was replaced before the module's run, which then does not start.
bool StartWriting(GalleryRun& run) {
  const host::Status intact = run.StartWriting();
  if (!intact.IsOk()) Error(intact.Message());
  return intact.IsOk();
}

// Ends a run of the module into a held gallery, as every command does: the record brought up
// to date (what no photo needs removed after a success, unless keepRemoved), the settings
// remembered after a success, both before the lock goes. Gives the summary's part on removed
// files; a failure of either write is printed and sets *failed.
std::string FinishRun(GalleryRun& run, const RunOutcome& outcome, bool keepRemoved,
                      const RememberedSettings* memory, bool* failed, int* removed = nullptr) {
  ForgetSettingsAfterWriteFailure(run.Destination(), outcome);
  const bool succeeded = IsSuccess(outcome);
  const RecordUpdate update = run.Finish(succeeded, keepRemoved);
  if (removed != nullptr) *removed = update.removed;
  if (!update.failure.IsOk()) {
    // A folder replaced mid-run fails every write after it: the run's failure says so already.
    if (update.failure.Message() != outcome.writeFailure.Message()) Error(update.failure.Message());
    *failed = true;
  }
  if (succeeded && update.failure.IsOk() && outcome.handedBack && memory != nullptr) {
    if (host::Status kept = memory->Remember(run.Destination(), *outcome.handedBack);
        !kept.IsOk()) {
      Error(kept.Message());
      *failed = true;
    }
  }
  if (update.removed <= 0) return "";
  return keepRemoved
             ? ", " + Plural(update.removed, "file", "files") + " of no photo kept (--keep-removed)"
             : ", " + std::to_string(update.removed) + " removed";
}

// Builds source into destination without the dialog. command names the subcommand for usage.
int BuildGallery(const std::string& command, const BuildRequest& request, const HostFlags& flags) {
  const GalleryOptions& gallery = request.gallery;
  const std::string& recordPath = request.record;
  const fs::path source = AbsoluteFolder(request.source);
  const fs::path destination = AbsoluteFolder(request.destination);
  host::Status checked = CheckBuildFolders(source, destination);
  if (!checked.IsOk()) return Refused(checked.Message());
  std::string ansiSource, ansiDestination;
  checked = FolderForModule(source, "source", &ansiSource);
  if (checked.IsOk()) checked = FolderForModule(destination, "destination", &ansiDestination);
  if (!checked.IsOk()) return Refused(checked.Message());
  int status = kExitOk;
  if (!CheckRecordPath(recordPath, command, &status)) return status;

  HostSession session;
  if (!StartSession(session, flags)) return kExitFailed;
  if (!OffersAStyle(session, flags)) return kExitFailed;
  if (gallery.style) {
    std::vector<std::string> styles = session.StyleNames();
    if (std::find(styles.begin(), styles.end(), *gallery.style) == styles.end()) {
      std::string list;
      for (const std::string& name : styles) list += (list.empty() ? "" : ", ") + name;
      return UsageError(
          command, "--style: there is no style \"" + *gallery.style + "\"; " +
                       (styles.empty() ? "the style folder has none" : "the styles are " + list));
    }
  }
  // A destination that cannot be written is no mistake of the command line.
  if (host::Status writable = CheckDestinationWritable(destination); !writable.IsOk()) {
    Error(writable.Message());
    return kExitFailed;
  }
  const HostOptions hostOptions = ToHostOptions(flags);
  const RememberedSettings memory(hostOptions.configFolder.empty() ? host::DefaultConfigFolder()
                                                                   : hostOptions.configFolder);

  // The module takes only folders that exist; a refused run leaves nothing of them behind, nor
  // the empty output folders it made in a destination that was there before. The lock goes
  // first, then the folders made (each holds the lock file until then).
  CreatedFolders created;
  if (host::Status made = created.Create(destination); !made.IsOk()) {
    Error(made.Message());
    return kExitFailed;
  }
  ExpectOutputFolders(destination, created);
  GalleryRun run(destination);
  struct Cleanup {
    GalleryRun& run;
    CreatedFolders& created;
    ~Cleanup() {
      run.End();
      created.RemoveThoseWithoutFiles();
    }
  } cleanup{run, created};
  // Nothing of the destination is read before its lock is held: a build that waited finds what
  // the build before it left.
  if (!TakeDestination(run, flags)) return kExitFailed;
  if (host::Status settings = CheckSettingsFile(destination); !settings.IsOk()) {
    Error(settings.Message());
    return kExitFailed;
  }
  std::string warning;
  // A gallery that was taken away is new when it is built again.
  FileStamp settingsFile;
  const std::optional<host::Descriptor> remembered =
      StampUnder(destination, "UserSelections.txt", &settingsFile)
          ? memory.Recall(destination, &warning)
          : std::nullopt;
  if (!warning.empty() && !flags.quiet) std::fprintf(stderr, "note: %s\n", warning.c_str());
  ActionContext context;
  context.sourceFolder = ansiSource;
  context.destinationFolder = ansiDestination;
  context.defaultSiteName = session.ModuleString(kSiteNameString).value_or("");
  const bool startsAnew = request.useDefaults || request.usePluginDefaults;
  if (remembered && !startsAnew) context.remembered = &*remembered;
  context.start =
      request.usePluginDefaults ? StartingSettings::kPlugin : StartingSettings::kCommand;
  host::Descriptor descriptor;
  if (host::Status made = MakeActionDescriptor(gallery, context, &descriptor); !made.IsOk()) {
    return UsageError(command, made.Message());
  }
  const bool isAlbumRun = !request.albumRun.empty();
  if (isAlbumRun) {
    Action album;
    if (host::Status read = ReadActionFile(request.albumRun, &album); !read.IsOk()) {
      Error(read.Message());
      return kExitFailed;
    }
    descriptor = std::move(album.descriptor);
    descriptor.PutPath(kLmKeySourceFolder, ansiSource);
    descriptor.PutPath(kLmKeyDestinationFolder, ansiDestination);
  }
  if (request.played) {
    descriptor = *request.played;
    descriptor.PutPath(kLmKeySourceFolder, ansiSource);
    descriptor.PutPath(kLmKeyDestinationFolder, ansiDestination);
    context.remembered = nullptr;
  }
  const bool wasAlbumBuild =
      context.remembered && context.remembered->GetBoolean(kLmKeyAlbums).value_or(false);
  const bool buildsAlbums = !isAlbumRun && !request.noAlbums && (request.albums || wasAlbumBuild);
  if (buildsAlbums) {
    // The albums are the subfolders: each album's gallery shows its folder's own photos.
    descriptor.PutBoolean(kLmKeyAlbums, true);
    descriptor.PutBoolean(kLmKeyIncludeSubfolders, false);
  } else if (!isAlbumRun) {
    descriptor.Erase(kLmKeyAlbums);
    if (wasAlbumBuild && !gallery.noSubfolders)
      descriptor.PutBoolean(kLmKeyIncludeSubfolders, true);
  }

  // Asked last, once the command line is known to be good.
  if (!MayWriteOver(run, flags)) {
    return Refused("the gallery was not written into " + destination.string() +
                   "; choose an empty or new destination, or answer --yes");
  }
  // The up-to-date test looks at names, settings and times only: another source's photo of
  // the same name would keep this gallery's picture. Without the settings file every output
  // counts as stale.
  const std::optional<fs::path> builtFrom = remembered ? SourceOf(*remembered) : std::nullopt;
  const bool isOtherSource = !isAlbumRun && builtFrom && AbsoluteFolder(*builtFrom) != source;
  if (isOtherSource && !MayChangeSource(destination, *builtFrom, source, flags)) {
    return Refused("the gallery " + destination.string() +
                   " was not built from another source; choose another destination, or "
                   "answer --yes");
  }
  if (isOtherSource) RemoveUnder(destination, "UserSelections.txt");
  SweepLeftovers(run, flags);
  if (HasFontOption(gallery) && !flags.quiet) std::fprintf(stderr, "note: %s\n", kFontNote);
  std::optional<AlbumTree> tree;
  AlbumBuildResult albums;
  if (buildsAlbums) {
    tree = ScanAlbums(source, destination);
    for (const std::string& skipped : tree->skipped) Error("not an album: " + skipped);
    // Photos of another source must not pass for up to date in any album either.
    for (size_t i = 1; isOtherSource && i < tree->albums.size(); ++i) {
      std::error_code ignored;
      fs::remove(destination / tree->albums[i].relative / "UserSelections.txt", ignored);
    }
    albums = BuildAlbums(*tree, source, destination, descriptor, flags, request.keepRemoved);
    if (albums.isInterrupted) {
      Error(
          "cancelled; the albums built so far stay. Run the same command again to finish the "
          "gallery.");
      return kExitCancelled;
    }
    descriptor.PutObject(kLmKeyAlbumPlace, kLmClassAlbum, albums.topPlace);
  }
  if (!StartWriting(run)) return kExitFailed;
  RunOutcome outcome = session.Run(kLmDialogSilent, descriptor);
  bool failed = false;
  int removedHere = 0;
  // An album's own run remembers nothing: the album build as a whole is what is remembered.
  std::string summary = FinishRun(run, outcome, request.keepRemoved, isAlbumRun ? nullptr : &memory,
                                  &failed, &removedHere);
  int removedAlbumFiles = 0;
  if (tree && IsSuccess(outcome)) {
    host::Status failure;
    removedAlbumFiles = RemoveGoneAlbums(destination, *tree, request.keepRemoved, &failure);
    if (!failure.IsOk()) Error(failure.Message());
  }
  if (isAlbumRun) {
    const RunCounts& c = outcome.counts;
    AlbumReport report{c.listed - c.failed, c.exported, c.failed, removedHere};
    // An album without pages is none for the album above to list.
    if (outcome.addresses.empty()) return Report(outcome, true);
    if (host::Status written = WriteAlbumReport(request.albumReport, report); !written.IsOk()) {
      Error(written.Message());
      return kExitFailed;
    }
    // The album build sums the albums up; the messages of this one have been shown.
    const int albumStatus = Report(outcome, true);
    return failed && albumStatus == kExitOk ? kExitFailed : albumStatus;
  }
  if (tree) {
    summary.clear();
    const int removed = removedHere + albums.totals.removed + removedAlbumFiles;
    if (removed > 0) {
      summary += request.keepRemoved ? ", " + Plural(removed, "file", "files") +
                                           " of no photo kept (--keep-removed)"
                                     : ", " + std::to_string(removed) + " removed";
    }
    const AlbumReport& t = albums.totals;
    summary += "; " + Plural(albums.built, "album", "albums") +
               " below the top: " + Plural(t.images, "image", "images") + ", " +
               std::to_string(t.exported) + " exported, " + std::to_string(t.failed) + " failed";
    for (const std::string& failure : albums.failures) Error(failure);
  }
  const char* given = request.usePluginDefaults ? " (--plugin-defaults)"
                      : request.useDefaults     ? " (--defaults)"
                                                : "";
  if (request.played) {
    summary += ", " + request.playedFrom;
  } else if (context.remembered) {
    summary += ", settings of the last build";
  } else if (context.start == StartingSettings::kPlugin) {
    summary += std::string(", the plug-in's default settings") + given;
  } else {
    summary += ", the command's default settings" + std::string(given) + " (" +
               std::to_string(CommandDefaults::kImageSize) + " px images, " +
               std::to_string(CommandDefaults::kThumbnailSize) + " px thumbnails)";
  }
  if (AnyGiven(GalleryOptionTable(), gallery)) summary += ", with the options given";
  status = Report(outcome, flags.quiet, summary);
  if (status == kExitOk && (failed || !albums.failures.empty())) status = kExitFailed;
  return Record(recordPath, outcome, kLmDialogSilent, status);
}

int RunDemo(const std::string& folderArg, const HostFlags& flags) {
  const fs::path folder = AbsoluteFolder(folderArg.empty() ? "vitrine-demo" : folderArg);
  const fs::path photos = folder / "photos";
  if (!flags.quiet) std::fprintf(stderr, "Making sample photos in %s\n", photos.c_str());
  if (host::Status made = MakeDemoPhotos(photos); !made.IsOk()) {
    Error(made.Message());
    return kExitFailed;
  }
  BuildRequest demo;
  demo.source = photos;
  demo.destination = folder / "gallery";
  // The sample gallery always shows the command's own settings for a new gallery.
  demo.useDefaults = true;
  return BuildGallery("demo", demo, flags);
}

// ---- play and dialog -----------------------------------------------------------------------

// Plays the settings of an action of albums as the album build they were recorded from: the
// albums of its source, each a gallery of its own, then the top.
int PlayAlbums(const host::Descriptor& settings, const char* from, bool keepRemoved,
               const HostFlags& flags, const std::string& recordPath) {
  BuildRequest request;
  request.source = host::AnsiToNative(settings.GetPath(kLmKeySourceFolder).value_or("")).string();
  request.destination =
      host::AnsiToNative(settings.GetPath(kLmKeyDestinationFolder).value_or("")).string();
  request.played = settings;
  request.playedFrom = from;
  request.albums = true;
  request.keepRemoved = keepRemoved;
  request.record = recordPath;
  return BuildGallery("play", request, flags);
}

bool MakesAlbums(const host::Descriptor& settings) {
  return settings.GetBoolean(kLmKeyAlbums).value_or(false);
}

// The folders an action names that no longer exist, described for a message.
std::vector<std::string> MissingFolders(const host::Descriptor& descriptor) {
  std::vector<std::string> missing;
  const struct {
    LmCode key;
    const char* role;
  } folders[] = {{kLmKeySourceFolder, "source"}, {kLmKeyDestinationFolder, "destination"}};
  for (const auto& folder : folders) {
    std::optional<std::string> ansi = descriptor.GetPath(folder.key);
    if (!ansi) continue;
    std::error_code ec;
    if (!fs::is_directory(host::AnsiToNative(*ansi), ec)) {
      missing.push_back(std::string("the ") + folder.role + " folder " +
                        platform::AnsiToUtf8(*ansi));
    }
  }
  return missing;
}

int PlayAction(const std::string& actionPath, bool showDialog, bool keepRemoved,
               const HostFlags& flags, const std::string& recordPath) {
  Action action;
  // Links are left for the reader to follow, so that its messages name the file as given.
  if (host::Status read = ReadActionFile(fs::absolute(actionPath), &action); !read.IsOk()) {
    Error(read.Message());
    return kExitFailed;
  }
  if (host::Status complete = CheckActionDescriptor(action.descriptor); !complete.IsOk()) {
    const std::string& error = complete.Message();
    // The plug-in shows its dialog for an action it cannot read; without one the user learns
    // here what the action lacks.
    if (!showDialog || !HasDisplay()) {
      Error(actionPath + ": " + error);
      return kExitFailed;
    }
    if (!flags.quiet) {
      std::fprintf(stderr, "note: %s: %s; the dialog shows the settings to complete\n",
                   actionPath.c_str(), error.c_str());
    }
  }
  // The destination's checks of a build, before anything is written.
  if (std::optional<std::string> ansi = action.descriptor.GetPath(kLmKeyDestinationFolder)) {
    const fs::path destination = AbsoluteFolder(host::AnsiToNative(*ansi));
    host::Status usable = CheckGalleryFolders(destination);
    if (usable.IsOk()) usable = CheckSettingsFile(destination);
    if (!usable.IsOk()) {
      Error(usable.Message());
      return kExitFailed;
    }
  }
  int status = kExitOk;
  if (!CheckRecordPath(recordPath, "play", &status)) return status;
  // The plug-in shows its dialog for an action whose folders are gone; without a display the
  // user learns here which one.
  std::vector<std::string> missing = MissingFolders(action.descriptor);
  if (!showDialog && !missing.empty() && !HasDisplay()) {
    for (const std::string& what : missing) {
      Error("the action names " + what +
            ", which no longer exists. Put the folder back (or make it again), or play the "
            "action with --dialog on a display to choose another");
    }
    return kExitFailed;
  }
  if (showDialog && !HasDisplay()) {
    Error("--dialog needs a display (DISPLAY is not set)");
    return kExitFailed;
  }
  // Without the dialog an action of albums is the album build it was recorded from.
  if (!showDialog && missing.empty() && MakesAlbums(action.descriptor)) {
    return PlayAlbums(action.descriptor, "the action's settings", keepRemoved, flags, recordPath);
  }
  // Silent unless asked; a silent option the action was recorded with (2 or 3) is kept.
  int32_t playOption = showDialog                              ? kLmDialogDisplay
                       : action.playOption == kLmDialogDisplay ? kLmDialogSilent
                                                               : action.playOption;
  if (playOption == kLmDialogDontDisplay) playOption = kLmDialogSilent;

  // Ended before an album build after the dialog starts a session of its own.
  std::optional<HostSession> hosted;
  HostSession& session = hosted.emplace();
  if (!StartSession(session, flags, showDialog || !missing.empty())) return kExitFailed;
  if (!OffersAStyle(session, flags)) return kExitFailed;
  // The plug-in quietly keeps its default style for a style that is gone; say so.
  if (std::optional<std::string> style = action.descriptor.GetText(kLmKeyStyleName)) {
    const std::string name = platform::AnsiToUtf8(*style);
    const std::vector<std::string> styles = session.StyleNames();
    if (!flags.quiet && std::find(styles.begin(), styles.end(), name) == styles.end()) {
      std::fprintf(stderr,
                   "note: the action's style \"%s\" is not installed; the style \"%s\" is used\n",
                   name.c_str(), session.DefaultStyle().c_str());
    }
  }
  // A played action keeps its gallery as a build does: the same lock, sweep, record, removals
  // and remembered settings, when the destination it names is there.
  CreatedFolders created;
  std::unique_ptr<GalleryRun> run;
  struct Cleanup {
    std::unique_ptr<GalleryRun>& run;
    CreatedFolders& created;
    ~Cleanup() {
      if (run) run->End();
      created.RemoveThoseWithoutFiles();
    }
  } cleanup{run, created};
  const HostOptions hostOptions = ToHostOptions(flags);
  const RememberedSettings memory(hostOptions.configFolder.empty() ? host::DefaultConfigFolder()
                                                                   : hostOptions.configFolder);
  if (std::optional<std::string> ansi = action.descriptor.GetPath(kLmKeyDestinationFolder)) {
    const fs::path destination = AbsoluteFolder(host::AnsiToNative(*ansi));
    std::string ansiDestination;
    std::error_code ec;
    if (fs::is_directory(destination, ec) &&
        FolderForModule(destination, "destination", &ansiDestination).IsOk()) {
      ExpectOutputFolders(destination, created);
      run = std::make_unique<GalleryRun>(destination);
      if (!TakeDestination(*run, flags)) return kExitFailed;
      // The module then writes under the held path, whatever form the action gave it.
      action.descriptor.PutPath(kLmKeyDestinationFolder, ansiDestination);
      SweepLeftovers(*run, flags);
      if (!StartWriting(*run)) return kExitFailed;
    }
  }
  RunOutcome outcome = session.Run(playOption, action.descriptor);
  bool failed = false;
  // The dialog's settings of an action of albums: the albums are built with them, and the top
  // again with its albums (its photos are up to date by then). That build remembers them.
  const bool playsAlbums =
      IsSuccess(outcome) && outcome.handedBack && MakesAlbums(*outcome.handedBack);
  const std::string summary =
      run ? FinishRun(*run, outcome, keepRemoved, playsAlbums ? nullptr : &memory, &failed)
          : std::string();
  if (playsAlbums && !failed) {
    Report(outcome, true);
    const host::Descriptor chosen = *outcome.handedBack;
    // The album build takes the destination's lock itself.
    if (run) run->End();
    created.RemoveThoseWithoutFiles();
    hosted.reset();
    return PlayAlbums(chosen, "the settings chosen in the dialog", keepRemoved, flags, recordPath);
  }
  status = Report(outcome, flags.quiet, summary);
  if (failed && status == kExitOk) status = kExitFailed;
  return Record(recordPath, outcome, playOption, status);
}

int RunDialog(const HostFlags& flags, const std::string& recordPath) {
  if (!HasDisplay()) {
    Error(
        "the settings dialog needs a display (DISPLAY is not set); use 'vitrine build' "
        "without one");
    return kExitFailed;
  }
  int status = kExitOk;
  if (!CheckRecordPath(recordPath, "dialog", &status)) return status;
  HostSession session;
  if (!StartSession(session, flags, true)) return kExitFailed;
  if (!OffersAStyle(session, flags)) return kExitFailed;
  // Action parameters without a descriptor: the module shows its dialog and hands the chosen
  // settings back, which --record keeps.
  RunOutcome outcome = session.Run(kLmDialogDisplay, std::nullopt);
  status = Report(outcome, flags.quiet);
  return Record(recordPath, outcome, kLmDialogDisplay, status);
}

// ---- styles and about ------------------------------------------------------------------------

int ListStyles(const HostFlags& flags) {
  HostSession session;
  if (!StartSession(session, flags)) return kExitFailed;
  if (!OffersAStyle(session, flags)) return kExitFailed;
  std::vector<std::string> styles = session.StyleNames();
  if (styles.empty()) {
    Error("the style folder " + ToHostOptions(flags).styleRoot.string() + " holds no styles");
    return kExitFailed;
  }
  const std::string defaultStyle = session.DefaultStyle();
  for (const std::string& name : styles) {
    std::printf("%s%s\n", name.c_str(), name == defaultStyle ? " (default)" : "");
  }
  return kExitOk;
}

int ShowAbout(const HostFlags& flags) {
  HostSession session;
  // In a window when there is a display; its texts on standard output otherwise.
  if (!StartSession(session, flags, true)) return kExitFailed;
  int32_t result = session.About();
  if (result != kLmNoError) {
    Error("the About request failed with result " + std::to_string(result));
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  CLI::App cli{
      "Builds web galleries of photos: thumbnails, image pages and index pages in a "
      "choice of styles.",
      "vitrine"};
  cli.require_subcommand(1);
  cli.set_help_all_flag("--help-all", "Show the help of every command");

  HostFlags flags;
  BuildRequest build;
  CLI::App* buildCommand = cli.add_subcommand("build", "Build a gallery without the dialog");
  buildCommand->add_option("SOURCE", build.source, "The folder of photos")->required();
  buildCommand->add_option("DEST", build.destination, "The gallery's folder (made when missing)")
      ->required();
  AddOptions(buildCommand, GalleryOptionTable(), build.gallery);
  buildCommand->footer(kFontNote);
  buildCommand
      ->add_option("--record", build.record,
                   "Save the settings of the run as an action to play later")
      ->type_name("ACTION");
  buildCommand
      ->add_flag("--defaults", build.useDefaults,
                 "Start from the command's defaults for a new gallery (" +
                     std::to_string(CommandDefaults::kImageSize) + " px images, " +
                     std::to_string(CommandDefaults::kThumbnailSize) +
                     " px thumbnails with their copies for sharp screens, photos not "
                     "enlarged), not from the settings of the gallery's last build")
      ->excludes(buildCommand->add_flag(
          "--plugin-defaults", build.usePluginDefaults,
          "Start from the plug-in's own defaults (350 px images, 75 px thumbnails, quality 5, "
          "small photos enlarged), as the dialog and a played action know them"));
  buildCommand
      ->add_flag("--albums", build.albums,
                 "Make every folder of photos or albums under SOURCE an album of its own at the "
                 "same place under DEST, with album pages and links back up (kept for later "
                 "builds)")
      ->excludes(buildCommand->add_flag("--no-albums", build.noAlbums,
                                        "One gallery, also when the last build made albums"));
  // Set by an album build for each of its albums; not for people.
  buildCommand->add_option("--album-run", build.albumRun)->group("");
  buildCommand->add_option("--album-report", build.albumReport)->group("");
  buildCommand->add_flag("--keep-removed", build.keepRemoved,
                         "Keep the files of earlier builds that belong to no photo of this one "
                         "(they are removed otherwise; files of your own always stay)");
  AddHostOptions(buildCommand, flags);

  std::string dialogRecord;
  CLI::App* dialogCommand = cli.add_subcommand(
      "dialog", "Choose the settings in the dialog, then build (needs a display)");
  dialogCommand->add_option("--record", dialogRecord, "Save the chosen settings as an action")
      ->type_name("ACTION");
  AddHostOptions(dialogCommand, flags);

  std::string playAction, playRecord;
  bool playDialog = false;
  bool playKeepRemoved = false;
  CLI::App* playCommand =
      cli.add_subcommand("play", "Play a recorded action, silently unless --dialog");
  playCommand->add_option("ACTION", playAction, "The action file")
      ->required()
      ->check(CLI::ExistingFile);
  playCommand->add_flag("--dialog", playDialog,
                        "Show the dialog first, with the last used settings over the action's");
  playCommand->add_option("--record", playRecord, "Save the settings of the run as an action")
      ->type_name("ACTION");
  playCommand->add_flag("--keep-removed", playKeepRemoved,
                        "Keep the files of earlier runs that belong to no photo of this one "
                        "(they are removed otherwise; files of your own always stay)");
  AddHostOptions(playCommand, flags);

  CLI::App* stylesCommand = cli.add_subcommand("styles", "List the styles the host offers");
  AddHostOptions(stylesCommand, flags);

  CLI::App* aboutCommand = cli.add_subcommand("about", "Show the About box");
  AddHostOptions(aboutCommand, flags);

  std::string demoFolder;
  CLI::App* demoCommand = cli.add_subcommand(
      "demo", "Make sample photos and build a gallery of them (default folder: vitrine-demo)");
  demoCommand->add_option("DIR", demoFolder, "Where the photos and the gallery go");
  AddHostOptions(demoCommand, flags);

  // CLI11 would take an unknown command for a stray argument; say what it is.
  if (argc > 1 && argv[1][0] != '-' && kUsage.find(argv[1]) == kUsage.end()) {
    return UsageError("", std::string("there is no command \"") + argv[1] +
                              "\"; the commands are build, dialog, play, styles, about and demo");
  }
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::string command;
    const CLI::App* parsed = &cli;
    for (CLI::App* sub : cli.get_subcommands()) {
      command = sub->get_name();
      parsed = sub;
    }
    // CLI11 lists a mistyped option among "arguments not expected", after its value.
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
      const std::string unknown = UnknownOption(*parsed, argc, argv);
      if (!unknown.empty()) return UsageError(command, unknown);
    }
    return UsageError(command, e.what());
  }

  // Every text of the command line reaches the module in this code page.
  platform::SetAnsiCodePage(CodePageOf(flags));
  if (buildCommand->parsed()) {
    return BuildGallery("build", build, flags);
  }
  if (dialogCommand->parsed()) return RunDialog(flags, dialogRecord);
  if (playCommand->parsed()) {
    return PlayAction(playAction, playDialog, playKeepRemoved, flags, playRecord);
  }
  if (stylesCommand->parsed()) return ListStyles(flags);
  if (aboutCommand->parsed()) return ShowAbout(flags);
  if (demoCommand->parsed()) {
    if (VIPS_INIT(argv[0]) != 0) {
      Error("could not start the image library");
      return kExitFailed;
    }
    return RunDemo(demoFolder, flags);
  }
  return UsageError("", "no command given");
}

}  // namespace app
