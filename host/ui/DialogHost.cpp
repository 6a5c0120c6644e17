/*
 * Builds the manager first because the front end and the bridge both hold on to it, and takes them
 * down in reverse order.
 */
#include "ui/DialogHost.h"

#include "ui/FltkFrontend.h"
#include "ui/HeadlessDriver.h"
#include "ui/SupportBridge.h"

namespace host::ui {

DialogHost::DialogHost(Host& host, DisplayMode mode)
    : mode_(mode), manager_(std::make_unique<DialogManager>(host)) {
  manager_->Install();
  if (mode == DisplayMode::kWindow) {
    frontend_ = std::make_unique<FltkFrontend>(*manager_);
  } else {
    frontend_ = std::make_unique<HeadlessDriver>(*manager_, HeadlessDriver::kKeepHostSeams);
  }
  bridge_ = std::make_unique<SupportBridge>(*manager_);
}

void DialogHost::SetAlertEcho(AlertSink* echo) {
  // Headless, the cast gives null and nothing happens.
  if (auto* window = dynamic_cast<FltkFrontend*>(frontend_.get())) window->SetEcho(echo);
}

// Defined here because deleting SupportBridge needs its complete type.
DialogHost::~DialogHost() {
  bridge_.reset();
  frontend_.reset();
  manager_.reset();
}

}  // namespace host::ui
