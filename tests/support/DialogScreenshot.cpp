/*
 * Turns a dialog on screen into an image file. The view is settled first, its pixels are then read
 * through FLTK's current window and written as binary PPM, and for a PNG name that PPM is a
 * temporary input to a converter run as a child process.
 */
#include "support/DialogScreenshot.h"

#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace testing_support {
namespace {

// Runs a program with arguments (no shell); true when it exits with 0.
bool RunProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, and 127 makes the parent's check fail.
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool SaveScreenshot(host::ui::DialogView& view, const std::string& path) {
  view.Settle();
  view.Window().make_current();
  int width = view.Window().w();
  int height = view.Window().h();
  // Three bytes per pixel, the RGB layout that both fl_read_image and P6 use.
  std::vector<uchar> pixels(static_cast<size_t>(width) * height * 3);
  if (fl_read_image(pixels.data(), 0, 0, width, height) == nullptr) return false;
  bool isPng = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
  std::string ppm = isPng ? path + ".ppm" : path;
  std::FILE* file = std::fopen(ppm.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  bool isWritten = std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
  // fclose stands first so that it runs even after a short write; its flush can fail too.
  isWritten = std::fclose(file) == 0 && isWritten;
  if (!isWritten || !isPng) return isWritten;
  bool isConverted = RunProgram({"convert", ppm, path});
  std::remove(ppm.c_str());
  return isConverted;
}

}  // namespace testing_support
