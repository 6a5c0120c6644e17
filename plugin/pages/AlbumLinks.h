// The links and texts that tie the galleries of a tree of albums together, made from the run's
// AlbumPlace: the address of an album's first page, the way up to the albums above, the trail
// of their names, and what a page shows of each album in this one (its address, cover, name and
// counts). Addresses are relative to the page they go into; names in them are URL-escaped.
// Reads the working settings and RunAlbumPlace(); one host thread.
#ifndef VITRINE_PLUGIN_PAGES_ALBUMLINKS_H
#define VITRINE_PLUGIN_PAGES_ALBUMLINKS_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "settings/AlbumPlace.h"

// The page an album opens with: "FrameSet.htm" for an album with photos in a frame-set style,
// "index.htm" otherwise (an album of albums only has no frame set).
std::string AlbumFirstPage(const AlbumEntry& album, bool isFrameSet);

// The first page of this run's album as the albums below it link up to it: AlbumFirstPage of the
// files the host found in its folder, whether they open or not. "index.htm" outside an album.
std::string AlbumAnnouncedFirstPage(bool isFrameSet);

// The address of the album levels above the current one from a page whose folder lies depth
// folders below the album's ("" for index pages, "../" for the pages folder).
std::string AlbumUpAddress(size_t levels, const std::string& depth, bool isFrameSet);

// The parent's address from a page at depth; "" at the top or outside an album build.
std::string ParentAlbumAddress(const std::string& depth, bool isFrameSet);

// The albums above as HTML links from the top down, each opening in the whole window, then
// this album's name, separated by " / "; "" at the top or outside an album build.
std::string AlbumTrail(const std::string& depth, bool isFrameSet);

// Of an album in this one, from an index page: its address, its cover picture ("" without
// one), its name as HTML text and its counts ("3 photos, 1 album" in the module's strings).
std::string SubAlbumAddress(const AlbumEntry& album, bool isFrameSet);
std::string SubAlbumCover(const AlbumEntry& album);
std::string AlbumCountLabel(const AlbumEntry& album);

// The built-in table of the albums in this one, in the manner of the built-in index pages:
// rows of columns cells, each a cover linked to the album, its name and its counts. Nothing
// when there is none.
void WriteBuiltInAlbumTable(std::FILE* file, int32_t columns, bool isFrameSet);
// One cell of that table.
std::string BuiltInAlbumCell(const AlbumEntry& album, bool isFrameSet);

#endif  // VITRINE_PLUGIN_PAGES_ALBUMLINKS_H
