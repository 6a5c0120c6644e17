/*
 * Plays a user against the dialog model with no display. Each settings dialog that opens uses up
 * one queued script, which calls back into the driver to click, type and choose through functions
 * such as ClickItem and PressKey. Open dialogs form a stack, so a gesture can open a second dialog
 * whose script finishes before the outer one goes on. Scripts and answers must therefore be queued
 * before the gesture that needs them.
 */
#include "ui/HeadlessDriver.h"

#include <iostream>
#include <stdexcept>

#include "platform/Platform.h"
#include "sdk/LmExpressDialogs.h"
#include "ui/Events.h"

namespace host::ui {
namespace {

// Records drawing calls instead of painting. Setting a colour stores it in color_, and each
// operation copies that with its own kind and rectangle, so a later colour change leaves earlier
// records alone. Until a colour is set, operations come out black (0, 0, 0).
class RecordingDrawer : public Drawer {
 public:
  explicit RecordingDrawer(LmRect bounds) : bounds_(bounds) {}

  LmRect Bounds() const override { return bounds_; }
  void SetStandardColor(int32_t index) override {
    switch (index) {
      case kLmNuiColorBlack:
        SetRgbColor(0, 0, 0);
        break;
      case kLmNuiColorWhite:
        SetRgbColor(0xFFFF, 0xFFFF, 0xFFFF);
        break;
      case kLmNuiColorShadow:
        SetRgbColor(0xA0A0, 0xA0A0, 0xA0A0);
        break;
      default:
        SetRgbColor(0xF0F0, 0xF0F0, 0xF0F0);
        break;
    }
  }
  void SetRgbColor(uint16_t red, uint16_t green, uint16_t blue) override {
    color_ = DrawOp{DrawOp::kLine, {}, red, green, blue};
  }
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    Add(DrawOp::kLine, LmRect{x1, y1, x2, y2});
  }
  void FrameRect(const LmRect& rect) override { Add(DrawOp::kFrame, rect); }
  void FillRect(const LmRect& rect) override { Add(DrawOp::kFill, rect); }
  void ClearRect(const LmRect& rect) override { Add(DrawOp::kClear, rect); }

  std::vector<DrawOp> ops;

 private:
  void Add(DrawOp::Kind kind, const LmRect& rect) {
    DrawOp op = color_;
    op.kind = kind;
    op.rect = rect;
    ops.push_back(op);
  }

  LmRect bounds_;
  DrawOp color_;
};

// An empty result has two sources: a queue with nothing left, or a queued nullopt, which is a
// scripted cancel and is used up like any other answer.
template <class T>
std::optional<T> TakeFront(std::deque<std::optional<T>>& queue) {
  if (queue.empty()) return std::nullopt;
  std::optional<T> front = std::move(queue.front());
  queue.pop_front();
  return front;
}

}  // namespace

HeadlessDriver::HeadlessDriver(DialogManager& manager, Seams seams)
    : manager_(manager), out_(&std::cout) {
  Host& host = manager_.GetHost();
  previousFrontend_ = manager_.GetFrontend();
  // Null stands for the host's default sink, so the destructor hands back null, not the default's
  // own address.
  previousAlerts_ = &host.Alerts() == &host.DefaultAlerts() ? nullptr : &host.Alerts();
  previousPicker_ = host.Picker();
  manager_.SetFrontend(this);
  if (seams == kTakeHostSeams) {
    host.SetAlertSink(this);
    host.SetColorPicker(this);
  }
}

HeadlessDriver::~HeadlessDriver() {
  Host& host = manager_.GetHost();
  // Each seam is restored only while this driver still holds it, so whatever was installed later
  // stays in place.
  if (manager_.GetFrontend() == this) manager_.SetFrontend(previousFrontend_);
  if (&host.Alerts() == this) host.SetAlertSink(previousAlerts_);
  if (host.Picker() == this) host.SetColorPicker(previousPicker_);
}

void HeadlessDriver::RunModal(Dialog& dialog) {
  ++openings;
  if (scripts_.empty()) {
    std::cerr << "vitrine: the dialog \"" << platform::AnsiToUtf8(dialog.title)
              << "\" needs a display; run with DISPLAY set, or use \"vitrine build\"\n";
    dialog.Close(-1);
    return;
  }
  // The script leaves the queue before it runs: a gesture in it may open another dialog, and that
  // nested call must find the next script at the front without destroying the running one.
  Script script = std::move(scripts_.front());
  scripts_.pop_front();
  open_.push_back(&dialog);
  try {
    script(*this);
  } catch (...) {
    // A failing script must not leave its dialog on the stack, or later gestures would aim at it.
    // The result stays as it was if the script had already closed the dialog.
    open_.pop_back();
    dialog.Close(-1);
    throw;
  }
  open_.pop_back();
  if (!dialog.isClosed) {
    ++leftOpen_;
    dialog.Close(-1);
  }
}

void HeadlessDriver::RunTemplate(Dialog& dialog, LmDialogProc proc, intptr_t param) {
  ++openings;
  auto window = static_cast<LmWindow>(&dialog);
  // Init comes before printing so that texts and visibility set by the callback show in the
  // output. If it closes the dialog, no close event follows.
  if (proc != nullptr) proc(window, kLmDialogInit, 0, param);
  for (const auto& item : dialog.items) {
    if (item->kind == ControlKind::kStaticText && item->IsVisible() && !item->text.empty()) {
      *out_ << platform::AnsiToUtf8(item->text) << "\n";
    }
  }
  out_->flush();
  // Nobody can click the box: it is closed as the user would close it.
  if (proc != nullptr && !dialog.isClosed) proc(window, kLmDialogClose, 0, 0);
  // Covers a dialog without a callback and a callback that leaves the dialog open on the close
  // event.
  if (!dialog.isClosed) dialog.Close(0);
}

Dialog& HeadlessDriver::Open() const {
  if (open_.empty()) throw std::logic_error("no dialog is open");
  return *open_.back();
}

Item& HeadlessDriver::At(int32_t id) const {
  Item* item = Open().Find(id);
  if (item == nullptr) throw std::out_of_range("the dialog has no item " + std::to_string(id));
  return *item;
}

bool HeadlessDriver::Click(int32_t id) { return ClickItem(At(id)); }

bool HeadlessDriver::Type(int32_t id, const std::string& text) {
  Item& item = At(id);
  if (item.kind != ControlKind::kEdit || !FocusItem(Open(), &item)) return false;
  if (!PressKey(Open(), Key::Of(Key::kSelectAll))) return false;
  for (size_t at = 0; at < text.size();) {
    // Steps by at least one byte so that the loop ends. A two-byte character followed by "a" gives
    // two keys, of 2 bytes and 1 byte. If a key is refused, those before it have already been
    // sent.
    size_t length = std::max<size_t>(1, CharLengthAt(text, at));
    if (!PressKey(Open(), Key::Text(text.substr(at, length)))) return false;
    at += length;
  }
  return true;
}

bool HeadlessDriver::Press(const Key& key) { return PressKey(Open(), key); }

bool HeadlessDriver::Choose(int32_t popupId, int32_t index) {
  return ChooseEntry(At(popupId), index);
}

bool HeadlessDriver::Slide(int32_t sliderId, int32_t value) {
  return MoveSlider(At(sliderId), value);
}

void HeadlessDriver::HoldModifier() { SetModifierHeld(Open(), true); }

void HeadlessDriver::ReleaseModifier() { SetModifierHeld(Open(), false); }

std::vector<DrawOp> HeadlessDriver::Draw(int32_t id) {
  Item& item = At(id);
  RecordingDrawer drawer(Bounds(item));
  DrawItem(item, drawer);
  return drawer.ops;
}

std::string HeadlessDriver::Text(int32_t id) const { return At(id).text; }

int32_t HeadlessDriver::SelectedIndex(int32_t popupId) const {
  const Item& item = At(popupId);
  return item.list ? item.list->SelectedIndex() : -1;
}

std::string HeadlessDriver::SelectedText(int32_t popupId) const {
  const Item& item = At(popupId);
  return item.list && item.list->selected ? item.list->selected->text : std::string();
}

bool HeadlessDriver::IsShown(int32_t id) const { return At(id).IsVisible(); }

bool HeadlessDriver::IsEnabled(int32_t id) const { return At(id).isEnabled; }

void HeadlessDriver::ErrorAlert(const std::string& ansiText) { errors.push_back(ansiText); }

void HeadlessDriver::MessageAlert(const std::string& ansiText) { messages.push_back(ansiText); }

bool HeadlessDriver::AskYesNo(const std::string& ansiText) {
  questions.push_back(ansiText);
  if (yesNoAnswers.empty()) return false;
  bool answer = yesNoAnswers.front();
  yesNoAnswers.pop_front();
  return answer;
}

std::optional<std::string> HeadlessDriver::ChooseFolder(const std::string& ansiPrompt,
                                                        const std::string& currentFolder) {
  folderPrompts.push_back(ansiPrompt);
  folderStarts.push_back(currentFolder);
  return TakeFront(folderAnswers);
}

std::optional<Rgb8> HeadlessDriver::Pick(const Rgb8& initial, const std::string& ansiPrompt) {
  colorPrompts.push_back(ansiPrompt);
  return TakeFront(colorAnswers);
}

}  // namespace host::ui
