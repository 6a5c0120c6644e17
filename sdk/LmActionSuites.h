/* The action suites: descriptors, lists, references, playing events, and the registry of
 * descriptors kept between runs. Every slot gives a host result, 0 for success; on failure the
 * out arguments are left as they were unless a slot says otherwise. Where the interface fixes a
 * function number, that is the slot's position (counted from 0) and is noted as "function N". */
#ifndef LM_SDK_ACTION_SUITES_H
#define LM_SDK_ACTION_SUITES_H

/* Hand-aligned C declarations (clang-format would split "(LMAPI *slot)"). */
/* clang-format off */

#include "sdk/LmTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kLmDescriptorSuite "df135115-c769-11d0-8079-00c04fd7ec47"
#define kLmDescriptorSuiteVersion 2
#define kLmListSuite "df135116-c769-11d0-8079-00c04fd7ec47"
#define kLmListSuiteVersion 1
#define kLmReferenceSuite "df135117-c769-11d0-8079-00c04fd7ec47"
#define kLmReferenceSuiteVersion 2
#define kLmActionControlSuite "bc1e4d70-f953-11d0-8d9f-00c04fd5f7ee"
#define kLmActionControlSuiteVersion 3
#define kLmRegistrySuite "61e608b0-40fd-11d1-8da3-00c04fd5f7ee"
#define kLmRegistrySuiteVersion 1

/* Descriptors. A put replaces a value stored under the same key and keeps the key's first
 * position; the descriptor keeps keys in the order they were first put. A put of a descriptor,
 * list or reference stores a copy: the caller still frees its own. A get of one gives a new object
 * that the caller frees. Missing key: kLmErrKeyMissing; another type: kLmErrWrongType. */
typedef struct LmDescriptorSuite {
  LmErr (LMAPI *Make)(LmDescriptor* out);                                            /* function 0 */
  LmErr (LMAPI *Free)(LmDescriptor descriptor);                                      /* function 1 */
  LmErr (LMAPI *GetType)(LmDescriptor descriptor, LmCode key, LmCode* type);         /* 2 */
  LmErr (LMAPI *GetKey)(LmDescriptor descriptor, uint32_t index, LmCode* key);       /* 3 */
  LmErr (LMAPI *HasKey)(LmDescriptor descriptor, LmCode key, LmBool* has);           /* 4 */
  LmErr (LMAPI *GetCount)(LmDescriptor descriptor, uint32_t* count);                 /* 5 */
  LmErr (LMAPI *Erase)(LmDescriptor descriptor, LmCode key);                         /* 6 */
  LmErr (LMAPI *Clear)(LmDescriptor descriptor);                                     /* 7 */
  LmErr (LMAPI *PutInteger)(LmDescriptor descriptor, LmCode key, int32_t value);     /* 8 */
  LmErr (LMAPI *PutFloat)(LmDescriptor descriptor, LmCode key, double value);        /* 9 */
  LmErr (LMAPI *PutUnitFloat)(LmDescriptor descriptor, LmCode key, LmCode unit, double value); /* 10 */
  LmErr (LMAPI *PutString)(LmDescriptor descriptor, LmCode key, const char* text);   /* 11 */
  LmErr (LMAPI *PutBoolean)(LmDescriptor descriptor, LmCode key, LmBool value);      /* 12 */
  LmErr (LMAPI *PutList)(LmDescriptor descriptor, LmCode key, LmList list);          /* 13 */
  LmErr (LMAPI *PutObject)(LmDescriptor descriptor, LmCode key, LmCode classCode, LmDescriptor value);
  LmErr (LMAPI *PutEnumerated)(LmDescriptor descriptor, LmCode key, LmCode type, LmCode value); /* 15 */
  LmErr (LMAPI *PutReference)(LmDescriptor descriptor, LmCode key, LmReference reference);      /* 16 */
  LmErr (LMAPI *PutClass)(LmDescriptor descriptor, LmCode key, LmCode classCode);    /* 17 */
  /* A path value: the handle's content is a full path, NUL-terminated. The host copies it. */
  LmErr (LMAPI *PutPath)(LmDescriptor descriptor, LmCode key, LmHandle path);        /* 18 */
  LmErr (LMAPI *GetInteger)(LmDescriptor descriptor, LmCode key, int32_t* value);    /* 19 */
  LmErr (LMAPI *GetFloat)(LmDescriptor descriptor, LmCode key, double* value);       /* 20 */
  LmErr (LMAPI *GetUnitFloat)(LmDescriptor descriptor, LmCode key, LmCode* unit, double* value);
  LmErr (LMAPI *GetStringLength)(LmDescriptor descriptor, LmCode key, uint32_t* length); /* 22 */
  /* Copies at most limit - 1 bytes and a NUL into buffer (limit >= 1). */
  LmErr (LMAPI *GetString)(LmDescriptor descriptor, LmCode key, char* buffer, uint32_t limit); /* 23 */
  LmErr (LMAPI *GetBoolean)(LmDescriptor descriptor, LmCode key, LmBool* value);     /* 24 */
  LmErr (LMAPI *GetEnumerated)(LmDescriptor descriptor, LmCode key, LmCode* type, LmCode* value);
  LmErr (LMAPI *GetObject)(LmDescriptor descriptor, LmCode key, LmCode* classCode, LmDescriptor* value);
  LmErr (LMAPI *GetReference)(LmDescriptor descriptor, LmCode key, LmReference* value); /* 27 */
  LmErr (LMAPI *GetList)(LmDescriptor descriptor, LmCode key, LmList* value);        /* function 28 */
  LmErr (LMAPI *GetClass)(LmDescriptor descriptor, LmCode key, LmCode* classCode);   /* 29 */
  /* A new handle holding the path; the caller disposes of it (handle suite 2, function 2). */
  LmErr (LMAPI *GetPath)(LmDescriptor descriptor, LmCode key, LmHandle* path);       /* 30 */
} LmDescriptorSuite;

/* Lists: the same value types, addressed by index from 0; puts append. */
typedef struct LmListSuite {
  LmErr (LMAPI *Make)(LmList* out);                                                  /* 0 */
  LmErr (LMAPI *Free)(LmList list);                                                  /* function 1 */
  LmErr (LMAPI *GetType)(LmList list, uint32_t index, LmCode* type);                 /* 2 */
  LmErr (LMAPI *GetCount)(LmList list, uint32_t* count);                             /* function 3 */
  LmErr (LMAPI *PutInteger)(LmList list, int32_t value);                             /* 4 */
  LmErr (LMAPI *PutFloat)(LmList list, double value);                                /* 5 */
  LmErr (LMAPI *PutUnitFloat)(LmList list, LmCode unit, double value);               /* 6 */
  LmErr (LMAPI *PutString)(LmList list, const char* text);                           /* 7 */
  LmErr (LMAPI *PutBoolean)(LmList list, LmBool value);                              /* 8 */
  LmErr (LMAPI *PutList)(LmList list, LmList value);                                 /* 9 */
  LmErr (LMAPI *PutObject)(LmList list, LmCode classCode, LmDescriptor value);       /* 10 */
  LmErr (LMAPI *PutEnumerated)(LmList list, LmCode type, LmCode value);              /* 11 */
  LmErr (LMAPI *PutReference)(LmList list, LmReference value);                       /* 12 */
  LmErr (LMAPI *PutClass)(LmList list, LmCode classCode);                            /* 13 */
  LmErr (LMAPI *PutPath)(LmList list, LmHandle path);                                /* 14 */
  LmErr (LMAPI *PutZString)(LmList list, LmZString text);                            /* 15 */
  LmErr (LMAPI *PutData)(LmList list, const void* data, uint32_t length);            /* 16 */
  LmErr (LMAPI *GetInteger)(LmList list, uint32_t index, int32_t* value);            /* 17 */
  LmErr (LMAPI *GetFloat)(LmList list, uint32_t index, double* value);               /* 18 */
  LmErr (LMAPI *GetUnitFloat)(LmList list, uint32_t index, LmCode* unit, double* value); /* 19 */
  LmErr (LMAPI *GetStringLength)(LmList list, uint32_t index, uint32_t* length);     /* 20 */
  LmErr (LMAPI *GetString)(LmList list, uint32_t index, char* buffer, uint32_t limit); /* 21 */
  LmErr (LMAPI *GetBoolean)(LmList list, uint32_t index, LmBool* value);             /* 22 */
  LmErr (LMAPI *GetList)(LmList list, uint32_t index, LmList* value);                /* 23 */
  LmErr (LMAPI *GetObject)(LmList list, uint32_t index, LmCode* classCode, LmDescriptor* value); /* 24 */
  LmErr (LMAPI *GetEnumerated)(LmList list, uint32_t index, LmCode* type, LmCode* value); /* 25 */
  LmErr (LMAPI *GetReference)(LmList list, uint32_t index, LmReference* value);      /* 26 */
  LmErr (LMAPI *GetClass)(LmList list, uint32_t index, LmCode* classCode);           /* 27 */
  /* A text entry as a new host text (QL ZString suite), which the caller releases. */
  LmErr (LMAPI *GetZString)(LmList list, uint32_t index, LmZString* value);          /* 28 */
  LmErr (LMAPI *GetData)(LmList list, uint32_t index, void* buffer, uint32_t* length); /* 29 */
  /* A new handle whose content is the entry's full path, NUL-terminated; the caller disposes of
   * it through handle suite 2, function 2. */
  LmErr (LMAPI *GetPath)(LmList list, uint32_t index, LmHandle* value);              /* function 30 */
} LmListSuite;

/* Reference forms. */
#define kLmFormName LM_FOURCC('n', 'a', 'm', 'e')
#define kLmFormIndex LM_FOURCC('i', 'n', 'd', 'x')
#define kLmFormEnumerated LM_FOURCC('E', 'n', 'm', 'r')
#define kLmFormClass LM_FOURCC('C', 'l', 's', 's')

/* References: a chain of elements, the last put first (the innermost container comes last). */
typedef struct LmReferenceSuite {
  LmErr (LMAPI *Make)(LmReference* out);                                             /* 0 */
  LmErr (LMAPI *Free)(LmReference reference);                                        /* 1 */
  LmErr (LMAPI *GetForm)(LmReference reference, LmCode* form);                       /* 2 */
  LmErr (LMAPI *GetDesiredClass)(LmReference reference, LmCode* classCode);          /* 3 */
  LmErr (LMAPI *PutName)(LmReference reference, LmCode classCode, const char* name); /* 4 */
  LmErr (LMAPI *PutIndex)(LmReference reference, LmCode classCode, uint32_t index);  /* 5 */
  LmErr (LMAPI *PutEnumerated)(LmReference reference, LmCode classCode, LmCode type, LmCode value);
  LmErr (LMAPI *PutClass)(LmReference reference, LmCode classCode);                  /* 7 */
  LmErr (LMAPI *GetName)(LmReference reference, char* buffer, uint32_t limit);       /* 8 */
  LmErr (LMAPI *GetIndex)(LmReference reference, uint32_t* index);                   /* 9 */
  LmErr (LMAPI *GetEnumerated)(LmReference reference, LmCode* type, LmCode* value);  /* 10 */
  /* The reference without its first element, as a new reference; none when it had one element. */
  LmErr (LMAPI *GetContainer)(LmReference reference, LmReference* container);        /* 11 */
} LmReferenceSuite;

/* Playing host events. result, when not null, receives a new descriptor that the caller frees (or
 * stays null when the event gives none); descriptor may be null. */
typedef struct LmActionControlSuite {
  LmErr (LMAPI *Play)(LmDescriptor* result, LmCode event, LmDescriptor descriptor, int32_t dialogOption);
} LmActionControlSuite;

/* Descriptors kept by the host under a key text. Register stores a copy; persistent 1 keeps it
 * across processes. Get gives a new descriptor, or kLmErrKeyMissing and null when none is kept. */
typedef struct LmRegistrySuite {
  LmErr (LMAPI *Register)(const char* key, LmDescriptor descriptor, LmBool persistent);
  LmErr (LMAPI *Erase)(const char* key);
  LmErr (LMAPI *Get)(const char* key, LmDescriptor* out);
} LmRegistrySuite;

/* The 32-bit layout: one 4-byte slot per function. */
LM_ASSERT_WIN32_LAYOUT(sizeof(LmDescriptorSuite) == 31 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmListSuite) == 31 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmReferenceSuite) == 12 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmActionControlSuite) == 1 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmRegistrySuite) == 3 * 4);

#ifdef __cplusplus
}
#endif

/* clang-format on */

#endif /* LM_SDK_ACTION_SUITES_H */
