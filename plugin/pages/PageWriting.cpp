/*
 * Turns host strings and gallery settings into HTML pieces written straight to the caller's open
 * file. Names and captions from the user pass through the escaping writer, while markup goes out
 * raw. Write results are ignored throughout.
 */
#include "pages/PageWriting.h"

#include "hostlink/HostLink.h"
#include "pages/HtmlEncoding.h"
#include "platform/Platform.h"
#include "settings/GallerySettings.h"

std::string PageString(StringRef ref) {
  char buffer[kStringBufferSize] = {};
  // The result is not checked: a call that writes nothing leaves the zeroed buffer, which reads as
  // an empty string.
  GetIndexedString(ref, buffer, sizeof buffer);
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}

void WriteHtmlEscaped(std::FILE* file, const char* text) {
  WriteText(file, HtmlEscapeInto(text).c_str());
}

void WriteCharsetMeta(std::FILE* file) {
  char name[16] = {};
  // The name is fetched before any output, so a failure leaves no half-written tag.
  if (CharsetName(name) != 0) return;
  WriteText(file, "\t\t<META http-equiv=\"Content-Type\" content=\"text/html; charset=");
  WriteText(file, name);
  WriteText(file, "\">\n");
}

void WriteBanner(std::FILE* file, const char* extraText) {
  const GallerySettings& settings = *WorkingSettings();
  const bool hasSite = settings.siteName[0] != '\0';
  const bool hasPhotographer = settings.photographer[0] != '\0';
  const bool hasDate = settings.date[0] != '\0';
  // An empty but non-null extraText still gets a banner.
  if (!hasSite && !hasPhotographer && !hasDate && extraText == nullptr) return;
  WriteText(file, "<TABLE border=\"0\" cellpadding=\"5\" cellspacing=\"2\" ");
  WriteText(file, "width=\"100%\" bgcolor=\"#f0f0f0\">\n<TR>\n");
  WriteText(file, "\t<TD>");
  if (hasSite || extraText != nullptr) {
    WriteText(file, "<H2>");
    if (hasSite) {
      WriteHtmlEscaped(file, settings.siteName);
      if (extraText != nullptr) {
        WriteText(file, " / ");
        WriteHtmlEscaped(file, extraText);
      }
    } else {
      // Without a site name, the outer test guarantees that extraText is non-null here.
      WriteHtmlEscaped(file, extraText);
    }
    WriteText(file, "</H2>");
  }
  // The line break is written only between two texts, never after a single one.
  if (hasPhotographer && hasDate) {
    WriteHtmlEscaped(file, settings.photographer);
    WriteText(file, "<BR>");
    WriteHtmlEscaped(file, settings.date);
  } else if (hasPhotographer) {
    WriteHtmlEscaped(file, settings.photographer);
  } else if (hasDate) {
    WriteHtmlEscaped(file, settings.date);
  }
  WriteText(file, "</TD>\n");
  WriteText(file, "</TR>\n</TABLE>\n");
}
