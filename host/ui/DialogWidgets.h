// The FLTK widgets of a dialog's items: one widget class per kind of control (buttons, check
// boxes and radio buttons, labels, group boxes, pictures, entry fields, drop-down lists,
// sliders, drawn frames). Each reports the user's gestures to the model and is synced back from
// it; the window owns the widgets.
#ifndef VITRINE_HOST_UI_DIALOG_WIDGETS_H
#define VITRINE_HOST_UI_DIALOG_WIDGETS_H

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

#include "ui/DialogView.h"
#include "ui/Model.h"

namespace host::ui {

// What every item widget shares: its item, its view, and the pointer's enter, leave and moves.
class ItemWidget {
 public:
  ItemWidget(DialogView& view, Item& item) : view_(view), item_(item) {}
  virtual ~ItemWidget() = default;
  virtual Fl_Widget* Widget() = 0;
  // The widget's state from the model; labels are kept as UTF-8 copies.
  virtual void Sync();
  Item& Model() { return item_; }

 protected:
  // Pointer events common to all items; -1 when the event is not one of them.
  int HandlePointer(int event);
  void SyncLabel();
  Fl_Font FontFor() const {
    return item_.fontNumber == kFontBold ? FL_HELVETICA_BOLD : FL_HELVETICA;
  }
  int FontSize() const {
    int size = view_.Metrics().pixelSize;
    return item_.fontNumber == kFontSmall ? std::max(8, size - 2) : size;
  }
  void After() { view_.Sync(); }
  // Draws a label with '&' marking the mnemonic when the item says so, and no '@' symbols.
  void DrawText(const std::string& text, int x, int y, int w, int h, Fl_Align align) const {
    char kept = fl_draw_shortcut;
    fl_draw_shortcut = item_.hasPrefix ? 1 : 0;
    fl_draw(text.c_str(), x, y, w, h, align, nullptr, 0);
    fl_draw_shortcut = kept;
  }

  DialogView& view_;
  Item& item_;
  std::string label_;  // UTF-8 of the item's text, as last shown
};

// A new widget for item at window pixels (x, y, w, h), in the window being built; the window
// owns it. Items of unknown kinds are shown as labels.
ItemWidget* MakeItemWidget(DialogView& view, Item& item, int x, int y, int w, int h);

}  // namespace host::ui

#endif  // VITRINE_HOST_UI_DIALOG_WIDGETS_H
