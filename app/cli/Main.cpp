// The vitrine command: builds web galleries from folders of photos through the Vitrine plug-in.
#include <cstdio>
#include <exception>

#include "cli/Commands.h"

int main(int argc, char** argv) {
  try {
    return app::RunCommandLine(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vitrine: unexpected failure: %s\n", e.what());
    return app::kExitFailed;
  }
}
