// Benchmark of a gallery's images: for each of a folder of 12-megapixel JPEGs, a 350-pixel image
// and a 75-pixel thumbnail, made in one run by
//   - the command, `vitrine build` over the folder (the module, the host and its image engine);
//   - the document layer alone, as a build asks it (open, caption, resize, save, resize, save);
//   - libvips alone, the same steps on one file at a time, and on several files at once;
//   - vipsthumbnail, once per size.
// It prints the machine and one table, images per second and the speed beside vipsthumbnail.
//
//   vitrine_image_bench [--count N] [--rounds R] [--cache DIR] [--out DIR] [--vitrine PATH]
//                       [--skip-peer]
//
// The photos are generated once into the cache folder (default: bench-images beside the
// program) and reused by later runs. The command is looked for beside the program; without it
// its row is left out. With several rounds each row keeps its best time, so that other work on a
// shared machine weighs less.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "image/Document.h"
#include "image/JpegQuality.h"
#include "support/ImageFixtures.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
constexpr int kImageSize = 350;  // the long side of the gallery image
constexpr int kThumbSize = 75;   // the long side of the thumbnail
constexpr int kQuality = 5;      // the host's scale: the build's default

struct Options {
  int count = 100;
  int rounds = 1;
  fs::path cache;
  fs::path out;
  fs::path vitrine;
  bool runPeer = true;
};

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

bool IsCachedPhoto(const fs::path& path) {
  if (!fs::exists(path)) return false;
  try {
    vips::VImage header = vips::VImage::new_from_file(path.c_str());
    return header.width() == kPhotoWidth && header.height() == kPhotoHeight;
  } catch (const vips::VError&) {
    return false;
  }
}

std::vector<fs::path> PreparePhotos(const Options& options) {
  fs::create_directories(options.cache);
  std::vector<fs::path> photos;
  int made = 0;
  Clock::time_point start = Clock::now();
  for (int i = 0; i < options.count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo-%03d.jpg", i);
    fs::path path = options.cache / name;
    if (!IsCachedPhoto(path)) {
      fixtures::WriteJpeg(path.string(), fixtures::PhotoLike(kPhotoWidth, kPhotoHeight, i), 90);
      ++made;
    }
    photos.push_back(path);
  }
  if (made > 0) {
    std::printf("generated %d photos of %d x %d in %.1f s into %s\n", made, kPhotoWidth,
                kPhotoHeight, Seconds(start), options.cache.c_str());
  }
  return photos;
}

// The sizes a build computes for a landscape photo: long side exact, short side unrounded.
double Short(int longSide) { return double(longSide) * kPhotoHeight / kPhotoWidth; }

bool ExportThroughDocuments(const std::vector<fs::path>& photos, const fs::path& out) {
  fs::create_directories(out / "images");
  fs::create_directories(out / "thumbnails");
  for (const fs::path& photo : photos) {
    std::unique_ptr<host::image::Document> document;
    host::Status status = host::image::Document::Open(photo.string(), {}, &document);
    if (status.IsOk()) {
      (void)document->Caption();  // a build asks for it with the document's properties
      status = document->ConvertToRGB(true);
    }
    if (status.IsOk()) status = document->Resize(kImageSize, Short(kImageSize));
    if (status.IsOk()) {
      status = document->SaveJpeg((out / "images" / photo.filename()).string(), kQuality);
    }
    if (status.IsOk()) status = document->Resize(kThumbSize, Short(kThumbSize));
    if (status.IsOk()) {
      status = document->SaveJpeg((out / "thumbnails" / photo.filename()).string(), kQuality);
    }
    if (!status.IsOk()) {
      std::fprintf(stderr, "%s\n", status.Message().c_str());
      return false;
    }
  }
  return true;
}

// The same two outputs straight from libvips: a JPEG shrink-on-load leaving at least twice for
// the bicubic resize, the thumbnail from the image in memory. What the engine adds is the rest.
void ExportOneThroughVips(const fs::path& photo, const fs::path& out) {
  const double factor = double(kPhotoWidth) / kImageSize;
  const int shrink = factor >= 16 ? 8 : factor >= 8 ? 4 : factor >= 4 ? 2 : 1;
  vips::VImage decoded = vips::VImage::jpegload(
      photo.c_str(),
      vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("shrink", shrink));
  auto resize = [](const vips::VImage& in, int longSide) {
    return in.resize(double(longSide) / in.width(),
                     vips::VImage::option()
                         ->set("vscale", Short(longSide) / in.height())
                         ->set("kernel", VIPS_KERNEL_CUBIC));
  };
  auto save = [](const vips::VImage& image, const fs::path& path) {
    image.jpegsave(path.c_str(), vips::VImage::option()
                                     ->set("Q", host::image::LibjpegQuality(kQuality))
                                     ->set("strip", true)
                                     ->set("optimize_coding", true));
  };
  vips::VImage image = resize(decoded, kImageSize).copy_memory();
  save(image, out / "images" / photo.filename());
  save(resize(image, kThumbSize), out / "thumbnails" / photo.filename());
}

bool ExportThroughVips(const std::vector<fs::path>& photos, const fs::path& out, int threads) {
  fs::create_directories(out / "images");
  fs::create_directories(out / "thumbnails");
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (size_t i = next++; i < photos.size(); i = next++) {
      try {
        ExportOneThroughVips(photos[i], out);
      } catch (const vips::VError& error) {
        std::fprintf(stderr, "%s: %s\n", photos[i].c_str(), error.what());
        failed = true;
      }
    }
  };
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
  return !failed;
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool Succeeded(const std::string& command) {
  int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The photos as a folder of their own, for the command: the cache may hold more of them.
fs::path SourceFolder(const std::vector<fs::path>& photos, const fs::path& out) {
  fs::path folder = out / "source";
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const fs::path& photo : photos) {
    fs::create_symlink(fs::absolute(photo), folder / photo.filename());
  }
  return folder;
}

bool ExportThroughCommand(const fs::path& vitrine, const fs::path& source, const fs::path& out) {
  fs::remove_all(out);
  return Succeeded(Quote(vitrine.string()) + " build " + Quote(source.string()) + " " +
                   Quote(out.string()) + " --image-size " + std::to_string(kImageSize) +
                   " --thumb-size " + std::to_string(kThumbSize) + " --quiet --yes");
}

// vipsthumbnail makes each size from the source, one process per size over all the photos.
bool ExportThroughPeer(const std::vector<fs::path>& photos, const fs::path& out) {
  for (int size : {kImageSize, kThumbSize}) {
    fs::path folder = out / ("peer-" + std::to_string(size));
    fs::create_directories(folder);
    std::string command = "vipsthumbnail --size " + std::to_string(size) + " -o " +
                          Quote((folder / "%s.jpg").string() + "[Q=60,strip]");
    for (const fs::path& photo : photos) command += " " + Quote(photo.string());
    if (!Succeeded(command)) return false;
  }
  return true;
}

std::string FirstLineStartingWith(const char* file, const std::string& prefix) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) return line.substr(line.find(':') + 1);
  }
  return "";
}

void PrintMachine() {
  std::string model = FirstLineStartingWith("/proc/cpuinfo", "model name");
  std::string load;
  std::ifstream("/proc/loadavg") >> load;
  std::printf("machine:%s, %u hardware threads, load %s at start\n", model.c_str(),
              std::thread::hardware_concurrency(), load.c_str());
  std::printf("libvips %s, %d worker threads per pipeline\n", vips_version_string(),
              vips_concurrency_get());
}

struct Row {
  std::string name;
  std::function<bool()> run;
  double best = 0;  // seconds; 0 until it ran
};

bool ParseOptions(int argc, char** argv, Options* options) {
  fs::path self = fs::absolute(argv[0]).parent_path();
  options->cache = self / "bench-images";
  options->out = self / "bench-out";
  options->vitrine = self / "vitrine";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--count" && hasValue) {
      options->count = std::atoi(argv[++i]);
    } else if (arg == "--rounds" && hasValue) {
      options->rounds = std::atoi(argv[++i]);
    } else if (arg == "--cache" && hasValue) {
      options->cache = argv[++i];
    } else if (arg == "--out" && hasValue) {
      options->out = argv[++i];
    } else if (arg == "--vitrine" && hasValue) {
      options->vitrine = argv[++i];
    } else if (arg == "--skip-peer") {
      options->runPeer = false;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--count N] [--rounds R] [--cache DIR] [--out DIR] [--vitrine PATH] "
                   "[--skip-peer]\n",
                   argv[0]);
      return false;
    }
  }
  return options->count > 0 && options->rounds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) return 2;
  fixtures::StartImages();
  std::vector<fs::path> photos = PreparePhotos(options);
  fs::remove_all(options.out);
  const fs::path source = SourceFolder(photos, options.out);
  const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, int(photos.size()));

  std::vector<Row> rows;
  if (access(options.vitrine.c_str(), X_OK) == 0) {
    rows.push_back({"vitrine build (whole gallery)", [&] {
                      return ExportThroughCommand(options.vitrine, source, options.out / "gallery");
                    }});
  } else {
    std::printf("%s is not built: its row is left out\n", options.vitrine.c_str());
  }
  rows.push_back({"document layer (engine alone)",
                  [&] { return ExportThroughDocuments(photos, options.out / "documents"); }});
  rows.push_back({"libvips alone, one file at a time",
                  [&] { return ExportThroughVips(photos, options.out / "vips-1", 1); }});
  rows.push_back({"libvips alone, " + std::to_string(threads) + " files at a time",
                  [&] { return ExportThroughVips(photos, options.out / "vips-n", threads); }});
  if (options.runPeer) {
    rows.push_back({"vipsthumbnail (two sizes)",
                    [&] { return ExportThroughPeer(photos, options.out / "peer"); }});
  }

  PrintMachine();
  std::printf("%zu photos of %d x %d; each: a %d px image and a %d px thumbnail; best of %d\n",
              photos.size(), kPhotoWidth, kPhotoHeight, kImageSize, kThumbSize, options.rounds);
  for (int round = 0; round < options.rounds; ++round) {
    for (Row& row : rows) {
      Clock::time_point start = Clock::now();
      if (!row.run()) {
        std::printf("%s failed; is everything it needs installed?\n", row.name.c_str());
        return 1;
      }
      double seconds = Seconds(start);
      if (row.best == 0 || seconds < row.best) row.best = seconds;
    }
  }

  const double peer = options.runPeer ? rows.back().best : 0;
  std::printf("\n%-36s %9s %10s %16s\n", "", "seconds", "images/s", "x vipsthumbnail");
  for (const Row& row : rows) {
    std::printf("%-36s %9.2f %10.1f", row.name.c_str(), row.best, photos.size() / row.best);
    if (peer > 0) std::printf(" %15.2fx", peer / row.best);
    std::printf("\n");
  }
  return 0;
}
