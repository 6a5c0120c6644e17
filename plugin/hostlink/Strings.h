// The localised string lists: every text the module shows or writes, and every fixed file or
// folder name of a gallery, fetched from the module's resources through the dialog manager.
#ifndef VITRINE_PLUGIN_HOSTLINK_STRINGS_H
#define VITRINE_PLUGIN_HOSTLINK_STRINGS_H

#include <cstdint>
#include <cstdio>

// A string is addressed as (list, index); its resource id is list + index.
struct StringRef {
  int32_t list;
  int32_t index;
};

inline constexpr int32_t kMessageList = 16000;
inline constexpr int32_t kNameList = 17000;
inline constexpr uint32_t kStringBufferSize = 256;

namespace strings {
// List 17000: names, labels and page texts.
inline constexpr StringRef kUserSelectionsFile{kNameList, 1};  // "UserSelections.txt"
inline constexpr StringRef kImagesFolder{kNameList, 2};        // "images"
inline constexpr StringRef kThumbnailsFolder{kNameList, 3};    // "thumbnails"
inline constexpr StringRef kPagesFolder{kNameList, 4};         // "pages"
inline constexpr StringRef kFileAddressPrefix{kNameList, 6};   // "file:///"
inline constexpr StringRef kPageExtension{kNameList, 7};       // ".htm"
inline constexpr StringRef kImageExtension{kNameList, 8};      // ".jpg"
inline constexpr StringRef kHomeLabel{kNameList, 9};
inline constexpr StringRef kPreviousLabel{kNameList, 10};
inline constexpr StringRef kNextLabel{kNameList, 11};
inline constexpr StringRef kGeneratorName{kNameList, 14};
inline constexpr StringRef kResetLabel{kNameList, 15};
inline constexpr StringRef kCancelLabel{kNameList, 16};
inline constexpr StringRef kHostName{kNameList, 19};
inline constexpr StringRef kTurnLeftExtension{kNameList, 20};   // ".JPGL"
inline constexpr StringRef kTurnRightExtension{kNameList, 21};  // ".JPGR"
inline constexpr StringRef kPreviousArrow{kNameList, 22};       // "previous.gif"
inline constexpr StringRef kHomeArrow{kNameList, 23};           // "home.gif"
inline constexpr StringRef kNextArrow{kNameList, 24};           // "next.gif"
inline constexpr StringRef kDefaultSiteName{kNameList, 25};
inline constexpr StringRef kIndexStem{kNameList, 26};        // "index"
inline constexpr StringRef kPageLabelFormat{kNameList, 27};  // "%d" page, "%d" count
inline constexpr StringRef kNoTemplateFolder{kNameList, 28};
inline constexpr StringRef kPickColorPrompt{kNameList, 29};
inline constexpr StringRef kStyleFailedQuestion{kNameList, 30};  // "%s" style name
inline constexpr StringRef kSimpleStyle{kNameList, 31};
inline constexpr StringRef kTableStyle{kNameList, 32};
inline constexpr StringRef kFrameSetTemplate{kNameList, 33};  // "FrameSet.htm"
inline constexpr StringRef kVerticalFrameStyle{kNameList, 34};
inline constexpr StringRef kHorizontalFrameStyle{kNameList, 35};
inline constexpr StringRef kColumnsLabel{kNameList, 36};
inline constexpr StringRef kRowsLabel{kNameList, 37};
inline constexpr StringRef kThumbnailSizeLabel{kNameList, 38};
inline constexpr StringRef kImageSizeLabel{kNameList, 39};
inline constexpr StringRef kImagePercentLabel{kNameList, 40};
inline constexpr StringRef kAlbumPhotosFormat{kNameList, 50};        // "%d" photos
inline constexpr StringRef kAlbumAlbumsFormat{kNameList, 51};        // "%d" albums
inline constexpr StringRef kAlbumPhotosAlbumsFormat{kNameList, 52};  // "%d" photos, "%d" albums

// List 16000: messages and prompts.
inline constexpr StringRef kChooseSourcePrompt{kMessageList, 1};
inline constexpr StringRef kNoSourceFolder{kMessageList, 5};
inline constexpr StringRef kChooseDestinationPrompt{kMessageList, 9};
inline constexpr StringRef kNoDestinationFolder{kMessageList, 10};
inline constexpr StringRef kNoImageFiles{kMessageList, 16};
inline constexpr StringRef kSameFolders{kMessageList, 17};
inline constexpr StringRef kOpenedNoFile{kMessageList, 18};
inline constexpr StringRef kOpenedSomeFiles{kMessageList, 19};
inline constexpr StringRef kUnknownScript{kMessageList, 20};
inline constexpr StringRef kDestinationInsideSource{kMessageList, 21};
inline constexpr StringRef kValueBelowOne{kMessageList, 22};      // "%s" label, "%d" value
inline constexpr StringRef kTooManyColumns{kMessageList, 23};     // "%d" value, "%d" maximum
inline constexpr StringRef kSourcePathTooLong{kMessageList, 24};  // "%s" folder
inline constexpr StringRef kTooManyFiles{kMessageList, 25};       // "%d" files
inline constexpr StringRef kTemplateTooLarge{kMessageList, 26};   // "%s" file, "%d" limit
inline constexpr StringRef kCannotWriteFile{kMessageList, 27};    // "%s" file, "%s" reason
}  // namespace strings

// Asks the dialog manager for the indexed string into buffer (callers pass 256 bytes). A string
// that cannot be fetched leaves buffer as the dialog manager left it.
void GetIndexedString(int32_t list, int32_t index, char* buffer, uint32_t size);
inline void GetIndexedString(StringRef ref, char* buffer, uint32_t size = kStringBufferSize) {
  GetIndexedString(ref.list, ref.index, buffer, size);
}

// The error alert and the message alert with the string (list, index).
void ShowErrorAlert(int32_t list, int32_t index);
void ShowMessageAlert(int32_t list, int32_t index);
inline void ShowErrorAlert(StringRef ref) { ShowErrorAlert(ref.list, ref.index); }
inline void ShowMessageAlert(StringRef ref) { ShowMessageAlert(ref.list, ref.index); }

// Shows text as an error alert (for texts the module composes itself).
void ShowErrorText(const char* text);

// The yes/no question with text; true only for the answer yes (1).
bool AskYesNo(const char* text);

// Shows the error alert with the message string ref filled in with args, as the C formatter
// fills it; the text is cut at 1 KiB.
template <class... Args>
void ShowFormattedError(StringRef ref, Args... args) {
  char format[kStringBufferSize] = {};
  GetIndexedString(ref, format);
  char text[1024] = {};
  std::snprintf(text, sizeof text, format, args...);
  ShowErrorText(text);
}

#endif  // VITRINE_PLUGIN_HOSTLINK_STRINGS_H
