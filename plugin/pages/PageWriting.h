// What both page generators write the same way: the host's indexed strings, HTML-escaped text,
// the character set META line and the built-in banner. Reads the working settings
// (WorkingSettings() must be set).
#ifndef VITRINE_PLUGIN_PAGES_PAGEWRITING_H
#define VITRINE_PLUGIN_PAGES_PAGEWRITING_H

#include <cstdio>
#include <string>

#include "hostlink/Strings.h"

// The indexed string, or "" when the dialog manager cannot give it.
std::string PageString(StringRef ref);

// text as HtmlEscapeInto gives it; nothing for an empty text.
void WriteHtmlEscaped(std::FILE* file, const char* text);

// The META line naming the character set of the host's script; nothing when the host cannot
// tell its script.
void WriteCharsetMeta(std::FILE* file);

// The grey banner table of the built-in pages: site name (and extraText, when given, after
// " / "), photographer and date. Nothing when all three texts are empty and extraText is null.
void WriteBanner(std::FILE* file, const char* extraText);

#endif  // VITRINE_PLUGIN_PAGES_PAGEWRITING_H
