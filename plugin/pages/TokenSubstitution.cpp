// Token substitution of the template generator: the token vocabulary, the value of each token,
// and the piece rule. One walk over a piece replaces every token, and a value's own tokens as
// it is inserted, which gives the text that repeated passes (each replacing the first
// occurrence of every token in turn) would give, in time linear in the piece and its values.

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "hostlink/Strings.h"
#include "pages/AlbumLinks.h"
#include "pages/HtmlEncoding.h"
#include "pages/PageNames.h"
#include "pages/PageWriting.h"
#include "pages/SimpleTemplateHtmlGenerator.h"
#include "settings/AlbumPlace.h"
#include "settings/GallerySettings.h"

namespace {

// In pass order; a pass looks for each in turn.
enum Token {
  kPrevIndexToken,
  kNextIndexToken,
  kBannerFontToken,
  kBannerFontSizeToken,
  kBgColorToken,
  kBannerColorToken,
  kTextColorToken,
  kLinkColorToken,
  kActiveLinkColorToken,
  kVisitedLinkColorToken,
  kPageToken,
  kPreviousStrToken,
  kHomeStrToken,
  kNextStrToken,
  kTitleToken,
  kHeaderToken,
  kPhotographerToken,
  kDateToken,
  kCharsetToken,
  kSubPageTitleToken,
  kSubPageHeaderToken,
  kImageBorderToken,
  kImageSrcToken,
  kPrevImageToken,
  kNextImageToken,
  kCurrentIndexToken,
  kImagePageToken,
  kThumbnailSrcToken,
  kAltToken,
  kCaptionFontToken,
  kCaptionFontSizeToken,
  kThumbBorderToken,
  kFileNameToken,
  kFileInfoToken,
  kFrameIndexToken,
  kFirstPageToken,
  // Album builds: the way up, and one album of the list on an index page.
  kParentToken,
  kTrailToken,
  kAlbumLinkToken,
  kAlbumCoverToken,
  kAlbumTitleToken,
  kAlbumCountToken,
  kHomePageToken,
  // Beyond the Parts' vocabulary: what today's pages need. The built-in pages use none.
  kImageWidthToken,
  kImageHeightToken,
  kThumbnailWidthToken,
  kThumbnailHeightToken,
  kImageSrcsetToken,
  kThumbnailSrcsetToken,
  kWholeFileNameToken,
  kTokenCount
};

constexpr std::string_view kTokenNames[kTokenCount] = {
    "%PREVINDEX%",
    "%NEXTINDEX%",
    "%BANNERFONT%",
    "%BANNERFONTSIZE%",
    "%BGCOLOR%",
    "%BANNERCOLOR%",
    "%TEXT%",
    "%LINK%",
    "%ALINK%",
    "%VLINK%",
    "%PAGE%",
    "%PREVIOUSSTR%",
    "%HOMESTR%",
    "%NEXTSTR%",
    "%TITLE%",
    "%HEADER%",
    "%PHOTOGRAPHER%",
    "%DATE%",
    "%CHARSET%",
    "%SUBPAGETITLE%",
    "%SUBPAGEHEADER%",
    "%IMAGEBORDER%",
    "%IMAGESRC%",
    "%PREVIMAGE%",
    "%NEXTIMAGE%",
    "%CURRENTINDEX%",
    "%IMAGEPAGE%",
    "%THUMBNAILSRC%",
    "%ALT%",
    "%CAPTIONFONT%",
    "%CAPTIONFONTSIZE%",
    "%THUMBBORDER%",
    "%FILENAME%",
    "%FILEINFO%",
    "%FRAMEINDEX%",
    "%FIRSTPAGE%",
    "%PARENT%",
    "%TRAIL%",
    "%ALBUMLINK%",
    "%ALBUMCOVER%",
    "%ALBUMTITLE%",
    "%ALBUMCOUNT%",
    "%HOMEPAGE%",
    "%IMAGEWIDTH%",
    "%IMAGEHEIGHT%",
    "%THUMBNAILWIDTH%",
    "%THUMBNAILHEIGHT%",
    "%IMAGESRCSET%",
    "%THUMBNAILSRCSET%",
    "%WHOLEFILENAME%",
};
static_assert(kTokenCount <= 64, "the tokens behind a value are a 64-bit set");

// Values that hold tokens can multiply each other (a site name holding many tokens whose values
// hold many more). The tokens that values bring in are therefore replaced only while the values
// they add stay within these sizes, for each token of the piece itself and for the whole piece;
// later ones stay as text. The piece's own tokens are always replaced.
constexpr size_t kNestedValueLimit = 64 * 1024;
constexpr size_t kNestedPieceLimit = 4 * 1024 * 1024;
// Longer than the longest token name ("%CAPTIONFONTSIZE%").
constexpr size_t kTokenNameLimit = 24;

constexpr uint64_t Bit(int token) { return uint64_t{1} << token; }

// A quoted attribute value followed by one space, and without the space.
std::string Quoted(const std::string& value) { return "\"" + value + "\" "; }
std::string QuotedTight(const std::string& value) { return "\"" + value + "\""; }

std::string ColorText(int index) {
  char text[32] = {};
  FormatColor(WorkingSettings()->colors[index], text);
  return text;
}

// The token whose name starts at text[at] (a percent sign), or kTokenCount.
int TokenAt(std::string_view text, size_t at) {
  size_t end = at + 1;
  while (end < text.size() && end - at < kTokenNameLimit && text[end] >= 'A' && text[end] <= 'Z') {
    ++end;
  }
  if (end == at + 1 || end >= text.size() || text[end] != '%') return kTokenCount;
  const std::string_view name = text.substr(at, end + 1 - at);
  for (int token = 0; token < kTokenCount; ++token) {
    if (name == kTokenNames[token]) return token;
  }
  return kTokenCount;
}

// A size as a decimal number; nothing when it is not known.
std::string Dimension(int32_t pixels) {
  return pixels > 0 ? std::to_string(pixels) : std::string();
}

// One candidate of a "srcset" list: the file's address and, when known, its width.
void AppendCandidate(std::string* list, const std::string& address, const PixelSize& size) {
  if (!list->empty()) *list += ", ";
  *list += address;
  if (size.IsKnown()) *list += " " + std::to_string(size.width) + "w";
}

}  // namespace

StyleTokenUse TokenUseOf(std::string_view text) {
  StyleTokenUse use;
  for (size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
    switch (TokenAt(text, at)) {
      case kImageWidthToken:
      case kImageHeightToken:
      case kThumbnailWidthToken:
      case kThumbnailHeightToken:
        use.sizes = true;
        break;
      case kImageSrcsetToken:
        use.imageSrcset = true;
        break;
      case kThumbnailSrcsetToken:
        use.thumbnailSrcset = true;
        break;
      default:
        break;
    }
  }
  return use;
}

// What one substitution of a piece keeps while it walks the piece and the values in it.
struct CSimpleTemplateHTMLGenerator::Substitution {
  int32_t pageNumber = 0;
  bool dropLine = false;
  bool replaced = false;
  // Values are the same for every occurrence within a piece, but for "%FILEINFO%".
  std::array<std::optional<std::string>, kTokenCount> values;
  // "%FILEINFO%" follows a file name caption as many times as the piece names the file.
  int32_t fileNames = 0;
  int32_t fileInfos = 0;
  size_t nestedBytes = 0;       // added by values' tokens for the current token of the piece
  size_t nestedPieceBytes = 0;  // the same for the whole piece
};

TokenText::TokenText(std::string text) : bytes(std::move(text)) {}

const OutputSizes& CSimpleTemplateHTMLGenerator::SizesOf(const std::string& name) const {
  static const OutputSizes kUnknown;
  if (outputSizes == nullptr) return kUnknown;
  const auto found = outputSizes->find(name);
  return found != outputSizes->end() ? found->second : kUnknown;
}

bool CSimpleTemplateHTMLGenerator::DropConditionHolds(int token, int32_t pageNumber) const {
  switch (token) {
    case kPrevIndexToken:
      return pageNumber == 1;
    case kNextIndexToken:
      return pageNumber == pageCount;
    case kPageToken:
      return context.pageLabel.empty();
    case kPrevImageToken:
      return context.previousImageUrl.empty();
    case kNextImageToken:
      return context.nextImageUrl.empty();
    // Outside an album build, and at the top, there is no way up: the line goes, and the page
    // is what it would be without albums.
    case kParentToken:
    case kTrailToken:
      return RunAlbumPlace().trail.empty();
    case kAlbumLinkToken:
    case kAlbumCoverToken:
    case kAlbumTitleToken:
    case kAlbumCountToken:
      return context.album == nullptr;
    default:
      return false;
  }
}

std::string CSimpleTemplateHTMLGenerator::TokenValue(int token, int32_t pageNumber,
                                                     bool* fileNameMark) {
  const GallerySettings& settings = *WorkingSettings();
  switch (token) {
    case kPrevIndexToken:
      return Quoted(context.previousIndexName);
    case kNextIndexToken:
      return Quoted(context.nextIndexName);
    case kBannerFontToken:
      return Quoted(settings.bannerFontText);
    case kBannerFontSizeToken:
      return Quoted(settings.bannerFontSizeText);
    case kBgColorToken:
      return Quoted(ColorText(kBackgroundColor));
    case kBannerColorToken:
      return Quoted(ColorText(kBannerColor));
    case kTextColorToken:
      return Quoted(ColorText(kTextColor));
    case kLinkColorToken:
      return Quoted(ColorText(kLinkColor));
    case kActiveLinkColorToken:
      return Quoted(ColorText(kActiveLinkColor));
    case kVisitedLinkColorToken:
      return Quoted(ColorText(kVisitedLinkColor));
    case kPageToken:
      return context.pageLabel;
    case kPreviousStrToken:
      return PageString(strings::kPreviousLabel);
    case kHomeStrToken:
      return PageString(strings::kHomeLabel);
    case kNextStrToken:
      return PageString(strings::kNextLabel);
    // The user's texts and the image name go in as HTML text: a name holding markup or a quote
    // must not become markup of the page.
    case kTitleToken:
    case kHeaderToken:
      return HtmlEscapeInto(settings.siteName);
    case kPhotographerToken:
      return HtmlEscapeInto(settings.photographer);
    case kDateToken:
      return HtmlEscapeInto(settings.date);
    case kCharsetToken: {
      // A host that cannot tell its script leaves no character set to name.
      char name[16] = {};
      return CharsetName(name) == 0 ? std::string(name) : std::string();
    }
    case kSubPageTitleToken:
      return HtmlEscapeInto(context.imageName.c_str());
    case kSubPageHeaderToken:
      return HtmlEscapeInto((std::string(settings.siteName) + " / " + context.imageName).c_str());
    case kImageBorderToken:
      return QuotedTight(std::to_string(settings.imageBorder));
    case kImageSrcToken:
      return "\"../" + PageString(strings::kImagesFolder) + "/" + context.imageNameUrl +
             PageString(strings::kImageExtension) + "\" ";
    case kPrevImageToken:
      return Quoted(context.previousImageUrl + PageString(strings::kPageExtension));
    case kNextImageToken:
      return Quoted(context.nextImageUrl + PageString(strings::kPageExtension));
    case kCurrentIndexToken:
      return "\"../" + IndexPageFileName(pageNumber) + "\" ";
    case kImagePageToken:
      return QuotedTight(PageString(strings::kPagesFolder) + "/" + context.cellNameUrl +
                         PageString(strings::kPageExtension));
    case kThumbnailSrcToken:
      return QuotedTight(PageString(strings::kThumbnailsFolder) + "/" + context.cellNameUrl +
                         PageString(strings::kImageExtension));
    case kAltToken:
      return HtmlEscapeInto(context.imageName.c_str());
    case kCaptionFontToken:
      return Quoted(settings.captionFontText);
    case kCaptionFontSizeToken:
      return Quoted(settings.captionFontSizeText);
    case kThumbBorderToken:
      return QuotedTight(std::to_string(settings.thumbnailBorder));
    case kFileNameToken:
      if (!settings.filenameCaption) return std::string();
      *fileNameMark = true;
      return HtmlEscapeInto(CaptionOf(context.imageName.c_str()).c_str());
    case kWholeFileNameToken:
      if (!settings.filenameCaption) return std::string();
      *fileNameMark = true;
      return HtmlEscapeInto(WholeCaptionOf(context.imageName.c_str()).c_str());
    case kFileInfoToken:
      if (!settings.fileInfoCaption) return std::string();
      return (*fileNameMark ? "<br>" : "") + HtmlEscapeInto(context.fileInfo.c_str());
    case kFrameIndexToken:
      return Quoted(context.frameIndexName);
    case kFirstPageToken:
      return "\"pages/" + context.firstPageName + "\" ";
    case kParentToken:
      return Quoted(ParentAlbumAddress(context.pageDepth, IsFrameSet()));
    case kTrailToken:
      return AlbumTrail(context.pageDepth, IsFrameSet());
    case kAlbumLinkToken:
      return QuotedTight(SubAlbumAddress(*context.album, IsFrameSet()));
    case kAlbumCoverToken:
      return QuotedTight(SubAlbumCover(*context.album));
    case kAlbumTitleToken:
      return HtmlEscapeInto(context.album->name.c_str());
    case kAlbumCountToken:
      return HtmlEscapeInto(AlbumCountLabel(*context.album).c_str());
    case kHomePageToken:
      return WritesFrameSet() ? PageString(strings::kFrameSetTemplate) : IndexPageFileName(1);
    case kImageWidthToken:
      return Dimension(SizesOf(context.imageName).image.width);
    case kImageHeightToken:
      return Dimension(SizesOf(context.imageName).image.height);
    case kThumbnailWidthToken:
      return Dimension(SizesOf(context.imageName).thumbnail.width);
    case kThumbnailHeightToken:
      return Dimension(SizesOf(context.imageName).thumbnail.height);
    case kImageSrcsetToken: {
      // From the image's page, as "%IMAGESRC%".
      const OutputSizes& sizes = SizesOf(context.imageName);
      const std::string file = "/" + context.imageNameUrl + PageString(strings::kImageExtension);
      std::string list;
      AppendCandidate(&list, "../" + PageString(strings::kImagesFolder) + file, sizes.image);
      if (sizes.imageCopy.IsKnown()) {
        AppendCandidate(&list, std::string("../") + kImageCopiesFolder + file, sizes.imageCopy);
      }
      return list;
    }
    case kThumbnailSrcsetToken: {
      // From an index page, as "%THUMBNAILSRC%".
      const OutputSizes& sizes = SizesOf(context.imageName);
      const std::string file = "/" + context.cellNameUrl + PageString(strings::kImageExtension);
      std::string list;
      AppendCandidate(&list, PageString(strings::kThumbnailsFolder) + file, sizes.thumbnail);
      const char* folders[] = {kThumbnailCopiesFolder, kThumbnailLargeCopiesFolder};
      for (int i = 0; i < 2; ++i) {
        if (sizes.thumbnailCopies[i].IsKnown()) {
          AppendCandidate(&list, folders[i] + file, sizes.thumbnailCopies[i]);
        }
      }
      return list;
    }
    default:
      return std::string();
  }
}

std::string CSimpleTemplateHTMLGenerator::ValueOf(int token, Substitution* state) {
  if (token == kFileInfoToken) {
    bool afterFileName = WorkingSettings()->filenameCaption && state->fileInfos < state->fileNames;
    ++state->fileInfos;
    return TokenValue(token, state->pageNumber, &afterFileName);
  }
  std::optional<std::string>& value = state->values[token];
  bool fileNameMark = false;
  if (!value) value = TokenValue(token, state->pageNumber, &fileNameMark);
  return *value;
}

void CSimpleTemplateHTMLGenerator::Expand(std::string_view text, uint64_t ancestors,
                                          Substitution* state, std::string* out) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t percent = text.find('%', at);
    if (percent == std::string_view::npos) break;
    out->append(text.substr(at, percent - at));
    at = percent;
    const int token = TokenAt(text, at);
    const bool isActive = token != kTokenCount &&
                          (isFrameSet || (token != kFrameIndexToken && token != kFirstPageToken));
    // A token left in place is text; its closing percent sign may open the next token.
    bool leftInPlace = !isActive || (ancestors & Bit(token)) != 0;
    if (!leftInPlace && DropConditionHolds(token, state->pageNumber)) {
      state->dropLine = true;
      leftInPlace = true;
    }
    std::string value;
    if (!leftInPlace) {
      value = ValueOf(token, state);
      if (ancestors == 0) {
        state->nestedBytes = 0;
      } else if (state->nestedBytes + value.size() > kNestedValueLimit ||
                 state->nestedPieceBytes + value.size() > kNestedPieceLimit) {
        // Brought in by a value: bounded, so that values cannot multiply without end.
        leftInPlace = true;
      } else {
        state->nestedBytes += value.size();
        state->nestedPieceBytes += value.size();
      }
    }
    if (leftInPlace) {
      out->push_back('%');
      ++at;
      continue;
    }
    state->replaced = true;
    Expand(value, ancestors | Bit(token), state, out);
    at += kTokenNames[token].size();
  }
  out->append(text.substr(at));
}

bool CSimpleTemplateHTMLGenerator::SubstituteTokens(TokenText* text, int32_t pageNumber,
                                                    bool* dropLine) {
  Substitution state;
  state.pageNumber = pageNumber;
  const std::string_view piece = text->bytes;
  if (piece.find(kTokenNames[kFileInfoToken]) != std::string_view::npos) {
    for (size_t at = piece.find('%'); at != std::string_view::npos; at = piece.find('%', at + 1)) {
      const int token = TokenAt(piece, at);
      if (token == kFileNameToken || token == kWholeFileNameToken) {
        ++state.fileNames;
        at += kTokenNames[token].size() - 1;
      }
    }
  }
  std::string out;
  out.reserve(piece.size());
  Expand(piece, 0, &state, &out);
  text->bytes = std::move(out);
  *dropLine = state.dropLine;
  return state.replaced;
}

bool CSimpleTemplateHTMLGenerator::ApplyPieceRule(TokenText* text, int32_t pageNumber) {
  bool dropLine = false;
  SubstituteTokens(text, pageNumber, &dropLine);
  return !dropLine;
}
