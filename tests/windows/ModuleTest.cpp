// The Windows module as a host meets it: loaded with LoadLibrary, its export table and imports
// read from the loaded image, its resources through the system's resource calls and compared with
// the Linux module's, and its About request answered with a real system dialog.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "module/Module.h"
#include "module/ResourceFile.h"
#include "module/ResourceName.h"
#include "sdk/LmDialogSuites.h"
#include "sdk/LmHostSuites.h"
#include "sdk/LmMessage.h"

namespace {

// MAKELANGID puts the sublanguage above bit 10, so this is (2 << 10) | 4 = 0x804, the language
// named in the failure message of the binary resource test.
constexpr WORD kChineseSimplified = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// An unset variable becomes an empty string, because building a std::string from a null pointer is
// undefined. Callers therefore can't tell unset from set but empty.
std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The module of the Windows build, loaded once for the whole program as a host does.
HMODULE Module() {
  // The lambda runs on the first call only, and a failed load is remembered like a good one. The
  // handle is never freed, so pointers into the image stay valid for every test.
  static HMODULE module = [] {
    const std::string path = Setting("VITRINE_WINDOWS_MODULE");
    return path.empty() ? nullptr : LoadLibraryA(path.c_str());
  }();
  return module;
}

// An HMODULE is the address the image is mapped at, so offsets here are relative to the loaded
// image, not positions in the file. The cast to BYTE makes the addition count bytes rather than
// whole T objects.
template <typename T>
const T* At(HMODULE module, DWORD offset) {
  return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(module) + offset);
}

// Follows e_lfanew from the DOS header to the NT headers. The 32-bit layout is fixed here: in a
// 64-bit module the data directories start at another offset and this would read the wrong fields.
const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int index) {
  const auto* dos = At<IMAGE_DOS_HEADER>(module, 0);
  const auto* nt = At<IMAGE_NT_HEADERS32>(module, static_cast<DWORD>(dos->e_lfanew));
  return nt->OptionalHeader.DataDirectory[index];
}

class ModuleTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can use Module()
  // without checking it for null.
  void SetUp() override {
    ASSERT_NE(nullptr, Module()) << "could not load " << Setting("VITRINE_WINDOWS_MODULE")
                                 << ": error " << GetLastError();
  }
};

TEST_F(ModuleTest, ExportsOnlyTheUndecoratedEntryPoint) {
  const IMAGE_DATA_DIRECTORY& entry = Directory(Module(), IMAGE_DIRECTORY_ENTRY_EXPORT);
  ASSERT_NE(0u, entry.VirtualAddress);
  const auto* exports = At<IMAGE_EXPORT_DIRECTORY>(Module(), entry.VirtualAddress);
  ASSERT_EQ(1u, exports->NumberOfNames);
  // NumberOfFunctions also counts exports that have an ordinal but no name, which the count of
  // names would miss.
  ASSERT_EQ(1u, exports->NumberOfFunctions);
  // AddressOfNames leads to an array of offsets, not to the text, so reaching the name takes two
  // steps through At.
  const DWORD nameOffset = *At<DWORD>(Module(), exports->AddressOfNames);
  EXPECT_STREQ("HTML_VITRINE", At<char>(Module(), nameOffset));
  EXPECT_NE(nullptr, GetProcAddress(Module(), "HTML_VITRINE"));
}

TEST_F(ModuleTest, ImportsOnlySystemLibrariesAndTheSupportLibrary) {
  const std::set<std::string> allowed = {"KERNEL32.DLL", "USER32.DLL", "MSVCRT.DLL", "PLUGIN.DLL"};
  const IMAGE_DATA_DIRECTORY& entry = Directory(Module(), IMAGE_DIRECTORY_ENTRY_IMPORT);
  std::set<std::string> imported;
  // The import table carries no count: a descriptor whose Name is zero ends it.
  for (const auto* import = At<IMAGE_IMPORT_DESCRIPTOR>(Module(), entry.VirtualAddress);
       import->Name != 0; ++import) {
    std::string name = At<char>(Module(), import->Name);
    // Library names are compared in upper case since their case in the table may vary. The cast to
    // unsigned char is needed because toupper is undefined for negative values other than EOF.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    imported.insert(name);
  }
  // The support library has to be present, while the loop below merely permits the others.
  EXPECT_EQ(1u, imported.count("PLUGIN.DLL"));
  for (const std::string& name : imported) EXPECT_EQ(1u, allowed.count(name)) << name;
}

// Every import is by name and was bound by name to the library that lies beside the module:
// the real support library, or the stub of the four specified functions that the
// windows_module_stub_support test puts in its place. An entry the loader could not find is no
// address of that library's export.
TEST_F(ModuleTest, EveryImportIsBoundByName) {
  const IMAGE_DATA_DIRECTORY& entry = Directory(Module(), IMAGE_DIRECTORY_ENTRY_IMPORT);
  int bound = 0;
  for (const auto* import = At<IMAGE_IMPORT_DESCRIPTOR>(Module(), entry.VirtualAddress);
       import->Name != 0; ++import) {
    const char* library = At<char>(Module(), import->Name);
    HMODULE loaded = GetModuleHandleA(library);
    ASSERT_NE(nullptr, loaded) << library;
    ASSERT_NE(0u, import->OriginalFirstThunk) << library << ": no names kept";
    const auto* names = At<IMAGE_THUNK_DATA32>(Module(), import->OriginalFirstThunk);
    const auto* addresses = At<IMAGE_THUNK_DATA32>(Module(), import->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
      ASSERT_FALSE(IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) << library << ": by ordinal";
      const char* name = reinterpret_cast<const char*>(
          At<IMAGE_IMPORT_BY_NAME>(Module(), names->u1.AddressOfData)->Name);
      const FARPROC found = GetProcAddress(loaded, name);
      EXPECT_NE(nullptr, found) << library << " has no " << name;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(found), addresses->u1.Function)
          << library << "." << name << " is bound elsewhere";
      ++bound;
    }
  }
  EXPECT_GT(bound, 4);
}

// The Linux build's module, whose resources come from the same script.
const host::ResourceFile& LinuxResources() {
  static host::ResourceFile resources;
  // Opening happens once, but the expectation below runs on each call, so every test that uses the
  // resources reports a failed open.
  static const bool opened = [] {
    return host::ResourceFile::Open(Setting("VITRINE_LINUX_MODULE"), &resources).IsOk();
  }();
  EXPECT_TRUE(opened) << "could not read the resources of " << Setting("VITRINE_LINUX_MODULE");
  return resources;
}

std::vector<uint8_t> WindowsResource(const wchar_t* type, WORD id) {
  HRSRC found = FindResourceExW(Module(), type, MAKEINTRESOURCEW(id), kChineseSimplified);
  if (found == nullptr) return {};
  // LockResource gives a pointer into the mapped image, so there is nothing to free. The vector
  // takes its own copy of the bytes.
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(Module(), found)));
  return std::vector<uint8_t>(bytes, bytes + SizeofResource(Module(), found));
}

TEST_F(ModuleTest, BinaryResourcesEqualTheLinuxModulesInChineseSimplified) {
  struct Case {
    const wchar_t* type;
    const char* linuxType;
    WORD id;
  };
  const Case kCases[] = {
      {L"PIPL", "PIPL", 16000}, {L"AETE", "AETE", 128}, {L"EXVW", "EXVW", 16000}};
  for (const Case& c : kCases) {
    const std::vector<uint8_t> windows = WindowsResource(c.type, c.id);
    // A missing resource comes back as an empty vector. Stopping here keeps two absent resources
    // from passing as equal.
    ASSERT_FALSE(windows.empty()) << c.linuxType << " " << c.id << " in language 0x804";
    const auto linux = LinuxResources().Custom(c.linuxType, c.id);
    ASSERT_TRUE(linux.has_value()) << c.linuxType;
    EXPECT_EQ(*linux, windows) << c.linuxType << " " << c.id;
  }
}

// The host reads the DLL's resource directory from the file, as it reads the Linux module's
// section: the same entries with the same bytes, whichever order each file keeps them in.
TEST_F(ModuleTest, HostReadsTheSameResourcesFromTheDllAsFromTheLinuxModule) {
  host::ResourceFile windows;
  const std::string dll = Setting("VITRINE_WINDOWS_MODULE");
  ASSERT_TRUE(host::ResourceFile::Open(dll, &windows).IsOk());
  const auto& linuxEntries = LinuxResources().entries();
  ASSERT_GT(linuxEntries.size(), 10u);
  EXPECT_EQ(linuxEntries.size(), windows.entries().size());
  for (const host::ResourceEntry& entry : linuxEntries) {
    const host::ResourceEntry* found = windows.Find(entry.type, entry.name, entry.language);
    ASSERT_NE(nullptr, found) << entry.type.ToString() << " " << entry.name.ToString();
    EXPECT_EQ(entry.data, found->data) << entry.type.ToString() << " " << entry.name.ToString();
  }

  // Loaded through the host: the entry point its property list names, and the module found
  // again from an address inside it.
  const host::Module* module = nullptr;
  host::ModuleStatus loaded = host::Module::Load(dll, &module);
  ASSERT_TRUE(loaded.IsOk()) << loaded.Message();
  EXPECT_EQ("HTML_VITRINE", module->properties().entryPoint);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(Module(), "HTML_VITRINE")),
            reinterpret_cast<void*>(module->entryPoint()));
  EXPECT_EQ(module, host::Module::Containing(reinterpret_cast<const void*>(module->entryPoint())));
  EXPECT_EQ(nullptr, host::Module::Containing(&windows));
}

TEST_F(ModuleTest, EveryStringLoadsAsInTheLinuxModule) {
  int compared = 0;
  for (uint32_t id = 16000; id < 18000; ++id) {
    const auto expected = LinuxResources().StringUtf16(id);
    wchar_t buffer[512] = {};
    // LoadStringW returns the length without the terminator, and 0 for an id that has no string.
    // It cuts text at 511 characters here, so a longer string would fail the comparison.
    const int length = LoadStringW(Module(), id, buffer, 512);
    // An id absent from the Linux module must be absent here too, so strings found on one side
    // only fail in either direction.
    if (!expected.has_value()) {
      EXPECT_EQ(0, length) << "string " << id;
      continue;
    }
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer), length), *expected)
        << "string " << id;
    ++compared;
  }
  // Without this the test would pass if neither module had any strings, as every id would take the
  // continue above.
  EXPECT_GT(compared, 40);
}

// ---- The About request ---------------------------------------------------------------------
// A host with just enough for the request: every suite the module asks for exists, with its
// slots empty except the main window, the host name and the indexed strings.

HWND gMainWindow = nullptr;
// The timer callback has no parameter for user data, so what it sees in the dialog goes to the
// test through these globals. The owner starts null and the caption flag true, so a dialog that
// was never inspected fails the checks.
std::vector<std::wstring> gAboutTexts;
HWND gAboutOwner = nullptr;
bool gAboutHadCaption = true;

LmErr LMAPI GetMainWindow(LmWindow* window) {
  *window = gMainWindow;
  return kLmNoError;
}
void LMAPI SetHostName(const char*) {}
// Leaves an empty string and reports the request as not handled, so the texts expected in the box
// can't have come from this host. A zero size leaves the buffer untouched.
LmErr LMAPI GetIndexedString(LmPluginRef, int32_t, int32_t, char* buffer, uint32_t size) {
  if (size > 0) buffer[0] = '\0';
  return kLmErrNotHandled;
}

LmErr LMAPI AcquireSuite(const char* name, int32_t, const void** suite) {
  // The suites are static so that pointers handed out stay valid after the call. A name not
  // matched below still succeeds and gets 64 null slots.
  static void* empty[64] = {};
  static LmUIHooksSuite uiHooks = {GetMainWindow};
  static LmNuiHostSuite nuiHost = {SetHostName};
  static LmNuiBasicSuite nuiBasic = {};
  nuiBasic.GetIndexedString = GetIndexedString;
  if (std::strcmp(name, kLmUIHooksSuite) == 0) {
    *suite = &uiHooks;
  } else if (std::strcmp(name, kLmNuiHostSuite) == 0) {
    *suite = &nuiHost;
  } else if (std::strcmp(name, kLmNuiBasicSuite) == 0) {
    *suite = &nuiBasic;
  } else {
    *suite = empty;
  }
  return kLmNoError;
}
LmErr LMAPI ReleaseSuite(const char*, int32_t) { return kLmNoError; }
LmBool LMAPI IsEqual(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Returning TRUE continues the enumeration. Texts are stored in the order visited, which the
// expected list depends on.
BOOL CALLBACK CollectText(HWND child, LPARAM) {
  wchar_t text[256] = {};
  GetWindowTextW(child, text, 256);
  gAboutTexts.push_back(text);
  return TRUE;
}

// Runs inside the dialog's modal loop: reads the box as a user sees it, then closes it as the
// close box would.
void CALLBACK CloseAbout(HWND, UINT, UINT_PTR timer, DWORD) {
  // #32770 is the system's window class for dialogs. If none is up yet, the return below leaves
  // the timer running and the next tick tries again.
  HWND dialog = FindWindowW(L"#32770", nullptr);
  if (dialog == nullptr) return;
  KillTimer(nullptr, timer);
  gAboutOwner = GetWindow(dialog, GW_OWNER);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a box with
  // only a border gives a nonzero result but has no caption.
  gAboutHadCaption = (GetWindowLongW(dialog, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
  EnumChildWindows(dialog, CollectText, 0);
  // Everything has to be read before this, since closing the box ends the modal loop and the
  // window goes away.
  SendMessageW(dialog, WM_CLOSE, 0, 0);
}

TEST_F(ModuleTest, AboutRequestShowsTheBoxOverTheMainWindow) {
  gMainWindow = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, gMainWindow);
  const auto entry = reinterpret_cast<LmEntryPoint>(
      reinterpret_cast<void (*)(void)>(GetProcAddress(Module(), "HTML_VITRINE")));
  ASSERT_NE(nullptr, entry);
  LmBasicSuite basic = {AcquireSuite, ReleaseSuite, IsEqual};
  LmMessage message = {};
  message.basic = &basic;
  // The timer must be set before the entry point is called, because that call blocks while the
  // dialog is up. With no window given, its ticks go to CloseAbout through the dialog's own
  // message loop.
  SetTimer(nullptr, 0, 100, CloseAbout);
  EXPECT_EQ(0, entry(kLmCallerInterface, kLmSelectorAbout, &message));
  DestroyWindow(gMainWindow);

  // The window is already destroyed here; only the handle values are compared.
  EXPECT_EQ(gMainWindow, gAboutOwner);
  EXPECT_FALSE(gAboutHadCaption);
  const std::vector<std::wstring> expected = {L"Vitrine", L"版本 6.0",
                                              L"生成一个缩览图HTML页面，从", L"目录中的图像。"};
  EXPECT_EQ(expected, gAboutTexts);
}

}  // namespace
