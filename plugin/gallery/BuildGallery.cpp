#include "gallery/BuildGallery.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gallery/ImageExport.h"
#include "gallery/ImageGrids.h"
#include "gallery/JpegHeader.h"
#include "gallery/SourceList.h"
#include "gallery/UpToDate.h"
#include "hostlink/HostLink.h"
#include "hostlink/OutputWrites.h"
#include "hostlink/Strings.h"
#include "pages/ArrowImages.h"
#include "pages/DefaultHtmlGenerator.h"
#include "pages/OutputSizes.h"
#include "pages/PageFile.h"
#include "pages/SimpleTemplateHtmlGenerator.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "settings/AlbumPlace.h"
#include "settings/GallerySettings.h"
#include "settings/UserSelections.h"

namespace {

// A listed path is read whole, whatever its length: a cut path would name another file.
constexpr uint32_t kListedPathSize = 4096;
constexpr uint32_t kCaptionLimit = 256;

// Grid and size values come unchecked from played parameters; the build divides by them and
// a zero size makes no image. false (after the alert) when one of them cannot be used.
bool GridValuesUsable(const GallerySettings& s) {
  struct Check {
    StringRef label;
    int32_t value;
    bool used;
  };
  const Check checks[] = {
      {strings::kColumnsLabel, s.columns, true},
      {strings::kRowsLabel, s.rows, true},
      {strings::kThumbnailSizeLabel, s.thumbnailDimension, true},
      {strings::kImageSizeLabel, s.resizeDimension, s.resizeImages && !s.resizeByPercent},
      {strings::kImagePercentLabel, s.resizePercent, s.resizeImages && s.resizeByPercent},
  };
  for (const Check& check : checks) {
    if (!check.used || check.value >= 1) continue;
    char label[kStringBufferSize] = {};
    GetIndexedString(check.label, label);
    ShowFormattedError(strings::kValueBelowOne, label, static_cast<int>(check.value));
    return false;
  }
  if (s.columns > INT16_MAX) {
    ShowFormattedError(strings::kTooManyColumns, static_cast<int>(s.columns),
                       static_cast<int>(INT16_MAX));
    return false;
  }
  return true;
}

// Whether the file system refuses the name of path itself, rather than finding nothing there.
bool IsNameTooLong(const std::string& path) {
  return !platform::ReadFileAttributes(path.c_str(), nullptr) && errno == ENAMETOOLONG;
}

std::string PathForm(const char* path) {
  char form[kPathSize] = {};
  if (HostPathText(path, form, sizeof form) != 0 || form[0] == '\0') return path;
  return form;
}

// The folder rules the dialog applies on OK, for every build: a played action or a silent run
// must not list its own outputs, nor delete a source image that sits at an output's path.
// The message of the first rule broken, or null.
const StringRef* FolderProblem(const GallerySettings& s) {
  if (!s.hasSource && s.sourceKind == 0) return &strings::kNoSourceFolder;
  if (!s.hasDestination && s.destinationKind == 1) return &strings::kNoDestinationFolder;
  if (platform::CompareText(s.sourceFolder, s.destinationFolder) == 0) {
    return &strings::kSameFolders;
  }
  const std::string source = PathForm(s.sourceFolder);
  const std::string destination = PathForm(s.destinationFolder);
  if (destination.compare(0, source.size(), source) == 0) {
    return &strings::kDestinationInsideSource;
  }
  std::vector<std::string> outputs = {kImageCopiesFolder, kThumbnailCopiesFolder,
                                      kThumbnailLargeCopiesFolder};
  for (const StringRef& sub :
       {strings::kImagesFolder, strings::kPagesFolder, strings::kThumbnailsFolder}) {
    char name[kStringBufferSize] = {};
    GetIndexedString(sub, name);
    outputs.push_back(name);
  }
  for (const std::string& name : outputs) {
    const std::string output = destination + name + platform::kSeparator;
    if (platform::CompareTextIgnoringCase(source.c_str(), output.c_str()) == 0) {
      return &strings::kSameFolders;
    }
  }
  return nullptr;
}

// Owns the listing descriptor and its list.
class CListing {
 public:
  CListing() = default;
  ~CListing() {
    FreeReceivedList(list);
    FreeDescriptor(answer);
  }
  CListing(const CListing&) = delete;
  CListing& operator=(const CListing&) = delete;

  LmDescriptor answer = nullptr;
  LmList list = nullptr;
};

// Owns the alias of the file in hand (a handle received from the host).
class CAlias {
 public:
  CAlias() = default;
  ~CAlias() { DisposeReceivedHandle(handle); }
  CAlias(const CAlias&) = delete;
  CAlias& operator=(const CAlias&) = delete;

  LmHandle handle = nullptr;
};

const char* CopyFolderName(int kind) {
  switch (kind) {
    case kImageCopyOutput:
      return kImageCopiesFolder;
    case kThumbnailCopyOutput:
      return kThumbnailCopiesFolder;
    default:
      return kThumbnailLargeCopiesFolder;
  }
}

// What the build does with one listed file.
enum class FileOutcome { kKept, kNotOpened };

// The whole pixels the host makes of a size asked for (it rounds, and never to no pixels).
PixelSize PixelsOf(double width, double height) {
  return PixelSize{std::max(1, static_cast<int32_t>(std::lround(width))),
                   std::max(1, static_cast<int32_t>(std::lround(height)))};
}

// One output of a photo as the build asks the host for it.
struct PlannedOutput {
  double width = 0;
  double height = 0;
  bool resize = true;   // false: saved at the document's size as it stands (no resize)
  bool isMade = false;  // a copy is made only when it has more pixels than what it copies
  PixelSize Pixels() const { return PixelsOf(width, height); }
};

class CBuildRun {
 public:
  explicit CBuildRun(const GallerySettings& settings) : s(settings) {}
  int16_t Run();

 private:
  int16_t ProcessFile(uint32_t index, FileOutcome* outcome);
  int16_t ExportDocument(LmHandle source, const std::string& name, int32_t rotation,
                         const std::array<bool, kOutputKindCount>& needed, FileOutcome* outcome);
  // The outputs of a photo of width x height pixels, by kind.
  std::array<PlannedOutput, kOutputKindCount> PlanOutputs(int32_t width, int32_t height) const;
  // The sizes of the outputs of a photo that is not made again, from their files.
  OutputSizes SizesFromFiles(const std::string& name) const;
  // Whether a copy of kind that is missing could be made at all, from the sizes of the outputs
  // it copies (photos that are not enlarged show there whether they have more pixels).
  bool CopyCanBeMade(int kind, const std::string& name) const;
  bool IsWanted(int kind) const;
  std::string OutputFolderPath(int kind) const;
  int16_t SaveOutput(const std::string& path, int32_t quality, const std::string& name,
                     std::set<std::string>* made);
  void DeleteStaleOutputsOfUnopenedFiles();
  int16_t Finish();
  // True in an album build whose album holds albums: it gets pages even without photos.
  bool ListsAlbums() const;
  // The pages of count images (0: a page of the albums alone), by the style or, when the user
  // agrees, the built-in generator; then the settings file.
  int16_t WritePages(int32_t count);

  // The stale outputs of a file that could not be opened, by kind.
  struct StaleOutputs {
    std::string name;
    std::array<bool, kOutputKindCount> kinds{};
  };

  const GallerySettings& s;
  CDefaultHTMLGenerator builtIn;
  CSimpleTemplateHTMLGenerator styled;
  // By output kind; a copy's folder is made only when the style asks for its copies.
  char folders[kOutputKindCount][kOutputFolderSize] = {};
  char* const imagesFolder = folders[kImageOutput];
  char* const thumbnailsFolder = folders[kThumbnailOutput];
  char extension[kStringBufferSize] = {};
  CListing listing;
  uint32_t listed = 0;
  int32_t gridRows = 0;
  CImageGrids grids;
  int32_t column = 0;
  int32_t row = 0;
  uint32_t notOpened = 0;
  RecordedSelections recorded;
  CUpToDateTest upToDate{recorded};
  bool hasSavedOutput = false;
  // What the style's templates ask for, the copies that this makes, and the sizes the pages
  // are given.
  StyleTokenUse tokenUse;
  OutputCopies copies;
  OutputSizeTable sizes;
  // Output names this run made or found up to date, by kind; a file of the same name that
  // cannot be opened leaves them alone.
  std::array<std::set<std::string>, kOutputKindCount> claimed;
  std::vector<StaleOutputs> unopenedStale;
};

int16_t CBuildRun::Run() {
  GetIndexedString(strings::kImageExtension, extension);

  // The source is listed before the output folders are made: a build refused for its source
  // leaves nothing behind in the destination.
  char folder[kPathSize] = {};
  if (ListSourceFiles(folder, &listing.answer, &listing.list, s.includeSubfolders != 0) != 0) {
    ShowFormattedError(strings::kSourcePathTooLong, s.sourceFolder);
    return kLmAlreadyReported;
  }
  listed = ListedFileCount(listing.list);
  const int64_t rows64 = (static_cast<int64_t>(listed) + s.columns - 1) / s.columns;
  if (rows64 > INT16_MAX) {
    ShowFormattedError(strings::kTooManyFiles, static_cast<int>(listed));
    return kLmAlreadyReported;
  }

  // A source with no files is refused before anything is made, unless it is an album of
  // albums only, which is a page that lists them.
  if (listed == 0 && !ListsAlbums()) {
    ShowErrorAlert(strings::kNoImageFiles);
    return 0;
  }

  char imagesName[kStringBufferSize] = {};
  char thumbnailsName[kStringBufferSize] = {};
  GetIndexedString(strings::kImagesFolder, imagesName);
  GetIndexedString(strings::kThumbnailsFolder, thumbnailsName);
  int16_t result = MakeOutputFolder(s.destinationFolder, imagesName, imagesFolder);
  if (result != 0) return result;
  result = MakeOutputFolder(s.destinationFolder, thumbnailsName, thumbnailsFolder);
  if (result != 0) return result;

  gridRows = static_cast<int32_t>(rows64);
  result = grids.Allocate(gridRows * s.columns);
  if (result != 0) return result;
  if (listed == 0) return WritePages(0);

  // A style that asks for larger copies gets them, in folders of their own; the built-in pages
  // and a style that does not ask leave every output as it was.
  if (!s.noStyles) tokenUse = CSimpleTemplateHTMLGenerator::ReadStyleTokenUse();
  copies.images = tokenUse.imageSrcset && s.resizeImages;
  copies.thumbnails = tokenUse.thumbnailSrcset;
  for (int kind = kImageCopyOutput; kind < kOutputKindCount; ++kind) {
    if (!IsWanted(kind)) continue;
    result = MakeOutputFolder(s.destinationFolder, CopyFolderName(kind), folders[kind]);
    if (result != 0) return result;
  }

  recorded = ReadRecordedSelections();
  upToDate = CUpToDateTest(recorded);
  for (uint32_t i = 0; i < listed; ++i) {
    FileOutcome outcome = FileOutcome::kKept;
    result = ProcessFile(i, &outcome);
    if (result != 0) return result;
    if (outcome == FileOutcome::kNotOpened) {
      ++notOpened;
    } else {
      NextCell(&column, &row, s.columns);
    }
  }
  DeleteStaleOutputsOfUnopenedFiles();
  return Finish();
}

int16_t CBuildRun::ProcessFile(uint32_t index, FileOutcome* outcome) {
  CAlias alias;
  char path[kListedPathSize] = {};
  if (GetListPath(listing.list, index, &alias.handle) != kLmNoError ||
      !ReadPathHandle(alias.handle, path, sizeof path)) {
    return kLmErrFileNotFound;
  }
  // One look at the source serves the up-to-date test too; a name that FindFile does not take
  // (a wildcard character) is looked at as before.
  platform::FoundFile found;
  platform::FileAttributes attributes;
  if (platform::FindFile(path, &found)) {
    if (found.isDirectory) return kLmErrFileNotFound;
    upToDate.SetSource(path, found);
  } else {
    if (!platform::ReadFileAttributes(path, &attributes) || attributes.isDirectory) {
      return kLmErrFileNotFound;
    }
    upToDate.SetSource(path);
  }

  std::string name;
  std::string fileExtension;
  SplitImageName(path, &name, &fileExtension);
  const int32_t rotation = RotationOfExtension(fileExtension);
  std::array<bool, kOutputKindCount> needed{};
  bool anyNeeded = false;
  for (int kind = 0; kind < kOutputKindCount; ++kind) {
    if (!IsWanted(kind)) {
      // Copies that an earlier build made for another style go: no page names them now.
      if (CopiesRecorded(recorded, kind))
        DeleteOutput(OutputFolderPath(kind).c_str(), name.c_str());
      continue;
    }
    needed[kind] = upToDate.IsStale(folders[kind], name.c_str(), kind);
    // A copy that a small photo cannot have is not missing.
    if (needed[kind] && kind != BaseKindOf(kind) && !needed[BaseKindOf(kind)] &&
        !CopyCanBeMade(kind, name)) {
      needed[kind] = false;
    }
    if (!needed[kind]) claimed[kind].insert(name);
    anyNeeded = anyNeeded || needed[kind];
  }
  const int32_t cell = CellIndex(row, s.columns, column);
  // A file that failed before left its texts in this cell; they are not this file's.
  CImageGrids::Store(grids.infos, cell, nullptr);

  if (!anyNeeded) {
    if (!CImageGrids::Store(grids.names, cell, name.c_str())) return kLmErrOutOfMemory;
    // Its pages still give the sizes of its outputs, which their files hold.
    if (tokenUse.Any()) sizes[name] = SizesFromFiles(name);
    // Up to date: open it only to read its caption.
    if (!s.fileInfoCaption) return 0;
  }

  int16_t opened = 0;
  if (SelectDocumentByName(path) == 0) {
    // The user has the file open: work on a copy and leave theirs alone.
    const int16_t result = DuplicateDocument((name + fileExtension).c_str());
    if (result != 0) return result;
  } else {
    opened = OpenDocument(alias.handle, kSilentPlay);
  }
  if (opened == kLmErrUserCanceled) return kLmErrUserCanceled;
  if (opened != 0) {
    // Its stale outputs go at the end of the file loop, unless a namesake claimed them.
    if (anyNeeded) unopenedStale.push_back({name, needed});
    *outcome = FileOutcome::kNotOpened;
    return 0;
  }
  for (int kind = 0; kind < kOutputKindCount; ++kind) {
    if (needed[kind]) DeleteOutput(folders[kind], name.c_str());
  }

  if (s.fileInfoCaption) {
    char caption[kCaptionLimit] = {};
    if (GetFileInfoCaption(caption, kCaptionLimit) == 0 &&
        !CImageGrids::Store(grids.infos, cell, caption)) {
      return kLmErrOutOfMemory;
    }
  }
  if (!anyNeeded) return CloseDocumentWithoutSaving();
  return ExportDocument(alias.handle, name, rotation, needed, outcome);
}

int16_t CBuildRun::ExportDocument(LmHandle source, const std::string& pathName, int32_t rotation,
                                  const std::array<bool, kOutputKindCount>& needed,
                                  FileOutcome* outcome) {
  const int32_t cell = CellIndex(row, s.columns, column);
  char title[kStringBufferSize] = {};
  int16_t result = GetDocumentTitle(title);
  if (result != 0) return result;
  // The host's title names the outputs from here on.
  std::string name = pathName;
  SplitImageName(title, &name, nullptr);
  if (!CImageGrids::Store(grids.names, cell, name.c_str())) return kLmErrOutOfMemory;

  // A name the file system cannot hold makes no output: the photo counts as a file that could
  // not be opened, and the host hears which, to name it with those.
  std::array<std::string, kOutputKindCount> paths;
  for (int kind = 0; kind < kOutputKindCount; ++kind) {
    paths[kind] = std::string(folders[kind]) + name + extension;
  }
  for (int kind = 0; kind < kOutputKindCount; ++kind) {
    if (!needed[kind] || !IsNameTooLong(paths[kind])) continue;
    *outcome = FileOutcome::kNotOpened;
    result = CloseDocumentWithoutSaving();
    ReportSkippedFile(source, paths[kind].c_str());  // result not examined
    return result;
  }

  if (rotation != 0) RotateDocument(static_cast<float>(rotation));  // result not examined

  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  result = GetDocumentSize(&width, &height, &depth);
  if (result != 0) return result;
  if (width < 1 || height < 1) {
    // No pixels to scale: treat it as a file the host could not open.
    *outcome = FileOutcome::kNotOpened;
    return CloseDocumentWithoutSaving();
  }
  const std::array<PlannedOutput, kOutputKindCount> plan = PlanOutputs(width, height);
  if (tokenUse.Any()) {
    OutputSizes& made = sizes[name];
    made = OutputSizes{};
    made.image = plan[kImageOutput].Pixels();
    made.thumbnail = plan[kThumbnailOutput].Pixels();
    if (plan[kImageCopyOutput].isMade) made.imageCopy = plan[kImageCopyOutput].Pixels();
    for (int i = 0; i < 2; ++i) {
      const PlannedOutput& copy = plan[kThumbnailCopyOutput + i];
      if (copy.isMade) made.thumbnailCopies[i] = copy.Pixels();
    }
  }

  if (depth == 16) {
    result = ConvertToEightBits();
    if (result != 0) return result;
  }
  result = FlattenImage();
  if (result != 0) return result;
  LmCode mode = 0;
  result = GetDocumentMode(&mode);
  if (result != 0) return result;
  if (mode == kLmClassBitmapMode) {
    result = ConvertToGrayscale();
    if (result != 0) return result;
  }
  if (ConvertToRGB(true) != 0 && mode == kLmClassMultichannelMode) {
    // A multichannel document reaches RGB by way of greyscale.
    result = ConvertToGrayscale();
    if (result != 0) return result;
    result = ConvertToRGB(true);
    if (result != 0) return result;
  }

  // The image, then the thumbnail from it. With copies every output is made from a larger
  // one, so the largest go first; a copy that would be no larger than what it copies is left
  // out.
  std::vector<int> order;
  for (int kind = 0; kind < kOutputKindCount; ++kind) {
    if (needed[kind] && (kind == BaseKindOf(kind) || plan[kind].isMade)) order.push_back(kind);
  }
  const bool hasCopies = copies.Any();
  if (hasCopies) {
    std::stable_sort(order.begin(), order.end(), [&plan](int a, int b) {
      return plan[a].width * plan[a].height > plan[b].width * plan[b].height;
    });
  }
  PixelSize current{width, height};
  for (const int kind : order) {
    const PlannedOutput& output = plan[kind];
    if (output.resize && !(hasCopies && output.Pixels() == current)) {
      result = ResizeImage(output.width, output.height);
      if (result != 0) return result;
      current = output.Pixels();
    }
    // Without resizing the dialog offers no quality: such images are saved at 5.
    const int32_t quality = BaseKindOf(kind) == kImageOutput && s.resizeImages ? s.jpegQuality : 5;
    result = SaveOutput(paths[kind], quality, name, &claimed[kind]);
    if (result != 0) return result;
  }
  return CloseDocumentWithoutSaving();
}

std::array<PlannedOutput, kOutputKindCount> CBuildRun::PlanOutputs(int32_t width,
                                                                   int32_t height) const {
  std::array<PlannedOutput, kOutputKindCount> plan;
  const double photoWidth = width;
  const double photoHeight = height;
  const double aspect = photoWidth / photoHeight;
  // Photos that are not enlarged keep their own size where the asked one is not smaller.
  const auto keepsOwnSize = [&](double w, double h) {
    return s.noEnlarge && w >= photoWidth && h >= photoHeight;
  };

  PlannedOutput& image = plan[kImageOutput];
  image = PlannedOutput{photoWidth, photoHeight, false, true};
  if (s.resizeImages) {
    double newWidth = 0;
    double newHeight = 0;
    if (s.resizeByPercent) {
      newWidth = static_cast<double>(static_cast<int64_t>(s.resizePercent) * width / 100);
      newHeight = static_cast<double>(static_cast<int64_t>(s.resizePercent) * height / 100);
    } else if (width > height) {
      newWidth = s.resizeDimension;
      newHeight = s.resizeDimension / aspect;
    } else {
      newHeight = s.resizeDimension;
      newWidth = aspect * s.resizeDimension;
    }
    // A very narrow image would otherwise be asked for a side of no pixels.
    if (newWidth < 1) newWidth = 1;
    if (newHeight < 1) newHeight = 1;
    if (!keepsOwnSize(newWidth, newHeight)) image = PlannedOutput{newWidth, newHeight, true, true};
  }

  // The thumbnail fits a square of D pixels; neither side becomes less than one pixel.
  const int32_t d = s.thumbnailDimension;
  int32_t thumbnailWidth = d;
  int32_t thumbnailHeight = static_cast<int32_t>(d / aspect);
  if (thumbnailHeight > d) {
    thumbnailWidth = static_cast<int32_t>(aspect * d);
    thumbnailHeight = d;
  }
  if (thumbnailWidth < 1) thumbnailWidth = 1;
  if (thumbnailHeight < 1) thumbnailHeight = 1;
  PlannedOutput& thumbnail = plan[kThumbnailOutput];
  thumbnail = PlannedOutput{static_cast<double>(thumbnailWidth),
                            static_cast<double>(thumbnailHeight), true, true};
  if (keepsOwnSize(thumbnail.width, thumbnail.height)) {
    thumbnail = PlannedOutput{photoWidth, photoHeight, true, true};
  }

  // A copy at factor times base, or the photo's own size where it has fewer pixels; made only
  // when it has more pixels than previous, the next smaller output of its kind.
  const auto copyOf = [&](const PlannedOutput& base, double factor, const PlannedOutput& previous) {
    const double limit = std::min(photoWidth / base.width, photoHeight / base.height);
    PlannedOutput copy =
        factor >= limit ? PlannedOutput{photoWidth, photoHeight, true, false}
                        : PlannedOutput{base.width * factor, base.height * factor, true, false};
    const PixelSize pixels = copy.Pixels();
    const PixelSize smaller = previous.Pixels();
    copy.isMade = pixels.width > smaller.width || pixels.height > smaller.height;
    return copy;
  };
  if (copies.images && image.resize) plan[kImageCopyOutput] = copyOf(image, 2, image);
  if (copies.thumbnails) {
    plan[kThumbnailCopyOutput] = copyOf(thumbnail, 2, thumbnail);
    if (plan[kThumbnailCopyOutput].isMade) {
      plan[kThumbnailLargeCopyOutput] = copyOf(thumbnail, 3, plan[kThumbnailCopyOutput]);
    }
  }
  return plan;
}

bool CBuildRun::IsWanted(int kind) const {
  switch (kind) {
    case kImageCopyOutput:
      return copies.images;
    case kThumbnailCopyOutput:
    case kThumbnailLargeCopyOutput:
      return copies.thumbnails;
    default:
      return true;
  }
}

std::string CBuildRun::OutputFolderPath(int kind) const {
  if (folders[kind][0] != '\0') return folders[kind];
  return std::string(s.destinationFolder) + CopyFolderName(kind) + platform::kSeparator;
}

OutputSizes CBuildRun::SizesFromFiles(const std::string& name) const {
  OutputSizes found;
  const auto read = [&](int kind, PixelSize* size) {
    if (IsWanted(kind)) ReadJpegSize((std::string(folders[kind]) + name + extension).c_str(), size);
  };
  read(kImageOutput, &found.image);
  read(kThumbnailOutput, &found.thumbnail);
  read(kImageCopyOutput, &found.imageCopy);
  read(kThumbnailCopyOutput, &found.thumbnailCopies[0]);
  read(kThumbnailLargeCopyOutput, &found.thumbnailCopies[1]);
  return found;
}

bool CBuildRun::CopyCanBeMade(int kind, const std::string& name) const {
  // An enlarged output tells nothing of the photo's pixels: look at the photo.
  if (!s.noEnlarge) return true;
  const auto longSide = [&](int of) {
    PixelSize size;
    if (!ReadJpegSize((std::string(folders[of]) + name + extension).c_str(), &size)) return -1;
    return std::max(size.width, size.height);
  };
  if (kind == kImageCopyOutput) {
    // An image below the asked size, or not scaled down, is the photo at its own size.
    if (s.resizeByPercent) return s.resizePercent < 100;
    const int32_t side = longSide(kImageOutput);
    return side < 0 || side >= s.resizeDimension;
  }
  const int32_t side = longSide(kThumbnailOutput);
  if (side >= 0 && side < s.thumbnailDimension) return false;
  if (kind == kThumbnailCopyOutput) return true;
  const int32_t twice = longSide(kThumbnailCopyOutput);
  return twice < 0 || twice >= 2 * s.thumbnailDimension;
}

int16_t CBuildRun::SaveOutput(const std::string& path, int32_t quality, const std::string& name,
                              std::set<std::string>* made) {
  // Outputs of other settings than the recorded ones must not pass as up to date under them
  // when this run stops before it records its own.
  if (!hasSavedOutput) InvalidateUserSelections(recorded);
  hasSavedOutput = true;
  const int16_t result = SaveJpegCopy(path.c_str(), quality);
  if (result == 0) made->insert(name);
  return result;
}

void CBuildRun::DeleteStaleOutputsOfUnopenedFiles() {
  for (const StaleOutputs& stale : unopenedStale) {
    for (int kind = 0; kind < kOutputKindCount; ++kind) {
      if (stale.kinds[kind] && claimed[kind].count(stale.name) == 0) {
        DeleteOutput(folders[kind], stale.name.c_str());
      }
    }
  }
}

// A build that lost one of its files ends with the failed-write result and the alert that names
// the file; the next build makes every output again.
int16_t ReportFailedWrite() {
  ForgetUserSelections();
  return outputs::Report();
}

int16_t CBuildRun::Finish() {
  if (notOpened == listed) {
    // Why nothing was built: an error, not a note.
    ShowErrorAlert(strings::kOpenedNoFile);
    // The albums in this one are still listed, without photos of its own.
    return ListsAlbums() ? WritePages(0) : 0;
  }
  if (notOpened > 0) ShowMessageAlert(strings::kOpenedSomeFiles);
  const int32_t kept = static_cast<int32_t>(listed - notOpened);
  if (!grids.Sort(kept)) return kLmErrOutOfMemory;
  const int32_t count = DropDuplicateNames(grids.tableNames, grids.tableInfos, grids.names,
                                           grids.infos, kept, s.fileInfoCaption != 0);
  if (count <= 0) return ListsAlbums() ? WritePages(0) : 0;
  return WritePages(count);
}

bool CBuildRun::ListsAlbums() const {
  const AlbumPlace& place = RunAlbumPlace();
  return place.isAlbum && !place.subAlbums.empty();
}

int16_t CBuildRun::WritePages(int32_t count) {
  const int64_t perPage = static_cast<int64_t>(s.columns) * s.rows;
  // A page of albums alone is one index page.
  const int32_t pages = count == 0 ? 1 : static_cast<int32_t>((count + perPage - 1) / perPage);
  const int16_t columns = static_cast<int16_t>(s.columns);
  const int16_t rows = static_cast<int16_t>(gridRows);

  if (!s.noStyles &&
      styled.Init(columns, rows, pages, count, grids.tableNames, grids.tableInfos) == 0) {
    styled.SetImagesFolder(imagesFolder);
    styled.SetOutputSizes(&sizes);
    if (styled.Generate() == 0) {
      WriteUserSelections(copies);
      return outputs::Failed() ? ReportFailedWrite() : 0;
    }
    // A page that could not be written is no fault of the style: the built-in pages would
    // fail the same way.
    if (outputs::Failed()) return ReportFailedWrite();
  }

  // The style could not be used: offer the built-in pages.
  char format[kStringBufferSize] = {};
  GetIndexedString(strings::kStyleFailedQuestion, format);
  std::string question = format;
  const size_t slot = question.find("%s");
  if (slot != std::string::npos) question.replace(slot, 2, s.styleName);
  if (!AskYesNo(question.c_str())) {
    WriteUserSelections(copies);
    return outputs::Failed() ? ReportFailedWrite() : int16_t{kLmAlreadyReported};
  }
  const StringRef arrows[] = {strings::kPreviousArrow, strings::kHomeArrow, strings::kNextArrow};
  for (int which = 0; which < 3; ++which) {
    char fileName[kStringBufferSize] = {};
    GetIndexedString(arrows[which], fileName);
    WriteArrowImage(fileName, which, imagesFolder);  // a failure is noted in outputs
  }
  builtIn.Init(columns, rows, pages, count, grids.tableNames, grids.tableInfos);
  builtIn.Generate();  // a failure is noted in outputs
  WriteUserSelections(copies);
  return outputs::Failed() ? ReportFailedWrite() : 0;
}

}  // namespace

int16_t BuildGallery() {
  const GallerySettings& settings = *WorkingSettings();
  // Nothing is made on disk before the settings and the folders are known to be usable.
  if (!GridValuesUsable(settings)) return kLmAlreadyReported;
  if (const StringRef* problem = FolderProblem(settings)) {
    ShowErrorAlert(*problem);
    return kLmAlreadyReported;
  }
  outputs::BeginBuild();
  CBuildRun run(settings);
  return run.Run();
}
