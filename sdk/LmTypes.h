/* The host's plug-in interface: basic types, result codes and four-character codes.
 * Plain C, shared by the host and every module it loads. */
#ifndef LM_SDK_TYPES_H
#define LM_SDK_TYPES_H

/* Hand-aligned C declarations (clang-format would split "(LMAPI *slot)"). */
/* clang-format off */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Calling conventions. Every function that the host and a module call through a pointer, and
 * every export, is cdecl; the dialog procedures that the system's dialog calls run use the
 * system's callback convention. Only 32-bit Windows tells them apart. */
#if defined(_WIN32) && !defined(_WIN64)
#define LMAPI __cdecl
#define LMCALLBACK __stdcall
#else
#define LMAPI
#define LMCALLBACK
#endif

/* Checks at compile time that a shared structure has the layout of the 32-bit host. */
#ifdef __cplusplus
#define LM_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define LM_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif
#if defined(_WIN32) && !defined(_WIN64)
#define LM_ASSERT_WIN32_LAYOUT(condition) \
  LM_STATIC_ASSERT(condition, "the 32-bit host's layout: " #condition)
#else
#define LM_ASSERT_WIN32_LAYOUT(condition) LM_STATIC_ASSERT(1, "")
#endif

typedef int32_t LmErr;   /* a host result: 0 success; the values below */
typedef uint8_t LmBool;  /* 0 or 1 */
typedef uint32_t LmCode; /* a four-character code, first character in the most significant byte */

/* Result codes: one row each, base codes first, with the one-line meaning that LmResultText
 * gives (999: the user has been told already, and the entry point gives 0).
 * X(name, value, meaning) */
#define LM_RESULT_CODES(X)                                                           \
  X(kLmNoError, 0, "success")                                                        \
  X(kLmErrParam, -1, "a missing argument or a failed small allocation")              \
  X(kLmErrIO, -36, "reading or writing a file failed")                               \
  X(kLmErrFileNotFound, -43, "no file or folder at the path")                        \
  X(kLmErrHostLink, -50, "a failure of the host link")                               \
  X(kLmErrOutOfMemory, -108, "out of memory")                                        \
  X(kLmErrUserCanceled, -128, "cancelled by the user")                               \
  X(kLmErrCoercion, -1700, "the value cannot be given as the type asked for")        \
  X(kLmErrWrongType, -1703, "a value of another type is stored under the key")       \
  X(kLmErrNotHandled, -1708, "the host does not know the event or a key it needs")   \
  X(kLmErrKeyMissing, -1715, "no value is stored under the key")                     \
  X(kLmErrIndexRange, -1719, "an index outside the list")                            \
  X(kLmErrNotImage, -20001, "the file is no image the host can read, or is damaged") \
  X(kLmErrImageTooLarge, -20002, "the image is larger than the pixel limit")         \
  X(kLmErrImageEngine, -20003, "the image engine failed")                            \
  X(kLmErrNoDocument, -20006, "no document was opened")                              \
  X(kLmErrPathTooLong, -20010, "a path does not fit its field")                      \
  X(kLmErrSuiteMissing, -30900, "the host lacks a required suite")                   \
  X(kLmAlreadyReported, 999, "the user has been told already")

#define LM_RESULT_ENUMERATOR(name, value, meaning) name = value,
enum { LM_RESULT_CODES(LM_RESULT_ENUMERATOR) };
#undef LM_RESULT_ENUMERATOR

/* The colour picker's answer when the user cancels: the code "STOP". */
#define kLmPickerCanceled ((LmErr)0x53544F50)

#define LM_FOURCC(a, b, c, d)                                                 \
  ((LmCode)(((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | \
            ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d)))

/* Opaque host objects. Whoever makes or receives one frees it. */
typedef struct LmPluginRec* LmPluginRef;      /* identifies a loaded module to the host */
typedef const void* LmModuleInstance;         /* an address inside the loaded module */
typedef void* LmWindow;                       /* a host window */
typedef struct LmDescriptorRec* LmDescriptor; /* a keyed set of typed values */
typedef struct LmListRec* LmList;             /* an indexed list of typed values */
typedef struct LmReferenceRec* LmReference;   /* a chain of elements naming a host object */
typedef struct LmHandleRec* LmHandle;         /* a block of memory that the host owns */
typedef struct LmZStringRec* LmZString;       /* a host text */
typedef struct LmColorRec* LmColor;           /* a colour of the colour space suite */

/* Value types held in descriptors and lists. */
#define kLmTypeInteger LM_FOURCC('l', 'o', 'n', 'g')
#define kLmTypeFloat LM_FOURCC('d', 'o', 'u', 'b')
#define kLmTypeUnitFloat LM_FOURCC('U', 'n', 't', 'F')
#define kLmTypeText LM_FOURCC('T', 'E', 'X', 'T')
#define kLmTypeBoolean LM_FOURCC('b', 'o', 'o', 'l')
#define kLmTypeList LM_FOURCC('V', 'l', 'L', 's')
#define kLmTypeObject LM_FOURCC('O', 'b', 'j', 'c')
#define kLmTypeEnumerated LM_FOURCC('e', 'n', 'u', 'm')
#define kLmTypeReference LM_FOURCC('o', 'b', 'j', ' ')
#define kLmTypeClass LM_FOURCC('t', 'y', 'p', 'e')
#define kLmTypePath LM_FOURCC('P', 't', 'h', ' ')
#define kLmTypeData LM_FOURCC('t', 'd', 't', 'a')
#define kLmTypeZString LM_FOURCC('Z', 'S', 't', 'r')

/* The folder record of the file list suite: 264 bytes, little-endian. path[0] is the path's
 * length in bytes (its low 8 bits), followed by the path, ending with the separator, and a NUL;
 * at most 254 characters fit. */
typedef struct LmFolderSpec {
  int16_t volume;
  int16_t gap; /* alignment, not written */
  int32_t parentId;
  unsigned char path[256];
} LmFolderSpec;

typedef struct LmRect {
  int32_t left, top, right, bottom;
} LmRect;

LM_ASSERT_WIN32_LAYOUT(sizeof(void*) == 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmFolderSpec) == 264);
LM_ASSERT_WIN32_LAYOUT(offsetof(LmFolderSpec, path) == 8);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmRect) == 16);

#ifdef __cplusplus
} /* extern "C" */

constexpr LmCode LmFourCC(const char (&code)[5]) {
  return (LmCode(uint8_t(code[0])) << 24) | (LmCode(uint8_t(code[1])) << 16) |
         (LmCode(uint8_t(code[2])) << 8) | LmCode(uint8_t(code[3]));
}
static_assert(LmFourCC("Opn ") == 0x4F706E20, "first character is the most significant byte");
static_assert(sizeof(LmFolderSpec) == 264, "the folder record has the host's layout");

/* The meaning of a result code, for messages; "unknown result" for codes not listed above. */
inline const char* LmResultText(LmErr code) {
#define LM_RESULT_CASE(name, value, meaning) \
  case name:                                 \
    return meaning;
  switch (code) {
    LM_RESULT_CODES(LM_RESULT_CASE)
    case kLmPickerCanceled:
      return "the colour picker was cancelled";
    default:
      return "unknown result";
  }
#undef LM_RESULT_CASE
}
#endif

/* clang-format on */

#endif /* LM_SDK_TYPES_H */
