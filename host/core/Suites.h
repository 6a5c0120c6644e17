// The C suite tables of the host core, filled with trampolines over core/Value.h and
// core/HostObjects.h. Every slot catches every exception and gives a result code: null
// arguments and handles that are not live give kLmErrParam, a missing key kLmErrKeyMissing, a
// value of another type kLmErrWrongType, an index outside a list kLmErrIndexRange. Out
// arguments are written only on success. Texts copied into a module's buffer never end in the
// middle of a double-byte character.
#ifndef VITRINE_HOST_CORE_SUITES_H
#define VITRINE_HOST_CORE_SUITES_H

#include "core/BasicSuite.h"
#include "sdk/LmActionSuites.h"
#include "sdk/LmHostSuites.h"

namespace host {

const LmDescriptorSuite& DescriptorSuite();  // kLmDescriptorSuite, version 2
const LmListSuite& ListSuite();              // kLmListSuite, version 1
const LmReferenceSuite& ReferenceSuite();    // kLmReferenceSuite, version 2
// Play goes to the current host's EventPlayer; without one, kLmErrNotHandled.
const LmActionControlSuite& ActionControlSuite();  // kLmActionControlSuite, version 3
const LmHandleSuite1& HandleSuite1();              // kLmHandleSuite, version 1
const LmHandleSuite2& HandleSuite2();              // kLmHandleSuite, version 2
const LmZStringSuite& ZStringSuite();              // kLmZStringSuite, version 1
// The path form the host shows: absolute, "." and ".." resolved, symbolic links resolved in
// the part of the path that exists, a folder ending with the separator. A result that does not
// fit the buffer is refused with kLmErrPathTooLong; a path that cannot be given in the ANSI
// code page with kLmErrParam.
const LmGetPathSuite& GetPathSuite();  // kLmGetPathSuite, version 1
const LmUIHooksSuite& UIHooksSuite();  // kLmUIHooksSuite, version 1
// PickColor goes to the current host's ColorPicker; without one, kLmPickerCanceled.
const LmColorSpaceSuite& ColorSpaceSuite();  // kLmColorSpaceSuite, version 1

// Registers every table above under its name and version.
void RegisterCoreSuites(BasicSuite& suites);

}  // namespace host

#endif  // VITRINE_HOST_CORE_SUITES_H
