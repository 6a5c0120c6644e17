/*
 * Gathers the figures of a run by standing in two places between the module and the host. Watch
 * registers a copy of the file list table whose ListFiles forwards to the real one and hands the
 * first successful listing to OnListed; Play forwards events to the engine and tallies the
 * results. The listing has to come before the opens, since the bar's position is looked up in the
 * index that OnListed builds. current_ ties saves to the source file opened before them.
 * SharedNames and VanishedFiles work from the recorded listing.
 */
#include "session/RunMonitor.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "core/AnsiText.h"
#include "core/HostObjects.h"
#include "files/FileListSuite.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "sdk/LmHostSuites.h"
#include "session/Interrupt.h"

namespace app {
namespace {

RunMonitor* gWatching = nullptr;
const LmGetFileListSuite* gFileList = nullptr;
LmGetFileListSuite gWatchedFileList;
bool gHasListing = false;

// The file list suite's listing, passed through; the first listing of a run is the source's
// (the build lists its source before anything else).
LmErr WatchedListFiles(LmDescriptor* out, const LmFolderSpec* folder, LmBool recurse) {
  LmErr result = gFileList->ListFiles(out, folder, recurse);
  if (result != kLmNoError || gWatching == nullptr || gHasListing || out == nullptr ||
      folder == nullptr) {
    return result;
  }
  // Set before the result is unpacked, so a successful listing is the run's only recorded one even
  // if it yields no descriptor; Watch clears the flag.
  gHasListing = true;
  // The record's path: its length in the first byte, then the bytes.
  const std::string ansiFolder(reinterpret_cast<const char*>(folder->path) + 1, folder->path[0]);
  if (const host::Descriptor* listing = host::ToDescriptor(*out)) {
    std::vector<std::string> paths;
    if (const host::List* list = listing->GetList(kLmKeySourceFolder)) {
      for (const host::Value& item : list->Items()) {
        if (const auto* path = item.If<host::PathValue>()) paths.push_back(path->ansiPath);
      }
    }
    gWatching->OnListed(ansiFolder, paths);
  }
  return result;
}

std::string NameOf(const std::string& ansiPath) {
  std::string name, extension;
  platform::SplitPath(ansiPath.c_str(), nullptr, nullptr, &name, &extension);
  return platform::AnsiToUtf8(name + extension);
}

}  // namespace

void ProgressBar::Show(int done, int total, const std::string& name) {
  if (!isEnabled_ || total <= 0) return;
  constexpr int kWidth = 30;
  // done has to lie between 0 and total, because the dashes fill kWidth - filled. The division
  // rounds down: 12 of 40 gives 360 / 40 = 9 hashes and 21 dashes.
  const int filled = done * kWidth / total;
  std::string bar(filled, '#');
  bar.append(kWidth - filled, '-');
  std::string shownName = name;
  // Keep the line short enough for a narrow terminal; cut on a character boundary.
  constexpr size_t kNameBytes = 36;
  if (shownName.size() > kNameBytes) {
    // A byte of the form 10xxxxxx continues a character, so the cut moves back to its first byte:
    // a two-byte character at offsets 35 and 36 moves cut to 35 and is dropped whole.
    size_t cut = kNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(shownName[cut]) & 0xC0) == 0x80) --cut;
    shownName = shownName.substr(0, cut) + "...";
  }
  std::fprintf(out_, "\r\x1b[K[%s] %d/%d %s", bar.c_str(), done, total, shownName.c_str());
  std::fflush(out_);
  isShown_ = true;
}

void ProgressBar::Clear() {
  if (!isShown_) return;
  std::fputs("\r\x1b[K", out_);
  std::fflush(out_);
  isShown_ = false;
}

RunMonitor::RunMonitor(host::EventPlayer* engine, ProgressBar* progress)
    : engine_(engine), progress_(progress), start_(std::chrono::steady_clock::now()) {}

RunMonitor::~RunMonitor() {
  // A monitor that has been replaced must not detach its successor. The registered table has
  // static storage, so listings still pass through afterwards.
  if (gWatching == this) gWatching = nullptr;
}

void RunMonitor::Watch(host::BasicSuite& suites) {
  gFileList = &host::GetFileListSuite();
  // The copy keeps the table's other slots. WatchedListFiles calls through gFileList, the
  // untouched original, so it cannot end up calling itself.
  gWatchedFileList = *gFileList;
  gWatchedFileList.ListFiles = WatchedListFiles;
  gHasListing = false;
  suites.Register(kLmGetFileListSuite, kLmGetFileListSuiteVersion, &gWatchedFileList);
  gWatching = this;
  start_ = std::chrono::steady_clock::now();
}

void RunMonitor::OnListed(const std::string& ansiFolder,
                          const std::vector<std::string>& ansiPaths) {
  sourceFolder_ = ansiFolder;
  listed_ = ansiPaths;
  counts_.listed = static_cast<int>(ansiPaths.size());
  for (size_t i = 0; i < ansiPaths.size(); ++i) listIndex_.emplace(ansiPaths[i], int(i));
  if (onListed_) onListed_(ansiPaths);
}

LmErr RunMonitor::Play(LmCode event, const host::Descriptor* descriptor, int32_t dialogOption,
                       std::optional<host::Descriptor>* result) {
  const bool isOpen = event == kLmEventOpen;
  // Between two photos is where a build can stop without leaving one half done.
  if (isOpen && IsInterrupted()) return kLmErrUserCanceled;
  if (isOpen && descriptor != nullptr) {
    current_ = descriptor->GetPath(kLmKeyNull).value_or("");
    auto it = listIndex_.find(current_);
    if (progress_ != nullptr && it != listIndex_.end()) {
      // The index counts from 0, so it equals the number of files listed before this one: the
      // third of 40 shows 2/40.
      progress_->Show(it->second, counts_.listed, NameOf(current_));
    }
  }
  LmErr played =
      engine_ ? engine_->Play(event, descriptor, dialogOption, result) : kLmErrNotHandled;
  if (isOpen) {
    if (played == kLmNoError) {
      ++counts_.opened;
    } else if (played != kLmErrUserCanceled) {
      ++counts_.failed;
      failedFiles_.insert(current_);
    }
  } else if (event == kLmEventSkipFile && played == kLmNoError && descriptor != nullptr) {
    // The module left out a file it had opened: it counts with those the host could not open.
    const std::string skipped = descriptor->GetPath(kLmKeyNull).value_or(current_);
    // A path already in the set adds nothing, so a file whose open failed is not counted again
    // when it is skipped.
    if (failedFiles_.insert(skipped).second) ++counts_.failed;
  } else if (event == kLmEventSave && played == kLmNoError) {
    if (descriptor != nullptr) {
      if (std::optional<std::string> saved = descriptor->GetPath(kLmKeyIn)) {
        savedFiles_.push_back(*saved);
      }
    }
    // An image and a thumbnail saved from one document add two entries to savedFiles_ but only one
    // to exported.
    if (!current_.empty() && exportedFiles_.insert(current_).second) ++counts_.exported;
  }
  return played;
}

std::vector<std::vector<std::string>> RunMonitor::SharedNames() const {
  std::map<std::string, std::vector<std::string>> byName;
  for (const std::string& path : listed_) {
    if (failedFiles_.count(path) != 0) continue;
    std::string name;
    platform::SplitPath(path.c_str(), nullptr, nullptr, &name, nullptr);
    const bool isInSource = path.compare(0, sourceFolder_.size(), sourceFolder_) == 0;
    // With source folder /a/, the files /a/x.jpg and /a/sub/x.png both land under x, as x.jpg and
    // sub/x.png.
    byName[name].push_back(
        platform::AnsiToUtf8(isInSource ? path.substr(sourceFolder_.size()) : path));
  }
  std::vector<std::vector<std::string>> shared;
  for (auto& [name, paths] : byName) {
    if (paths.size() < 2) continue;
    std::sort(paths.begin(), paths.end());
    shared.push_back(std::move(paths));
  }
  return shared;
}

std::vector<std::string> RunMonitor::VanishedFiles() const {
  std::vector<std::string> vanished;
  for (const std::string& path : listed_) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // present.
    if (std::filesystem::exists(std::filesystem::symlink_status(host::AnsiToNative(path), ec))) {
      continue;
    }
    // Another error, such as denied access to a parent folder, leaves open whether the file
    // exists, so it is not reported as vanished.
    if (ec && ec != std::errc::no_such_file_or_directory) continue;
    const bool isInSource = path.compare(0, sourceFolder_.size(), sourceFolder_) == 0;
    vanished.push_back(platform::AnsiToUtf8(isInSource ? path.substr(sourceFolder_.size()) : path));
  }
  return vanished;
}

double RunMonitor::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace app
