// The operating-system services that the module and the host rely on, in the system's ANSI code
// page. Every path and text that crosses this interface is ANSI bytes; the implementation
// converts to and from UTF-8 at the file-system boundary. Not thread-safe where noted: the code
// page setting is process-wide and is changed only by tests and at start-up.
#ifndef VITRINE_PLATFORM_PLATFORM_H
#define VITRINE_PLATFORM_PLATFORM_H

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#if defined(_WIN32)
// On Windows the layer is a static library inside each module and program.
#define VITRINE_PLATFORM_API
#elif defined(__GNUC__)
#define VITRINE_PLATFORM_API __attribute__((visibility("default")))
#else
#define VITRINE_PLATFORM_API
#endif

namespace platform {

// The folder separator of paths; folder paths end with it. On Windows "/" separates too, and a
// "\\" that is the second byte of a double-byte character separates nothing.
#if defined(_WIN32)
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// ---- The ANSI code page -------------------------------------------------------------------
// UTF-8 is the default; 936 is GB18030, a superset of GBK (lead bytes 0x81-0xFE); 1252 is the
// Western single-byte one. Other values are refused.
inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageChinese = 936;
inline constexpr int kCodePageWestern = 1252;
VITRINE_PLATFORM_API int AnsiCodePage();
VITRINE_PLATFORM_API bool SetAnsiCodePage(int codePage);

// True when byte is the lead byte of a double-byte character in the ANSI code page. Always
// false in UTF-8, as the system's test is for that code page.
VITRINE_PLATFORM_API bool IsLeadByte(unsigned char byte);

// Bytes of the character that text starts with in the ANSI code page, never more than
// text.size(): 936 gives 2 for a lead byte and 4 for a lead byte before a digit, UTF-8 the
// length of a well-formed sequence; any other byte is 1. 0 for an empty text.
VITRINE_PLATFORM_API size_t CharacterLength(std::string_view text);

// Conversions at the boundary. Characters that the target cannot hold become '?' and clear
// *lossless when it is given.
VITRINE_PLATFORM_API std::string AnsiToUtf8(std::string_view ansi, bool* lossless = nullptr);
VITRINE_PLATFORM_API std::string Utf8ToAnsi(std::string_view utf8, bool* lossless = nullptr);

// ---- Text comparison ------------------------------------------------------------------------
// Locale-aware ordering of two ANSI texts, as the user's system orders a list of names: on
// Linux ICU's collator for the user's collation locale (LC_ALL, LC_COLLATE, LANG; where that is
// "C" or "POSIX" the code page's language: 936 Chinese in pinyin order, 1252 English, UTF-8 the
// root order), on Windows the system's comparison for the user's locale. Case decides only
// between otherwise equal texts (lower case first). Only identical texts give 0: texts the
// collator finds equal are ordered by code point, then by bytes. <0, 0 or >0.
VITRINE_PLATFORM_API int CompareText(const char* a, const char* b);
// The same ordering with case ignored: 0 for texts that differ only in case.
VITRINE_PLATFORM_API int CompareTextIgnoringCase(const char* a, const char* b);

// ---- Files and folders ----------------------------------------------------------------------
struct FileAttributes {
  bool isDirectory = false;
  bool isReadOnly = false;  // the user may not write it
};

// False when nothing exists at path (a trailing separator is allowed for a folder).
VITRINE_PLATFORM_API bool ReadFileAttributes(const char* path, FileAttributes* attributes);

// Creates one folder; false when it exists already or cannot be made (parents are not made).
VITRINE_PLATFORM_API bool CreateFolder(const char* path);

// Copies a file over a file of the same name; false on failure, leaving no partial target.
VITRINE_PLATFORM_API bool CopyFileReplacing(const char* from, const char* to);

// Deletes a file; false when there is none or it cannot be deleted.
VITRINE_PLATFORM_API bool RemoveFile(const char* path);

// A file time: 100-nanosecond intervals since 1601-01-01 UTC.
struct FileTimeValue {
  int64_t ticks = 0;
};

struct FoundFile {
  std::string name;  // the name without folder, in the ANSI code page
  bool isDirectory = false;
  uint64_t size = 0;  // in bytes; 0 for a folder and whatever else is no regular file
  FileTimeValue lastWrite;
};

// Looks up the file or folder that path names (no wildcards); false when there is none.
VITRINE_PLATFORM_API bool FindFile(const char* path, FoundFile* found);

// The file time as local time in the MS-DOS date and time layout: date = (year - 1980) << 9 |
// month << 5 | day; time = hour << 11 | minute << 5 | second / 2. False for times before 1980.
VITRINE_PLATFORM_API bool ToLocalDosDateTime(FileTimeValue time, uint16_t* dosDate,
                                             uint16_t* dosTime);

// Opens a file with an fopen mode; null on failure with errno set. Text mode ("t" or no "b")
// means the same as binary on this platform: a line feed is one byte. A file opened for writing
// ("w", "w+") is written whole or not at all: its content goes to a temporary file that replaces
// the file when the stream is closed with CloseFile (platform/AtomicWriter.h), so a link at path
// is replaced, never written through. Appending and updating in place ("a", "r+") are refused
// with EINVAL. Only a regular file opens for reading: a folder fails with EISDIR, a FIFO, a
// socket or a device with EINVAL, at once.
VITRINE_PLATFORM_API std::FILE* OpenFile(const char* path, const char* mode);

// Closes a file of OpenFile; a file opened for writing replaces its target here. 0, or EOF with
// errno set when a write, the flush or the replacement failed (the target is then the old file).
// Every file of OpenFile is closed with this, not
// with fclose: on Windows only this puts a written file in place.
VITRINE_PLATFORM_API int CloseFile(std::FILE* file);

// Modification time of an open file, or -1.
VITRINE_PLATFORM_API std::time_t OpenFileModificationTime(std::FILE* file);

// What ReadRegularFile found at a path.
enum class ReadResult {
  kRead,            // the whole file is in *bytes
  kCannotOpen,      // nothing there, or it cannot be opened or read (errno set)
  kNotRegularFile,  // a folder, a FIFO, a device or a socket (a link to one included)
  kTooLarge,        // more than the limit
};

// Reads the whole of the file at path into *bytes when it is a regular file (a symbolic link to
// one is followed) of at most limit bytes. Anything else is refused without reading from it or
// waiting on it, so a FIFO or a device in place of a file can neither block nor fill memory.
VITRINE_PLATFORM_API ReadResult ReadRegularFile(const char* path, size_t limit, std::string* bytes);

// ---- Write failures --------------------------------------------------------------------------
// The module's page writers do not look at the results of their writes. Whatever fails in a
// file written through the platform (OpenFile for writing, CopyFileReplacing, the AtomicWriter
// of the host's saves) is therefore also recorded here, so that the host can tell the user
// after the run. Thread-safe.
struct WriteFailure {
  std::string path;       // the system (UTF-8) path of the file
  std::string operation;  // what failed, as a verb: "write", "flush", "replace", ...
  int error = 0;          // the errno value
  // The whole message when the failure is no failed step of a write (a folder replaced during
  // the run, a link in a style); empty otherwise.
  std::string message;
};

// Moves the first failure recorded since the last call into *failure and forgets the rest;
// false when nothing failed.
VITRINE_PLATFORM_API bool TakeWriteFailure(WriteFailure* failure);

// Waits until every file written so far through this layer is in place and on disk (the host
// may flush and rename them on a thread of its own, platform/AtomicWriter.h). False when one of
// those could not be put in place (recorded as above); a file that vouches for others is
// written only after a true.
VITRINE_PLATFORM_API bool FlushWrites();

// ---- Errors ------------------------------------------------------------------------------------
// The reason of an errno value as a user can act on it, the same text on every system: "the disk
// is full" for ENOSPC, "another program has the file open" for EBUSY (a sharing violation on
// Windows), and the C library's text for the rest. ASCII.
VITRINE_PLATFORM_API std::string ErrorReason(int error);

// ---- Paths ------------------------------------------------------------------------------------
// Splits a path as a path splitter does: drive (always empty here), folder (up to and including
// the last separator), name, and extension (from the last dot of the last component, the dot
// included). Each part may be null when not wanted.
VITRINE_PLATFORM_API void SplitPath(const char* path, std::string* drive, std::string* folder,
                                    std::string* name, std::string* extension);

// True when path ends with a folder separator: "/", and on Windows "\\" too, but never a 0x5C
// that is the second byte of a double-byte character (誠 is D5 5C in code page 936), which
// closes nothing.
VITRINE_PLATFORM_API bool EndsWithSeparator(std::string_view path);

// path with every folder separator written as "/", the form of an address; the second bytes of
// double-byte characters stay as they are.
VITRINE_PLATFORM_API std::string WithForwardSlashes(std::string_view path);

// ---- Dates ------------------------------------------------------------------------------------
// Today's local date in the user's short date format for the code page's locale (UTF-8 and 936:
// 2026/12/18, 1252: 12/18/2026).
VITRINE_PLATFORM_API std::string TodayShortDate();

}  // namespace platform

#endif  // VITRINE_PLATFORM_PLATFORM_H
