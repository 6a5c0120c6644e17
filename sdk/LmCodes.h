/* Named four-character codes of the host's actions: the keys, classes, enumerations, units and
 * events that the host and its modules both speak. Plain C. */
#ifndef LM_SDK_CODES_H
#define LM_SDK_CODES_H

#include "sdk/LmTypes.h"

/* Keys of action descriptors. */
#define kLmKeyNull LM_FOURCC('n', 'u', 'l', 'l')
#define kLmKeyName LM_FOURCC('N', 'm', ' ', ' ')
#define kLmKeyTitle LM_FOURCC('T', 't', 'l', ' ')
#define kLmKeySaving LM_FOURCC('S', 'v', 'n', 'g')
#define kLmKeyMode LM_FOURCC('M', 'd', ' ', ' ')
#define kLmKeyTo LM_FOURCC('T', ' ', ' ', ' ')
#define kLmKeyDepth LM_FOURCC('D', 'p', 't', 'h')
#define kLmKeyFlatten LM_FOURCC('F', 'l', 't', 't')
#define kLmKeyRatio LM_FOURCC('R', 't', ' ', ' ')
#define kLmKeyWidth LM_FOURCC('W', 'd', 't', 'h')
#define kLmKeyHeight LM_FOURCC('H', 'g', 'h', 't')
#define kLmKeyConstrainProportions LM_FOURCC('C', 'n', 's', 'P')
#define kLmKeyResolution LM_FOURCC('R', 's', 'l', 't')
#define kLmKeyInterpolation LM_FOURCC('I', 'n', 't', 'r')
#define kLmKeyAngle LM_FOURCC('A', 'n', 'g', 'l')
#define kLmKeyAs LM_FOURCC('A', 's', ' ', ' ')
#define kLmKeyIn LM_FOURCC('I', 'n', ' ', ' ')
#define kLmKeyJpegQuality LM_FOURCC('E', 'Q', 'l', 't')
#define kLmKeyCopy LM_FOURCC('C', 'p', 'y', ' ')
#define kLmKeyExtension LM_FOURCC('E', 'x', 't', 'n')
#define kLmKeyLowerCase LM_FOURCC('L', 'w', 'C', 's')
#define kLmKeyAlphaChannels LM_FOURCC('A', 'l', 'p', 'C')
#define kLmKeyNonImageData LM_FOURCC('N', 'n', 'I', 'm')
#define kLmKeyPreview LM_FOURCC('P', 'r', 'v', 'w')
#define kLmKeyFileInfo LM_FOURCC('F', 'l', 'I', 'n')
#define kLmKeyCaption LM_FOURCC('C', 'p', 't', 'n')
#define kLmKeySourceFolder LM_FOURCC('I', 'n', 'p', 'D')
#define kLmKeyDestinationFolder LM_FOURCC('O', 'u', 't', 'D')
#define kLmKeyStylesLocation LM_FOURCC('L', 'c', 't', 'n')
#define kLmKeyStyleName LM_FOURCC('S', 't', 'l', 'n')
#define kLmKeySiteName LM_FOURCC('S', 't', 'n', 'm')
#define kLmKeyPhotographer LM_FOURCC('P', 't', 'g', 'f')
#define kLmKeyDate LM_FOURCC('D', 'a', 't', 'e')
#define kLmKeyIncludeSubfolders LM_FOURCC('I', 'n', 'S', 'd')
#define kLmKeyResizeImages LM_FOURCC('R', 's', 'I', 'm')
#define kLmKeyImagePercent LM_FOURCC('S', 'p', 'c', 't')
#define kLmKeyImageSize LM_FOURCC('I', 'm', 'D', 'm')
// Photos smaller than the asked size keep their own size (boolean); not in the dictionary.
#define kLmKeyNoEnlarge LM_FOURCC('N', 'E', 'n', 'l')
#define kLmKeyImageQuality LM_FOURCC('Q', 'E', 'd', 't')
#define kLmKeyFilenameCaption LM_FOURCC('I', 'n', 'd', 'N')
#define kLmKeyThumbnailSize LM_FOURCC('T', 'h', 'S', 'z')
#define kLmKeyThumbnailPixels LM_FOURCC('T', 'h', 'D', 'm')
#define kLmKeyColumns LM_FOURCC('N', 'm', 'C', 'l')
#define kLmKeyOptionsPanel LM_FOURCC('k', 'O', 't', 'm')
#define kLmKeyBannerFont LM_FOURCC('B', 'n', 'F', 't')
#define kLmKeyBannerFontSize LM_FOURCC('B', 'n', 'F', 's')
#define kLmKeyImageBorder LM_FOURCC('I', 'm', 'B', 'r')
#define kLmKeyFileInfoCaption LM_FOURCC('I', 'n', 'C', 'p')
#define kLmKeyCaptionFont LM_FOURCC('C', 'n', 'F', 't')
#define kLmKeyCaptionFontSize LM_FOURCC('C', 'n', 'F', 's')
#define kLmKeyRows LM_FOURCC('N', 'm', 'R', 'w')
#define kLmKeyThumbnailBorder LM_FOURCC('T', 'b', 'B', 'r')
#define kLmKeyBackgroundColor LM_FOURCC('B', 'g', 'C', 'l')
#define kLmKeyBannerColor LM_FOURCC('B', 'n', 'C', 'l')
#define kLmKeyTextColor LM_FOURCC('T', 'x', 'C', 'l')
#define kLmKeyActiveLinkColor LM_FOURCC('A', 'L', 'C', 'l')
#define kLmKeyLinkColor LM_FOURCC('L', 'k', 'C', 'l')
#define kLmKeyVisitedLinkColor LM_FOURCC('V', 'L', 'C', 'l')
/* Albums: the setting (a boolean), and the place of one album in a tree of albums that the host
 * hands the module for the run of that album (an object of class kLmClassAlbum holding the
 * album's name "Nm  ", the albums above it "AlTr" from the top down and the albums in it "AlSb",
 * each a list of album objects with "Nm  ", "AlPh" and "AlAb"; an album in "AlSb" also has its
 * cover "AlCv", a path relative to its folder with '/' between names). */
#define kLmKeyAlbums LM_FOURCC('A', 'l', 'b', 's')
#define kLmKeyAlbumPlace LM_FOURCC('A', 'l', 'b', 'm')
#define kLmKeyAlbumTrail LM_FOURCC('A', 'l', 'T', 'r')
#define kLmKeySubAlbums LM_FOURCC('A', 'l', 'S', 'b')
#define kLmKeyAlbumCover LM_FOURCC('A', 'l', 'C', 'v')
#define kLmKeyAlbumPhotos LM_FOURCC('A', 'l', 'P', 'h')
#define kLmKeyAlbumAlbums LM_FOURCC('A', 'l', 'A', 'b')

/* Classes. The colour-mode classes are also the values of the colour-space enumeration. */
#define kLmClassDocument LM_FOURCC('D', 'c', 'm', 'n')
#define kLmClassJpeg LM_FOURCC('J', 'P', 'E', 'G')
#define kLmClassAlbum LM_FOURCC('A', 'l', 'b', 'm')
#define kLmClassRgbMode LM_FOURCC('R', 'G', 'B', 'M')
#define kLmClassGrayscaleMode LM_FOURCC('G', 'r', 'y', 's')
#define kLmClassBitmapMode LM_FOURCC('B', 't', 'm', 'p')
#define kLmClassMultichannelMode LM_FOURCC('M', 'l', 't', 'h')
#define kLmClassLabMode LM_FOURCC('L', 'b', 'C', 'M')
#define kLmClassIndexedMode LM_FOURCC('I', 'n', 'd', 'x')
#define kLmClassCmykMode LM_FOURCC('C', 'M', 'Y', 'M')

/* Enumeration types and their values. */
#define kLmEnumOrdinal LM_FOURCC('O', 'r', 'd', 'n')
#define kLmEnumTarget LM_FOURCC('T', 'r', 'g', 't')
#define kLmEnumFirst LM_FOURCC('F', 'r', 's', 't')
#define kLmEnumLast LM_FOURCC('L', 's', 't', ' ')
#define kLmEnumYesNo LM_FOURCC('Y', 's', 'N', ' ')
#define kLmEnumNo LM_FOURCC('N', ' ', ' ', ' ')
#define kLmEnumInterpolation LM_FOURCC('I', 'n', 't', 'p')
#define kLmEnumBicubic LM_FOURCC('B', 'c', 'b', 'c')
#define kLmEnumColorSpace LM_FOURCC('C', 'l', 'r', 'S')
#define kLmEnumThumbnailSmall LM_FOURCC('T', 'h', 'S', 'm')
#define kLmEnumThumbnailMedium LM_FOURCC('T', 'h', 'M', 'd')
#define kLmEnumThumbnailLarge LM_FOURCC('T', 'h', 'L', 'g')
#define kLmEnumThumbnailCustom LM_FOURCC('T', 'h', 'C', 't')
#define kLmEnumFont LM_FOURCC('F', 'o', 'n', 't')
#define kLmEnumFontSize LM_FOURCC('F', 't', 'S', 'z')
#define kLmEnumFontArial LM_FOURCC('A', 'r', 'i', 'l')
#define kLmEnumFontCourierNew LM_FOURCC('C', 'r', 'N', 'w')
#define kLmEnumFontHelvetica LM_FOURCC('H', 'v', 't', 'c')
#define kLmEnumFontTimesNewRoman LM_FOURCC('T', 'n', 'R', 'm')
/* HTML font sizes 1 to 7. */
#define kLmEnumFontSize1 LM_FOURCC('F', 't', 's', '1')
#define kLmEnumFontSize2 LM_FOURCC('F', 't', 's', '2')
#define kLmEnumFontSize3 LM_FOURCC('F', 't', 's', '3')
#define kLmEnumFontSize4 LM_FOURCC('F', 't', 's', '4')
#define kLmEnumFontSize5 LM_FOURCC('F', 't', 's', '5')
#define kLmEnumFontSize6 LM_FOURCC('F', 't', 's', '6')
#define kLmEnumFontSize7 LM_FOURCC('F', 't', 's', '7')
/* The settings dialog's option panels. */
#define kLmEnumOptionsPanel LM_FOURCC('O', 'p', 'M', 'u')
#define kLmEnumPanelBanner LM_FOURCC('O', 'p', 'B', 'n')
#define kLmEnumPanelImages LM_FOURCC('O', 'p', 'I', 'm')
#define kLmEnumPanelThumbnails LM_FOURCC('O', 'p', 'T', 'b')
#define kLmEnumPanelColors LM_FOURCC('O', 'p', 'C', 'l')

/* Units of unit floats. */
#define kLmUnitDistance LM_FOURCC('#', 'R', 'l', 't')
#define kLmUnitAngle LM_FOURCC('#', 'A', 'n', 'g')
#define kLmUnitDensity LM_FOURCC('#', 'R', 's', 'l')
#define kLmUnitPixels LM_FOURCC('#', 'P', 'x', 'l')
#define kLmUnitPercent LM_FOURCC('#', 'P', 'r', 'c')

/* Events played through the action control suite. */
#define kLmEventOpen LM_FOURCC('O', 'p', 'n', ' ')
#define kLmEventSelect LM_FOURCC('s', 'l', 'c', 't')
#define kLmEventDuplicate LM_FOURCC('D', 'p', 'l', 'c')
#define kLmEventClose LM_FOURCC('C', 'l', 's', ' ')
#define kLmEventConvertMode LM_FOURCC('C', 'n', 'v', 'M')
#define kLmEventFlattenImage LM_FOURCC('F', 'l', 't', 'I')
#define kLmEventImageSize LM_FOURCC('I', 'm', 'g', 'S')
#define kLmEventRotate LM_FOURCC('R', 't', 't', 'e')
#define kLmEventSave LM_FOURCC('s', 'a', 'v', 'e')
#define kLmEventGet LM_FOURCC('g', 'e', 't', 'd')
/* The module's notice that it leaves the file "null" (a path) out of the gallery because the file
 * system cannot hold the name of its output "Nm  " (a path, as text). A host that names and
 * counts the files it could not open does so for this one too; any other refuses it, and the
 * module does not look at the result. */
#define kLmEventSkipFile LM_FOURCC('S', 'k', 'p', 'F')

/* A module's property list: the module kinds and the keys of its properties. */
#define kLmKindAutomation LM_FOURCC('8', 'L', 'I', 'Z')
#define kLmPropertyKind LM_FOURCC('k', 'i', 'n', 'd')
#define kLmPropertyName LM_FOURCC('n', 'a', 'm', 'e')
#define kLmPropertyLocalizedName LM_FOURCC('z', 'n', 'a', 'm')
#define kLmPropertyVersion LM_FOURCC('v', 'e', 'r', 's')
#define kLmPropertyEntryPoint LM_FOURCC('w', 'x', '8', '6')
#define kLmPropertyTerminology LM_FOURCC('h', 's', 't', 'm')

/* Dual roles: the same code as a class or an enumeration type. */
#define kLmClassFileInfo kLmKeyFileInfo
/* The alias shows which role a call means: the key argument of PutEnumerated takes
   kLmKeyThumbnailSize and the type argument takes this name, though both are 'ThSz'. */
#define kLmEnumThumbnailSize kLmKeyThumbnailSize

#endif /* LM_SDK_CODES_H */
