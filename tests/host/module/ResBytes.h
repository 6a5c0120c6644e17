// Builds .res bytes entry by entry, for tests that need exact or broken files, and reads the
// fixture files the build makes.
#ifndef VITRINE_TESTS_HOST_MODULE_RESBYTES_H
#define VITRINE_TESTS_HOST_MODULE_RESBYTES_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace module_test {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, uint16_t(v));
  Put16(b, uint16_t(v >> 16));
}
inline void PutText16(Bytes& b, std::u16string_view text) {
  for (char16_t c : text) Put16(b, c);
  Put16(b, 0);
}

// A type or name: a number, or (when text is not empty) a text.
struct Id {
  uint16_t number = 0;
  std::u16string text;
};

class ResBytes {
 public:
  ResBytes() { Add(Id{0, {}}, Id{0, {}}, 0, {}); }  // the marker entry

  ResBytes& Add(const Id& type, const Id& name, uint16_t language, const Bytes& data) {
    Bytes header;
    auto putId = [&](const Id& id) {
      if (id.text.empty()) {
        Put16(header, 0xFFFF);
        Put16(header, id.number);
      } else {
        PutText16(header, id.text);
      }
    };
    putId(type);
    putId(name);
    while (header.size() % 4) header.push_back(0);
    Put32(header, 0);       // data version
    Put16(header, 0x1030);  // memory flags
    Put16(header, language);
    Put32(header, 0);  // version
    Put32(header, 0);  // characteristics
    Put32(bytes_, uint32_t(data.size()));
    Put32(bytes_, uint32_t(header.size() + 8));
    bytes_.insert(bytes_.end(), header.begin(), header.end());
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    while (bytes_.size() % 4) bytes_.push_back(0);
    ends_.push_back(bytes_.size());
    return *this;
  }

  const Bytes& bytes() const { return bytes_; }
  // The offset just past each entry, the marker first.
  const std::vector<size_t>& ends() const { return ends_; }

 private:
  Bytes bytes_;
  std::vector<size_t> ends_;
};

// A string block: 16 slots, each a length and UTF-16 units.
inline Bytes StringBlock(const std::vector<std::u16string>& slots) {
  Bytes b;
  for (size_t i = 0; i < 16; ++i) {
    std::u16string text = i < slots.size() ? slots[i] : u"";
    Put16(b, uint16_t(text.size()));
    for (char16_t c : text) Put16(b, c);
  }
  return b;
}

inline std::string Fixture(const std::string& name) {
  return std::string(VITRINE_TEST_FIXTURES) + "/" + name;
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A fresh folder under the temporary folder for the files one test writes, removed with them
// when it goes: fixed names in the shared temporary folder would outlive the test and be
// overwritten under a run of the tests going on beside it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = testing::TempDir() + "vitrine-module-test-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern + "/";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, ending with '/'; empty when it could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace module_test

#endif  // VITRINE_TESTS_HOST_MODULE_RESBYTES_H
