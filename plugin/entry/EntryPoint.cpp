/*
 * Carries one host call through a common start, a dispatch and a common end. The start makes the
 * proxy and acquires the suites; the end runs after failures too, releasing the suites and
 * deleting both settings records. A gallery request loads the style list, reads the action's
 * parameters over those defaults, builds with or without the dialog, and writes the record back as
 * the action's new descriptor. LoadStyleList and RunGallery use the records without a null test,
 * so RunRequest has to create them first.
 */
#include "entry/EntryPoint.h"

#include <cstring>
#include <new>

#include "dialog/MainDialog.h"
#include "gallery/BuildGallery.h"
#include "hostlink/HostLink.h"
#include "hostlink/LumoraProxy.h"
#include "hostlink/Strings.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "sdk/LmExpressDialogs.h"
#include "settings/AlbumPlace.h"
#include "settings/GallerySettings.h"

namespace {

constexpr int32_t kAboutResourceId = 16000;
constexpr int32_t kMainDialogTemplate = 100;
constexpr int32_t kOkItem = 1;
constexpr int32_t kCancelItem = 2;

int32_t RunDialogModal() {
  MainDialog dialog(HostLink().pluginRef, kMainDialogTemplate, 0);
  return dialog.RunModal();
}

// Without the hooks suite the owner stays null and the box is run with no owner window. A template
// that cannot be found shows nothing, and the call still succeeds.
void ShowAbout() {
  LmWindow owner = nullptr;
  if (Suites().uiHooks != nullptr) Suites().uiHooks->GetMainWindow(&owner);
  HostLink().mainWindow = owner;
  const void* dialogTemplate = PIDMWinExpressDialog(HostLink().moduleInstance, kAboutResourceId);
  if (dialogTemplate != nullptr) {
    platform::RunModalDialog(HostLink().moduleInstance, dialogTemplate, owner, AboutDlgProc, 0);
  }
}

// Nulling the pointers makes the next run start from new records. After an About call both are
// already null, which delete accepts.
void DestroyRecords() {
  delete WorkingSettings();
  WorkingSettings() = nullptr;
  delete ResetSettings();
  ResetSettings() = nullptr;
}

int16_t RunRequest(LmActionParameters* parameters) {
  // If only one of the two allocations succeeds, the early return is still clean: EntryMain's
  // common end deletes whichever record exists.
  if (WorkingSettings() == nullptr) WorkingSettings() = new (std::nothrow) GallerySettings();
  if (ResetSettings() == nullptr) ResetSettings() = new (std::nothrow) GallerySettings();
  if (WorkingSettings() == nullptr || ResetSettings() == nullptr) return kLmErrOutOfMemory;
  GallerySettings& settings = *WorkingSettings();
  RunAlbumPlace().Clear();

  // Must come before the parameters are read: it sets the default style, and in the reverse order
  // it would overwrite a style that they name.
  int16_t result = LoadStyleList();
  if (result != 0) return result;

  int16_t readResult = 0;
  if (parameters != nullptr) {
    // A failed read does not end the run. The code only keeps the silent run from being chosen, so
    // the user gets the dialog instead.
    readResult = parameters->descriptor != nullptr
                     ? settings.ReadFromDescriptor(parameters->descriptor)
                     : static_cast<int16_t>(kLmErrParam);
    settings.dialogPlayMode = parameters->playInfo;
  }
  const bool silent = readResult == 0 && settings.dialogPlayMode != kLmDialogDisplay &&
                      settings.hasSource && settings.hasDestination;

  result = RunGallery(silent);
  if (result != 0) return result;

  LmDescriptor written = nullptr;
  result = settings.WriteToDescriptor(&written);
  if (result != 0) return result;

  // The old descriptor is freed only now that its replacement exists; a run that failed or was
  // cancelled has returned above and leaves it in place. The new one passes to the parameters, or
  // is freed here when there are none.
  if (parameters != nullptr) {
    if (parameters->descriptor != nullptr && Suites().descriptors != nullptr) {
      Suites().descriptors->Free(parameters->descriptor);
    }
    parameters->descriptor = written;
  } else if (written != nullptr && Suites().descriptors != nullptr) {
    Suites().descriptors->Free(written);
  }
  return 0;
}

}  // namespace

int32_t EntryMain(const char* caller, const char* selector, void* messageWord) {
  auto* message = static_cast<LmMessage*>(messageWord);
  const LmBasicSuite* basic = message != nullptr ? message->basic : nullptr;
  HostLink().basic = basic;
  InitializePIExpressDialogs(basic);

  SuiteRequest table[kSuiteCount];
  MakeSuiteTable(table);
  int32_t result = 0;

  // The common end leaves the proxy alone, so later calls find it here. If Make throws, the owner
  // stays empty and the next call tries again.
  if (!ProxyOwner()) {
    try {
      ProxyOwner().reset(CLumoraProxy::Make(basic));
    } catch (const CFubar&) {
      result = kLmErrHostLink;
    }
  }

  if (result == 0) {
    HostLink().pluginRef = message != nullptr ? message->self : nullptr;
    result = AcquireSuites(basic, table, kSuiteCount);
  }
  if (result == 0) {
    char hostName[kStringBufferSize] = {};
    GetIndexedString(strings::kHostName, hostName);
    if (Suites().nuiHost != nullptr) Suites().nuiHost->SetHostName(hostName);

    if (caller != nullptr && selector != nullptr) {
      if (std::strcmp(caller, kLmCallerInterface) == 0 &&
          std::strcmp(selector, kLmSelectorAbout) == 0) {
        ShowAbout();
      } else if (std::strcmp(caller, kLmCallerHost) == 0 &&
                 std::strcmp(selector, kLmSelectorDoIt) == 0) {
        try {
          result = RunRequest(message->actionParameters);
        } catch (const CFubar&) {
          result = kLmErrHostLink;
        } catch (const std::bad_alloc&) {
          result = kLmErrOutOfMemory;
        } catch (...) {
          // Whatever escaped, the common end still releases the suites and the records.
          result = kLmErrHostLink;
        }
      }
    }
  }

  ReleaseSuites(basic, table, kSuiteCount);
  // Released suites must not be reachable between calls; the table itself leaves them be.
  HostLink().suites = HostSuites{};
  // The suites are gone by now, so destroying a record must not depend on them.
  DestroyRecords();
  // The user has already seen the alert; the host is told of success.
  if (result == kLmAlreadyReported) result = 0;
  DeinitializePIExpressDialogs();
  return result;
}

int16_t LoadStyleList() {
  GallerySettings& settings = *WorkingSettings();
  const HostSuites& s = Suites();
  LmDescriptor answer = nullptr;
  LmList list = nullptr;
  uint32_t count = 0;
  // Each step relies on the ones before it, so the order of the tests matters. An empty list
  // counts as a failure, which guarantees that entry 0 exists when the default style is chosen.
  const bool listed = s.fileList != nullptr && s.descriptors != nullptr && s.lists != nullptr &&
                      s.fileList->ListStyles(&answer, 0) == kLmNoError && answer != nullptr &&
                      s.descriptors->GetList(answer, kLmKeyStylesLocation, &list) == kLmNoError &&
                      list != nullptr && s.lists->GetCount(list, &count) == kLmNoError && count > 0;
  int16_t result = 0;
  if (!listed) {
    ShowErrorAlert(strings::kNoTemplateFolder);
    result = kLmAlreadyReported;
  } else {
    settings.FreeStyleList();
    settings.styleNames = new (std::nothrow) char*[count];
    settings.styleCount = settings.styleNames != nullptr ? static_cast<int32_t>(count) : 0;
    if (settings.styleNames == nullptr) result = kLmErrOutOfMemory;
    // Clears every entry before any name is allocated: if the third of five allocations fails,
    // entries 2 to 4 are null rather than indeterminate.
    for (uint32_t i = 0; i < count && result == 0; ++i) settings.styleNames[i] = nullptr;
    for (uint32_t i = 0; i < count && result == 0; ++i) {
      char name[kTextSize] = {};
      LmZString text = nullptr;
      if (s.lists->GetZString(list, i, &text) == kLmNoError && text != nullptr) {
        if (s.zstrings != nullptr) s.zstrings->GetText(text, name, sizeof name);
        if (s.zstrings != nullptr) s.zstrings->Release(text);
      }
      // A name that could not be read is stored as an empty string, so index i still matches the
      // host's list.
      const size_t length = std::strlen(name);
      settings.styleNames[i] = new (std::nothrow) char[length + 1];
      if (settings.styleNames[i] == nullptr) {
        result = kLmErrOutOfMemory;
      } else {
        std::memcpy(settings.styleNames[i], name, length + 1);
      }
    }
    if (result == 0) {
      char simple[kStringBufferSize] = {};
      GetIndexedString(strings::kSimpleStyle, simple);
      // The first style stays the default when no name matches.
      settings.styleIndex = 0;
      for (int32_t i = 0; i < settings.styleCount; ++i) {
        if (platform::CompareText(settings.styleNames[i], simple) == 0) {
          settings.styleIndex = i;
          break;
        }
      }
      CopyText(settings.styleName, settings.styleNames[settings.styleIndex]);
    }
  }
  // Reached on failure as well. A list or answer can be non-null only if the suite that frees it
  // passed the tests above.
  if (list != nullptr) s.lists->Free(list);
  if (answer != nullptr) s.descriptors->Free(answer);
  return result;
}

int16_t RunGallery(bool silent) {
  GallerySettings& settings = *WorkingSettings();
  if (silent) return BuildGallery();

  const HostSuites& s = Suites();
  LmDescriptor lastUsed = nullptr;
  if (s.registry != nullptr) s.registry->Get(kPluginUniqueId, &lastUsed);
  // Nothing found leaves the record as the action's parameters made it.
  settings.ReadFromDescriptor(lastUsed);
  *ResetSettings() = settings;
  if (lastUsed != nullptr && s.descriptors != nullptr) s.descriptors->Free(lastUsed);

  const int32_t item = RunDialogModal();
  if (item == kOkItem) {
    // The result is held until the settings are stored, so the user's choices are kept even when
    // the build fails.
    const int16_t result = BuildGallery();
    // The dialog has no percent control: kept in the last used settings, percent mode would
    // scale the images of later dialog runs unseen.
    const uint8_t byPercent = settings.resizeByPercent;
    settings.resizeByPercent = 0;
    // Nor an albums control: kept, an action's albums would be made of later dialog runs unseen.
    const uint8_t albums = settings.buildAlbums;
    settings.buildAlbums = 0;
    LmDescriptor used = nullptr;
    const int16_t written = settings.WriteToDescriptor(&used);
    // Restored because RunRequest writes this record to the action afterwards: with percent mode
    // on, the registry gets 0 and the action gets the original value.
    settings.resizeByPercent = byPercent;
    settings.buildAlbums = albums;
    if (written == 0 && used != nullptr) {
      if (s.registry != nullptr) s.registry->Register(kPluginUniqueId, used, 1);
    }
    if (used != nullptr && s.descriptors != nullptr) s.descriptors->Free(used);
    return result;
  }
  if (item == kCancelItem) return kLmErrUserCanceled;
  // Any other item is handed on as the result code, cut to 16 bits.
  return static_cast<int16_t>(item);
}
