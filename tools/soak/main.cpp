// ondix_soak: the whole app in real time on a running JACK server for a given number of
// minutes, launch after launch, each launch started, played and put through its paces by a
// script (see SoakScript). Samples the app's resident memory every 10 s, counts the server's
// xruns through a client of its own and collects the render callback's timing that each
// launch logs at exit. Fails (status 1) on a crash, on a script line the app could not carry
// out, or when memory grows by more than the allowed amount after a launch's first minute.
//
//   ondix_soak [--minutes N] [--launch-minutes M] [--app PATH] [--out DIR]
//              [--max-growth-mb MB] [--screen WxH]

#include "platform/audio/RenderSummary.h"
#include "tools/soak/AppProcess.h"
#include "tools/soak/SoakScript.h"
#include "tools/soak/XrunCounter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kSampleSeconds = 10.0;
constexpr double kSettleSeconds = 60.0; // growth is measured from here on in each launch

struct Options {
    double minutes = 60.0;
    double launchMinutes = 10.0;
    std::string app;
    std::string out = "soak-out";
    double maxGrowthMb = 20.0;
    double width = 375.0;
    double height = 667.0;
};

struct Launch {
    int number = 0;
    double seconds = 0.0;
    std::string status;
    bool clean = false;
    std::optional<platform::RenderTimer::Figures> timing;
    std::vector<std::string> skipped; // script lines the app could not carry out
    double growthMb = 0.0;            // largest rise over the sample at the first minute
};

struct Sample {
    int launch;
    double launchSeconds;
    double totalSeconds;
    double rssMb;
};

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (a == "--minutes" && (v = value())) {
            o.minutes = std::atof(v->c_str());
        } else if (a == "--launch-minutes" && (v = value())) {
            o.launchMinutes = std::atof(v->c_str());
        } else if (a == "--app" && (v = value())) {
            o.app = *v;
        } else if (a == "--out" && (v = value())) {
            o.out = *v;
        } else if (a == "--max-growth-mb" && (v = value())) {
            o.maxGrowthMb = std::atof(v->c_str());
        } else if (a == "--screen" && (v = value()) &&
                   std::sscanf(v->c_str(), "%lfx%lf", &o.width, &o.height) == 2) {
        } else {
            return std::nullopt;
        }
    }
    if (!(o.minutes > 0.0) || !(o.launchMinutes >= 1.0)) {
        return std::nullopt;
    }
    if (o.app.empty()) {
        o.app = (fs::read_symlink("/proc/self/exe").parent_path() / "ondix").string();
    }
    return o;
}

// What a launch's log says: the render timing it logged at exit, and the script lines it could
// not carry out (a script that drifts from the app would soak far less than it claims to).
struct LogSummary {
    std::optional<platform::RenderTimer::Figures> timing;
    std::vector<std::string> skipped;
};

LogSummary readLog(const std::string& logPath) {
    std::ifstream in(logPath);
    LogSummary summary;
    for (std::string text; std::getline(in, text);) {
        if (auto timing = platform::readRenderSummary(text)) {
            summary.timing = timing;
        } else if (text.find("script line ") != std::string::npos) {
            summary.skipped.push_back(text);
        }
    }
    return summary;
}

std::string fixed(double v, int digits = 1) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: ondix_soak [--minutes N] [--launch-minutes M (>= 1)] "
                             "[--app PATH] [--out DIR] [--max-growth-mb MB] [--screen WxH]\n");
        return 2;
    }
    const Options& o = *options;
    if (!fs::exists(o.app)) {
        std::fprintf(stderr, "ondix_soak: no app at %s\n", o.app.c_str());
        return 2;
    }
    fs::create_directories(o.out);
    const fs::path out = fs::absolute(o.out);
    XrunCounter xruns;
    if (!xruns.connected()) {
        std::fprintf(stderr, "ondix_soak: %s; start one first (scripts/jack-dummy.sh start)\n",
                     xruns.error().c_str());
        return 2;
    }

    using Clock = std::chrono::steady_clock;
    const auto soakStart = Clock::now();
    auto since = [](Clock::time_point t) {
        return std::chrono::duration<double>(Clock::now() - t).count();
    };
    const double total = o.minutes * 60.0;
    std::vector<Launch> launches;
    std::vector<Sample> samples;
    std::ofstream memory(out / "memory.csv");
    memory << "launch,launch_seconds,total_seconds,rss_mb\n";

    for (int n = 1; since(soakStart) < total - 1.0; ++n) {
        Launch launch;
        launch.number = n;
        // The last launch takes what is left (at least a minute).
        launch.seconds = std::max(60.0, std::min(o.launchMinutes * 60.0, total - since(soakStart)));
        const std::string stem = "launch-" + std::to_string(n);
        const std::string scriptPath = (out / (stem + ".txt")).string();
        const std::string logPath = (out / (stem + ".log")).string();
        std::ofstream(scriptPath) << SoakScript::text(
            launch.seconds, (out / (stem + "-state.json")).string(), o.width, o.height);
        const std::vector<std::string> argv = {
            o.app,        "--headless",
            "--audio",    "device",
            "--midi",     "jack",
            "--screen",   fixed(o.width, 0) + "x" + fixed(o.height, 0),
            "--defaults", (out / "defaults.json").string(),
            "--script",   scriptPath,
            "--seconds",  fixed(launch.seconds, 0)};
        std::printf("launch %d: %.0f s\n", n, launch.seconds);
        std::fflush(stdout);
        AppProcess app(argv, logPath);
        const auto launchStart = Clock::now();
        double nextSample = 0.0;
        std::optional<double> settled;
        while (!app.poll() && since(launchStart) < launch.seconds + 60.0) {
            const double t = since(launchStart);
            if (t >= nextSample) {
                const double rss = static_cast<double>(app.residentBytes()) / (1024.0 * 1024.0);
                if (rss > 0.0) {
                    samples.push_back({n, t, since(soakStart), rss});
                    memory << n << "," << fixed(t) << "," << fixed(since(soakStart)) << ","
                           << fixed(rss, 2) << "\n"
                           << std::flush;
                    if (!settled && t >= kSettleSeconds) {
                        settled = rss;
                    }
                    if (settled) {
                        launch.growthMb = std::max(launch.growthMb, rss - *settled);
                    }
                }
                nextSample += kSampleSeconds;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        app.waitOrStop(0.0);
        launch.status = app.status();
        launch.clean = app.endedCleanly();
        LogSummary log = readLog(logPath);
        launch.timing = log.timing;
        launch.skipped = std::move(log.skipped);
        std::printf("launch %d: %s, memory growth after the first minute %.1f MB\n", n,
                    launch.status.c_str(), launch.growthMb);
        launches.push_back(launch);
    }

    // The report: every launch, memory at the marks, xruns and the callback's timing.
    auto memoryAt = [&samples](double seconds) -> std::optional<double> {
        for (const Sample& s : samples) {
            if (s.totalSeconds >= seconds) {
                return s.rssMb;
            }
        }
        return std::nullopt;
    };
    bool failed = false;
    std::ostringstream report;
    report << "soak: " << fixed(since(soakStart) / 60.0) << " min, " << launches.size()
           << " launches, JACK buffer period " << fixed(xruns.periodSeconds() * 1e3, 2)
           << " ms, xruns " << xruns.xruns() << "\n";
    for (double mark : {60.0, 300.0, 3600.0}) {
        if (auto m = memoryAt(mark)) {
            report << "memory at " << fixed(mark / 60.0, 0) << " min: " << fixed(*m) << " MB\n";
        }
    }
    if (!samples.empty()) {
        report << "memory at the end: " << fixed(samples.back().rssMb) << " MB\n";
    }
    double worstMax = 0.0;
    double worstP999 = 0.0;
    for (const Launch& l : launches) {
        report << "launch " << l.number << ": " << l.status << ", " << fixed(l.seconds, 0)
               << " s, growth after 1 min " << fixed(l.growthMb) << " MB";
        if (l.timing) {
            const double maxMs = l.timing->maxSeconds * 1e3;
            const double p999Ms = l.timing->p999Seconds * 1e3;
            report << ", render " << l.timing->calls << " calls, max " << fixed(maxMs, 3)
                   << " ms, 99.9% " << fixed(p999Ms, 3) << " ms of a "
                   << fixed(l.timing->periodSeconds * 1e3, 3) << " ms period (" << l.timing->frames
                   << " frames at " << l.timing->rate << " Hz)";
            worstMax = std::max(worstMax, maxMs);
            worstP999 = std::max(worstP999, p999Ms);
        } else {
            report << ", no render timing logged";
        }
        report << "\n";
        if (!l.clean) {
            report << "FAIL: launch " << l.number << " ended with " << l.status << "\n";
            failed = true;
        }
        if (!l.skipped.empty()) {
            report << "FAIL: launch " << l.number << " could not carry out " << l.skipped.size()
                   << " script lines, the first: " << l.skipped.front() << "\n";
            failed = true;
        }
        if (l.growthMb > o.maxGrowthMb) {
            report << "FAIL: launch " << l.number << " grew " << fixed(l.growthMb)
                   << " MB after its first minute (limit " << fixed(o.maxGrowthMb) << ")\n";
            failed = true;
        }
    }
    report << "render callback, worst of all launches: max " << fixed(worstMax, 3) << " ms, 99.9% "
           << fixed(worstP999, 3) << " ms\n";
    std::fputs(report.str().c_str(), stdout);
    std::ofstream(out / "report.txt") << report.str();
    return failed ? 1 : 0;
}
