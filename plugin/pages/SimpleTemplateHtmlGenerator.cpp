#include "pages/SimpleTemplateHtmlGenerator.h"

#include <string>

#include "hostlink/HostLink.h"
#include "hostlink/OutputWrites.h"
#include "hostlink/Strings.h"
#include "pages/AlbumLinks.h"
#include "pages/ArrowImages.h"
#include "pages/FolderSpec.h"
#include "pages/HtmlEncoding.h"
#include "pages/PageFile.h"
#include "pages/PageNames.h"
#include "pages/PageWriting.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "settings/AlbumPlace.h"
#include "settings/GallerySettings.h"

namespace {

constexpr uint32_t kStyleRootSize = 300;
// Style image paths come from the host's list of a folder whose path fits the folder record;
// a name of up to 255 bytes after it always fits.
constexpr uint32_t kListedPathSize = 1024;

// Frees a descriptor and a list received from the host on every way out.
struct ListedFiles {
  LmDescriptor descriptor = nullptr;
  LmList list = nullptr;
  ~ListedFiles() {
    FreeReceivedList(list);
    FreeDescriptor(descriptor);
  }
};

// Opens one template; a template too large to be one is named to the user, since the question
// that follows only speaks of missing files.
bool OpenTemplate(TemplateFile* file, const std::string& path) {
  switch (file->Open(path)) {
    case TemplateFile::OpenResult::kOpened:
      return true;
    case TemplateFile::OpenResult::kTooLarge:
      ShowFormattedError(strings::kTemplateTooLarge, path.c_str(),
                         static_cast<int>(kTemplateSizeLimit));
      return false;
    case TemplateFile::OpenResult::kCannotOpen:
      break;
  }
  return false;
}

}  // namespace

int16_t CSimpleTemplateHTMLGenerator::Init(int16_t columns, int16_t gridRows, int32_t pageCount,
                                           int32_t imageCount, char** imageNames,
                                           char** imageInfos) {
  this->columns = columns;
  this->gridRows = gridRows;
  this->pageCount = pageCount;
  this->imageCount = imageCount;
  this->imageNames = imageNames;
  this->imageInfos = imageInfos;
  const GallerySettings& settings = *WorkingSettings();
  if (settings.styleName[0] == '\0') return kLmErrParam;

  char root[kStyleRootSize] = {};
  const LmErr rootResult = HostStyleRoot(root, sizeof root);
  if (rootResult != 0) return static_cast<int16_t>(rootResult);
  root[sizeof root - 1] = '\0';
  styleRoot = root;

  const std::string style = styleRoot + settings.styleName + platform::kSeparator;
  indexTemplatePath = style + "IndexPage.htm";
  subPageTemplatePath = style + "SubPage.htm";
  thumbnailTemplatePath = style + "Thumbnail.htm";
  captionTemplatePath = style + "Caption.htm";
  frameSetTemplatePath = style + "FrameSet.htm";
  const int16_t result = OpenTemplates();
  if (result != 0) return result;
  // Album builds only: other galleries neither look for the album cell nor place a list.
  hasAlbumsToken = indexTemplate.ReadAll().find("%ALBUMS%") != std::string::npos;
  indexTemplate.Rewind();
  if (RunAlbumPlace().isAlbum) OpenTemplate(&albumTemplate, style + "Album.htm");
  // A frame-set style writes one index page, which shows every image: the index links and the
  // page label know only that one.
  if (isFrameSet) this->pageCount = 1;
  initialized = 1;
  return 0;
}

StyleTokenUse CSimpleTemplateHTMLGenerator::ReadStyleTokenUse() {
  StyleTokenUse use;
  const GallerySettings& settings = *WorkingSettings();
  if (settings.styleName[0] == '\0') return use;
  char root[kStyleRootSize] = {};
  if (HostStyleRoot(root, sizeof root) != 0) return use;
  root[sizeof root - 1] = '\0';
  const std::string style = std::string(root) + settings.styleName + platform::kSeparator;
  const struct {
    const char* name;
    bool isRequired;
  } templates[] = {{"IndexPage.htm", true},
                   {"SubPage.htm", true},
                   {"Thumbnail.htm", true},
                   {"Caption.htm", true},
                   {"FrameSet.htm", false}};
  for (const auto& [name, isRequired] : templates) {
    TemplateFile file;
    if (file.Open(style + name) != TemplateFile::OpenResult::kOpened) {
      // A style that cannot be used gets the built-in pages, which need nothing more.
      if (isRequired) return StyleTokenUse{};
      continue;
    }
    const StyleTokenUse found = TokenUseOf(file.ReadAll());
    use.sizes = use.sizes || found.sizes;
    use.imageSrcset = use.imageSrcset || found.imageSrcset;
    use.thumbnailSrcset = use.thumbnailSrcset || found.thumbnailSrcset;
  }
  return use;
}

int16_t CSimpleTemplateHTMLGenerator::OpenTemplates() {
  if (!OpenTemplate(&indexTemplate, indexTemplatePath)) return kLmErrParam;
  if (!OpenTemplate(&subPageTemplate, subPageTemplatePath)) return kLmErrParam;
  if (!OpenTemplate(&thumbnailTemplate, thumbnailTemplatePath)) return kLmErrParam;
  if (!OpenTemplate(&captionTemplate, captionTemplatePath)) return kLmErrParam;
  if (OpenTemplate(&frameSetTemplate, frameSetTemplatePath)) isFrameSet = 1;
  return 0;
}

void CSimpleTemplateHTMLGenerator::SetImagesFolder(const char* path) {
  imagesFolder = path != nullptr ? path : "";
  hasImagesFolder = 1;
}

int16_t CSimpleTemplateHTMLGenerator::Generate() {
  if (!initialized) return kLmErrParam;
  const int16_t pagesResult = WriteImagePages();
  if (pagesResult != 0) return pagesResult;

  // A frame-set style shows every image on its one index page.
  const int32_t indexPages = isFrameSet ? 1 : pageCount;
  int32_t cursor = 0;
  int16_t result = 0;
  std::string firstIndexPage;
  for (int32_t page = 1; page <= indexPages; ++page) {
    const std::string path = WorkingSettings()->destinationFolder + IndexPageFileName(page);
    if (page == 1) firstIndexPage = path;
    result = WriteIndexPage(page, &cursor, path.c_str());
  }
  if (WritesFrameSet()) {
    result = WriteFrameSet(firstIndexPage.c_str());
  } else if (const std::string frameSet = PageString(strings::kFrameSetTemplate);
             result == 0 && isFrameSet && AlbumAnnouncedFirstPage(true) == frameSet) {
    // The albums below link up to this album's frame set, as its files promised before they
    // were opened; none of them opened, so its one index page answers there too.
    int32_t none = 0;
    result = WriteIndexPage(1, &none, (WorkingSettings()->destinationFolder + frameSet).c_str());
  }
  if (result != 0) return result;

  // The pages are complete; missing arrow or style images only cost their pictures.
  if (hasImagesFolder) {
    WriteArrowImage(PageString(strings::kPreviousArrow).c_str(), kPreviousArrowImage,
                    imagesFolder.c_str());
    WriteArrowImage(PageString(strings::kHomeArrow).c_str(), kHomeArrowImage, imagesFolder.c_str());
    WriteArrowImage(PageString(strings::kNextArrow).c_str(), kNextArrowImage, imagesFolder.c_str());
    LmFolderSpec folderRecord{};
    if (FindStyleImagesFolder(&folderRecord)) CopyStyleImages(&folderRecord);
  }
  OpenInBrowser(WritesFrameSet() ? frameSetPagePath.c_str() : firstIndexPage.c_str());
  return 0;
}

int16_t CSimpleTemplateHTMLGenerator::WriteFrameSet(const char* firstIndexPagePath) {
  frameSetPagePath = WorkingSettings()->destinationFolder + PageString(strings::kFrameSetTemplate);
  PageFile page(frameSetPagePath);
  if (page.get() == nullptr) return kLmErrParam;
  context.frameIndexName = FileNameOf(firstIndexPagePath);
  context.pageDepth.clear();
  // The page's file name goes into an address: escaped like every other name there.
  context.firstPageName = UrlEscape(FileNameOf(firstImagePagePath.c_str()).c_str());
  frameSetTemplate.Rewind();
  std::string piece;
  while (frameSetTemplate.ReadPiece(&piece)) {
    TokenText text(piece);
    if (ApplyPieceRule(&text, 0)) WriteText(page.get(), text.bytes.c_str());
  }
  return 0;
}

bool CSimpleTemplateHTMLGenerator::FindStyleImagesFolder(LmFolderSpec* folderRecord) {
  const std::string path = styleRoot + WorkingSettings()->styleName + platform::kSeparator +
                           "images" + platform::kSeparator;
  if (!FillFolderSpec(folderRecord, path.c_str())) return false;
  return FolderExists(path.c_str(), false);
}

int16_t CSimpleTemplateHTMLGenerator::CopyStyleImages(const LmFolderSpec* folderRecord) {
  if (!CanListFiles()) return static_cast<int16_t>(kLmErrSuiteMissing);
  ListedFiles listed;
  const LmErr listResult = ListFolderFiles(&listed.descriptor, folderRecord, false);
  if (listResult != 0) return static_cast<int16_t>(listResult);
  LmErr result = GetDescriptorList(listed.descriptor, kLmKeySourceFolder, &listed.list);
  uint32_t count = 0;
  if (result == 0) result = GetListCount(listed.list, &count);
  for (uint32_t i = 0; result == 0 && i < count; ++i) {
    LmHandle handle = nullptr;
    if (GetListPath(listed.list, i, &handle) != 0) continue;
    char path[kListedPathSize];
    if (ReadPathHandle(handle, path, sizeof path)) {
      std::string name, extension;
      platform::SplitPath(path, nullptr, nullptr, &name, &extension);
      const std::string target = imagesFolder + name + extension;
      outputs::Note(platform::CopyFileReplacing(path, target.c_str()), target);
    }
    DisposeReceivedHandle(handle);
  }
  return static_cast<int16_t>(result);
}
