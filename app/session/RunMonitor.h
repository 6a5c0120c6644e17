// Watches a module's run from the host's side, for the progress bar and the summary: the files
// the module listed, the documents it opened (or failed to open) and the copies it saved. It
// sits between the action control suite and the image engine as an event player, and behind
// the file list suite's listing slot. One monitor watches at a time (the C slot has no context).
#ifndef VITRINE_APP_RUN_MONITOR_H
#define VITRINE_APP_RUN_MONITOR_H

#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/BasicSuite.h"
#include "core/EventPlayer.h"

namespace app {

struct RunCounts {
  int listed = 0;    // files the module listed in the source
  int opened = 0;    // documents opened
  int failed = 0;    // files the host could not open
  int exported = 0;  // files of which an image or thumbnail was saved
};

// A one-line bar on a terminal: "[#####-----] 12/40 name". Does nothing when disabled.
class ProgressBar {
 public:
  ProgressBar(std::FILE* out, bool isEnabled) : out_(out), isEnabled_(isEnabled) {}
  ~ProgressBar() { Clear(); }

  bool IsEnabled() const { return isEnabled_; }
  // done of total files handled, now at name (UTF-8).
  void Show(int done, int total, const std::string& name);
  // Takes the bar off the line, so other output starts on a clean line.
  void Clear();

 private:
  std::FILE* out_;
  bool isEnabled_;
  bool isShown_ = false;
};

class RunMonitor : public host::EventPlayer {
 public:
  // engine plays the events (not owned; null: every event is refused as the core would).
  RunMonitor(host::EventPlayer* engine, ProgressBar* progress);
  ~RunMonitor() override;

  // Puts the monitor's listing slot in place of the file list suite's (which must be
  // registered already) and makes this the watching monitor.
  void Watch(host::BasicSuite& suites);

  // Plays the event on the engine, counting it. After Ctrl-C (IsInterrupted) an open is
  // refused as cancelled by the user, which ends the plug-in's build.
  LmErr Play(LmCode event, const host::Descriptor* descriptor, int32_t dialogOption,
             std::optional<host::Descriptor>* result) override;

  // The listing the module received: the source folder and the files in it (full ANSI paths).
  void OnListed(const std::string& ansiFolder, const std::vector<std::string>& ansiPaths);
  // Called with the listed files (full ANSI paths) when the module has listed its source.
  void SetListingCallback(std::function<void(const std::vector<std::string>&)> callback) {
    onListed_ = std::move(callback);
  }

  const RunCounts& Counts() const { return counts_; }
  // The folder the module listed (ANSI, ending with the separator); empty before the listing.
  const std::string& SourceFolder() const { return sourceFolder_; }
  // The output files saved so far (full ANSI paths), in the order of the saves.
  const std::vector<std::string>& SavedFiles() const { return savedFiles_; }
  // The listed files that the host could open or did not need to, grouped by the name the
  // gallery gives them (the file name without its extension): only the groups of two or more,
  // whose photos all land on one gallery image. Paths in UTF-8, relative to the source folder
  // and sorted; groups in the order of their names.
  std::vector<std::vector<std::string>> SharedNames() const;
  // The listed files that are gone now (removed or renamed since the listing), in UTF-8,
  // relative to the source folder, in the listing's order.
  std::vector<std::string> VanishedFiles() const;
  double Seconds() const;

 private:
  host::EventPlayer* engine_;
  ProgressBar* progress_;
  std::chrono::steady_clock::time_point start_;
  RunCounts counts_;
  std::string sourceFolder_;                        // ANSI, ending with the separator
  std::vector<std::string> listed_;                 // ANSI paths, in the listing's order
  std::unordered_map<std::string, int> listIndex_;  // ANSI path to its place in the listing
  std::set<std::string> failedFiles_;               // ANSI paths the host could not open
  std::string current_;                             // the file of the open document
  std::set<std::string> exportedFiles_;
  std::vector<std::string> savedFiles_;
  std::function<void(const std::vector<std::string>&)> onListed_;
};

}  // namespace app

#endif  // VITRINE_APP_RUN_MONITOR_H
