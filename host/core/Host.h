// The host context: its suites, its settings and the seams that other parts of the host fill
// in (event player, colour picker, alert sink, browser opener, module resources). The C suite
// trampolines reach it as the process-wide current host, since the C tables carry no context.
// Not thread-safe: modules call the host on one thread, and the current host is set up before.
#ifndef VITRINE_HOST_CORE_HOST_H
#define VITRINE_HOST_CORE_HOST_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "base/ConfigFolder.h"
#include "core/AlertSink.h"
#include "core/BasicSuite.h"
#include "core/ColorSpace.h"
#include "core/EventPlayer.h"
#include "core/MessageCatalog.h"
#include "core/PluginRecord.h"
#include "sdk/LmMessage.h"
#include "sdk/LmTypes.h"

namespace host {

// The script code the host reports while the ANSI code page is UTF-8.
inline constexpr int16_t kUnicodeScript = 126;

// The script of an ANSI code page: 1252 is Roman (0), 936 Simplified Chinese (25), UTF-8
// kUnicodeScript; any other is Roman.
int16_t ScriptOfCodePage(int codePage);

struct HostSettings {
  // ---- What the file list suite tells the module
  // The folder of style folders, ANSI, ending with the separator; empty: none.
  std::string styleRoot;
  // The script code the host reports instead of its code page's (ScriptOfCodePage), outside
  // UTF-8: a host in another script. In UTF-8 the host reports kUnicodeScript whatever this says.
  std::optional<int16_t> scriptCode;
  // The folder of presets, ANSI, ending with the separator; empty: none. Default: "presets"
  // in the default config folder.
  std::string presetsFolder;
  // The web browser's name, ANSI.
  std::string browserName = "default web browser";

  // ---- The descriptor registry
  // Where persistent registry entries are kept (native path). Default: DefaultConfigFolder().
  std::filesystem::path configFolder;
};

// Opens an address (UTF-8 is not assumed: the module's ANSI text) in the web browser.
using BrowserOpener = std::function<LmErr(const std::string& ansiAddress)>;

class Host {
 public:
  Host();
  // Stops being the current host if it is.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host the C trampolines use; null when none was made current.
  static Host* Current();
  // Makes this the current host (replacing any other).
  void MakeCurrent();

  BasicSuite& Suites() { return suites_; }
  HostSettings& Settings() { return settings_; }
  const HostSettings& Settings() const { return settings_; }

  // The message's basic suite: BasicSuite::Table().
  const LmBasicSuite* BasicSuiteTable() const { return BasicSuite::Table(); }

  // ---- Browser
  // Opens address through the installed opener. Every address is recorded first. Without an
  // opener (the default) the address is printed on standard output, converted to UTF-8.
  LmErr OpenInBrowser(const std::string& ansiAddress);
  void SetBrowserOpener(BrowserOpener opener) { browserOpener_ = std::move(opener); }
  const std::vector<std::string>& OpenedAddresses() const { return openedAddresses_; }

  // ---- Main window (UIHooks)
  void SetMainWindow(LmWindow window) { mainWindow_ = window; }
  LmWindow MainWindow() const { return mainWindow_; }

  // ---- Seams; none is owned, each must outlive its installation (null uninstalls).
  void SetEventPlayer(EventPlayer* player) { player_ = player; }
  EventPlayer* Player() const { return player_; }
  void SetColorPicker(ColorPicker* picker) { picker_ = picker; }
  ColorPicker* Picker() const { return picker_; }
  // null restores the default StderrAlertSink.
  void SetAlertSink(AlertSink* sink) { alertSink_ = sink; }
  AlertSink& Alerts() { return alertSink_ ? *alertSink_ : defaultAlerts_; }
  StderrAlertSink& DefaultAlerts() { return defaultAlerts_; }

  // ---- The module
  // The record whose address is the LmPluginRef handed to the module.
  PluginRecord& Plugin() { return plugin_; }
  LmPluginRef PluginRef() { return &plugin_; }
  // The display name the module gave through the NUI host suite.
  void SetHostName(std::string ansiName) { hostName_ = std::move(ansiName); }
  const std::string& HostName() const { return hostName_; }

  // ---- The module's messages in the user's language
  // The catalog whose translations the module gets in place of the strings they translate;
  // null (the default): the module's own strings.
  void SetMessageCatalog(std::shared_ptr<const MessageCatalog> catalog) {
    messages_ = std::move(catalog);
  }
  const MessageCatalog* Messages() const { return messages_.get(); }
  // What a placeholder of the catalog's texts stands for in this run ("source": the source
  // folder), UTF-8; empty: not known, the catalog's words for it are shown.
  void SetMessageValue(const std::string& name, std::string utf8Value) {
    messageValues_[name] = std::move(utf8Value);
  }
  const std::map<std::string, std::string>& MessageValues() const { return messageValues_; }

  // ---- Services of the other host libraries, one per type, kept with this host
  template <class T>
  void SetService(std::shared_ptr<T> service) {
    services_[std::type_index(typeid(T))] = std::move(service);
  }
  // null when none of type T was set.
  template <class T>
  T* GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  BasicSuite suites_;
  HostSettings settings_;
  BrowserOpener browserOpener_;
  std::vector<std::string> openedAddresses_;
  LmWindow mainWindow_ = nullptr;
  EventPlayer* player_ = nullptr;
  ColorPicker* picker_ = nullptr;
  AlertSink* alertSink_ = nullptr;
  StderrAlertSink defaultAlerts_;
  PluginRecord plugin_;
  std::string hostName_;
  std::shared_ptr<const MessageCatalog> messages_;
  std::map<std::string, std::string> messageValues_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace host

#endif  // VITRINE_HOST_CORE_HOST_H
