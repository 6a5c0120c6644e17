/*
 * Shows dialogs in FLTK windows on X11 and puts up the host's alerts, questions, and folder and
 * colour choosers. The constructor installs the object in the manager, the host and FLTK's event
 * dispatch, and the destructor puts the earlier ones back. Run adds a view to views_ for as long
 * as its window is up, and keys for the top view go to the model before FLTK handles them. Model
 * text is ANSI and FLTK's is UTF-8, so text is converted on the way in and out.
 */
#include "ui/FltkFrontend.h"

#include <FL/Fl.H>
#include <FL/Fl_Color_Chooser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Platform.h"
#include "ui/DialogView.h"
#include "ui/Events.h"

namespace host::ui {
namespace {

// FLTK's dispatch hook is a plain function without user data, so it finds the front end here.
// While this is null, events go straight to FLTK.
FltkFrontend* active = nullptr;

// Keys go to the model before any widget sees them: the model's focus, its dialog track and the
// module's callbacks decide what a keystroke does.
int DispatchEvent(int event, Fl_Window* window) {
  DialogView* view = active != nullptr ? active->Top() : nullptr;
  // While a popup's list is open it has the keys (FLTK grabs them for the menu).
  if (view != nullptr && window == &view->Window() && Fl::grab() == nullptr) {
    if (event == FL_KEYBOARD || event == FL_KEYUP) {
      // A key the view takes stops here, so the widget does not apply it a second time.
      if (view->HandleKey(event)) return 1;
    }
    if (event == FL_PUSH || event == FL_RELEASE || event == FL_MOVE || event == FL_ENTER) {
      // Mouse events carry the state of Alt, which catches up with a change whose key event did
      // not reach this window.
      view->TrackModifier((Fl::event_state() & FL_ALT) != 0);
    }
  }
  // Fl::handle would call this hook again without end; handle_ is FLTK's own handling behind the
  // hook.
  return Fl::handle_(event, window);
}

std::string Utf8(const std::string& ansi) { return platform::AnsiToUtf8(ansi); }

// Where a folder chooser opens when it is given no folder: the home folder, else the working one.
std::string StartFolder() {
  std::error_code error;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0' && std::filesystem::is_directory(home, error)) return home;
  // On success current_path clears the error, so a failed look at the home folder does not spoil
  // the result.
  std::filesystem::path working = std::filesystem::current_path(error);
  return error ? std::string() : working.string();
}

}  // namespace

bool HasDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return false;
  // A set DISPLAY may name a server that does not answer, so a connection is tried. FLTK itself
  // ends the program when it cannot open the display.
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

void UseCjkFonts() {
  // FLTK 1.3 draws a text with one font; this one has the Chinese and the Latin characters.
  struct Slot {
    Fl_Font font;
    const char* name;
  };
  const Slot slots[] = {
      {FL_HELVETICA, " WenQuanYi Zen Hei"},
      {FL_HELVETICA_BOLD, "BWenQuanYi Zen Hei"},
      {FL_HELVETICA_ITALIC, "IWenQuanYi Zen Hei"},
      {FL_HELVETICA_BOLD_ITALIC, "PWenQuanYi Zen Hei"},
      {FL_TIMES, " WenQuanYi Zen Hei"},
      {FL_TIMES_BOLD, "BWenQuanYi Zen Hei"},
      {FL_TIMES_ITALIC, "IWenQuanYi Zen Hei"},
      {FL_TIMES_BOLD_ITALIC, "PWenQuanYi Zen Hei"},
      {FL_COURIER, " WenQuanYi Zen Hei Mono"},
      {FL_COURIER_BOLD, "BWenQuanYi Zen Hei Mono"},
      {FL_COURIER_ITALIC, "IWenQuanYi Zen Hei Mono"},
      {FL_COURIER_BOLD_ITALIC, "PWenQuanYi Zen Hei Mono"},
      {FL_SCREEN, " WenQuanYi Zen Hei Mono"},
      {FL_SCREEN_BOLD, "BWenQuanYi Zen Hei Mono"},
  };
  // FLTK keeps the name pointer without copying; that holds although the array is local, because
  // the names are string literals.
  for (const Slot& slot : slots) Fl::set_font(slot.font, slot.name);
}

FltkFrontend::FltkFrontend(DialogManager& manager) : manager_(manager) {
  fl_open_display();
  UseCjkFonts();
  Fl::visual(FL_DOUBLE | FL_INDEX);
  Fl::scheme("gtk+");
  fl_message_font(FL_HELVETICA, 12);
  fl_yes = "是";
  fl_no = "否";
  fl_ok = "好";
  fl_cancel = "取消";
  fl_close = "关闭";
  Host& host = manager_.GetHost();
  // The earlier front end, sink and picker must be read before the Set calls below, or this object
  // would be saved as its own predecessor. The default sink is kept as null, so alerts are passed
  // on only to one that had been set.
  previousFrontend_ = manager_.GetFrontend();
  previousAlerts_ = &host.Alerts() == &host.DefaultAlerts() ? nullptr : &host.Alerts();
  previousPicker_ = host.Picker();
  manager_.SetFrontend(this);
  host.SetAlertSink(this);
  host.SetColorPicker(this);
  active = this;
  Fl::event_dispatch(&DispatchEvent);
}

FltkFrontend::~FltkFrontend() {
  Host& host = manager_.GetHost();
  // Each place is restored only if it still holds this object, so a front end, sink or picker
  // installed later stays.
  if (manager_.GetFrontend() == this) manager_.SetFrontend(previousFrontend_);
  if (&host.Alerts() == this) host.SetAlertSink(previousAlerts_);
  if (host.Picker() == this) host.SetColorPicker(previousPicker_);
  if (active == this) {
    active = nullptr;
    Fl::event_dispatch(nullptr);
  }
}

void FltkFrontend::Run(DialogView& view) {
  // A callback may run another dialog inside this loop, so the views form a stack, and each run
  // removes its own at the end.
  views_.push_back(&view);
  Fl_Double_Window& window = view.Window();
  // The window has to be made modal before it is shown for the setting to take effect.
  window.set_modal();
  window.show();
  view.Sync();
  bool isHooked = static_cast<bool>(hook_);
  while (!view.Model().isClosed && window.shown()) {
    if (isHooked) {
      Fl::check();
      // While the hook returns true the loop polls without waiting. Once it returns false it is
      // not called again in this run.
      isHooked = hook_(view);
      if (isHooked) continue;
    }
    // The timeout makes the loop look at isClosed again about every tenth of a second even when no
    // event arrives.
    Fl::wait(0.1);
  }
  window.hide();
  // Handles the pending events after hiding, so the window is gone from the screen before the
  // caller goes on.
  Fl::check();
  views_.pop_back();
}

void FltkFrontend::RunModal(Dialog& dialog) {
  DialogView view(*this, dialog, nullptr, 0);
  Run(view);
  // A window that went away without a choice counts as item 2, the same result Escape gives.
  if (!dialog.isClosed) dialog.Close(2);
}

void FltkFrontend::RunTemplate(Dialog& dialog, LmDialogProc proc, intptr_t param) {
  DialogView view(*this, dialog, proc, param);
  // The procedure gets its init message once the view exists but before the window is shown; if it
  // closes the dialog there, no window appears.
  view.TemplateMessage(kLmDialogInit, 0);
  if (!dialog.isClosed) Run(view);
  if (!dialog.isClosed) dialog.Close(0);
}

bool FltkFrontend::ApplyKey(Item& item, const Key& key) {
  DialogView* view = Top();
  Fl_Widget* widget = view != nullptr ? view->WidgetOf(item) : nullptr;
  int event = view != nullptr ? view->CurrentEvent() : 0;
  auto* input = dynamic_cast<Fl_Input*>(widget);
  bool isEditKey = key.kind != Key::kReturn && key.kind != Key::kEscape && key.kind != Key::kTab &&
                   key.kind != Key::kBackTab && key.kind != Key::kUp && key.kind != Key::kDown;
  // Without an FLTK event in progress there is nothing for the widget to handle, so the model
  // edits its own text. Return, Escape, Tab, Up and Down go there too and come back false, which
  // leaves them to PressKey.
  if (input == nullptr || event == 0 || !isEditKey) return ApplyKeyToText(item, key);
  // FLTK's field applies the key it is handling; the model then takes the field's text.
  std::string before = input->value();
  // The qualified call runs Fl_Input's own handling and skips an override in a derived widget.
  int taken = input->Fl_Input::handle(event);
  bool isLossless = true;
  // The limit counts bytes of the ANSI text, not characters: two 2-byte characters count as 4.
  std::string ansi = platform::Utf8ToAnsi(input->value(), &isLossless);
  // A text the code page cannot hold, or longer than the field takes, is refused.
  if (!isLossless || (item.maxTextLength >= 0 && ansi.size() > size_t(item.maxTextLength))) {
    input->value(before.c_str());
    fl_beep();
    return true;
  }
  item.text = ansi;
  // Zero means the field had no use for the key, which lets PressKey try it.
  return taken != 0;
}

void FltkFrontend::RedrawNow(Dialog& dialog, Item* item) {
  for (DialogView* view : views_) {
    // The whole view is synced, whichever item is named.
    if (&view->Model() == &dialog) view->Sync();
  }
}

LmRect FltkFrontend::Bounds(const Item& item) const {
  for (DialogView* view : views_) {
    if (&view->Model() == item.dialog) return view->Bounds(item);
  }
  // A dialog without an open view has no window to measure, so the default layout answers.
  return DefaultBounds(item);
}

void FltkFrontend::ErrorAlert(const std::string& ansiText) {
  // The earlier sink is told first because fl_alert blocks until the user closes the box.
  if (previousAlerts_ != nullptr) previousAlerts_->ErrorAlert(ansiText);
  fl_message_title(Utf8(manager_.GetHost().HostName()).c_str());
  // The text is passed as an argument, not as the format, so a percent sign in it is shown as it
  // is.
  fl_alert("%s", Utf8(ansiText).c_str());
}

void FltkFrontend::MessageAlert(const std::string& ansiText) {
  if (previousAlerts_ != nullptr) previousAlerts_->MessageAlert(ansiText);
  fl_message_title(Utf8(manager_.GetHost().HostName()).c_str());
  fl_message("%s", Utf8(ansiText).c_str());
}

bool FltkFrontend::AskYesNo(const std::string& ansiText) {
  fl_message_title(Utf8(manager_.GetHost().HostName()).c_str());
  // fl_choice gives 1 for its second button, yes. Escape gives 0, the same as no.
  return fl_choice("%s", fl_no, fl_yes, nullptr, Utf8(ansiText).c_str()) == 1;
}

std::optional<std::string> FltkFrontend::ChooseFolder(const std::string& ansiPrompt,
                                                      const std::string& currentFolder) {
  Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
  std::string title = Utf8(ansiPrompt);
  std::string start = Utf8(currentFolder);
  // Without a folder yet the chooser starts at home, not in an empty list of recent files.
  std::error_code error;
  if (start.empty() || !std::filesystem::is_directory(start, error)) start = StartFolder();
  chooser.title(title.c_str());
  if (!start.empty()) chooser.directory(start.c_str());
  // Cancelling and a chooser error both give a non-zero result and are treated alike: no folder.
  if (chooser.show() != 0 || chooser.filename() == nullptr) return std::nullopt;
  bool isLossless = true;
  std::string chosen = platform::Utf8ToAnsi(chooser.filename(), &isLossless);
  // A name changed by the conversion would point to another folder or to none, so it is turned
  // down with a message.
  if (!isLossless) {
    fl_alert("%s: the folder's name has characters that cannot be passed on; choose another",
             chooser.filename());
    return std::nullopt;
  }
  // The result ends with a separator, and a folder that already has one, such as the root, gets no
  // second.
  if (chosen.empty() || chosen.back() != platform::kSeparator) chosen += platform::kSeparator;
  return chosen;
}

// Here rather than with the view: X11's macros clash with names the view's headers use.
void DialogView::Settle() {
  window_->redraw();
  // At most 200 rounds of 10 ms, about 2 seconds, after which it returns even if the window is not
  // ready. XSync waits for the server to work through the requests, so the map state asked for
  // next is current.
  for (int waited = 0; waited < 200; ++waited) {
    Fl::check();
    Fl::flush();
    XSync(fl_display, False);
    XWindowAttributes attributes{};
    // The window id is 0 until FLTK has created the X window, and the server must not be asked
    // about it before then.
    bool isMapped = fl_xid(window_.get()) != 0 &&
                    XGetWindowAttributes(fl_display, fl_xid(window_.get()), &attributes) != 0 &&
                    attributes.map_state == IsViewable;
    if (isMapped && window_->damage() == 0) return;
    usleep(10000);
  }
}

std::optional<Rgb8> FltkFrontend::Pick(const Rgb8& initial, const std::string& ansiPrompt) {
  // The chooser starts from these copies and writes the picked colour back into them, so the
  // caller's initial colour stays as it was.
  uchar red = initial.red, green = initial.green, blue = initial.blue;
  if (fl_color_chooser(Utf8(ansiPrompt).c_str(), red, green, blue) == 0) return std::nullopt;
  return Rgb8{red, green, blue};
}

}  // namespace host::ui
