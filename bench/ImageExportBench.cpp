// Benchmark of a gallery's images against vipsthumbnail's best recipe. For each photo of a set:
// a 350-pixel image and a 75-pixel thumbnail at the build's default quality, made by
//   - `vitrine build --jobs 1` pinned to one core (taskset), and vipsthumbnail on that core:
//     the 350-pixel image from the photo, the thumbnail from the 350-pixel file, one process
//     for all photos, one libvips worker;
//   - `vitrine build` with one job per core, and vipsthumbnail's same recipe run as many at a
//     time with xargs (seven photos per process, one libvips worker each).
// Sets of --count photo-like photos (100 by default): 12-megapixel JPEGs, 40-megapixel JPEGs and
// 12-megapixel PNGs. It prints the machine and one Markdown table per set: seconds, photos per
// second, vitrine's rate beside vipsthumbnail's on the same cores, the peak memory of the
// largest process, and the CPU time with the cores it kept busy on average.
//
//   vitrine_image_bench [--count N] [--rounds R] [--cache DIR] [--out DIR] [--vitrine PATH]
//                       [--sets jpeg12,jpeg40,png12,photos] [--prepare] [--quality]
//
// The photos are generated once, on every core (--prepare: and nothing else), into the cache
// folder (default: bench-images beside the program) and reused; photos numbered beyond --count
// are removed from it. With several rounds each row keeps its best time (a shared machine).
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "image/Document.h"
#include "image/JpegQuality.h"
#include "support/ImageFixtures.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kImageSize = 350;  // the long side of the gallery image
constexpr int kThumbSize = 75;   // the long side of the thumbnail
constexpr int kQuality = 5;      // the host's scale: the build's default
constexpr int kFilesPerProcess = 7;
constexpr int kTimelineStepMs = 100;

struct PhotoSet {
  std::string name;  // for --sets and the cache
  std::string title;
  int width, height;
  const char* extension;
  // Real photographs copied in turn instead of generated pictures (width and height unused).
  const char* photographs = nullptr;
};

// Debian's mate-backgrounds (scripts/install-deps installs it): 1280 to 2560 pixels wide.
constexpr const char* kPhotographs = "/usr/share/backgrounds/mate/nature";

const PhotoSet kSets[] = {
    {"jpeg12", "12-megapixel JPEGs (4000 x 3000, quality 90)", 4000, 3000, ".jpg"},
    {"jpeg40", "40-megapixel JPEGs (7300 x 5480, quality 90)", 7300, 5480, ".jpg"},
    {"png12", "12-megapixel PNGs (4000 x 3000)", 4000, 3000, ".png"},
    {"photos", "photographs of mate-backgrounds (1280 to 2560 pixels wide), in turn", 0, 0, ".jpg",
     kPhotographs},
};

struct Options {
  int count = 100;
  int rounds = 1;
  fs::path cache;
  fs::path out;
  fs::path vitrine;
  std::vector<std::string> sets = {"jpeg12", "jpeg40", "png12", "photos"};
  bool quality = false;  // the image quality table of the load-time shrink, and nothing else
  bool prepare = false;  // only make the photos (ahead of a run on a quiet machine)
};

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct Outcome {
  bool ok = false;
  double seconds = 0;
  long peakKib = 0;  // the largest resident size of the process and those it waited for
  // CPU time (user and system) of the process and those it waited for: on a machine shared
  // with other work, the seconds say less than the CPU spent and the cores kept busy.
  double cpuSeconds = 0;
};

double SecondsOf(const struct timeval& time) { return double(time.tv_sec) + time.tv_usec / 1e6; }

// The CPU seconds that process pid has used so far, every thread counted; -1 once it is gone.
double CpuSecondsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // After the name: state (3) ... utime (14) and stime (15).
  for (int i = 3; i < 14 && fields >> field; ++i) {
  }
  double user = 0, system = 0;
  if (!(fields >> user >> system)) return -1;
  return (user + system) / double(sysconf(_SC_CLK_TCK));
}

// Runs command in a shell, timing it and taking its peak memory. With a timeline, the command
// must exec the program (the shell's process becomes it), whose cores busy are sampled.
Outcome Run(const std::string& command, std::vector<double>* timeline = nullptr) {
  Outcome outcome;
  const Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (timeline != nullptr) {
    timeline->clear();
    double before = 0;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kTimelineStepMs));
      siginfo_t info{};
      if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) {
        break;
      }
      const double now = CpuSecondsOf(pid);
      if (now < 0) break;
      timeline->push_back((now - before) / (kTimelineStepMs / 1000.0));
      before = now;
    }
  }
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return outcome;
  outcome.seconds = Seconds(start);
  outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  outcome.peakKib = usage.ru_maxrss;
  outcome.cpuSeconds = SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime);
  return outcome;
}

bool IsCached(const fs::path& path, const PhotoSet& set) {
  if (!fs::exists(path)) return false;
  if (set.photographs != nullptr) return true;
  try {
    vips::VImage header = vips::VImage::new_from_file(path.c_str());
    return header.width() == set.width && header.height() == set.height;
  } catch (const vips::VError&) {
    return false;
  }
}

// The photos of set numbered part, part + parts, ... below count, in folder. Runs in a child
// process: this process stays small, and the programs it runs inherit its memory as the start
// of their peak.
void MakePhotos(const PhotoSet& set, int count, const fs::path& folder, int part, int parts) {
  fixtures::StartImages();
  vips_concurrency_set(1);  // one process per core
  std::vector<fs::path> photographs;
  if (set.photographs != nullptr) {
    for (const auto& entry : fs::directory_iterator(set.photographs)) {
      photographs.push_back(entry.path());
    }
    std::sort(photographs.begin(), photographs.end());
    if (photographs.empty()) _exit(1);
  }
  for (int i = part; i < count; i += parts) {
    char name[32];
    std::snprintf(name, sizeof name, "photo-%04d%s", i, set.extension);
    const fs::path path = folder / name;
    if (IsCached(path, set)) continue;
    if (!photographs.empty()) {
      fs::copy_file(photographs[size_t(i) % photographs.size()], path);
      continue;
    }
    vips::VImage photo = fixtures::PhotoLike(set.width, set.height, i);
    if (std::string(set.extension) == ".png") {
      photo.pngsave(path.c_str());
    } else {
      fixtures::WriteJpeg(path.string(), photo, 90);
    }
  }
}

// The set's photos, made once on every core into the cache and reused.
fs::path PreparePhotos(const PhotoSet& set, int count, const Options& options, int cores) {
  const fs::path folder = options.cache / set.name;
  fs::create_directories(folder);
  // Photos beyond count from an earlier run with a larger one are left out of the set.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string stem = entry.path().stem().string();
    if (stem.size() > 6 && std::atoi(stem.c_str() + 6) >= count) fs::remove(entry.path());
  }
  std::fflush(stdout);
  const Clock::time_point start = Clock::now();
  std::vector<pid_t> children;
  for (int part = 0; part < cores; ++part) {
    const pid_t pid = fork();
    if (pid == 0) {
      MakePhotos(set, count, folder, part, cores);
      _exit(0);
    }
    children.push_back(pid);
  }
  bool made = true;
  for (pid_t pid : children) {
    int status = 0;
    made = made && pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }
  if (!made) {
    std::printf("could not make the photos in %s\n", folder.c_str());
    std::exit(1);
  }
  if (Seconds(start) > 1) {
    std::printf("photos of %d x %d made in %.0f s into %s\n", set.width, set.height, Seconds(start),
                folder.c_str());
  }
  return folder;
}

// jobs 0: the command's default (the CPUs it may use).
std::string VitrineBuild(const Options& options, const fs::path& source, const fs::path& out,
                         int jobs) {
  return Quote(options.vitrine.string()) + " build " + Quote(source.string()) + " " +
         Quote(out.string()) + " --image-size " + std::to_string(kImageSize) + " --thumb-size " +
         std::to_string(kThumbSize) + (jobs > 0 ? " --jobs " + std::to_string(jobs) : "") +
         " --quiet --yes";
}

// vipsthumbnail: the image from each photo, then the thumbnail from each image; processes
// running at once (1: all photos in one process each time). One libvips worker per process.
std::string PeerRecipe(const fs::path& source, const fs::path& out, int processes) {
  const std::string q = "[Q=" + std::to_string(host::image::LibjpegQuality(kQuality)) + ",strip]";
  const std::string images = (out / "images").string();
  const std::string thumbs = (out / "thumbnails").string();
  auto step = [&](const std::string& from, int size, const std::string& into) {
    const std::string thumbnail =
        "vipsthumbnail --size " + std::to_string(size) + " -o " + Quote(into + "/%s.jpg" + q);
    if (processes == 1) return thumbnail + " " + from + "/*";
    return "ls -d " + from + "/* | xargs -P" + std::to_string(processes) + " -n" +
           std::to_string(kFilesPerProcess) + " " + thumbnail;
  };
  return "mkdir -p " + Quote(images) + " " + Quote(thumbs) + " && export VIPS_CONCURRENCY=1 && " +
         step(Quote(source.string()), kImageSize, images) + " && " +
         step(Quote(images), kThumbSize, thumbs);
}

struct Row {
  std::string name;
  std::string command;
  fs::path out;
  Outcome best;
  bool hasTimeline = false;
  std::vector<double> timeline;  // cores busy every kTimelineStepMs, of the best round
};

// Rounds interleaved: every row once, then every row again, so that a change of the machine's
// load falls on both tools alike.
void RunRows(std::vector<Row>& rows, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    for (Row& row : rows) {
      fs::remove_all(row.out);
      std::vector<double> timeline;
      const Outcome outcome = Run(row.command, row.hasTimeline ? &timeline : nullptr);
      if (outcome.ok && (!row.best.ok || outcome.seconds < row.best.seconds)) {
        row.timeline = timeline;
      }
      if (!outcome.ok) {
        std::printf("%s failed: %s\n", row.name.c_str(), row.command.c_str());
        std::exit(1);
      }
      if (!row.best.ok || outcome.seconds < row.best.seconds) row.best = outcome;
    }
  }
}

std::string FirstLineStartingWith(const char* file, const std::string& prefix) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) return line.substr(line.find(':') + 1);
  }
  return "";
}

std::string Load() {
  std::string one, five;
  std::ifstream("/proc/loadavg") >> one >> five;
  return one + " " + five;
}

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
    } else if (arg == "--prepare") {
      options->prepare = true;
    } else if (arg == "--quality") {
      options->quality = true;
    } else if (arg == "--sets" && hasValue) {
      options->sets.clear();
      std::stringstream list(argv[++i]);
      for (std::string name; std::getline(list, name, ',');) options->sets.push_back(name);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--count N] [--rounds R] [--cache DIR] [--out DIR] [--vitrine PATH] "
                   "[--sets jpeg12,jpeg40,png12,photos] [--prepare] [--quality]\n",
                   argv[0]);
      return false;
    }
  }
  return options->count > 0 && options->rounds > 0;
}

// The 1/8-or-not choice of the engine against the 1/4 decode, both after the encode at the
// build's quality, each beside a full decode resized with lanczos3: the SSIM the engine's
// choice gives up, per photo of each set, at the long side size (or, with reduction, the size
// that reduces the photo so many times).
struct QualityRow {
  int photos = 0, eighths = 0;
  double sumLoss = 0, worstLoss = -1;
};

vips::VImage EncodedAt(const fs::path& path, int width, int height, int largestShrink,
                       int* shrink) {
  host::image::OpenOptions open;
  open.largestLoadShrink = largestShrink;
  std::unique_ptr<host::image::Document> document;
  std::string bytes;
  if (!host::image::Document::Open(path.string(), open, &document).IsOk() ||
      !document->Resize(width, height).IsOk() || !document->EncodeJpeg(kQuality, &bytes).IsOk()) {
    std::printf("could not make the image of %s\n", path.c_str());
    std::exit(1);
  }
  *shrink = document->lastLoadShrink();
  return vips::VImage::new_from_buffer(bytes, "").copy_memory();
}

QualityRow MeasureQuality(const fs::path& folder, int count, double reduction) {
  QualityRow row;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(folder)) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  if (paths.size() > size_t(count)) paths.resize(size_t(count));
  for (const fs::path& path : paths) {
    vips::VImage full = vips::VImage::new_from_file(path.c_str());
    const double factor =
        reduction > 0 ? reduction : double(std::max(full.width(), full.height())) / kImageSize;
    const int width = std::max(1, int(std::lround(full.width() / factor)));
    const int height = std::max(1, int(std::lround(full.height() / factor)));
    vips::VImage reference = full.resize(double(width) / full.width(),
                                         vips::VImage::option()
                                             ->set("vscale", double(height) / full.height())
                                             ->set("kernel", VIPS_KERNEL_LANCZOS3));
    reference = reference.crop(0, 0, std::min(width, reference.width()),
                               std::min(height, reference.height()));
    int picked = 0, quarter = 0;
    const double loss = fixtures::Ssim(EncodedAt(path, width, height, 4, &quarter), reference) -
                        fixtures::Ssim(EncodedAt(path, width, height, 8, &picked), reference);
    ++row.photos;
    row.eighths += picked == 8 ? 1 : 0;
    row.sumLoss += loss;
    row.worstLoss = std::max(row.worstLoss, loss);
  }
  return row;
}

int PrintQuality(const Options& options, int cores) {
  fixtures::StartImages();
  const int count = std::min(options.count, 24);
  std::printf(
      "SSIM given up by the engine's load-time shrink beside the 1/4 decode, each against "
      "a full decode resized with lanczos3, after the encode at quality %d (%d photos of "
      "each set at most)\n\n",
      kQuality, count);
  std::printf("| %-10s | %-22s | %6s | %8s | %10s | %10s |\n", "set", "size", "photos", "at 1/8",
              "mean loss", "worst loss");
  std::printf(
      "|------------|------------------------|--------|----------|------------|------------|\n");
  for (const PhotoSet& set : kSets) {
    if (std::find(options.sets.begin(), options.sets.end(), set.name) == options.sets.end()) {
      continue;
    }
    const fs::path folder = PreparePhotos(set, count, options, cores);
    for (const double reduction : {0.0, 4000.0 / kImageSize}) {
      // The photographs are too small to come 11.4 times down to 350 pixels: also at 11.4x.
      if (reduction > 0 && set.photographs == nullptr) continue;
      const QualityRow row = MeasureQuality(folder, count, reduction);
      const std::string size = reduction > 0 ? "11.4 times down" : "350 px long side";
      std::printf("| %-10s | %-22s | %6d | %8d | %10.5f | %10.5f |\n", set.name.c_str(),
                  size.c_str(), row.photos, row.eighths, row.sumLoss / std::max(1, row.photos),
                  row.worstLoss);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) return 2;
  if (access(options.vitrine.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "%s is not built; build the vitrine target first\n",
                 options.vitrine.c_str());
    return 1;
  }
  cpu_set_t mask;
  const int cores = sched_getaffinity(0, sizeof mask, &mask) == 0
                        ? std::max(1, CPU_COUNT(&mask))
                        : int(std::max(1u, std::thread::hardware_concurrency()));
  if (options.quality) return PrintQuality(options, cores);
  if (options.prepare) {
    for (const PhotoSet& set : kSets) {
      if (std::find(options.sets.begin(), options.sets.end(), set.name) != options.sets.end()) {
        PreparePhotos(set, options.count, options, cores);
      }
    }
    return 0;
  }
  std::printf("machine:%s, %d hardware threads, load %s at start\n",
              FirstLineStartingWith("/proc/cpuinfo", "model name").c_str(), cores, Load().c_str());
  std::printf("libvips %s; best of %d; peak: the largest process's resident memory\n",
              vips_version_string(), options.rounds);

  const Clock::time_point start = Clock::now();
  for (const PhotoSet& set : kSets) {
    if (std::find(options.sets.begin(), options.sets.end(), set.name) == options.sets.end()) {
      continue;
    }
    const int count = options.count;
    const fs::path source = PreparePhotos(set, count, options, cores);
    const fs::path out = options.out / set.name;
    // The same cores for both tools in each pair; vitrine takes its default jobs from them.
    std::vector<Row> rows;
    const struct {
      std::string cores, label, name;
      int processes;
    } kPlaces[] = {{"taskset -c 0 ", "one core", "1", 1},
                   {"taskset -c 0,1 ", "two cores", "2", 2},
                   {"", std::to_string(cores) + " threads", "n", cores}};
    for (const auto& place : kPlaces) {
      Row vitrine{
          "vitrine build, " + place.label,
          "exec " + place.cores + VitrineBuild(options, source, out / ("v" + place.name), 0),
          out / ("v" + place.name),
          {},
          place.processes == cores,
          {}};
      rows.push_back(vitrine);
      rows.push_back(
          {"vipsthumbnail, " + place.label +
               (place.processes > 1 ? ", xargs -P" + std::to_string(place.processes) : ""),
           place.cores + "sh -c " +
               Quote(PeerRecipe(source, out / ("p" + place.name), place.processes)),
           out / ("p" + place.name),
           {},
           false,
           {}});
    }
    RunRows(rows, options.rounds);

    // A Markdown table, ready for bench/RESULTS.md.
    std::printf("\n%d %s; each: a %d px image and a %d px thumbnail (load %s after)\n\n", count,
                set.title.c_str(), kImageSize, kThumbSize, Load().c_str());
    std::printf("| %-38s | %8s | %8s | %15s | %8s | %8s | %10s | %10s |\n", "", "seconds",
                "photos/s", "x vipsthumbnail", "peak MiB", "CPU s", "CPU ms/ph", "cores busy");
    std::printf(
        "|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(40, '-').c_str(), std::string(10, '-').c_str(),
        std::string(10, '-').c_str(), std::string(17, '-').c_str(), std::string(10, '-').c_str(),
        std::string(10, '-').c_str(), std::string(12, '-').c_str(), std::string(12, '-').c_str());
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      // Each vitrine row beside the vipsthumbnail row on the same cores.
      char ratio[32] = "";
      if (i % 2 == 0)
        std::snprintf(ratio, sizeof ratio, "%.2fx", rows[i + 1].best.seconds / row.best.seconds);
      std::printf("| %-38s | %8.2f | %8.1f | %15s | %8ld | %8.1f | %10.0f | %10.1f |\n",
                  row.name.c_str(), row.best.seconds, count / row.best.seconds, ratio,
                  row.best.peakKib / 1024, row.best.cpuSeconds, 1000 * row.best.cpuSeconds / count,
                  row.best.cpuSeconds / row.best.seconds);
    }
    for (const Row& row : rows) {
      if (!row.hasTimeline || row.timeline.empty()) continue;
      // One character per step: the cores busy, as a digit (a letter from 10 on: a = 10).
      std::printf("\ntimeline of %s, cores busy every %d ms:\n", row.name.c_str(), kTimelineStepMs);
      std::string line;
      for (double busy : row.timeline) {
        const int whole = std::clamp(int(std::lround(busy)), 0, 35);
        line += char(whole < 10 ? '0' + whole : 'a' + whole - 10);
        if (line.size() == 100) {
          std::printf("  %s\n", line.c_str());
          line.clear();
        }
      }
      if (!line.empty()) std::printf("  %s\n", line.c_str());
    }
    std::fflush(stdout);
  }
  std::printf("\nwhole run: %.0f s\n", Seconds(start));
  return 0;
}
