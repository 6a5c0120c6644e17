// Token substitution of the template generator: the token vocabulary, the value of each token,
// the passes and the piece rule.

#include <cstdio>
#include <cstring>
#include <string>

#include "entry/Strings.h"
#include "pages/HtmlEncoding.h"
#include "pages/PageShared.h"
#include "pages/SimpleTemplateHtmlGenerator.h"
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
  kTokenCount
};

constexpr const char* kTokenNames[kTokenCount] = {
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
};
static_assert(kTokenCount <= 64, "a token's origin is one bit of a 64-bit set");

// Values that hold tokens of other fields can multiply each other (a site name holding many
// tokens whose values hold many more). A piece therefore stops growing beyond this size, and
// its passes stop after a number that every ordinary piece stays far below (one pass per
// occurrence of a token, plus the nesting of values); the tokens left then stay as text.
constexpr size_t kPieceGrowthLimit = 64 * 1024;
constexpr size_t kBasePassLimit = 1024;

// A quoted attribute value followed by one space, and without the space.
std::string Quoted(const std::string& value) { return "\"" + value + "\" "; }
std::string QuotedTight(const std::string& value) { return "\"" + value + "\""; }

std::string ColorText(int index) {
  char text[32] = {};
  FormatColor(WorkingSettings()->colors[index], text);
  return text;
}

// The first occurrence of token that no value of the same token brought in, or npos; *origin
// is the set of tokens behind the occurrence's bytes.
size_t FindToken(const TokenText& text, int token, uint64_t* origin) {
  const char* name = kTokenNames[token];
  const size_t length = std::strlen(name);
  for (size_t at = text.bytes.find(name); at != std::string::npos;
       at = text.bytes.find(name, at + 1)) {
    uint64_t bits = 0;
    for (size_t i = at; i < at + length; ++i) bits |= text.origins[i];
    if ((bits & (uint64_t{1} << token)) == 0) {
      *origin = bits;
      return at;
    }
  }
  return std::string::npos;
}

}  // namespace

TokenText::TokenText(std::string text) : bytes(std::move(text)), origins(bytes.size(), 0) {}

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
    case kFileInfoToken:
      if (!settings.fileInfoCaption) return std::string();
      return (*fileNameMark ? "<br>" : "") + HtmlEscapeInto(context.fileInfo.c_str());
    case kFrameIndexToken:
      return Quoted(context.frameIndexName);
    case kFirstPageToken:
      return "\"pages/" + context.firstPageName + "\" ";
    default:
      return std::string();
  }
}

bool CSimpleTemplateHTMLGenerator::SubstituteTokens(TokenText* text, int32_t pageNumber,
                                                    bool* dropLine) {
  *dropLine = false;
  bool fileNameMark = false;
  bool replaced = false;
  for (int token = 0; token < kTokenCount; ++token) {
    if ((token == kFrameIndexToken || token == kFirstPageToken) && !isFrameSet) continue;
    uint64_t origin = 0;
    const size_t at = FindToken(*text, token, &origin);
    if (at == std::string::npos) continue;
    if (DropConditionHolds(token, pageNumber)) {
      *dropLine = true;
      continue;
    }
    if (text->bytes.size() >= kPieceGrowthLimit) continue;
    const std::string value = TokenValue(token, pageNumber, &fileNameMark);
    const size_t length = std::strlen(kTokenNames[token]);
    text->bytes.replace(at, length, value);
    text->origins.erase(text->origins.begin() + at, text->origins.begin() + at + length);
    text->origins.insert(text->origins.begin() + at, value.size(), origin | (uint64_t{1} << token));
    replaced = true;
  }
  return replaced;
}

bool CSimpleTemplateHTMLGenerator::ApplyPieceRule(TokenText* text, int32_t pageNumber) {
  const size_t passLimit = kBasePassLimit + text->bytes.size() / 4;
  bool dropLine = false;
  bool replaced = SubstituteTokens(text, pageNumber, &dropLine);
  if (dropLine) return false;
  for (size_t pass = 1; replaced && pass < passLimit; ++pass) {
    replaced = SubstituteTokens(text, pageNumber, &dropLine);
  }
  return !dropLine;
}
