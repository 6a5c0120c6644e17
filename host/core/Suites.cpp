/*
 * Hands the core's suite tables to a BasicSuite, each paired with the name and version it is found
 * under.
 */
#include "core/Suites.h"

namespace host {

void RegisterCoreSuites(BasicSuite& suites) {
  suites.Register(kLmDescriptorSuite, kLmDescriptorSuiteVersion, &DescriptorSuite());
  suites.Register(kLmListSuite, kLmListSuiteVersion, &ListSuite());
  suites.Register(kLmReferenceSuite, kLmReferenceSuiteVersion, &ReferenceSuite());
  suites.Register(kLmActionControlSuite, kLmActionControlSuiteVersion, &ActionControlSuite());
  // One name with two versions: the tables differ in type, so each number must stay with its own
  // table.
  suites.Register(kLmHandleSuite, 1, &HandleSuite1());
  suites.Register(kLmHandleSuite, 2, &HandleSuite2());
  suites.Register(kLmZStringSuite, kLmZStringSuiteVersion, &ZStringSuite());
  suites.Register(kLmGetPathSuite, kLmGetPathSuiteVersion, &GetPathSuite());
  suites.Register(kLmUIHooksSuite, kLmUIHooksSuiteVersion, &UIHooksSuite());
  suites.Register(kLmColorSpaceSuite, kLmColorSpaceSuiteVersion, &ColorSpaceSuite());
}

}  // namespace host
