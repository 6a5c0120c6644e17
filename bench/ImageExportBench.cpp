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
//                       [--sets jpeg12,jpeg40,png12]
//
// The photos are generated once, on every core, into the cache folder (default: bench-images
// beside the program) and reused. With several rounds each row keeps its best time (a shared
// machine).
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

#include "image/JpegQuality.h"
#include "support/ImageFixtures.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kImageSize = 350;  // the long side of the gallery image
constexpr int kThumbSize = 75;   // the long side of the thumbnail
constexpr int kQuality = 5;      // the host's scale: the build's default
constexpr int kFilesPerProcess = 7;

struct PhotoSet {
  std::string name;  // for --sets and the cache
  std::string title;
  int width, height;
  const char* extension;
};

const PhotoSet kSets[] = {
    {"jpeg12", "12-megapixel JPEGs (4000 x 3000, quality 90)", 4000, 3000, ".jpg"},
    {"jpeg40", "40-megapixel JPEGs (7300 x 5480, quality 90)", 7300, 5480, ".jpg"},
    {"png12", "12-megapixel PNGs (4000 x 3000)", 4000, 3000, ".png"},
};

struct Options {
  int count = 100;
  int rounds = 1;
  fs::path cache;
  fs::path out;
  fs::path vitrine;
  std::vector<std::string> sets = {"jpeg12", "jpeg40", "png12"};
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

// Runs command in a shell, timing it and taking its peak memory.
Outcome Run(const std::string& command) {
  Outcome outcome;
  const Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return outcome;
  outcome.seconds = Seconds(start);
  outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  outcome.peakKib = usage.ru_maxrss;
  outcome.cpuSeconds = SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime);
  return outcome;
}

bool IsCached(const fs::path& path, const PhotoSet& set) {
  if (!fs::exists(path)) return false;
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
  for (int i = part; i < count; i += parts) {
    char name[32];
    std::snprintf(name, sizeof name, "photo-%03d%s", i, set.extension);
    const fs::path path = folder / name;
    if (IsCached(path, set)) continue;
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

std::string VitrineBuild(const Options& options, const fs::path& source, const fs::path& out,
                         int jobs) {
  return Quote(options.vitrine.string()) + " build " + Quote(source.string()) + " " +
         Quote(out.string()) + " --image-size " + std::to_string(kImageSize) + " --thumb-size " +
         std::to_string(kThumbSize) + " --jobs " + std::to_string(jobs) + " --quiet --yes";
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
};

void RunRows(std::vector<Row>& rows, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    for (Row& row : rows) {
      fs::remove_all(row.out);
      const Outcome outcome = Run(row.command);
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
    } else if (arg == "--sets" && hasValue) {
      options->sets.clear();
      std::stringstream list(argv[++i]);
      for (std::string name; std::getline(list, name, ',');) options->sets.push_back(name);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--count N] [--rounds R] [--cache DIR] [--out DIR] [--vitrine PATH] "
                   "[--sets jpeg12,jpeg40,png12]\n",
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
  if (access(options.vitrine.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "%s is not built; build the vitrine target first\n",
                 options.vitrine.c_str());
    return 1;
  }
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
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
    const std::string pin = "taskset -c 0 ";
    std::vector<Row> rows = {
        {"vitrine build --jobs 1, one core",
         pin + VitrineBuild(options, source, out / "v1", 1),
         out / "v1",
         {}},
        {"vipsthumbnail, one core", pin + PeerRecipe(source, out / "p1", 1), out / "p1", {}},
        {"vitrine build --jobs " + std::to_string(cores),
         VitrineBuild(options, source, out / "vn", cores),
         out / "vn",
         {}},
        {"vipsthumbnail, xargs -P" + std::to_string(cores),
         PeerRecipe(source, out / "pn", cores),
         out / "pn",
         {}},
    };
    RunRows(rows, options.rounds);

    // A Markdown table, ready for bench/RESULTS.md.
    std::printf("\n%d %s; each: a %d px image and a %d px thumbnail (load %s after)\n\n", count,
                set.title.c_str(), kImageSize, kThumbSize, Load().c_str());
    std::printf("| %-34s | %8s | %8s | %15s | %8s | %8s | %10s |\n", "", "seconds", "photos/s",
                "x vipsthumbnail", "peak MiB", "CPU s", "cores busy");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(),
                std::string(10, '-').c_str(), std::string(10, '-').c_str(),
                std::string(17, '-').c_str(), std::string(10, '-').c_str(),
                std::string(10, '-').c_str(), std::string(12, '-').c_str());
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      // Each vitrine row beside the vipsthumbnail row on the same cores.
      char ratio[32] = "";
      if (i % 2 == 0)
        std::snprintf(ratio, sizeof ratio, "%.2fx", rows[i + 1].best.seconds / row.best.seconds);
      std::printf("| %-34s | %8.2f | %8.1f | %15s | %8ld | %8.1f | %10.1f |\n", row.name.c_str(),
                  row.best.seconds, count / row.best.seconds, ratio, row.best.peakKib / 1024,
                  row.best.cpuSeconds, row.best.cpuSeconds / row.best.seconds);
    }
    std::fflush(stdout);
  }
  std::printf("\nwhole run: %.0f s\n", Seconds(start));
  return 0;
}
