/*
 * Fills the slots of the GetFileList suite with functions that check the module's arguments, call
 * the file listing or the current host, and answer with a result code. Each slot runs its body
 * inside GuardSuiteCall under its own name. The listing slots build a host::List, put it in a
 * Descriptor and hand that out as a new handle, while the text settings share CopySetting. Slots
 * that need the host ask for it on each call and give kLmErrNotHandled when there is none.
 */
#include "files/FileListSuite.h"

#include "core/AnsiText.h"
#include "core/Host.h"
#include "core/HostObjects.h"
#include "core/SuiteGuard.h"
#include "files/FileList.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"

namespace host {
namespace {

LmErr List(const char* slot, LmDescriptor* out, const LmFolderSpec* folder, LmBool recurse,
           ListKind kind) {
  return GuardSuiteCall(slot, [&]() -> LmErr {
    if (!out || !folder) return kLmErrParam;
    std::string path;
    Status s = FolderSpecPath(*folder, &path);
    std::vector<std::string> paths;
    // Runs only if the record gave a path, so s keeps the first failure and one check below covers
    // both steps.
    if (s.IsOk()) s = ListFolder(path, kind, recurse != 0, &paths);
    if (!s.IsOk()) return s.Code();
    // Qualified because the function List in this unnamed namespace hides the class of the same
    // name.
    host::List list;
    // Appending keeps the sorted order of the listing. A folder with nothing to list gives an
    // empty list under the key, not an error.
    for (std::string& p : paths) list.Append(Value::Path(std::move(p)));
    Descriptor answer;
    answer.PutList(kLmKeySourceFolder, std::move(list));
    *out = MakeDescriptorHandle(std::move(answer));
    return kLmNoError;
  });
}

LmErr ListFiles(LmDescriptor* out, const LmFolderSpec* folder, LmBool recurse) {
  return List("GetFileList.ListFiles", out, folder, recurse, ListKind::kFiles);
}

LmErr ListFolders(LmDescriptor* out, const LmFolderSpec* folder, LmBool recurse) {
  return List("GetFileList.ListFolders", out, folder, recurse, ListKind::kFolders);
}

LmErr ListStyles(LmDescriptor* out, int32_t flags) {
  return GuardSuiteCall("GetFileList.ListStyles", [&]() -> LmErr {
    if (!out) return kLmErrParam;
    Host* host = Host::Current();
    if (!host) return kLmErrNotHandled;
    std::vector<std::string> names;
    // No vector for unheld names is passed, so a style whose name does not fit the code page is
    // reported as a warning and the module sees only the rest.
    Status s = ListStyleNames(host->Settings().styleRoot, &names);
    if (!s.IsOk()) return s.Code();
    host::List list;
    for (std::string& name : names) list.Append(Value::Text(std::move(name)));
    Descriptor answer;
    answer.PutList(kLmKeyStylesLocation, std::move(list));
    *out = MakeDescriptorHandle(std::move(answer));
    return kLmNoError;
  });
}

LmErr BrowseAddress(const char* address) {
  return GuardSuiteCall("GetFileList.BrowseAddress", [&]() -> LmErr {
    if (!address || !*address) return kLmErrParam;
    Host* host = Host::Current();
    if (!host) return kLmErrNotHandled;
    // The host's own result code goes back to the module unchanged.
    return host->OpenInBrowser(address);
  });
}

// A setting's text into the module's buffer, whole or not at all.
template <class Pick>
LmErr CopySetting(const char* slot, char* buffer, uint32_t size, Pick&& pick) {
  return GuardSuiteCall(slot, [&]() -> LmErr {
    if (!buffer || size == 0) return kLmErrParam;
    Host* host = Host::Current();
    if (!host) return kLmErrNotHandled;
    std::string text = pick(host->Settings());
    // An empty text is how an unset value is recognised, so pick must return it unaltered. This
    // test comes before the copy, so an unset value is reported as such whatever the buffer's
    // size.
    if (text.empty()) return kLmErrFileNotFound;
    return CopyWholeText(text, buffer, size) ? kLmNoError : kLmErrPathTooLong;
  });
}

LmErr GetBrowserName(char* buffer, uint32_t size) {
  return CopySetting("GetFileList.GetBrowserName", buffer, size,
                     [](const HostSettings& s) { return s.browserName; });
}

LmErr GetScriptCode(int16_t* script) {
  return GuardSuiteCall("GetFileList.GetScriptCode", [&]() -> LmErr {
    if (!script) return kLmErrParam;
    Host* host = Host::Current();
    if (!host) return kLmErrNotHandled;
    // A UTF-8 code page decides alone and a configured scriptCode is then ignored. With another
    // code page the configured value wins, and ScriptOfCodePage supplies the answer only when none
    // is set.
    const int codePage = platform::AnsiCodePage();
    *script = codePage == platform::kCodePageUtf8
                  ? kUnicodeScript
                  : host->Settings().scriptCode.value_or(ScriptOfCodePage(codePage));
    return kLmNoError;
  });
}

LmErr GetPresetsFolder(char* buffer, uint32_t size) {
  return CopySetting("GetFileList.GetPresetsFolder", buffer, size, [](const HostSettings& s) {
    // An unset folder bypasses WithTrailingSeparator so that CopySetting still sees it as empty.
    // Otherwise the separator is added before the copy and counts towards the size the buffer must
    // have.
    return s.presetsFolder.empty() ? s.presetsFolder : WithTrailingSeparator(s.presetsFolder);
  });
}

LmErr GetStyleRoot(char* buffer, uint32_t size) {
  return CopySetting("GetFileList.GetStyleRoot", buffer, size, [](const HostSettings& s) {
    return s.styleRoot.empty() ? s.styleRoot : WithTrailingSeparator(s.styleRoot);
  });
}

// Filled by position, so the order must match the struct's members. ListFiles and ListFolders have
// the same signature, as do the three buffer getters: swapping them would compile and answer the
// wrong question.
const LmGetFileListSuite kSuite = {ListFiles,      ListStyles,    ListFolders,      BrowseAddress,
                                   GetBrowserName, GetScriptCode, GetPresetsFolder, GetStyleRoot};

}  // namespace

const LmGetFileListSuite& GetFileListSuite() { return kSuite; }

void RegisterFileSuites(BasicSuite& suites) {
  // The table is registered by address; kSuite has static storage, so the pointer stays valid
  // after this function returns.
  suites.Register(kLmGetFileListSuite, kLmGetFileListSuiteVersion, &kSuite);
}

}  // namespace host
