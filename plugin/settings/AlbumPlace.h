// AlbumPlace: where the gallery of one run stands in a tree of albums, as the host hands it over
// in the run's descriptor: the album's own name, the albums above it and the albums in it. The
// page writers link up to the albums above and list the albums in it. A run without it (no
// album key in the descriptor) is an ordinary gallery, whose pages know nothing of albums.
// One process-wide record, filled for each run request; not thread-safe (one host thread).
#ifndef VITRINE_PLUGIN_SETTINGS_ALBUMPLACE_H
#define VITRINE_PLUGIN_SETTINGS_ALBUMPLACE_H

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/LmTypes.h"

// One album as another album's pages show it. Texts are ANSI.
struct AlbumEntry {
  std::string name;    // its folder's name, which is also its title
  int32_t photos = 0;  // the photos its own gallery shows
  int32_t albums = 0;  // the albums directly in it
  std::string cover;   // its cover picture relative to its folder, '/' between names; may be ""
};

struct AlbumPlace {
  bool isAlbum = false;  // the run builds one album of a tree
  std::string name;      // this album's name (the top's is the source folder's)
  // The files the host found in its folder: the albums below link up to its first page as if
  // they were all photos (AlbumFirstPage), before this album's run knows which ones open.
  int32_t photos = 0;
  std::vector<AlbumEntry> trail;      // the albums above, from the top down; empty at the top
  std::vector<AlbumEntry> subAlbums;  // the albums in this one, in the order the pages list them

  // Forgets every value: an ordinary gallery.
  void Clear();
  // Takes the album object under kLmKeyAlbumPlace of descriptor. Without that key nothing
  // changes and the result is 0; a malformed value (a list or entry of the wrong kind, an entry
  // without a name) clears the record and gives the host's result.
  int16_t ReadFrom(LmDescriptor descriptor);
};

// The record of the current run request.
AlbumPlace& RunAlbumPlace();

#endif  // VITRINE_PLUGIN_SETTINGS_ALBUMPLACE_H
