// Test helper: runs a test under one ANSI code page and puts the previous one back.
#ifndef VITRINE_TESTS_UNIT_PLATFORM_CODEPAGETEST_H
#define VITRINE_TESTS_UNIT_PLATFORM_CODEPAGETEST_H

#include "platform/Platform.h"

class ScopedCodePage {
 public:
  explicit ScopedCodePage(int codePage) : previous_(platform::AnsiCodePage()) {
    platform::SetAnsiCodePage(codePage);
  }
  ~ScopedCodePage() { platform::SetAnsiCodePage(previous_); }
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;

 private:
  int previous_;
};

#endif  // VITRINE_TESTS_UNIT_PLATFORM_CODEPAGETEST_H
