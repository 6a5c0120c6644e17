// The module's link to its host: the suites acquired for one call of the entry point, the
// plug-in reference and the basic suite kept from the host's message. Valid from the common
// start of a call to its common end; outside a call every suite pointer is null.
//
// Only the thin wrappers of the plug-in touch these tables: each wrapper refuses a missing suite
// with a clear result rather than calling through a null pointer.
#ifndef VITRINE_PLUGIN_HOSTLINK_HOSTLINK_H
#define VITRINE_PLUGIN_HOSTLINK_HOSTLINK_H

#include <cstdint>

#include "sdk/LmActionSuites.h"
#include "sdk/LmDialogSuites.h"
#include "sdk/LmHostSuites.h"
#include "sdk/LmMessage.h"

// The 23 slots of the suite table, in the table's order.
struct HostSuites {
  const LmDescriptorSuite* descriptors = nullptr;
  const LmListSuite* lists = nullptr;
  const LmReferenceSuite* references = nullptr;
  const LmActionControlSuite* actionControl = nullptr;
  const LmNuiBasicSuite* nuiBasic = nullptr;
  const LmNuiTrackerSuite* nuiTracker = nullptr;
  const LmNuiHostSuite* nuiHost = nullptr;
  const LmNuiDialogSuite* nuiDialog = nullptr;
  const LmNuiItemSuite* nuiItem = nullptr;
  const LmNuiNotifierSuite* nuiNotifier = nullptr;
  const LmNuiListSuite* nuiList = nullptr;
  const LmNuiEntrySuite* nuiEntry = nullptr;
  const LmNuiTrackerSuite* nuiTracker2 = nullptr;
  const LmNuiDrawerSuite* nuiDrawer = nullptr;
  const LmNuiNotifierSuite* nuiNotifier2 = nullptr;
  const LmUIHooksSuite* uiHooks = nullptr;
  const LmHandleSuite1* handles1 = nullptr;
  const LmHandleSuite2* handles2 = nullptr;
  const LmRegistrySuite* registry = nullptr;
  const LmGetPathSuite* paths = nullptr;
  const LmGetFileListSuite* fileList = nullptr;
  const LmZStringSuite* zstrings = nullptr;
  const LmColorSpaceSuite* colorSpace = nullptr;
};

// One entry of a suite table: the suite's name and version and the slot it is acquired into.
struct SuiteRequest {
  const char* name;
  int16_t version;
  const void** slot;
};

inline constexpr int kSuiteCount = 23;

// The process-wide link state (module instance, plug-in reference, basic suite, the 23 slots,
// the host's main window).
struct HostLinkState {
  LmModuleInstance moduleInstance = nullptr;
  LmPluginRef pluginRef = nullptr;
  const LmBasicSuite* basic = nullptr;
  HostSuites suites;
  LmWindow mainWindow = nullptr;
};

HostLinkState& HostLink();
inline const HostSuites& Suites() { return HostLink().suites; }

// Fills table (kSuiteCount entries) with the suite table of the entry point over the slots of
// HostLink().suites.
void MakeSuiteTable(SuiteRequest* table);

// REQUIRES: table has count entries. Clears every slot first; kLmErrParam without a basic suite;
// kLmErrSuiteMissing at the first suite the host cannot give (the later slots stay clear);
// kLmNoError otherwise.
int16_t AcquireSuites(const LmBasicSuite* basic, SuiteRequest* table, int count);
// Releases every entry whose slot holds a suite; the slots are not cleared.
void ReleaseSuites(const LmBasicSuite* basic, SuiteRequest* table, int count);

// ---- Wrappers used across subsystems ---------------------------------------------------------

// The host's current script code; 0 when the host cannot say (the result is then non-zero).
int16_t HostScriptCode(int16_t* script);

// The host's form of a path (path suite, function 0); a non-zero result leaves buffer alone.
int16_t HostPathText(const char* path, char* buffer, uint32_t size);

// Makes a path handle (handle suite 1) holding path with its NUL. kLmErrFileNotFound when nothing
// exists at path, kLmErrParam when the handle cannot be had.
int16_t MakePathHandle(const char* path, LmHandle* out);
// Disposes of a handle the module made (handle suite 1).
void DisposeOwnHandle(LmHandle handle);
// Disposes of a handle received from the host in a descriptor or list (handle suite 2).
void DisposeReceivedHandle(LmHandle handle);
// The NUL-terminated content of a path handle copied into buffer (at most size - 1 bytes);
// false when it cannot be locked or does not fit.
bool ReadPathHandle(LmHandle handle, char* buffer, uint32_t size);

// ---- Descriptors: the descriptor suite --------------------------------------------------------

// Each gives the host's result, kLmErrSuiteMissing without the descriptor suite.
LmErr MakeDescriptor(LmDescriptor* out);
LmErr PutDescriptorText(LmDescriptor descriptor, LmCode key, const char* text);
LmErr PutDescriptorInteger(LmDescriptor descriptor, LmCode key, int32_t value);
LmErr PutDescriptorBoolean(LmDescriptor descriptor, LmCode key, LmBool value);
LmErr PutDescriptorEnumerated(LmDescriptor descriptor, LmCode key, LmCode type, LmCode value);
// The host copies the path handle's content; the caller keeps the handle.
LmErr PutDescriptorPath(LmDescriptor descriptor, LmCode key, LmHandle path);
// Copies at most limit - 1 bytes and a NUL into buffer.
LmErr GetDescriptorText(LmDescriptor descriptor, LmCode key, char* buffer, uint32_t limit);
LmErr GetDescriptorInteger(LmDescriptor descriptor, LmCode key, int32_t* value);
LmErr GetDescriptorBoolean(LmDescriptor descriptor, LmCode key, LmBool* value);
LmErr GetDescriptorEnumerated(LmDescriptor descriptor, LmCode key, LmCode* type, LmCode* value);
// A new descriptor, which the caller frees with FreeDescriptor.
LmErr GetDescriptorObject(LmDescriptor descriptor, LmCode key, LmDescriptor* out);
// A new path handle, which the caller disposes of with DisposeReceivedHandle.
LmErr GetDescriptorPath(LmDescriptor descriptor, LmCode key, LmHandle* out);
// Frees a descriptor, made by the module or received from the host; nothing for none or without
// the suite.
void FreeDescriptor(LmDescriptor descriptor);

// ---- Listings: file list, descriptor and list suites -----------------------------------------

// True when a listing can be made and read: the file list suite with its listing function, and
// the descriptor and list suites.
bool CanListFiles();
// Lists folder's files (and its subfolders' with recurse) into *out; kLmErrSuiteMissing without
// the file list suite.
LmErr ListFolderFiles(LmDescriptor* out, const LmFolderSpec* folder, bool recurse);
// The list held under key; kLmErrSuiteMissing without the descriptor suite.
LmErr GetDescriptorList(LmDescriptor descriptor, LmCode key, LmList* out);
// The number of values and the path handle at index of a list; kLmErrSuiteMissing without the
// list suite.
LmErr GetListCount(LmList list, uint32_t* count);
LmErr GetListPath(LmList list, uint32_t index, LmHandle* out);
// The descriptor at index of a list, a new one that the caller frees with FreeDescriptor.
LmErr GetListObject(LmList list, uint32_t index, LmDescriptor* out);
// Frees a list received from the host; nothing for none or without the suite.
void FreeReceivedList(LmList list);

// The folder that holds the styles, with its separator; kLmErrSuiteMissing without the file list
// suite.
LmErr HostStyleRoot(char* buffer, uint32_t size);
// Has the host show address in the browser; nothing without the file list suite.
void BrowseHostAddress(const char* address);

#endif  // VITRINE_PLUGIN_HOSTLINK_HOSTLINK_H
