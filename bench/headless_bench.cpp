// The demo played through from its recorded input file (demo/playthrough.input), as the
// real game program: headless, where frames follow one another as fast as they run, and
// in a window, where the frame timer paces them at 60 a second. Prints frames per second
// of wall time and how many times real time (60 frames a second) each run plays at.
//
// The windowed run needs a display: run under xvfb-run -a -s "-screen 0 1024x768x24"
// (it reports an error without one). Both runs leave sound out ("no_sound"), so the
// figures compare pacing and drawing only.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double REAL_TIME_FPS = 60.0;

struct RUN_RESULT {
  bool ok = false;
  double wall_seconds = 0.0;
  double cpu_seconds = 0.0;  // user and system time of the game process
};

// The frame of the input file's last line: the demo quits in that frame.
int last_frame(const std::string& input) {
  std::ifstream in(input);
  std::string line;
  int frame = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    int f;
    if (line.empty() || line[0] == '#' || !(words >> f)) continue;
    frame = f;
  }
  return frame;
}

// A scratch folder holding the demo's archive, the game's working directory.
std::string demo_folder() {
  char tmpl[] = "/tmp/headless_bench.XXXXXX";
  if (!mkdtemp(tmpl)) return "";
  std::string dir = tmpl;
  std::ifstream from(std::string(BENCH_BUILD_DIR) + "/demo/drune.dat", std::ios::binary);
  std::ofstream to(dir + "/drune.dat", std::ios::binary);
  if (!from || !to) return "";
  to << from.rdbuf();
  return dir;
}

RUN_RESULT run_game(const std::string& dir, const std::vector<std::string>& words) {
  std::vector<char*> argv;
  std::string program = GAME_PROGRAM;
  argv.push_back(program.data());
  std::vector<std::string> copy = words;
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);

  RUN_RESULT result;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    // The demo prints its milestones: keep them out of the figures.
    if (!std::freopen("output.txt", "w", stdout) || !std::freopen("output.txt", "a", stderr)) {
      _exit(127);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return result;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return result;
  auto end = std::chrono::steady_clock::now();
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.wall_seconds = std::chrono::duration<double>(end - start).count();
  result.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 +
                       usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
  return result;
}

void play_demo(benchmark::State& state, const std::vector<std::string>& mode) {
  setenv("LP_NUM_THREADS", "1", 0);
  std::string input = std::string(BENCH_SOURCE_DIR) + "/demo/playthrough.input";
  int frames = last_frame(input);
  std::string dir = demo_folder();
  if (frames == 0 || dir.empty()) {
    state.SkipWithError("the demo or its input file is missing: build the demo first");
    return;
  }
  std::vector<std::string> words = mode;
  words.push_back("no_sound");
  words.push_back("input=" + input);
  double wall = 0.0, cpu = 0.0;
  for (auto _ : state) {
    RUN_RESULT r = run_game(dir, words);
    if (!r.ok) {
      state.SkipWithError("the game did not finish the play-through with status 0");
      break;
    }
    state.SetIterationTime(r.wall_seconds);
    wall += r.wall_seconds;
    cpu += r.cpu_seconds;
  }
  std::system(("rm -rf '" + dir + "'").c_str());
  if (wall <= 0.0) return;
  double runs = static_cast<double>(state.iterations());
  double fps = frames * runs / wall;
  state.counters["frames"] = frames;
  state.counters["fps_wall"] = fps;
  state.counters["x_real_time"] = fps / REAL_TIME_FPS;
  state.counters["cpu_s"] = cpu / runs;
  state.counters["fps_cpu"] = frames * runs / cpu;  // what a machine to itself would reach
}

void BM_DemoPlaythroughHeadless(benchmark::State& state) {
  play_demo(state, {"headless"});
}

void BM_DemoPlaythroughWindowed(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("needs a display: run under xvfb-run");
    return;
  }
  play_demo(state, {"windowed"});
}

}  // namespace

BENCHMARK(BM_DemoPlaythroughHeadless)->UseManualTime()->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK(BM_DemoPlaythroughWindowed)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
