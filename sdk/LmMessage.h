/* The host's call into a module: the message record, the action parameters, the basic suite
 * and the entry point's signature. */
#ifndef LM_SDK_MESSAGE_H
#define LM_SDK_MESSAGE_H

/* Hand-aligned C declarations (clang-format would split "(LMAPI *slot)"). */
/* clang-format off */

#include "sdk/LmTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The suite dispatcher. Acquire gives the suite table of (name, version) in *suite, or a non-zero
 * result (kLmErrSuiteMissing) and leaves *suite null. Every successful acquire is balanced by one
 * release of the same name and version. */
typedef struct LmBasicSuite {
  LmErr (LMAPI *AcquireSuite)(const char* name, int32_t version, const void** suite);
  LmErr (LMAPI *ReleaseSuite)(const char* name, int32_t version);
  LmBool (LMAPI *IsEqual)(const char* a, const char* b); /* 1 when the two names are the same */
} LmBasicSuite;

/* With a run request: how the host plays the action, and the settings recorded with it. */
typedef struct LmActionParameters {
  int32_t playInfo;        /* the dialog play option: 1 show the dialog, 2 silent, 3 silent too */
  int32_t recordInfo;      /* not read */
  LmDescriptor descriptor; /* the scripting parameters, possibly none; the module may replace it */
} LmActionParameters;

/* Play options of played events and actions. */
enum { kLmDialogDontDisplay = 0, kLmDialogDisplay = 1, kLmDialogSilent = 2 };

/* The record handed to every call of the entry point. The field order is fixed; words that hold
 * pointers are pointer-sized. actionParameters is set with the run request only. */
typedef struct LmMessage {
  int32_t checkValue;                   /* not read */
  LmPluginRef self;                     /* the module, as the host knows it */
  void* globals;                        /* not read */
  const LmBasicSuite* basic;            /* the host's suite dispatcher */
  LmActionParameters* actionParameters; /* the run request's parameters, or null */
} LmMessage;

/* Requests: (caller, selector). */
#define kLmCallerInterface "KV Interface"
#define kLmSelectorAbout "About"
#define kLmCallerHost "LM Lumora"
#define kLmSelectorDoIt "Do It"

LM_ASSERT_WIN32_LAYOUT(sizeof(LmActionParameters) == 12);
LM_ASSERT_WIN32_LAYOUT(offsetof(LmActionParameters, descriptor) == 8);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmMessage) == 20);
LM_ASSERT_WIN32_LAYOUT(offsetof(LmMessage, basic) == 12);
LM_ASSERT_WIN32_LAYOUT(offsetof(LmMessage, actionParameters) == 16);

/* Marks a module's entry point as its export. */
#if defined(_WIN32)
#define LM_MODULE_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define LM_MODULE_EXPORT __attribute__((visibility("default")))
#else
#define LM_MODULE_EXPORT
#endif

typedef int32_t (LMAPI *LmEntryPoint)(const char* caller, const char* selector, void* message);

/* The 32-bit layout: one 4-byte slot per function. */
LM_ASSERT_WIN32_LAYOUT(sizeof(LmBasicSuite) == 3 * 4);

#ifdef __cplusplus
}
#endif

/* clang-format on */

#endif /* LM_SDK_MESSAGE_H */
