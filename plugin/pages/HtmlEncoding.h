// The encodings that the page writers apply to the texts they put into pages: HTML entity
// escaping of user texts and captions, percent escaping of file names inside addresses, the
// double-byte tests that decide how a text is treated, the character set name of the host's
// script, and the raw writers. Texts are NUL-terminated bytes in the ANSI code page. Results are
// returned as owned strings, so every operation is reentrant; the host is asked for its script
// on every call that depends on it (one host thread).
#ifndef VITRINE_PLUGIN_PAGES_HTMLENCODING_H
#define VITRINE_PLUGIN_PAGES_HTMLENCODING_H

#include <cstdint>
#include <cstdio>
#include <string>

// The entity name of a byte without "&" and ";": "quot", "amp", "lt" and "gt" for the four
// markup bytes, "nbsp" for 160, the table's first name for a byte from 128 up, "#<value>" for
// the bytes 128 to 159 that have no name (in code page 1252 "#<code point>" of the character
// the byte stands for there, "#8364" for the euro sign 0x80); null for every other byte below
// 128.
const char* EntityNameOf(unsigned char byte);

// The text with every byte outside the address-safe set as "%XX". A double-byte character of
// the ANSI code page stays whole, for the browser to encode; only single-byte characters are
// escaped (in UTF-8, which has no lead bytes, every byte from 128 up is escaped; in code page
// 1252 a character from 128 up is escaped as the UTF-8 bytes that name it on disk). A colon is
// escaped too ("%3A"), so that a relative link that starts with a name can never be read as an
// address of a scheme. Null
// gives "".
std::string UrlEscape(const char* text);

// UrlEscape applied to each piece of text between separators, the separators kept (empty
// pieces give only their separator); the colon of a drive letter that starts the text ("C:"
// before a separator) stays. Null gives "".
std::string UrlEscapePath(const char* text, char separator);

// True when a byte of text is a lead byte of the ANSI code page; false for null or "".
bool HasDoubleByteLead(const char* text);

// The script code of a host whose ANSI code page is UTF-8.
inline constexpr int16_t kUnicodeScript = 126;

// True when the host's current script is a multi-byte one (1, 2, 3, 25, and kUnicodeScript). A
// failing host call counts as script 0.
bool IsDoubleByteScript();

// The character set name of the host's script into out (at least 11 bytes): 0 with the name;
// the host's result when it cannot tell its script (out untouched). kUnicodeScript gives
// "utf-8". An unknown script shows the error alert 16020 and gives "iso-8859-1".
int16_t CharsetName(char* out);

// Raw writers; write errors are not reported (always 0).
int16_t WriteText(std::FILE* file, const char* text);
int16_t WriteChar(std::FILE* file, unsigned char byte);

// The HTML text form of text. A text in a double-byte script, or holding a lead byte, keeps
// every byte but the four markup bytes '"' '&' '<' '>', which become entities (they are never
// trail bytes, so this cannot split a character); any other text has every byte that has an
// entity name written as "&name;". Null or "" gives "".
std::string HtmlEscapeInto(const char* text);

#endif  // VITRINE_PLUGIN_PAGES_HTMLENCODING_H
