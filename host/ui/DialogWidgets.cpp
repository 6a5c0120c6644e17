/*
 * Turns dialog items into FLTK widgets that show the model's state and report gestures to it.
 * MakeItemWidget picks the class; each one inherits from an FLTK widget for drawing and from
 * ItemWidget for its link to the item. In the interactive classes handle passes hover events to
 * HandlePointer, hands presses and releases to the model's functions and then calls After, while
 * Sync writes the item's state back into the FLTK widget. Constructors end with Sync, so a widget
 * matches its item from the start. Only the popup and the slider set an FLTK callback.
 */
#include "ui/DialogWidgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Slider.H>

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/Platform.h"
#include "ui/Events.h"
#include "ui/FltkFrontend.h"

namespace host::ui {

namespace {

// The item's text for a label: UTF-8, with "&&" for a literal '&' when '&' marks mnemonics.
std::string LabelText(const Item& item) {
  std::string utf8 = platform::AnsiToUtf8(item.text);
  if (item.hasPrefix) return utf8;
  std::string escaped;
  for (char c : utf8) {
    escaped += c;
    // '&' is a single byte that never occurs inside a longer UTF-8 character, so going byte by
    // byte is enough: "R&D" becomes "R&&D".
    if (c == '&') escaped += '&';
  }
  return escaped;
}

Fl_Align AlignOf(TextAlign align) {
  switch (align) {
    case TextAlign::kCenter:
      return FL_ALIGN_CENTER;
    case TextAlign::kRight:
      return FL_ALIGN_RIGHT;
    default:
      return FL_ALIGN_LEFT;
  }
}

class ButtonWidget : public Fl_Button, public ItemWidget {
 public:
  ButtonWidget(DialogView& view, Item& item, int x, int y, int w, int h)
      : Fl_Button(x, y, w, h), ItemWidget(view, item) {
    // No FLTK callback: handle reports the press and the release itself.
    when(FL_WHEN_NEVER);
    set_flag(SHORTCUT_LABEL);
    if (item.kind == ControlKind::kDefaultButton) box(FL_BORDER_BOX);
    Sync();
  }
  Fl_Widget* Widget() override { return this; }
  int handle(int event) override {
    int pointer = HandlePointer(event);
    // HandlePointer gives 1 for hover events, so the result is nonzero whatever Fl_Button answers,
    // and FLTK keeps sending the moves and the leave.
    if (pointer >= 0) return Fl_Button::handle(event) | pointer;
    switch (event) {
      case FL_PUSH:
        if (!active_r()) return 0;
        Fl_Button::handle(event);
        PressItem(item_);
        After();
        return 1;
      case FL_RELEASE: {
        // Letting go outside the button cancels the click: ReleaseItem isn't called, but the
        // button still pops up and After still runs.
        bool isInside = Fl::event_inside(this) != 0;
        Fl_Button::handle(event);
        value(0);
        if (isInside) ReleaseItem(item_);
        After();
        return 1;
      }
      case FL_FOCUS: {
        int taken = Fl_Button::handle(event);
        // Tells the model about focus that FLTK moved on its own. When DialogView::Sync moved it
        // the two already agree, and the test ends the round trip.
        if (taken && item_.dialog->focus != &item_) FocusItem(*item_.dialog, &item_);
        return taken;
      }
      default:
        return Fl_Button::handle(event);
    }
  }
  void draw() override {
    if (item_.kind == ControlKind::kDefaultButton) {
      // The default button's thicker frame, as dialogs mark the button Return presses.
      Fl_Button::draw();
      fl_color(active_r() ? FL_BLACK : FL_INACTIVE_COLOR);
      fl_rect(x() + 1, y() + 1, w() - 2, h() - 2);
      return;
    }
    Fl_Button::draw();
  }
  void Sync() override {
    ItemWidget::Sync();
    SyncLabel();
  }
};

// Mouse presses, drags and releases aren't passed to Fl_Check_Button, which would toggle its own
// value; Sync sets the tick from item_.boolean.
class CheckWidget : public Fl_Check_Button, public ItemWidget {
 public:
  CheckWidget(DialogView& view, Item& item, int x, int y, int w, int h)
      : Fl_Check_Button(x, y, w, h), ItemWidget(view, item) {
    when(FL_WHEN_NEVER);
    set_flag(SHORTCUT_LABEL);
    Sync();
  }
  Fl_Widget* Widget() override { return this; }
  int handle(int event) override {
    int pointer = HandlePointer(event);
    if (pointer >= 0) return Fl_Check_Button::handle(event) | pointer;
    switch (event) {
      case FL_PUSH:
        if (!active_r()) return 0;
        PressItem(item_);
        After();
        return 1;
      case FL_DRAG:
        return 1;
      case FL_RELEASE:
        if (Fl::event_inside(this)) ReleaseItem(item_);
        After();
        return 1;
      case FL_FOCUS: {
        int taken = Fl_Check_Button::handle(event);
        if (taken && item_.dialog->focus != &item_) FocusItem(*item_.dialog, &item_);
        return taken;
      }
      default:
        return Fl_Check_Button::handle(event);
    }
  }
  void draw() override {
    if (!item_.isTextOnLeft) {
      Fl_Check_Button::draw();
      return;
    }
    // The text from the left edge, the box at the right end: a label that ends in a colon
    // then reads into its box, beside the control it switches on.
    if (box() != FL_NO_BOX) draw_box();
    int size = labelsize();
    int inset = Fl::box_dx(box()) + 2;
    // The box is a square as high as the label font. With x 10, w 100, inset 2 and size 11 it
    // starts at 97, and the label gets 97 - 10 - 2 = 85 pixels, which ends it 2 short of the box.
    int boxX = x() + w() - inset - size;
    int boxY = y() + (h() - size) / 2;
    draw_box(down_box(), boxX, boxY, size, size, FL_BACKGROUND2_COLOR);
    if (value()) DrawTick(boxX, boxY, size);
    align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    draw_label(x() + inset - 2, y(), boxX - x() - inset, h());
    if (Fl::focus() == this) draw_focus();
  }
  void Sync() override {
    ItemWidget::Sync();
    SyncLabel();
    value(item_.boolean ? 1 : 0);
  }

 private:
  // A tick three pixels thick: down from the left to a third of the width, then up to the right.
  void DrawTick(int boxX, int boxY, int size) const {
    fl_color(active_r() ? FL_SELECTION_COLOR : fl_inactive(FL_SELECTION_COLOR));
    // With size 11 the tick is 5 wide, falls 1 and rises 4. top is boxY + 7 - 1 - 2 = boxY + 4,
    // and the three passes cover boxY + 2 to boxY + 7, about the middle of the box.
    int left = boxX + 3;
    int width = size - 6;
    int down = width / 3;
    int up = width - down;
    int top = boxY + (size + up) / 2 - down - 2;
    for (int line = 0; line < 3; ++line, ++top) {
      fl_line(left, top, left + down, top + down);
      fl_line(left + down, top + down, left + width - 1, top + down - up + 1);
    }
  }
};

// Holds no FLTK label: draw reads the item's text each time, so Sync only needs the base part,
// which asks for a redraw.
class LabelWidget : public Fl_Box, public ItemWidget {
 public:
  LabelWidget(DialogView& view, Item& item, int x, int y, int w, int h)
      : Fl_Box(x, y, w, h), ItemWidget(view, item) {
    Sync();
  }
  Fl_Widget* Widget() override { return this; }
  int handle(int event) override {
    int pointer = HandlePointer(event);
    return pointer >= 0 ? pointer : Fl_Box::handle(event);
  }
  void draw() override {
    // Drawn unclipped: a label wider than its box grows away from its aligned side.
    std::string text = LabelText(item_);
    // The font has to be set before Shortened, which measures with the current one.
    fl_font(FontFor(), FontSize());
    if ((item_.styleFlags & kStyleShortenPath) != 0) text = Shortened(text, w());
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    Fl_Align align = AlignOf(item_.align) | FL_ALIGN_TOP | FL_ALIGN_INSIDE;
    DrawText(text, x(), y(), w(), h(), align);
  }
  void Sync() override { ItemWidget::Sync(); }

 private:
  // The text with its middle replaced by "..." so that it fits width, cut at UTF-8 characters.
  static std::string Shortened(const std::string& text, int width) {
    if (fl_width(text.c_str()) <= width) return text;
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
      // Bytes of the form 10xxxxxx continue a character; the others start one, so a cut at a
      // recorded offset can't split a character.
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    size_t keep = starts.size();
    // Drops one more middle character per round; an odd count leaves the extra one at the end. Ten
    // characters cut to 5 keep 2 + 3: "abcdefghij" becomes "ab...hij". At least one character
    // stays on each side, or only the dots are returned.
    while (keep > 2) {
      --keep;
      size_t head = starts[keep / 2];
      size_t tail = starts[starts.size() - (keep - keep / 2)];
      std::string candidate = text.substr(0, head) + "..." + text.substr(tail);
      if (fl_width(candidate.c_str()) <= width) return candidate;
    }
    return "...";
  }
};

class GroupBoxWidget : public Fl_Box, public ItemWidget {
 public:
  GroupBoxWidget(DialogView& view, Item& item, int x, int y, int w, int h)
      : Fl_Box(x, y, w, h), ItemWidget(view, item) {
    Sync();
  }
  Fl_Widget* Widget() override { return this; }
  void draw() override {
    fl_font(FontFor(), FontSize());
    std::string text = LabelText(item_);
    // The frame's top edge runs through the middle of the caption line. At y 10 with a 14 pixel
    // line it is at 17.
    int lineY = y() + fl_height() / 2;
    fl_color(FL_DARK3);
    fl_rect(x(), lineY, w() - 1, h() - (lineY - y()) - 1);
    fl_color(FL_LIGHT3);
    // The light frame one pixel down and right of the dark one gives the etched look; the - 1 in
    // both sizes keeps it within the widget.
    fl_rect(x() + 1, lineY + 1, w() - 1, h() - (lineY - y()) - 1);
    if (text.empty()) return;
    int textWidth = static_cast<int>(fl_width(text.c_str())) + 4;
    fl_color(FL_BACKGROUND_COLOR);
    // Clears a gap in the top edge, 2 pixels wider than the text on each side, before the caption
    // is drawn.
    fl_rectf(x() + 6, y(), textWidth, fl_height());
    fl_color(FL_FOREGROUND_COLOR);
    DrawText(text, x() + 8, y(), textWidth, fl_height(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  }
};

class PictureWidget : public Fl_Box, public ItemWidget {
 public:
  PictureWidget(DialogView& view, Item& item, int x, int y, int w, int h)
      : Fl_Box(x, y, w, h), ItemWidget(view, item) {
    Sync();
  }
  Fl_Widget* Widget() override { return this; }
  void Sync() override {
    ItemWidget::Sync();
    // Sync runs again and again, so the bitmap is loaded only when the id changes. The initial -1
    // lets the first call through even for id 0, and storing the id before loading means a failed
    // load isn't tried again at each sync.
    if (item_.pictureId == shownId_) return;
    shownId_ = item_.pictureId;
    // Fl_RGB_Image refers to pixels_ without copying it, so the widget lets go of the image first,
    // then the image goes, and only then the pixels.
    image(nullptr);
    picture_.reset();
    pixels_.clear();
    if (shownId_ == 0) return;
    std::optional<RgbPicture> picture =
        view_.Frontend().Manager().LoadPicture(item_.dialog->plugin, shownId_);
    if (!picture) return;
    pixels_ = std::move(picture->rgb);
    picture_ = std::make_unique<Fl_RGB_Image>(pixels_.data(), picture->width, picture->height, 3);
    image(picture_.get());
    align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
    redraw();
  }

 private:
  int32_t shownId_ = -1;
  std::vector<uint8_t> pixels_;
  std::unique_ptr<Fl_RGB_Image> picture_;
};

class InputWidget : public Fl_Input, public ItemWidget {
 public:
  InputWidget(DialogView& view, Item& item, int x, int y, int w, int h)
      : Fl_Input(x, y, w, h), ItemWidget(view, item) {
    when(FL_WHEN_NEVER);
    Sync();
  }
  Fl_Widget* Widget() override { return this; }
  int handle(int event) override {
    int pointer = HandlePointer(event);
    if (pointer >= 0) return Fl_Input::handle(event) | pointer;
    switch (event) {
      case FL_PUSH: {
        if (!active_r()) return 0;
        PressItem(item_);
        int taken = Fl_Input::handle(event);
        After();
        return taken;
      }
      case FL_RELEASE: {
        int taken = Fl_Input::handle(event);
        ReleaseItem(item_);
        After();
        return taken;
      }
      case FL_PASTE:
        // The text goes through the model rather than straight into the field. Edit can do the
        // insertion because it calls Fl_Input::handle by its qualified name; going through this
        // handle again would come back here.
        view_.Paste(item_, Fl::event_text() != nullptr ? Fl::event_text() : "");
        return 1;
      case FL_FOCUS: {
        int taken = Fl_Input::handle(event);
        if (item_.dialog->focus != &item_) FocusItem(*item_.dialog, &item_);
        // Cursor at the end and mark at 0 select the whole text. It comes after Fl_Input's own
        // focus handling, which may move the cursor.
        if ((item_.styleFlags & kStyleSelectOnFocus) != 0) position(size(), 0);
        return taken;
      }
      default:
        return Fl_Input::handle(event);
    }
  }
  // The standard editing, done by FLTK's field on the event being handled.
  int Edit(int event) { return Fl_Input::handle(event); }
  void Sync() override {
    ItemWidget::Sync();
    std::string utf8 = platform::AnsiToUtf8(item_.text);
    // Assigning a value moves the cursor and drops the selection, so an unchanged text is left
    // alone while the user types.
    if (utf8 != value()) value(utf8.c_str());
    textfont(FontFor());
    textsize(FontSize());
  }
};

// Menu labels are drawn with '&' marking a mnemonic: a literal '&' is doubled.
std::string MenuLabel(const std::string& ansi) {
  std::string label;
  for (char c : platform::AnsiToUtf8(ansi)) {
    // Unlike LabelText this doesn't ask hasPrefix: every '&' in an entry is doubled, so none
    // becomes a mnemonic.
    if (c == '&') label += '&';
    label += c;
  }
  return label;
}

class ChoiceWidget : public Fl_Choice, public ItemWidget {
 public:
  ChoiceWidget(DialogView& view, Item& item, int x, int y, int w, int h)
      : Fl_Choice(x, y, w, h), ItemWidget(view, item) {
    // FL_WHEN_NOT_CHANGED makes picking the entry already shown count as a pick too.
    when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
    callback(&Picked, this);
    Sync();
  }
  Fl_Widget* Widget() override { return this; }
  int handle(int event) override {
    int pointer = HandlePointer(event);
    if (pointer >= 0) return Fl_Choice::handle(event) | pointer;
    if (event == FL_PUSH) {
      if (!active_r()) return 0;
      PressItem(item_);
      // The press may have closed the dialog; then the list doesn't open.
      if (item_.dialog->isClosed) return 1;
      Fl_Choice::handle(event);  // the list opens; a pick calls Picked
      // The open list takes the mouse until it's dismissed, the release included, so the release
      // is reported here, with or without a pick.
      ReleaseItem(item_);
      After();
      return 1;
    }
    return Fl_Choice::handle(event);
  }
  void Sync() override {
    ItemWidget::Sync();
    std::vector<std::string> labels;
    if (item_.list) {
      for (const auto& entry : item_.list->entries) labels.push_back(MenuLabel(entry->text));
    }
    // Menu items point at the strings in labels_ and FLTK uses menu_ in place, so both are
    // replaced together and only when the entries differ.
    if (labels != labels_) {
      labels_ = std::move(labels);
      // The extra zeroed item ends the menu; without its null text FLTK would read past the array.
      menu_.assign(labels_.size() + 1, Fl_Menu_Item{});
      for (size_t i = 0; i < labels_.size(); ++i) {
        menu_[i].text = labels_[i].c_str();
        menu_[i].labelfont_ = FL_HELVETICA;
        menu_[i].labelsize_ = FontSize();
      }
      menu(menu_.data());
    }
    int selected = item_.list ? item_.list->SelectedIndex() : -1;
    if (selected >= 0) {
      value(selected);
    } else {
      value(static_cast<const Fl_Menu_Item*>(nullptr));
    }
    textsize(FontSize());
  }
  void draw() override {
    // The shown entry is drawn smaller rather than cut off when the closed popup is too narrow
    // for it ("Times New Roman" in the caption font popup); the open list keeps its size.
    int selected = value();
    if (selected < 0 || selected >= static_cast<int>(labels_.size())) {
      Fl_Choice::draw();
      return;
    }
    Fl_Menu_Item& shown = menu_[static_cast<size_t>(selected)];
    int dx = Fl::box_dx(FL_UP_BOX);
    // With w 80 and dx 2 this leaves 80 - 20 - 6 - 6 = 48 pixels for the text. The size then drops
    // a pixel at a time until the text fits or the size is down to 8.
    int available = w() - kArrowWidth - 3 * dx - kTextPadding;
    int size = FontSize();
    fl_font(shown.labelfont_, size);
    while (size > kSmallestSize && fl_width(shown.text) > available)
      fl_font(shown.labelfont_, --size);
    shown.labelsize_ = static_cast<Fl_Fontsize>(size);
    Fl_Choice::draw();
    shown.labelsize_ = static_cast<Fl_Fontsize>(FontSize());
  }

 private:
  // The closed popup's arrow area and the space FLTK keeps around the shown entry, in pixels.
  static constexpr int kArrowWidth = 20;
  static constexpr int kTextPadding = 6;
  static constexpr int kSmallestSize = 8;

  static void Picked(Fl_Widget*, void* self) {
    auto* widget = static_cast<ChoiceWidget*>(self);
    ChooseEntry(widget->item_, widget->value());
  }
  std::vector<std::string> labels_;
  std::vector<Fl_Menu_Item> menu_;
};

class SliderWidget : public Fl_Slider, public ItemWidget {
 public:
  SliderWidget(DialogView& view, Item& item, int x, int y, int w, int h)
      : Fl_Slider(x, y, w, h), ItemWidget(view, item) {
    type(FL_HOR_NICE_SLIDER);
    when(FL_WHEN_CHANGED);
    callback(&Moved, this);
    Sync();
  }
  Fl_Widget* Widget() override { return this; }
  int handle(int event) override {
    int pointer = HandlePointer(event);
    if (pointer >= 0) return Fl_Slider::handle(event) | pointer;
    if (event == FL_PUSH) {
      if (!active_r()) return 0;
      // Comes before Fl_Slider, because its handling of the push can already move the thumb and
      // call Moved; the model sees press, move and release in that order.
      PressItem(item_);
    }
    int taken = Fl_Slider::handle(event);
    if (event == FL_RELEASE) ReleaseItem(item_);
    if (event == FL_PUSH || event == FL_RELEASE) After();
    return taken;
  }
  void Sync() override {
    ItemWidget::Sync();
    // FLTK takes a minimum above the maximum as a reversed slider. A range of 10 to 5 becomes 10
    // to 10 instead.
    bounds(item_.minimum, std::max(item_.minimum, item_.maximum));
    step(item_.sliderStep > 0 ? item_.sliderStep : 1.0);
    value(item_.value);
  }

 private:
  static void Moved(Fl_Widget*, void* self) {
    auto* widget = static_cast<SliderWidget*>(self);
    MoveSlider(widget->item_, static_cast<int32_t>(std::lround(widget->value())));
    widget->After();
  }
};

// Draws for a module's draw callback, in window pixels.
class FltkDrawer : public Drawer {
 public:
  explicit FltkDrawer(LmRect bounds) : bounds_(bounds) {}
  LmRect Bounds() const override { return bounds_; }
  void SetStandardColor(int32_t index) override {
    switch (index) {
      case kLmNuiColorBlack:
        fl_color(FL_BLACK);
        break;
      case kLmNuiColorWhite:
        fl_color(FL_WHITE);
        break;
      case kLmNuiColorShadow:
        fl_color(FL_DARK3);
        break;
      default:
        fl_color(FL_BACKGROUND_COLOR);
        break;
    }
  }
  void SetRgbColor(uint16_t red, uint16_t green, uint16_t blue) override {
    // Keeps the high byte of each 16-bit channel: 0xFFFF becomes 255 and 0x8000 becomes 128.
    fl_color(static_cast<uchar>(red >> 8), static_cast<uchar>(green >> 8),
             static_cast<uchar>(blue >> 8));
  }
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override { fl_line(x1, y1, x2, y2); }
  void FrameRect(const LmRect& r) override {
    // right and bottom lie just outside the rectangle: 10 to 20 is 10 pixels wide, the last at 19.
    fl_rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  void FillRect(const LmRect& r) override {
    fl_rectf(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  void ClearRect(const LmRect& r) override {
    Fl_Color kept = fl_color();
    fl_color(FL_BACKGROUND_COLOR);
    FillRect(r);
    fl_color(kept);
  }

 private:
  LmRect bounds_;
};

class FrameWidget : public Fl_Widget, public ItemWidget {
 public:
  FrameWidget(DialogView& view, Item& item, int x, int y, int w, int h)
      : Fl_Widget(x, y, w, h), ItemWidget(view, item) {
    Sync();
  }
  Fl_Widget* Widget() override { return this; }
  void draw() override {
    FltkDrawer drawer(LmRect{x(), y(), x() + w(), y() + h()});
    DrawItem(item_, drawer);
    if (item_.dialog->focus == &item_) {
      // The keyboard's place, just outside the box so the module's drawing stays whole.
      fl_color(FL_FOREGROUND_COLOR);
      fl_line_style(FL_DOT);
      fl_rect(x() - 2, y() - 2, w() + 4, h() + 4);
      // Back to solid, or widgets drawn later would get dotted lines.
      fl_line_style(0);
    }
  }
  int handle(int event) override {
    int pointer = HandlePointer(event);
    if (pointer >= 0) return pointer;
    // Takes the focus, which the view then shows (the whole window is drawn after each event).
    if (event == FL_FOCUS || event == FL_UNFOCUS) return 1;
    if (event != FL_PUSH || !active_r()) return 0;
    // The module's press may open a window (the colour picker), which takes the release.
    ClickItem(item_);
    After();
    return 1;
  }
};

}  // namespace

void ItemWidget::Sync() {
  Fl_Widget* widget = Widget();
  // The tests use the widget's own flags, not visible_r or active_r, which also depend on the
  // window; the calls are made only on a change.
  bool isVisible = item_.IsVisible();
  if (isVisible && !widget->visible()) widget->show();
  if (!isVisible && widget->visible()) widget->hide();
  if (item_.isEnabled && !widget->active()) widget->activate();
  if (!item_.isEnabled && widget->active()) widget->deactivate();
  widget->labelfont(FontFor());
  widget->labelsize(FontSize());
  widget->redraw();
}

void ItemWidget::SyncLabel() {
  std::string label = LabelText(item_);
  if (label == label_) return;
  label_ = label;
  Widget()->copy_label(label_.c_str());
}

// Returns 1 for hover events, after telling the model, and -1 for others, so callers test for >=
// 0.
int ItemWidget::HandlePointer(int event) {
  switch (event) {
    case FL_ENTER:
      HoverItem(item_, kLmNuiEventMouseEnter);
      break;
    case FL_LEAVE:
      HoverItem(item_, kLmNuiEventMouseLeave);
      break;
    case FL_MOVE:
      HoverItem(item_, kLmNuiEventMouseMove);
      break;
    default:
      return -1;
  }
  After();
  return 1;
}

// Each widget adds itself to FLTK's current group, the window being filled by DialogView::Build,
// which then owns it. Kinds without a case of their own become labels.
ItemWidget* MakeItemWidget(DialogView& view, Item& item, int x, int y, int w, int h) {
  switch (item.kind) {
    case ControlKind::kPushButton:
    case ControlKind::kDefaultButton:
      return new ButtonWidget(view, item, x, y, w, h);
    case ControlKind::kCheckBox:
      return new CheckWidget(view, item, x, y, w, h);
    case ControlKind::kGroupBox:
      return new GroupBoxWidget(view, item, x, y, w, h);
    case ControlKind::kPicture:
      return new PictureWidget(view, item, x, y, w, h);
    case ControlKind::kEdit:
      return new InputWidget(view, item, x, y, w, h);
    case ControlKind::kPopup:
      return new ChoiceWidget(view, item, x, y, w, h);
    case ControlKind::kSlider:
      return new SliderWidget(view, item, x, y, w, h);
    case ControlKind::kFrame:
      return new FrameWidget(view, item, x, y, w, h);
    default:
      return new LabelWidget(view, item, x, y, w, h);
  }
}

}  // namespace host::ui
