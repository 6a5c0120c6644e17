// The dialog manager's basic and host suites without any window: indexed strings from the
// module's resources, alerts and questions through the current host's AlertSink. The dialog
// manager (host/ui) registers its own tables in their place and may reuse these.
#ifndef VITRINE_HOST_CORE_HEADLESS_DIALOGS_H
#define VITRINE_HOST_CORE_HEADLESS_DIALOGS_H

#include <cstdint>
#include <optional>
#include <string>

#include "core/BasicSuite.h"
#include "sdk/LmDialogSuites.h"

namespace host {

// kLmNuiBasicSuite, version 5. GetIndexedString reads string list + index through the plug-in
// record's ResourceSource: kLmErrParam for a null record, buffer or size 0; kLmErrKeyMissing
// when the module has no such string (the buffer is then left alone); otherwise at most
// size - 1 bytes and a NUL, never ending inside a double-byte character. A string that the ANSI
// code page cannot hold is missing too; an alert or question that then comes with no text shows
// instead which string it was and that the code page cannot show it. A string the current host's
// message catalog translates is given as its translation (when the code page holds it), and
// the alert that follows has the catalog's placeholders filled.
// ChooseFolder refuses (0) a chosen folder that does not fit the buffer, and says so.
const LmNuiBasicSuite& HeadlessNuiBasicSuite();
// kLmNuiHostSuite, version 2: SetHostName keeps the name in the current host.
const LmNuiHostSuite& HeadlessNuiHostSuite();

void RegisterHeadlessDialogSuites(BasicSuite& suites);

}  // namespace host

#endif  // VITRINE_HOST_CORE_HEADLESS_DIALOGS_H
