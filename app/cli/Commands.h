// The vitrine command: parses the command line and runs one subcommand. Exit statuses: 0 a
// gallery was written; 1 the plug-in failed, showed an error alert, or wrote no gallery (its
// result and meaning are printed); 2 a bad command line (with usage); 130 cancelled.
#ifndef VITRINE_APP_COMMANDS_H
#define VITRINE_APP_COMMANDS_H

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCancelled = 130;

int RunCommandLine(int argc, char** argv);

}  // namespace app

#endif  // VITRINE_APP_COMMANDS_H
