// The ANSI code page is one process-wide setting: a test that switches it holds a
// ScopedCodePage, which puts the code page it found back when it goes, however the test ends.
#ifndef VITRINE_TESTS_SUPPORT_SCOPED_CODE_PAGE_H
#define VITRINE_TESTS_SUPPORT_SCOPED_CODE_PAGE_H

#include <gtest/gtest.h>

#include "platform/Platform.h"

namespace testing_support {

class ScopedCodePage {
 public:
  // Keeps the current code page, to be restored; the test may switch freely meanwhile.
  ScopedCodePage() : previous_(platform::AnsiCodePage()) {}
  // Also switches to codePage (a failure to switch fails the test).
  explicit ScopedCodePage(int codePage) : ScopedCodePage() {
    EXPECT_TRUE(platform::SetAnsiCodePage(codePage)) << "code page " << codePage;
  }
  ~ScopedCodePage() { platform::SetAnsiCodePage(previous_); }
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;

 private:
  int previous_;
};

}  // namespace testing_support

#endif  // VITRINE_TESTS_SUPPORT_SCOPED_CODE_PAGE_H
