/*
 * Builds the relative links between this run's album and the albums above and below it, and writes
 * the table of sub-albums to an open file. Upward links pick their target from the trail in
 * RunAlbumPlace() and climb with "../", while downward links start with the sub-album's folder
 * name. Both end in AlbumFirstPage, so the caller's isFrameSet decides which page they open.
 */
#include "pages/AlbumLinks.h"

#include <cstdio>

#include "hostlink/Strings.h"
#include "pages/HtmlEncoding.h"
#include "pages/PageWriting.h"

namespace {

constexpr const char* kIndexPage = "index.htm";

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

std::string Formatted(StringRef format, int32_t a, int32_t b = 0) {
  char text[kStringBufferSize] = {};
  // Both numbers are passed whatever the format uses; printf ignores surplus arguments. Text that
  // exceeds the buffer is cut, with its NUL kept.
  std::snprintf(text, sizeof text, PageString(format).c_str(), a, b);
  return text;
}

}  // namespace

std::string AlbumFirstPage(const AlbumEntry& album, bool isFrameSet) {
  return isFrameSet && album.photos > 0 ? PageString(strings::kFrameSetTemplate) : kIndexPage;
}

std::string AlbumAnnouncedFirstPage(bool isFrameSet) {
  const AlbumPlace& place = RunAlbumPlace();
  AlbumEntry self;
  // Only photos is filled in, because AlbumFirstPage looks at no other field.
  if (place.isAlbum) self.photos = place.photos;
  return AlbumFirstPage(self, isFrameSet);
}

std::string AlbumUpAddress(size_t levels, const std::string& depth, bool isFrameSet) {
  const AlbumPlace& place = RunAlbumPlace();
  if (levels == 0 || levels > place.trail.size()) return std::string();
  // The trail runs from the top album down to the parent, so levels counts from its end: of three
  // entries, 1 picks index 2 and 3 picks index 0. The check above keeps the unsigned subtraction
  // from wrapping.
  const AlbumEntry& target = place.trail[place.trail.size() - levels];
  return depth + Repeat("../", levels) + AlbumFirstPage(target, isFrameSet);
}

std::string ParentAlbumAddress(const std::string& depth, bool isFrameSet) {
  return AlbumUpAddress(1, depth, isFrameSet);
}

std::string AlbumTrail(const std::string& depth, bool isFrameSet) {
  const AlbumPlace& place = RunAlbumPlace();
  if (!place.isAlbum || place.trail.empty()) return std::string();
  std::string trail;
  const size_t count = place.trail.size();
  for (size_t i = 0; i < count; ++i) {
    trail += "<a href=\"" + AlbumUpAddress(count - i, depth, isFrameSet) + "\" target=\"_top\">" +
             HtmlEscapeInto(place.trail[i].name.c_str()) + "</a> / ";
  }
  return trail + HtmlEscapeInto(place.name.c_str());
}

std::string SubAlbumAddress(const AlbumEntry& album, bool isFrameSet) {
  return UrlEscape(album.name.c_str()) + "/" + AlbumFirstPage(album, isFrameSet);
}

std::string SubAlbumCover(const AlbumEntry& album) {
  if (album.cover.empty()) return std::string();
  // The name is one folder, so it is escaped whole; the cover is a path, so its "/" separators
  // stay.
  return UrlEscape(album.name.c_str()) + "/" + UrlEscapePath(album.cover.c_str(), '/');
}

std::string AlbumCountLabel(const AlbumEntry& album) {
  if (album.photos > 0 && album.albums > 0) {
    return Formatted(strings::kAlbumPhotosAlbumsFormat, album.photos, album.albums);
  }
  if (album.albums > 0) return Formatted(strings::kAlbumAlbumsFormat, album.albums);
  // An album with neither photos nor albums also ends here, with a count of 0.
  return Formatted(strings::kAlbumPhotosFormat, album.photos);
}

std::string BuiltInAlbumCell(const AlbumEntry& album, bool isFrameSet) {
  const std::string address = SubAlbumAddress(album, isFrameSet);
  const std::string name = HtmlEscapeInto(album.name.c_str());
  std::string cell = "\t\t<TD align=\"center\" valign=\"top\">\t<A href=\"" + address + "\">";
  const std::string cover = SubAlbumCover(album);
  if (!cover.empty()) cell += "<IMG src=\"" + cover + "\" border=\"0\" alt=\"" + name + "\"><BR>";
  cell += "<FONT size=\"2\">" + name + "</FONT></A><BR><FONT size=\"1\">" +
          HtmlEscapeInto(AlbumCountLabel(album).c_str()) + "</FONT>\t</TD>\n";
  return cell;
}

void WriteBuiltInAlbumTable(std::FILE* file, int32_t columns, bool isFrameSet) {
  const AlbumPlace& place = RunAlbumPlace();
  if (!place.isAlbum || place.subAlbums.empty()) return;
  // Zero would divide by zero in the modulo below, and a negative value would become a huge
  // unsigned number there.
  if (columns < 1) columns = 1;
  WriteText(file, "<CENTER><TABLE cellspacing=10 cellpadding=0 border=0>\n");
  for (size_t i = 0; i < place.subAlbums.size(); ++i) {
    if (i % columns == 0) WriteText(file, "\t<TR>\n\t\t<!-- Albums with hyperlinks -->\n");
    WriteText(file, BuiltInAlbumCell(place.subAlbums[i], isFrameSet).c_str());
    // With 3 columns and 5 albums, rows open at 0 and 3 and close at 2 and 4; the second test
    // closes a short last row.
    if (i % columns == static_cast<size_t>(columns) - 1 || i + 1 == place.subAlbums.size()) {
      WriteText(file, "\t</TR>\n");
    }
  }
  WriteText(file, "</TABLE></CENTER>\n\n");
}
