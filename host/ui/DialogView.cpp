/*
 * Builds an FLTK window from a dialog of the model and carries keys, pastes and window events
 * between the two. The constructor measures the font first; Build then scales the rectangles by it
 * and makes the widgets. Input goes one way, through HandleKey, Paste or a widget into the model,
 * and Sync then brings the widgets and the FLTK focus back in line with it. A dialog with a
 * procedure skips the model's key handling and gets messages through TemplateMessage instead.
 */
#include "ui/DialogView.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "platform/Platform.h"
#include "ui/DialogWidgets.h"
#include "ui/Events.h"
#include "ui/FltkFrontend.h"

namespace host::ui {
// ---- The view --------------------------------------------------------------------------------

namespace {

// Rounds to the nearest pixel for non-negative input: 7 units with base 6 and divisor 4 give (42 +
// 2) / 4 = 11, where plain division would give 10.
int Scale(int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; }

class DialogWindow : public Fl_Double_Window {
 public:
  DialogWindow(DialogView& view, int w, int h) : Fl_Double_Window(w, h), view_(view) {}
  int handle(int event) override {
    // A press anywhere in a template dialog becomes a command for its procedure and stops here, so
    // the child widgets don't see it.
    if (view_.IsTemplateDialog() && event == FL_PUSH) {
      view_.TemplateMessage(kLmDialogCommand, 0);
      return 1;
    }
    return Fl_Double_Window::handle(event);
  }

 private:
  DialogView& view_;
};

}  // namespace

FontMetrics MeasureFont(const DialogFont& font) {
  FontMetrics metrics;
  // Points to pixels at 96 per inch, rounded: 8 points give (768 + 36) / 72 = 11.
  metrics.pixelSize = std::max(8, (font.pointSize * 96 + 36) / 72);
  fl_font(FL_HELVETICA, metrics.pixelSize);
  metrics.baseY = std::max(1, fl_height());
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // The alphabet has 52 letters, so width / 26 is twice the average width, and adding 1 before
  // halving rounds it: 312 pixels give (12 + 1) / 2 = 6.
  metrics.baseX = std::max(1, (static_cast<int>(fl_width(alphabet)) / 26 + 1) / 2);
  return metrics;
}

DialogView::DialogView(FltkFrontend& frontend, Dialog& dialog, LmDialogProc proc, intptr_t param)
    : frontend_(frontend), dialog_(dialog), proc_(proc), param_(param) {
  metrics_ = MeasureFont(dialog.font);
  Build();
}

DialogView::~DialogView() {
  if (window_) window_->hide();
}

LmRect DialogView::Bounds(const Item& item) const {
  int left = Scale(item.rect.x, metrics_.baseX, 4);
  int top = Scale(item.rect.y, metrics_.baseY, 8);
  int width = Scale(item.rect.width, metrics_.baseX, 4);
  int height = Scale(item.rect.height, metrics_.baseY, 8);
  // A drop-down list's template height includes its open list; closed it is one line high.
  if (item.kind == ControlKind::kPopup) height = std::min(height, metrics_.baseY + 10);
  return LmRect{left, top, left + width, top + height};
}

Fl_Widget* DialogView::WidgetOf(const Item& item) const {
  auto it = widgets_.find(&item);
  return it == widgets_.end() ? nullptr : it->second->Widget();
}

void DialogView::Build() {
  int width = Scale(dialog_.width, metrics_.baseX, 4);
  int height = Scale(dialog_.height, metrics_.baseY, 8);
  // Creating the window makes it FLTK's current group, so each widget made before end() becomes
  // its child and is deleted with it; widgets_ keeps plain pointers.
  window_ = std::make_unique<DialogWindow>(*this, width, height);
  window_->copy_label(platform::AnsiToUtf8(dialog_.title).c_str());
  // Group boxes first: they lie beneath the controls they frame.
  std::vector<Item*> order;
  for (const auto& item : dialog_.items) {
    if (item->kind == ControlKind::kGroupBox) order.push_back(item.get());
  }
  for (const auto& item : dialog_.items) {
    if (item->kind != ControlKind::kGroupBox && item->kind != ControlKind::kGroup) {
      order.push_back(item.get());
    }
  }
  for (Item* item : order) {
    LmRect r = Bounds(*item);
    int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    widgets_[item] = MakeItemWidget(*this, *item, x, y, w, h);
  }
  window_->end();
  window_->position(std::max(0, (Fl::w() - width) / 2), std::max(0, (Fl::h() - height) / 2));
  if (IsTemplateDialog()) {
    // A box without a title bar still shows its edge.
    window_->border(0);
    window_->box(FL_UP_BOX);
  }
  // Replaces FLTK's default close action, which would hide the window while the model still
  // counted the dialog as open.
  window_->callback(
      [](Fl_Widget*, void* data) {
        auto* view = static_cast<DialogView*>(data);
        // The close box cancels, whatever the Cancel button reads.
        if (view->IsTemplateDialog()) {
          view->TemplateMessage(kLmDialogClose, 0);
        } else {
          view->Model().Close(2);
        }
      },
      this);
}

void DialogView::Sync() {
  for (auto& [item, widget] : widgets_) widget->Sync();
  Item* focus = dialog_.focus;
  if (focus != nullptr) {
    Fl_Widget* widget = WidgetOf(*focus);
    // take_focus sends FL_FOCUS to the widget, whose handler calls FocusItem only when the model's
    // focus differs; here they already agree, so this doesn't loop.
    if (widget != nullptr && Fl::focus() != widget && widget->visible_r()) widget->take_focus();
  }
  window_->redraw();
}

void DialogView::TrackModifier(bool isHeld) {
  // Repeated events report the same state over and over; only a change reaches the model.
  if (dialog_.isModifierHeld != isHeld) SetModifierHeld(dialog_, isHeld);
}

void DialogView::TemplateMessage(uint32_t message, uintptr_t wParam) {
  if (proc_ != nullptr) {
    proc_(static_cast<LmWindow>(&dialog_), message, wParam, param_);
  } else if (message == kLmDialogClose) {
    dialog_.Close(0);
  }
}

namespace {

std::optional<Key> TranslateKey() {
  int key = Fl::event_key();
  bool isControl = (Fl::event_state() & FL_CTRL) != 0;
  // Control combinations are sorted out before the text branch below, so they can't be typed as
  // characters.
  if (isControl && (key == 'a' || key == 'A')) return Key::Of(Key::kSelectAll);
  if (isControl) return Key::Of(Key::kEditCommand);
  switch (key) {
    case FL_BackSpace:
      return Key::Of(Key::kBackspace);
    case FL_Delete:
      return Key::Of(Key::kDelete);
    case FL_Left:
      return Key::Of(Key::kLeft);
    case FL_Right:
      return Key::Of(Key::kRight);
    case FL_Home:
      return Key::Of(Key::kHome);
    case FL_End:
      return Key::Of(Key::kEnd);
    case FL_Enter:
    case FL_KP_Enter:
      return Key::Of(Key::kReturn);
    case FL_Escape:
      return Key::Of(Key::kEscape);
    case FL_Tab:
      return Key::Of((Fl::event_state() & FL_SHIFT) != 0 ? Key::kBackTab : Key::kTab);
    case FL_Up:
      return Key::Of(Key::kUp);
    case FL_Down:
      return Key::Of(Key::kDown);
    case ' ':
      return Key::Of(Key::kSpace);
    default:
      break;
  }
  if (Fl::event_length() > 0 && Fl::event_text() != nullptr) {
    return Key::Text(platform::Utf8ToAnsi(Fl::event_text()));
  }
  return std::nullopt;
}

}  // namespace

bool DialogView::HandleKey(int event) {
  int key = Fl::event_key();
  bool isAlt = key == FL_Alt_L || key == FL_Alt_R;
  if (event == FL_KEYUP) {
    if (isAlt) TrackModifier(false);
    Sync();
    return isAlt;
  }
  if (isAlt) {
    TrackModifier(true);
    Sync();
    return true;
  }
  if (IsTemplateDialog()) {
    TemplateMessage(kLmDialogKey, static_cast<uintptr_t>(key));
    return true;
  }
  // Alt with a letter is a mnemonic, not typing.
  if ((Fl::event_state() & FL_ALT) != 0 && key < 128 && std::isalnum(key)) {
    Mnemonic(static_cast<char>(key));
    Sync();
    // True even when no item matches, so an unmatched Alt letter isn't typed into the focused
    // field.
    return true;
  }
  std::optional<Key> translated = TranslateKey();
  if (!translated) return false;
  // Set only around PressKey, so that ApplyKey can tell which FLTK event is being handed to the
  // model.
  currentEvent_ = FL_KEYBOARD;
  PressKey(dialog_, *translated);
  currentEvent_ = 0;
  if (!dialog_.isClosed) Sync();
  return true;
}

void DialogView::Paste(Item& item, const std::string& utf8) {
  // PressKey takes the dialog rather than an item, so the focus has to be on this field first.
  if (dialog_.focus != &item) FocusItem(dialog_, &item);
  currentEvent_ = FL_PASTE;
  PressKey(dialog_, Key::Text(platform::Utf8ToAnsi(utf8)));
  currentEvent_ = 0;
  if (!dialog_.isClosed) Sync();
}

bool DialogView::Mnemonic(char letter) {
  letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (size_t i = 0; i < dialog_.items.size(); ++i) {
    Item& item = *dialog_.items[i];
    if (!item.hasPrefix || !item.IsVisible() || !item.isEnabled) continue;
    // The first '&' counts: "&File" answers to f. A trailing '&' has no letter after it and is
    // skipped.
    size_t at = item.text.find('&');
    if (at == std::string::npos || at + 1 >= item.text.size()) continue;
    if (std::tolower(static_cast<unsigned char>(item.text[at + 1])) != letter) continue;
    if (item.kind == ControlKind::kStaticText) {
      // A label's mnemonic goes to the control that follows it.
      for (size_t j = i + 1; j < dialog_.items.size(); ++j) {
        if (dialog_.items[j]->IsFocusable()) return FocusItem(dialog_, dialog_.items[j].get());
      }
      return false;
    }
    // A match that can't take the focus doesn't end the search; a later item may carry the same
    // letter.
    if (item.IsFocusable()) return ClickItem(item);
  }
  return false;
}

}  // namespace host::ui
