/*
 * Keeps one process-wide record of the host's suites and offers small functions that call through
 * it. MakeSuiteTable ties suite names and versions to slots in that record, AcquireSuites fills
 * the slots from the host, and ReleaseSuites gives back what was filled. Between those two steps
 * the wrappers read their slot afresh through Suites() and answer a null one with an error, false
 * or no action. Paths travel as handles, whose bytes are reached only while locked and which are
 * disposed of through the suite version that fits their origin.
 */
#include "hostlink/HostLink.h"

#include <cstring>

#include "platform/Platform.h"

// Built on the first call, so the record is ready whichever code asks first, and later calls get
// the same object.
HostLinkState& HostLink() {
  static HostLinkState state;
  return state;
}

// The row order is the order in which AcquireSuites asks the host. The tracker and notifier suites
// have two rows and two slots each, so each row gets its own acquire and matching release. A new
// suite needs a field, a row and a higher kSuiteCount together: with too few rows the last entries
// would hold a null slot, which AcquireSuites writes through.
void MakeSuiteTable(SuiteRequest* table) {
  HostSuites& s = HostLink().suites;
  // Takes the field by reference, so the result is the address of the pointer inside the shared
  // record and a later write through it shows up in Suites().
  auto slot = [](auto*& field) { return reinterpret_cast<const void**>(&field); };
  const SuiteRequest entries[kSuiteCount] = {
      {kLmDescriptorSuite, 2, slot(s.descriptors)},
      {kLmListSuite, 1, slot(s.lists)},
      {kLmReferenceSuite, 2, slot(s.references)},
      {kLmActionControlSuite, 3, slot(s.actionControl)},
      {kLmNuiBasicSuite, 5, slot(s.nuiBasic)},
      {kLmNuiTrackerSuite, 1, slot(s.nuiTracker)},
      {kLmNuiHostSuite, 2, slot(s.nuiHost)},
      {kLmNuiDialogSuite, 5, slot(s.nuiDialog)},
      {kLmNuiItemSuite, 4, slot(s.nuiItem)},
      {kLmNuiNotifierSuite, 1, slot(s.nuiNotifier)},
      {kLmNuiListSuite, 1, slot(s.nuiList)},
      {kLmNuiEntrySuite, 2, slot(s.nuiEntry)},
      {kLmNuiTrackerSuite, 1, slot(s.nuiTracker2)},
      {kLmNuiDrawerSuite, 3, slot(s.nuiDrawer)},
      {kLmNuiNotifierSuite, 1, slot(s.nuiNotifier2)},
      {kLmUIHooksSuite, 1, slot(s.uiHooks)},
      {kLmHandleSuite, 1, slot(s.handles1)},
      {kLmHandleSuite, 2, slot(s.handles2)},
      {kLmRegistrySuite, 1, slot(s.registry)},
      {kLmGetPathSuite, 1, slot(s.paths)},
      {kLmGetFileListSuite, 4, slot(s.fileList)},
      {kLmZStringSuite, 1, slot(s.zstrings)},
      {kLmColorSpaceSuite, 1, slot(s.colorSpace)},
  };
  for (int i = 0; i < kSuiteCount; ++i) table[i] = entries[i];
}

int16_t AcquireSuites(const LmBasicSuite* basic, SuiteRequest* table, int count) {
  // Clearing comes before any return, so pointers from an earlier call cannot outlive a failure.
  // If the request at i = 5 of 23 fails, slots 0 to 4 hold suites and 5 to 22 are null, which is
  // what ReleaseSuites needs to undo a partial acquire.
  for (int i = 0; i < count; ++i) *table[i].slot = nullptr;
  if (basic == nullptr || basic->AcquireSuite == nullptr) return kLmErrParam;
  for (int i = 0; i < count; ++i) {
    // The host writes into a local, so a slot is filled only once the call has both succeeded and
    // given a table.
    const void* suite = nullptr;
    if (basic->AcquireSuite(table[i].name, table[i].version, &suite) != kLmNoError ||
        suite == nullptr) {
      return static_cast<int16_t>(kLmErrSuiteMissing);
    }
    *table[i].slot = suite;
  }
  return kLmNoError;
}

// Run it once per AcquireSuites, whether that succeeded or stopped midway: the slots keep their
// values, so a second pass would release the same suites again.
void ReleaseSuites(const LmBasicSuite* basic, SuiteRequest* table, int count) {
  if (basic == nullptr || basic->ReleaseSuite == nullptr || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    if (*table[i].slot != nullptr) basic->ReleaseSuite(table[i].name, table[i].version);
  }
}

int16_t HostScriptCode(int16_t* script) {
  const LmGetFileListSuite* files = Suites().fileList;
  if (files == nullptr || files->GetScriptCode == nullptr) return kLmErrSuiteMissing;
  return static_cast<int16_t>(files->GetScriptCode(script));
}

int16_t HostPathText(const char* path, char* buffer, uint32_t size) {
  const LmGetPathSuite* paths = Suites().paths;
  if (paths == nullptr || paths->GetPathText == nullptr) return kLmErrSuiteMissing;
  return static_cast<int16_t>(paths->GetPathText(path, buffer, size));
}

int16_t MakePathHandle(const char* path, LmHandle* out) {
  *out = nullptr;
  platform::FileAttributes attributes;
  if (path == nullptr || !platform::ReadFileAttributes(path, &attributes)) {
    return kLmErrFileNotFound;
  }
  const LmHandleSuite1* handles = Suites().handles1;
  if (handles == nullptr) return kLmErrParam;
  const size_t length = std::strlen(path);
  // The extra byte is for the NUL: a path of 11 characters asks for 12 bytes, and the memcpy below
  // moves all 12.
  LmHandle handle = handles->New(static_cast<int32_t>(length + 1));
  if (handle == nullptr) return kLmErrParam;
  char* address = nullptr;
  LmBool oldLock = 0;
  handles->SetLock(handle, 1, &address, &oldLock);
  // Disposed of here because *out is still null, so the caller would have no handle to free.
  if (address == nullptr) {
    handles->Dispose(handle);
    return kLmErrParam;
  }
  std::memcpy(address, path, length + 1);
  handles->SetLock(handle, 0, &address, &oldLock);
  *out = handle;
  return kLmNoError;
}

void DisposeOwnHandle(LmHandle handle) {
  if (handle != nullptr && Suites().handles1 != nullptr) Suites().handles1->Dispose(handle);
}

// Pairs with GetDescriptorPath and GetListPath; a handle from MakePathHandle goes to
// DisposeOwnHandle instead.
void DisposeReceivedHandle(LmHandle handle) {
  if (handle != nullptr && Suites().handles2 != nullptr) {
    Suites().handles2->DisposeReceived(handle);
  }
}

bool ReadPathHandle(LmHandle handle, char* buffer, uint32_t size) {
  const LmHandleSuite2* handles = Suites().handles2;
  // A size of 0 is refused because the terminator written below needs one byte.
  if (handle == nullptr || handles == nullptr || size == 0) return false;
  char* address = nullptr;
  LmBool oldLock = 0;
  handles->SetLock(handle, 1, &address, &oldLock);
  if (address == nullptr) return false;
  const int32_t capacity = handles->GetSize(handle);
  uint32_t n = 0;
  // The loop stops at the buffer's last byte, the handle's end or the NUL. With size 4, "abc"
  // stops at n = 3 on its NUL and fits; "abcd" also stops at n = 3, finds 'd' and is refused,
  // leaving "abc" in buffer. Content that fills the handle without a NUL is accepted, and the
  // capacity test comes first so that no byte past the end is read.
  while (n + 1 < size && static_cast<int32_t>(n) < capacity && address[n] != '\0') {
    buffer[n] = address[n];
    ++n;
  }
  // A path that does not fit is refused rather than cut: a cut path names another file.
  const bool fits = static_cast<int32_t>(n) >= capacity || address[n] == '\0';
  buffer[n] = '\0';
  handles->SetLock(handle, 0, &address, &oldLock);
  return fits;
}

namespace {

// Calls a function of the descriptor suite; kLmErrSuiteMissing without the suite.
template <typename Function, typename... Args>
LmErr CallDescriptors(Function LmDescriptorSuite::*function, Args... args) {
  // function points to a member of the suite table that itself holds a function pointer, so the
  // suite and the entry are both tested before the call.
  const LmDescriptorSuite* descriptors = Suites().descriptors;
  if (descriptors == nullptr || descriptors->*function == nullptr) return kLmErrSuiteMissing;
  return (descriptors->*function)(args...);
}

}  // namespace

LmErr MakeDescriptor(LmDescriptor* out) { return CallDescriptors(&LmDescriptorSuite::Make, out); }

LmErr PutDescriptorText(LmDescriptor descriptor, LmCode key, const char* text) {
  return CallDescriptors(&LmDescriptorSuite::PutString, descriptor, key, text);
}

LmErr PutDescriptorInteger(LmDescriptor descriptor, LmCode key, int32_t value) {
  return CallDescriptors(&LmDescriptorSuite::PutInteger, descriptor, key, value);
}

LmErr PutDescriptorBoolean(LmDescriptor descriptor, LmCode key, LmBool value) {
  return CallDescriptors(&LmDescriptorSuite::PutBoolean, descriptor, key, value);
}

LmErr PutDescriptorEnumerated(LmDescriptor descriptor, LmCode key, LmCode type, LmCode value) {
  return CallDescriptors(&LmDescriptorSuite::PutEnumerated, descriptor, key, type, value);
}

LmErr PutDescriptorPath(LmDescriptor descriptor, LmCode key, LmHandle path) {
  return CallDescriptors(&LmDescriptorSuite::PutPath, descriptor, key, path);
}

// Without the suite nothing is written to buffer, so check the result before reading it; the same
// holds for the outputs of the other getters.
LmErr GetDescriptorText(LmDescriptor descriptor, LmCode key, char* buffer, uint32_t limit) {
  return CallDescriptors(&LmDescriptorSuite::GetString, descriptor, key, buffer, limit);
}

LmErr GetDescriptorInteger(LmDescriptor descriptor, LmCode key, int32_t* value) {
  return CallDescriptors(&LmDescriptorSuite::GetInteger, descriptor, key, value);
}

LmErr GetDescriptorBoolean(LmDescriptor descriptor, LmCode key, LmBool* value) {
  return CallDescriptors(&LmDescriptorSuite::GetBoolean, descriptor, key, value);
}

LmErr GetDescriptorEnumerated(LmDescriptor descriptor, LmCode key, LmCode* type, LmCode* value) {
  return CallDescriptors(&LmDescriptorSuite::GetEnumerated, descriptor, key, type, value);
}

LmErr GetDescriptorPath(LmDescriptor descriptor, LmCode key, LmHandle* out) {
  return CallDescriptors(&LmDescriptorSuite::GetPath, descriptor, key, out);
}

void FreeDescriptor(LmDescriptor descriptor) {
  // The host's result is dropped, so cleanup paths cannot learn of a failed free.
  if (descriptor != nullptr) CallDescriptors(&LmDescriptorSuite::Free, descriptor);
}

LmErr GetDescriptorObject(LmDescriptor descriptor, LmCode key, LmDescriptor* out) {
  // The host's function also needs a place for the class code; it is not passed on to the caller.
  LmCode classCode = 0;
  return CallDescriptors(&LmDescriptorSuite::GetObject, descriptor, key, &classCode, out);
}

LmErr GetDescriptorList(LmDescriptor descriptor, LmCode key, LmList* out) {
  return CallDescriptors(&LmDescriptorSuite::GetList, descriptor, key, out);
}

// Covers the chain a listing goes through: ListFolderFiles gives a descriptor, GetDescriptorList
// takes a list from it, and GetListCount with GetListPath or GetListObject reads the entries.
bool CanListFiles() {
  const HostSuites& s = Suites();
  return s.fileList != nullptr && s.fileList->ListFiles != nullptr && s.descriptors != nullptr &&
         s.lists != nullptr;
}

LmErr ListFolderFiles(LmDescriptor* out, const LmFolderSpec* folder, bool recurse) {
  const LmGetFileListSuite* files = Suites().fileList;
  if (files == nullptr || files->ListFiles == nullptr) return kLmErrSuiteMissing;
  return files->ListFiles(out, folder, recurse ? 1 : 0);
}

LmErr GetListCount(LmList list, uint32_t* count) {
  if (Suites().lists == nullptr) return kLmErrSuiteMissing;
  return Suites().lists->GetCount(list, count);
}

LmErr GetListPath(LmList list, uint32_t index, LmHandle* out) {
  if (Suites().lists == nullptr) return kLmErrSuiteMissing;
  return Suites().lists->GetPath(list, index, out);
}

LmErr GetListObject(LmList list, uint32_t index, LmDescriptor* out) {
  if (Suites().lists == nullptr) return kLmErrSuiteMissing;
  LmCode classCode = 0;
  return Suites().lists->GetObject(list, index, &classCode, out);
}

void FreeReceivedList(LmList list) {
  if (list != nullptr && Suites().lists != nullptr) Suites().lists->Free(list);
}

LmErr HostStyleRoot(char* buffer, uint32_t size) {
  const LmGetFileListSuite* files = Suites().fileList;
  if (files == nullptr || files->GetStyleRoot == nullptr) return kLmErrSuiteMissing;
  return files->GetStyleRoot(buffer, size);
}

// Gives no result, so the caller cannot tell whether an address was shown.
void BrowseHostAddress(const char* address) {
  const LmGetFileListSuite* files = Suites().fileList;
  if (files != nullptr && files->BrowseAddress != nullptr) files->BrowseAddress(address);
}
