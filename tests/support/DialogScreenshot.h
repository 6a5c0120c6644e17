// Screenshots of dialog windows for the tests that show the dialog.
#ifndef VITRINE_TESTS_SUPPORT_DIALOG_SCREENSHOT_H
#define VITRINE_TESTS_SUPPORT_DIALOG_SCREENSHOT_H

#include <string>

#include "ui/DialogView.h"

namespace testing_support {

// Writes the window's pixels to path once it is drawn: PNG when the name ends in ".png"
// (converted with ImageMagick's convert), else binary PPM. False when the pixels cannot be read
// or written.
bool SaveScreenshot(host::ui::DialogView& view, const std::string& path);

}  // namespace testing_support

#endif  // VITRINE_TESTS_SUPPORT_DIALOG_SCREENSHOT_H
