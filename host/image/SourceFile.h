// A photo held open by the host: opened once without blocking and without following a link
// (but those its folder's listing showed), and checked to be a regular file on the descriptor
// itself. Every later read of the photo (its header, its pixels, its metadata, the structural
// checks) goes through this descriptor, so what was checked is what is read, whatever is
// renamed or swapped at its path meanwhile. Thread-safe.
#ifndef VITRINE_HOST_IMAGE_SOURCEFILE_H
#define VITRINE_HOST_IMAGE_SOURCEFILE_H

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vips/vips8>

#include "base/Status.h"

namespace host::image {

class SourceFile {
 public:
  // Opens the file at path with O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC: a FIFO or a
  // device opens at once, and fstat then refuses it, as it refuses a folder. A symbolic link
  // is followed only when a listing of its folder showed it (base/ListedLinks.h), and only to
  // the regular file it led to then. Fails with kLmErrFileNotFound (nothing at path),
  // kLmErrNotImage (no regular file: a folder, another link, a FIFO, a device), kLmErrIO (any
  // other failure of the open, named with its reason: "Too many open files" is a shortage of
  // descriptors, not damage). Messages name the file as name.
  static Status Open(const std::string& path, const std::string& name,
                     std::shared_ptr<const SourceFile>* out);

  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  ~SourceFile();

  int descriptor() const { return descriptor_; }
  const struct stat& info() const { return info_; }

  // A descriptor of its own on the same open file, with an offset of its own, so that readers on
  // several threads never move each other's position. -1 with errno set when none can be had.
  // The caller closes it.
  int Reopen() const;
  // A libvips source that reads this file from a descriptor of its own (Reopen). Fails with
  // kLmErrIO naming the file as name and the reason ("Too many open files").
  Status NewVipsSource(const std::string& name, std::optional<vips::VSource>* out) const;
  // A name under which libraries that open files themselves reach this very file (the
  // descriptor's entry in /proc), never the path it was opened at.
  std::string DescriptorPath() const;

 private:
  SourceFile(int descriptor, const struct stat& info) : descriptor_(descriptor), info_(info) {}

  int descriptor_;
  struct stat info_;
};

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_SOURCEFILE_H
