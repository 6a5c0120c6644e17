// The C tables of the NUI suites that the dialog manager serves, filled with trampolines over
// the model. Every slot catches every exception; a null handle gives the slot's empty answer
// (null, 0, false, an empty text) and changes nothing.
#ifndef VITRINE_HOST_UI_NUI_SUITES_H
#define VITRINE_HOST_UI_NUI_SUITES_H

#include "core/BasicSuite.h"
#include "sdk/LmDialogSuites.h"

namespace host::ui {

const LmNuiDialogSuite& NuiDialogSuite();      // kLmNuiDialogSuite, version 5
const LmNuiItemSuite& NuiItemSuite();          // kLmNuiItemSuite, version 4
const LmNuiListSuite& NuiListSuite();          // kLmNuiListSuite, version 1
const LmNuiEntrySuite& NuiEntrySuite();        // kLmNuiEntrySuite, version 2
const LmNuiNotifierSuite& NuiNotifierSuite();  // kLmNuiNotifierSuite, version 1
const LmNuiTrackerSuite& NuiTrackerSuite();    // kLmNuiTrackerSuite, version 1
const LmNuiDrawerSuite& NuiDrawerSuite();      // kLmNuiDrawerSuite, version 3

void RegisterNuiSuites(BasicSuite& suites);
void UnregisterNuiSuites(BasicSuite& suites);

}  // namespace host::ui

#endif  // VITRINE_HOST_UI_NUI_SUITES_H
