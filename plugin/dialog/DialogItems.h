// The ids of the settings dialog's templates, items, menus and pictures. A control of a panel
// template is item template id + control id.
#ifndef VITRINE_PLUGIN_DIALOG_DIALOGITEMS_H
#define VITRINE_PLUGIN_DIALOG_DIALOGITEMS_H

#include <cstdint>

namespace items {

// Templates placed into the dialog as item groups, in the order of panelGroups.
inline constexpr int32_t kPanelTemplates[] = {200, 300, 400, 500, 600};
inline constexpr int kFramesGroup = 4;  // template 600, always shown

// Template 100.
inline constexpr int32_t kOk = 1;
inline constexpr int32_t kCancel = 2;
inline constexpr int32_t kStylePopup = 5;
inline constexpr int32_t kOptionsPopup = 6;
inline constexpr int32_t kDestinationButton = 8;
inline constexpr int32_t kDestinationText = 9;
inline constexpr int32_t kSourceButton = 10;
inline constexpr int32_t kSourceText = 11;
inline constexpr int32_t kSubfolders = 12;
inline constexpr int32_t kStylePreview = 1132;

// Banner, template 200.
inline constexpr int32_t kSiteName = 202;
inline constexpr int32_t kPhotographer = 204;
inline constexpr int32_t kDate = 206;
inline constexpr int32_t kBannerFont = 208;
inline constexpr int32_t kBannerFontSize = 210;

// Gallery images, template 300.
inline constexpr int32_t kImageBorder = 302;
inline constexpr int32_t kImageBorderUnit = 303;
inline constexpr int32_t kResizeImages = 304;
inline constexpr int32_t kImageSizePopup = 305;
inline constexpr int32_t kImageSize = 306;
inline constexpr int32_t kImageSizeUnit = 307;
inline constexpr int32_t kQualityLabel = 308;
inline constexpr int32_t kQualityPopup = 309;
inline constexpr int32_t kQuality = 310;
inline constexpr int32_t kSmallFileLabel = 311;
inline constexpr int32_t kLargeFileLabel = 312;
inline constexpr int32_t kQualitySlider = 313;

// Gallery thumbnails, template 400.
inline constexpr int32_t kFilenameCaption = 402;
inline constexpr int32_t kFileInfoCaption = 403;
inline constexpr int32_t kCaptionFont = 405;
inline constexpr int32_t kCaptionFontSize = 407;
inline constexpr int32_t kThumbnailSizePopup = 409;
inline constexpr int32_t kThumbnailSize = 410;
inline constexpr int32_t kThumbnailSizeUnit = 411;
inline constexpr int32_t kColumns = 413;
inline constexpr int32_t kRows = 415;
inline constexpr int32_t kThumbnailBorder = 417;
inline constexpr int32_t kThumbnailBorderUnit = 418;

// Custom colours, template 500: the box of each entry of GallerySettings::colors, in its order.
inline constexpr int32_t kColorBoxes[] = {502, 510, 505, 506, 511, 512};

// Menus that fill the popups.
inline constexpr int32_t kQualityMenu = 20024;
inline constexpr int32_t kSizeMenu = 20029;
inline constexpr int32_t kPanelMenu = 20030;
inline constexpr int32_t kFontMenu = 20031;
inline constexpr int32_t kFontSizeMenu = 20032;

// Style previews: simple, table, vertical frame, horizontal frame.
inline constexpr int32_t kPreviewBitmaps[] = {122, 123, 124, 125};

// Dialog manager values the dialog relies on.
inline constexpr uint32_t kDialogOptionFlags = 0x80800080;
inline constexpr uint32_t kCancelEventMask = 0x08860880;
inline constexpr uint32_t kSwatchEventMask = 0x4;
inline constexpr uint32_t kModifierMask = 0x80;
inline constexpr int32_t kSmallFont = 2;
inline constexpr uint32_t kNumericStyle = 2;
inline constexpr uint32_t kPathStyle = 8;
inline constexpr int32_t kWholeNumbers = 0;
inline constexpr int32_t kNoNumberFormat = -1;

}  // namespace items

#endif  // VITRINE_PLUGIN_DIALOG_DIALOGITEMS_H
