// Token substitution of the template pages: a template piece and the texts that fill its
// tokens (the user's, the image's and the page's, which may hold tokens themselves) always
// give a piece in bounded time and memory, whatever they hold, in a plain style and in a
// frame-set style, on every code page.
//
// The input is NUL-separated fields: the piece, then the site name, the photographer, the
// image name, its file information, the page label, the previous and next images' addresses,
// and a last field of switches (style, page number, captions, code page).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pages/SimpleTemplateHtmlGenerator.h"
#include "support/FuzzPlugin.h"

namespace {

enum Field {
  kPiece,
  kSiteName,
  kPhotographer,
  kImageName,
  kFileInfo,
  kPageLabel,
  kPreviousImage,
  kNextImage,
  kSwitches,
  kFieldCount
};

// A generator of a two-page gallery of three images in style name ("plain", or "frames" with
// a frame set), written once into the test host's style root.
std::unique_ptr<CSimpleTemplateHTMLGenerator> MakeGenerator(const char* name) {
  testing_support::TestHost& host = fuzz::PluginHost();
  const std::string style = std::string("styles/") + name + "/";
  for (const char* file : {"IndexPage.htm", "SubPage.htm", "Thumbnail.htm", "Caption.htm"}) {
    host.Temp().Write(style + file, "%TITLE%\n");
  }
  if (std::string(name) == "frames") host.Temp().Write(style + "FrameSet.htm", "%FRAMEINDEX%\n");
  host.SetStyleRoot(host.Temp().Native("styles"));
  CopyText(fuzz::FreshSettings().styleName, name);
  static char a[] = "a", b[] = "b", c[] = "c";
  static char* names[] = {a, b, c, nullptr};
  auto generator = std::make_unique<CSimpleTemplateHTMLGenerator>();
  if (generator->Init(2, 2, 2, 3, names, nullptr) != 0) std::abort();
  return generator;
}

CSimpleTemplateHTMLGenerator& Generator(bool isFrameSet) {
  static std::unique_ptr<CSimpleTemplateHTMLGenerator> plain = MakeGenerator("plain");
  static std::unique_ptr<CSimpleTemplateHTMLGenerator> frames = MakeGenerator("frames");
  return isFrameSet ? *frames : *plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = fuzz::SplitFields(data, size, kFieldCount);
  const std::string& switches = fields[kSwitches];
  auto flag = [&](size_t i) { return i < switches.size() ? uint8_t(switches[i]) : uint8_t(0); };

  CSimpleTemplateHTMLGenerator& generator = Generator(flag(0) & 1);
  const std::vector<int>& pages = fuzz::CodePages();
  fuzz::UseCodePage(pages[flag(1) % pages.size()]);
  GallerySettings& settings = fuzz::FreshSettings();
  CopyText(settings.siteName, fields[kSiteName].c_str());
  CopyText(settings.photographer, fields[kPhotographer].c_str());
  settings.filenameCaption = flag(2) & 1;
  settings.fileInfoCaption = flag(2) >> 1 & 1;

  TokenContext& context = generator.Context();
  context = TokenContext{};
  context.imageName = fields[kImageName];
  context.fileInfo = fields[kFileInfo];
  context.pageLabel = fields[kPageLabel];
  context.previousImageUrl = fields[kPreviousImage];
  context.nextImageUrl = fields[kNextImage];
  context.cellNameUrl = fields[kImageName];

  TokenText piece(fields[kPiece]);
  (void)generator.ApplyPieceRule(&piece, 1 + flag(3) % 2);
  return 0;
}
