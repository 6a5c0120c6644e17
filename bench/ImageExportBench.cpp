// Benchmark of the image engine's export: for each of a folder of 12-megapixel JPEGs, a 350-pixel
// image and a 75-pixel thumbnail, as a gallery build asks for them (open, resize, save, resize,
// save, close), beside vipsthumbnail making the same two sizes in the same run.
//
//   vitrine_image_bench [--count N] [--cache DIR] [--out DIR] [--skip-peer]
//
// The photos are generated once into the cache folder (default: bench-images beside the
// program) and reused by later runs.
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/Document.h"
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
  fs::path cache;
  fs::path out;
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
    host::image::ImageStatus status = host::image::Document::Open(photo.string(), {}, &document);
    if (status.ok()) status = document->ConvertToRGB(true);
    if (status.ok()) status = document->Resize(kImageSize, Short(kImageSize));
    if (status.ok()) {
      status = document->SaveJpeg((out / "images" / photo.filename()).string(), kQuality);
    }
    if (status.ok()) status = document->Resize(kThumbSize, Short(kThumbSize));
    if (status.ok()) {
      status = document->SaveJpeg((out / "thumbnails" / photo.filename()).string(), kQuality);
    }
    if (!status.ok()) {
      std::fprintf(stderr, "%s\n", status.message().c_str());
      return false;
    }
  }
  return true;
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// vipsthumbnail makes each size from the source, one process per size over all the photos.
bool ExportThroughPeer(const std::vector<fs::path>& photos, const fs::path& out) {
  for (int size : {kImageSize, kThumbSize}) {
    fs::path folder = out / ("peer-" + std::to_string(size));
    fs::create_directories(folder);
    std::string command = "vipsthumbnail --size " + std::to_string(size) + " -o " +
                          Quote((folder / "%s.jpg").string() + "[Q=60,strip]");
    for (const fs::path& photo : photos) command += " " + Quote(photo.string());
    int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  }
  return true;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  fs::path self = fs::absolute(argv[0]).parent_path();
  options->cache = self / "bench-images";
  options->out = self / "bench-out";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--count" && hasValue) {
      options->count = std::atoi(argv[++i]);
    } else if (arg == "--cache" && hasValue) {
      options->cache = argv[++i];
    } else if (arg == "--out" && hasValue) {
      options->out = argv[++i];
    } else if (arg == "--skip-peer") {
      options->runPeer = false;
    } else {
      std::fprintf(stderr, "usage: %s [--count N] [--cache DIR] [--out DIR] [--skip-peer]\n",
                   argv[0]);
      return false;
    }
  }
  return options->count > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) return 2;
  fixtures::StartImages();
  std::vector<fs::path> photos = PreparePhotos(options);
  fs::remove_all(options.out);

  std::printf("%zu photos of %d x %d; each: a %d px image and a %d px thumbnail\n", photos.size(),
              kPhotoWidth, kPhotoHeight, kImageSize, kThumbSize);
  Clock::time_point start = Clock::now();
  if (!ExportThroughDocuments(photos, options.out)) return 1;
  double ours = Seconds(start);
  std::printf("%-34s %7.2f s  %7.1f images/s\n", "vitrine documents", ours, photos.size() / ours);

  if (options.runPeer) {
    start = Clock::now();
    if (!ExportThroughPeer(photos, options.out)) {
      std::printf("vipsthumbnail did not run; is libvips-tools installed?\n");
      return 1;
    }
    double peer = Seconds(start);
    std::printf("%-34s %7.2f s  %7.1f images/s\n", "vipsthumbnail (two sizes)", peer,
                photos.size() / peer);
    std::printf("ratio: %.2fx the peer's speed\n", peer / ours);
  }
  return 0;
}
