// The gallery build run: turns the working record into a gallery in its
// destination folder. It makes the output folders, lists the source files, has
// the host export each file whose outputs are stale, hands the sorted image
// table to the style's generator (or, when the style fails and the user agrees,
// to the built-in pages) and records the image settings.
#ifndef VITRINE_PLUGIN_GALLERY_BUILDGALLERY_H
#define VITRINE_PLUGIN_GALLERY_BUILDGALLERY_H

#include <cstdint>

// REQUIRES: WorkingSettings() is set and the call's suites and the host proxy
// exist. 0 on success, also when there was nothing to build (the user has been
// told); 999 when the user has been told why no gallery was built; -43 when a
// listed file has vanished; -108 without memory; -128 when the user cancelled
// in the host; otherwise the first failing host result.
int16_t BuildGallery();

#endif  // VITRINE_PLUGIN_GALLERY_BUILDGALLERY_H
