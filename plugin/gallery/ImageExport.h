// The image work of a build, done by the host: each operation plays one host event through the
// host proxy with a descriptor of keyed, typed values and, for the queries, reads the answer.
// The system never decodes or encodes an image itself.
//
// Every operation gives a 16-bit result, 0 for success; -50 when a failure of the host link
// (CFubar) was caught; otherwise the host's result of the first failing step. Every descriptor,
// reference and answer that an operation makes or receives is freed on every way out.
#ifndef VITRINE_PLUGIN_GALLERY_IMAGEEXPORT_H
#define VITRINE_PLUGIN_GALLERY_IMAGEEXPORT_H

#include <cstdint>

#include "sdk/LmTypes.h"

// The play option of every event a build plays: no host dialogs.
inline constexpr int32_t kSilentPlay = 2;

// Opens the file whose path pathHandle holds as the document in hand. -20006 when the host
// reports success but gives no answer (no document was opened).
int16_t OpenDocument(LmHandle pathHandle, int32_t dialogOption);
// Makes the open document called name the document in hand; non-zero when there is none.
int16_t SelectDocumentByName(const char* name);
// Duplicates the first document under name; the copy becomes the document in hand.
int16_t DuplicateDocument(const char* name);
int16_t CloseDocumentWithoutSaving();
int16_t ConvertToEightBits();
int16_t ConvertToRGB(bool flatten);
int16_t ConvertToGrayscale();
// Flattens the document in hand onto its background.
int16_t FlattenImage();
// Scales the document in hand to width x height pixels, as given (no rounding here).
int16_t ResizeImage(double width, double height);
int16_t RotateDocument(float angle);

// Saves a JPEG copy of the document in hand at path with the host's quality (0-12). The file is
// created (or emptied) first so that a path handle can be made; -43 when it cannot be made, -1
// without memory for the handle. When the save does not succeed the emptied file is removed, so
// that no empty output is taken for a made one.
int16_t SaveJpegCopy(const char* path, int32_t quality);

// Tells the host that the file pathHandle holds is left out of the gallery because the file
// system cannot hold the name of its output at outputPath, so that the host names it with the
// files it could not open. The host's result, which a build need not look at.
int16_t ReportSkippedFile(LmHandle pathHandle, const char* outputPath);

// REQUIRES: out holds at least 256 bytes. Unchanged on failure.
int16_t GetDocumentTitle(char* out);
// Width and height in pixels, bits per channel. Unchanged on failure (the places read before the
// failing read are written).
int16_t GetDocumentSize(int32_t* width, int32_t* height, int32_t* depth);
// The colour mode code ("Btmp", "Mlth", "RGBM", ...).
int16_t GetDocumentMode(LmCode* mode);
// The document's File Info caption, at most limit - 1 bytes (limit at most 256). Unchanged on
// failure, e.g. when the document has no caption.
int16_t GetFileInfoCaption(char* out, uint32_t limit);

#endif  // VITRINE_PLUGIN_GALLERY_IMAGEEXPORT_H
