// One dialog of the model in an FLTK window: one widget per item (ui/DialogWidgets.h), laid out
// from dialog units in the template font's metrics, and the keys of the window translated into
// the model's. Widgets report the user's gestures to the model (ui/Events.h) and
// are synced back from the model after each of them. A template dialog (the About box) has a
// dialog procedure instead of module callbacks. Owned by FltkFrontend while the dialog runs.
#ifndef VITRINE_HOST_UI_DIALOG_VIEW_H
#define VITRINE_HOST_UI_DIALOG_VIEW_H

#include <map>
#include <memory>
#include <string>

#include "sdk/LmExpressDialogs.h"
#include "ui/Model.h"

class Fl_Double_Window;
class Fl_Widget;

namespace host::ui {

class FltkFrontend;
class ItemWidget;

// Pixels per dialog unit come from the font: base units as the module's platform measures them.
struct FontMetrics {
  int pixelSize = 11;
  int baseX = 6;   // average character width
  int baseY = 13;  // line height
};

FontMetrics MeasureFont(const DialogFont& font);

class DialogView {
 public:
  DialogView(FltkFrontend& frontend, Dialog& dialog, LmDialogProc proc, intptr_t param);
  ~DialogView();
  DialogView(const DialogView&) = delete;
  DialogView& operator=(const DialogView&) = delete;

  Dialog& Model() { return dialog_; }
  FltkFrontend& Frontend() { return frontend_; }
  Fl_Double_Window& Window() { return *window_; }
  const FontMetrics& Metrics() const { return metrics_; }
  bool IsTemplateDialog() const { return proc_ != nullptr; }

  // The item's rectangle in window pixels.
  LmRect Bounds(const Item& item) const;
  // The widget of an item, or null (groups have none).
  Fl_Widget* WidgetOf(const Item& item) const;
  // Brings every widget back in line with the model, and the FLTK focus with the model's focus.
  void Sync();
  // Waits, up to two seconds, until the window is on the screen with everything drawn: before
  // its pixels are read.
  void Settle();

  // ---- From the widgets and the key dispatcher
  // A keyboard event (FL_KEYBOARD or FL_KEYUP) for this window; true when it was used.
  bool HandleKey(int event);
  // A pasted text for an entry field.
  void Paste(Item& item, const std::string& utf8);
  // The FLTK event being handed to the model, for ApplyKey; 0 outside one.
  int CurrentEvent() const { return currentEvent_; }
  void SetCurrentEvent(int event) { currentEvent_ = event; }
  // The modifier as the pointer's last event saw it.
  void TrackModifier(bool isHeld);
  // A click on a template dialog: the procedure gets it.
  void TemplateMessage(uint32_t message, uintptr_t wParam);

 private:
  void Build();
  bool Mnemonic(char letter);

  FltkFrontend& frontend_;
  Dialog& dialog_;
  LmDialogProc proc_;
  intptr_t param_;
  FontMetrics metrics_;
  std::unique_ptr<Fl_Double_Window> window_;
  std::map<const Item*, ItemWidget*> widgets_;  // owned by the window
  int currentEvent_ = 0;
};

}  // namespace host::ui

#endif  // VITRINE_HOST_UI_DIALOG_VIEW_H
