// Build-time tool: writes the module's binary resources and preview bitmaps into a folder, where
// the resource script picks them up.
//   vitrine_resgen OUTPUT_FOLDER
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BinaryResources.h"
#include "PreviewBitmaps.h"

namespace {

// Writes through a temporary file so that a failed run leaves no half-written resource behind.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.good()) {
      std::fprintf(stderr, "vitrine_resgen: could not write %s\n", temporary.c_str());
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::fprintf(stderr, "vitrine_resgen: could not write %s: %s\n", path.c_str(),
                 error.message().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vitrine_resgen OUTPUT_FOLDER\n");
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    bool ok = WriteFile(folder / "PluginProperties.bin",
                        resgen::BuildPluginProperties(resgen::PluginPropertyList{}));
    ok = ok && WriteFile(folder / "Terminology.bin",
                         resgen::BuildTerminology(resgen::VitrineTerminology()));
    ok = ok &&
         WriteFile(folder / "AboutLayout.bin", resgen::BuildAboutLayout(resgen::AboutLayout{}));
    for (const resgen::Preview& preview : resgen::DrawPreviews())
      ok = ok && WriteFile(folder / preview.fileName, resgen::EncodeBmp(preview.canvas));
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vitrine_resgen: %s\n", e.what());
    return 1;
  }
}
