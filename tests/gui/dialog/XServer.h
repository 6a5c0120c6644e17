// Support of the window tests. Linking XServer.cpp starts a private X server (Xvfb) before the
// first test, with DISPLAY pointing at it, and stops it after the last: tests never use the
// desktop's display, so screenshots and pointer positions do not depend on it.
#ifndef VITRINE_TESTS_GUI_DIALOG_X_SERVER_H
#define VITRINE_TESTS_GUI_DIALOG_X_SERVER_H

#include <string>
#include <vector>

namespace gui_test {

// Runs a program (no shell) and gives its exit status, -1 when it could not be run; its standard
// output goes into *output when given.
int RunProgram(const std::vector<std::string>& arguments, std::string* output = nullptr);

}  // namespace gui_test

#endif  // VITRINE_TESTS_GUI_DIALOG_X_SERVER_H
