/*
 * Checks that the stamps of a gallery's files survive being written as text and read back, and
 * that the reader drops what it cannot accept. The first test sends awkward names through
 * EncodeManifest and DecodeManifest and compares both maps. The second gives DecodeManifest
 * handwritten text, so it does not depend on the encoder.
 */
#include <gtest/gtest.h>

#include "GalleryManifest.h"

namespace {

using app::DecodeManifest;
using app::EncodeManifest;
using app::FileStamps;

TEST(GalleryManifestTest, AwkwardNamesComeBackAsTheyWere) {
  FileStamps files;
  const char* names[] = {"index.htm",
                         "images/海滩 1.jpg",
                         "pages/a\nb.htm",
                         "pages/back\\slash.htm",
                         "images/ two  spaces .jpg",
                         "images/\\n.jpg"};
  int64_t time = 1'700'000'000'000'000'000;
  // Each name gets its own time, so stamps swapped between names would show. Numbers this large
  // would also lose digits if they passed through a double.
  for (const char* name : names) files[name] = {.size = 12, .modified = time++};
  const FileStamps back = DecodeManifest(EncodeManifest(files));
  ASSERT_EQ(files.size(), back.size());
  for (const auto& [name, stamp] : files) {
    ASSERT_TRUE(back.count(name)) << name;
    EXPECT_EQ(stamp.size, back.at(name).size) << name;
    EXPECT_EQ(stamp.modified, back.at(name).modified) << name;
  }
}

TEST(GalleryManifestTest, WhatNoBuildWroteIsNotTakenForARecord) {
  const std::string header = "# vitrine gallery files 1\n";
  EXPECT_TRUE(DecodeManifest("").empty());
  // The second line is a well-formed record, so it is the foreign first line that makes the whole
  // text count for nothing.
  EXPECT_TRUE(DecodeManifest("# something else\n1 2 index.htm\n").empty());
  // Paths that leave the gallery, and lines that are no record, are left out.
  const FileStamps files = DecodeManifest(header +
                                          "1 2 ../outside.htm\n"
                                          "1 2 /etc/passwd\n"
                                          "1 2 images/../../x.jpg\n"
                                          "x y images/a.jpg\n"
                                          "1 2\n"
                                          "3 4 images/kept.jpg\n");
  // One of six lines is left: three paths lead outside, one line has no numbers and one has no
  // path.
  ASSERT_EQ(1u, files.size());
  EXPECT_EQ(3u, files.at("images/kept.jpg").size);
}

}  // namespace
