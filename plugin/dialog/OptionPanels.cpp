// The option panels of MainDialog: banner, gallery images, gallery thumbnails and custom colours.
// Every control edits one field of the working record, within the limits below.
#include <climits>
#include <cstring>

#include "dialog/DialogItems.h"
#include "dialog/MainDialog.h"
#include "hostlink/CatchingCallback.h"
#include "hostlink/DialogManagerCalls.h"
#include "hostlink/Strings.h"
#include "platform/Platform.h"
#include "settings/GallerySettings.h"

namespace {

// Size given when the earlier text of a numeric field is read in EditTrack.
constexpr uint32_t kNumberTextSize = 31;

// The range that SetUpPanelControls gives to one numeric field, both ends included. Each itemId
// listed below also needs a case in NumericField, whose result is used there without a null test.
struct Limits {
  int32_t itemId;
  int32_t minimum;
  int32_t maximum;
};
// The numeric fields in the order they are set up. The image size goes as far as the command's
// (4000), so a gallery the command made (1600 by default) keeps its images when the dialog
// confirms its settings.
constexpr Limits kNumericFields[] = {{items::kImageSize, 1, 4000}, {items::kThumbnailSize, 0, 400},
                                     {items::kImageBorder, 0, 99}, {items::kThumbnailBorder, 0, 99},
                                     {items::kColumns, 1, 100},    {items::kRows, 1, 100},
                                     {items::kQuality, 0, 12}};

constexpr int32_t kTextFields[] = {items::kSiteName, items::kPhotographer, items::kDate};

// The controls that matter only while images are resized; EnableResizeControls switches them as a
// group.
constexpr int32_t kResizeControls[] = {
    items::kImageSizePopup, items::kImageSize,      items::kImageSizeUnit,
    items::kQualityLabel,   items::kQuality,        items::kQualityPopup,
    items::kQualitySlider,  items::kSmallFileLabel, items::kLargeFileLabel};

// The position is the popup's entry index, so entry 1 stands for 350 pixels. Entry 3 (custom) has
// no value here, and the code tests for an index below 3 before reading the table.
constexpr int32_t kImageSizePresets[] = {250, 350, 450};
// Each value lies in the range that QualityChoiceFor maps back to the same index (3 to 0, 5 to 1,
// 8 to 2, 10 to 3). A new value must keep to this, or the popup would jump to another entry after
// the choice.
constexpr int32_t kQualityPresets[] = {3, 5, 8, 10};

// Gives the address of the record field behind a numeric item, so setup, notifications and typing
// share one mapping. The pointer refers into settings and is null for other items, which is how
// EditTrack recognises them.
int32_t* NumericField(GallerySettings& settings, int32_t id) {
  switch (id) {
    case items::kImageSize:
      return &settings.resizeDimension;
    case items::kThumbnailSize:
      return &settings.thumbnailDimension;
    case items::kImageBorder:
      return &settings.imageBorder;
    case items::kThumbnailBorder:
      return &settings.thumbnailBorder;
    case items::kColumns:
      return &settings.columns;
    case items::kRows:
      return &settings.rows;
    case items::kQuality:
      return &settings.jpegQuality;
    default:
      return nullptr;
  }
}

// The counterpart for text items. EditTrack writes up to kTextSize bytes through the result, so a
// field added here must be a buffer of at least that size.
char* TextField(GallerySettings& settings, int32_t id) {
  switch (id) {
    case items::kSiteName:
      return settings.siteName;
    case items::kPhotographer:
      return settings.photographer;
    case items::kDate:
      return settings.date;
    default:
      return nullptr;
  }
}

// The entry of GallerySettings::colors that a colour box shows; -1 for other items.
int ColorIndexOf(int32_t id) {
  for (int i = 0; i < kColorCount; ++i) {
    if (items::kColorBoxes[i] == id) return i;
  }
  return -1;
}

// Moves all four sides inwards: a rectangle from 0, 0 to 20, 12 inset by 3 runs from 3, 3 to 17,
// 9.
LmRect Inset(const LmRect& rect, int32_t by) {
  return LmRect{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

// Caps a stored component at 255, so 300 becomes 255 and does not wrap to 44. The cap also keeps
// the product in SwatchDraw within 16 bits, as 255 * 257 is 65535.
uint8_t Component(uint16_t value) { return static_cast<uint8_t>(value > 255 ? 255 : value); }

}  // namespace

int32_t QualityChoiceFor(int32_t value) {
  if (value >= 0 && value <= 4) return 0;
  if (value >= 5 && value <= 7) return 1;
  if (value == 8 || value == 9) return 2;
  if (value >= 10 && value <= 12) return 3;
  // Reached for values outside 0 to 12. Such a value can occur while the user types, because
  // EditTrack passes on the number before the limits are applied.
  return 0;
}

int32_t ImageSizeChoiceFor(int32_t pixels) {
  for (int i = 0; i < 3; ++i) {
    if (kImageSizePresets[i] == pixels) return i;
  }
  return 3;
}

int32_t ThumbnailSizeChoiceFor(int32_t pixels) {
  for (int i = 0; i < 3; ++i) {
    if (kThumbnailPresetPixels[i] == pixels) return i;
  }
  return 3;
}

int32_t ParseDecimal(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool isNegative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t number = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    number = number * 10 + (*text - '0');
    // The number is held at 2147483648 after each digit, so a long row of digits cannot overflow
    // 64 bits. The limit is one above INT32_MAX because the smallest 32-bit value, -2147483648,
    // needs that magnitude; without a minus sign the test below brings it down to INT32_MAX.
    if (number > int64_t(INT32_MAX) + 1) number = int64_t(INT32_MAX) + 1;
  }
  if (isNegative) number = -number;
  if (number > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(number);
}

// Prepares the panel items once per dialog: limits, formats, first values and callbacks. It finds
// them by id, so the panel groups must already have been created, and it needs a working record.
void MainDialog::SetUpPanelControls() {
  GallerySettings& settings = *WorkingSettings();
  for (int32_t id : kTextFields) {
    LmNuiItem field = nui::GetItem(dialog, id);
    nui::SetStyleFlags(field, 0);
    // Matches the size of the buffers that EditTrack reads the text into.
    nui::SetMaxTextLength(field, kTextSize);
    nui::SetTrackCallback(field, Catching<&EditTrack>);
  }

  LmNuiItem slider = nui::GetItem(dialog, items::kQualitySlider);
  // The slider and the quality field edit the same value and must have the same range, 0 to 12;
  // see kQuality in kNumericFields.
  nui::SetMinInteger(slider, 0);
  nui::SetMaxInteger(slider, 12);
  nui::SetSliderStep(slider, 1.0f);
  nui::SetText(slider, "");
  nui::SetInteger(slider, settings.jpegQuality);
  // A starting state; RefreshControls later sets it according to resizeImages.
  nui::Enable(slider, true);
  nui::SetNumberFormat(slider, items::kNoNumberFormat);

  for (const Limits& limits : kNumericFields) {
    LmNuiItem field = nui::GetItem(dialog, limits.itemId);
    nui::SetStyleFlags(field, items::kNumericStyle);
    nui::SetTrackCallback(field, Catching<&EditTrack>);
    nui::SetNumberFormat(field, items::kWholeNumbers);
    nui::SetMinInteger(field, limits.minimum);
    nui::SetMaxInteger(field, limits.maximum);
    nui::SetText(field, "");
    nui::SetInteger(field, *NumericField(settings, limits.itemId));
  }

  settings.qualityChoice = QualityChoiceFor(settings.jpegQuality);
  SelectPopupEntry(items::kQualityPopup, settings.qualityChoice);
  nui::SetText(slider, "");
  nui::SetInteger(slider, settings.jpegQuality);

  for (int32_t id : items::kColorBoxes) {
    LmNuiItem box = nui::GetItem(dialog, id);
    nui::SetDrawCallback(box, Catching<&SwatchDraw>);
    // Adds to the events the box already receives, so that none of those are lost.
    nui::SetEventMask(box, nui::GetEventMask(box) | items::kSwatchEventMask);
    nui::SetTrackCallback(box, Catching<&SwatchTrack>);
  }
}

void MainDialog::EnableResizeControls(bool enabled) {
  for (int32_t id : kResizeControls) nui::Enable(nui::GetItem(dialog, id), enabled);
}

// Moves one control's new value into the record and then brings the related controls into line: a
// popup fills its field, and a field selects the matching popup entry. The preset tables and the
// ChoiceFor functions are the two directions of that mapping.
bool MainDialog::OnPanelNotify(int16_t id, LmNuiItem item) {
  GallerySettings& settings = *WorkingSettings();
  auto field = [this](int32_t fieldId) { return nui::GetItem(dialog, fieldId); };
  // jpegQuality shown again in one of its two controls, and the preset it falls under chosen.
  auto showQuality = [&](int32_t shownIn) {
    nui::SetText(field(shownIn), "");
    nui::SetInteger(field(shownIn), settings.jpegQuality);
    settings.qualityChoice = QualityChoiceFor(settings.jpegQuality);
    SelectPopupEntry(items::kQualityPopup, settings.qualityChoice);
  };
  // Read ahead for any id, but used in the popup cases alone. It is -1 when no entry is selected,
  // and the stored index is then left as it was.
  int32_t index = SelectedPopupIndex(item);
  switch (id) {
    case items::kBannerFont:
      if (index >= 0) settings.bannerFont = index;
      // The text is stored beside the index, so the record holds the font's name as well as its
      // position in the menu.
      SelectedPopupText(item, settings.bannerFontText, kTextSize);
      return true;
    case items::kBannerFontSize:
      if (index >= 0) settings.bannerFontSize = index;
      SelectedPopupText(item, settings.bannerFontSizeText, kTextSize);
      return true;
    case items::kCaptionFont:
      if (index >= 0) settings.captionFont = index;
      SelectedPopupText(item, settings.captionFontText, kTextSize);
      return true;
    case items::kCaptionFontSize:
      if (index >= 0) settings.captionFontSize = index;
      SelectedPopupText(item, settings.captionFontSizeText, kTextSize);
      return true;
    case items::kResizeImages:
      settings.resizeImages = nui::GetBoolean(item) ? 1 : 0;
      // The refresh enables or disables the resize controls to match the new setting.
      RefreshControls();
      return true;
    case items::kFilenameCaption:
      settings.filenameCaption = nui::GetBoolean(item) ? 1 : 0;
      RefreshControls();
      return true;
    case items::kFileInfoCaption:
      settings.fileInfoCaption = nui::GetBoolean(item) ? 1 : 0;
      RefreshControls();
      return true;
    case items::kImageSizePopup:
      if (index < 0) return true;
      settings.resizeSizeChoice = index;
      // The custom entry leaves the field as it is.
      if (index < 3) {
        nui::SetText(field(items::kImageSize), "");
        nui::SetInteger(field(items::kImageSize), kImageSizePresets[index]);
      }
      // Read back from the field, which serves both cases: entry 0 has just put 250 there, while
      // the custom entry keeps the size already shown.
      settings.resizeDimension = nui::GetInteger(field(items::kImageSize));
      return true;
    case items::kImageSize:
      settings.resizeDimension = nui::GetInteger(item);
      // Typing 450 selects entry 2, and 500 selects the custom entry.
      SelectPopupEntry(items::kImageSizePopup, ImageSizeChoiceFor(settings.resizeDimension));
      return true;
    case items::kQualityPopup:
      // The upper bound protects the read from kQualityPresets, which has four values.
      if (index < 0 || index > 3) return true;
      settings.qualityChoice = index;
      nui::SetText(field(items::kQuality), "");
      nui::SetText(field(items::kQualitySlider), "");
      nui::SetInteger(field(items::kQuality), kQualityPresets[index]);
      // The field is set first and its value then goes to the record and the slider, so the three
      // agree: entry 2 leaves all of them at 8.
      settings.jpegQuality = nui::GetInteger(field(items::kQuality));
      nui::SetInteger(field(items::kQualitySlider), settings.jpegQuality);
      return true;
    case items::kQuality:
      settings.jpegQuality = nui::GetInteger(item);
      // Updates the other control, not the one being changed. A quality of 9 moves the slider to 9
      // and selects entry 2 (high).
      showQuality(items::kQualitySlider);
      return true;
    case items::kQualitySlider:
      settings.jpegQuality = nui::GetInteger(item);
      showQuality(items::kQuality);
      return true;
    case items::kThumbnailSizePopup:
      if (index < 0) return true;
      settings.thumbnailSizeChoice = index;
      if (index < 3) {
        nui::SetText(field(items::kThumbnailSize), "");
        nui::SetInteger(field(items::kThumbnailSize), kThumbnailPresetPixels[index]);
      }
      // As with the image size, a preset has just been written to the field, and the custom entry
      // takes the number that is there.
      settings.thumbnailDimension = nui::GetInteger(field(items::kThumbnailSize));
      return true;
    case items::kThumbnailSize:
      settings.thumbnailDimension = nui::GetInteger(item);
      // Moves the popup but does not store thumbnailSizeChoice; SyncThumbnailChoice copies that
      // from the popup when OK is pressed.
      SelectPopupEntry(items::kThumbnailSizePopup,
                       ThumbnailSizeChoiceFor(settings.thumbnailDimension));
      return true;
    case items::kImageBorder:
    case items::kThumbnailBorder:
    case items::kColumns:
    case items::kRows:
      *NumericField(settings, id) = nui::GetInteger(item);
      return true;
    default:
      return false;
  }
}

// Follows typing key by key, so the record is current before the field loses the focus. It
// compares the text before and after default tracking and acts on a difference. Each path calls
// DefaultTrack exactly once and returns its result; a second call would process the key twice.
LmBool MainDialog::EditTrack(LmNuiItem item, LmNuiTracker tracker) {
  int16_t id = nui::GetId(item);
  GallerySettings* record = WorkingSettings();
  char* text = record != nullptr ? TextField(*record, id) : nullptr;
  int32_t* number = record != nullptr ? NumericField(*record, id) : nullptr;
  // An item that is neither a text nor a numeric field, or a missing record, gets default tracking
  // and nothing else.
  if (text == nullptr && number == nullptr) return nui::DefaultTrack(item, tracker) ? 1 : 0;

  char before[kTextSize] = {};
  // Must be read before DefaultTrack, which puts the typed character into the field.
  nui::GetText(item, before, text != nullptr ? kTextSize : kNumberTextSize);
  int32_t oldValue = text != nullptr ? 0 : ParseDecimal(before);
  if (nui::GetEventCode(tracker) != kLmNuiEventKeystroke) {
    return nui::DefaultTrack(item, tracker) ? 1 : 0;
  }

  LmBool handled = nui::DefaultTrack(item, tracker) ? 1 : 0;
  char after[kTextSize] = {};
  nui::GetText(item, after, kTextSize);
  // Keys that leave the text unchanged, such as the arrow keys, end here.
  if (platform::CompareText(after, before) == 0) return handled;
  int32_t value = ParseDecimal(after);
  // A different text can mean the same number: 250 edited to 0250 is still 250, so the popup and
  // the slider need no update.
  if ((id == items::kImageSize || id == items::kQuality) && value == oldValue) return handled;

  // A typed number is stored as parsed; the dialog manager applies the limits when the edit ends.
  GallerySettings& settings = *record;
  MainDialog* self = FromItem(item);
  if (text != nullptr) {
    CopyText(text, kTextSize, after);
  } else if (id == items::kImageSize) {
    settings.resizeDimension = value;
    // The popup follows each key. While 350 is typed, 3 and 35 select the custom entry and 350
    // selects entry 1.
    if (self) self->SelectPopupEntry(items::kImageSizePopup, ImageSizeChoiceFor(value));
  } else if (id == items::kThumbnailSize) {
    settings.thumbnailDimension = value;
    if (self) self->SelectPopupEntry(items::kThumbnailSizePopup, ThumbnailSizeChoiceFor(value));
  } else if (id == items::kQuality) {
    settings.jpegQuality = value;
    // Typing 10 passes through 1, which is low (0), before it reaches maximum (3).
    settings.qualityChoice = QualityChoiceFor(value);
    if (self) {
      self->SelectPopupEntry(items::kQualityPopup, settings.qualityChoice);
      LmNuiItem slider = nui::GetItem(self->dialog, items::kQualitySlider);
      nui::SetText(slider, "");
      nui::SetInteger(slider, value);
    }
  } else {
    *number = value;
  }
  return handled;
}

// Opens the colour picker on a mouse press in a colour box. Whatever the outcome, the event still
// goes to the default tracker at the end.
LmBool MainDialog::SwatchTrack(LmNuiItem item, LmNuiTracker tracker) {
  int32_t code = nui::GetEventCode(tracker);
  int colorIndex = ColorIndexOf(nui::GetId(item));
  GallerySettings* settings = WorkingSettings();
  if (code == kLmNuiEventMouseDown && colorIndex >= 0 && settings != nullptr) {
    GalleryColor& color = settings->colors[colorIndex];
    // The picker works on copies of 8 bits each, so the record changes only after it has reported
    // success.
    uint8_t red = Component(color.red);
    uint8_t green = Component(color.green);
    uint8_t blue = Component(color.blue);
    char prompt[kStringBufferSize] = {};
    GetIndexedString(strings::kPickColorPrompt, prompt);
    // Cancelled, or no colour object: the colour stays as it was.
    if (nui::PickColor(prompt, &red, &green, &blue) == 0) {
      color.red = red;
      color.green = green;
      color.blue = blue;
      // Comes after the three assignments because SwatchDraw takes the colour from the record.
      nui::MarkForRedraw(item);
      nui::RedrawNow(item);
    }
  }
  return nui::DefaultTrack(item, tracker) ? 1 : 0;
}

// Paints from the outside in: a sunken edge with shadow at the top and left and white at the
// bottom and right, a black frame, a white ring one pixel wide, then the colour. Each layer covers
// the middle of the one before, so the order cannot be changed.
void MainDialog::SwatchDraw(LmNuiItem item, LmNuiDrawer drawer) {
  if (!nui::IsShown(item)) return;
  int colorIndex = ColorIndexOf(nui::GetId(item));
  LmRect r = nui::GetBounds(drawer);
  // Default drawing goes first and is then cleared away, so that nothing of it covers the swatch.
  nui::DefaultDraw(item, drawer);
  nui::ClearRect(drawer, r);
  nui::SetStandardColor(drawer, kLmNuiColorShadow);
  // The right and bottom edges of the bounds lie just outside the box, hence the - 1: in a box 20
  // wide starting at 0, the last column is 19.
  nui::Line(drawer, r.left, r.top, r.right - 1, r.top);
  nui::Line(drawer, r.left, r.top, r.left, r.bottom - 1);
  nui::SetStandardColor(drawer, kLmNuiColorWhite);
  nui::Line(drawer, r.right - 1, r.top, r.right - 1, r.bottom - 1);
  nui::Line(drawer, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
  nui::SetStandardColor(drawer, kLmNuiColorBlack);
  nui::FrameRect(drawer, Inset(r, 1));
  nui::SetStandardColor(drawer, kLmNuiColorWhite);
  nui::FillRect(drawer, Inset(r, 2));
  // An item that is no colour box, or a missing record, leaves an empty white box with its frame.
  if (colorIndex < 0 || WorkingSettings() == nullptr) return;
  const GalleryColor& color = WorkingSettings()->colors[colorIndex];
  // An 8-bit component v is the 16-bit v * 257: v in both bytes.
  nui::SetRgbColor(drawer, static_cast<uint16_t>(Component(color.red) * 257),
                   static_cast<uint16_t>(Component(color.green) * 257),
                   static_cast<uint16_t>(Component(color.blue) * 257));
  // Inset by 3 against 2 for the white fill, which leaves the white ring visible between frame and
  // colour.
  nui::FillRect(drawer, Inset(r, 3));
}
