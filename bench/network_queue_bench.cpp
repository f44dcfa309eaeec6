// The HTTP request queue against plain libcurl: 1,000 page requests (form posts with the
// queue's two headers) to the local test server, one at a time, in the same run.
// Both sides reuse one connection (keep-alive) and neither installs signal handlers.
// Counters: requests per second of each side, the queue's extra time per request and the
// extra in percent against plain libcurl keeping bodies in memory; the same against plain
// libcurl that also stores each body in a file, as the queue must ("http_download"), done
// the leanest plain way (goal: under 10%, median of the rounds); and this process's CPU
// time per request on each side (the server is another process).
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchGoals.h"
#include "engine/core/Clock.h"
#include "engine/io/OS.h"
#include "engine/io/Paths.h"
#include "engine/net/HTTPRequest.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_DataLayer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestWebServer.h"

namespace {

constexpr int N = 1000;
double idle_frame_s = 0;  // one frame of the queue's tree with no transfer
long frames = 0;          // frames the queue's run took
double queueing_s = 0;    // the queue's run: time spent queueing the N requests

// One run of N requests: real time and this process's CPU time, in seconds.
struct Run {
    double wall = 0, cpu = 0, sys = 0;  // cpu: user and system time; sys: the system part
    Run& operator+=(const Run& o) {
        wall += o.wall;
        cpu += o.cpu;
        sys += o.sys;
        return *this;
    }
};

// This process's (user, system) CPU time in seconds.
std::pair<double, double> cpu_now() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return {double(ru.ru_utime.tv_sec) + double(ru.ru_utime.tv_usec) * 1e-6,
            double(ru.ru_stime.tv_sec) + double(ru.ru_stime.tv_usec) * 1e-6};
}

struct Timer {
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    std::pair<double, double> c0 = cpu_now();
    Run stop() const {
        const auto c1 = cpu_now();
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                (c1.first - c0.first) + (c1.second - c0.second), c1.second - c0.second};
    }
};

mx::test::TestWebServer& server() {
    static mx::test::TestWebServer* s = [] {
        mx::test::init_test_environment();
        auto* w = new mx::test::TestWebServer();
        if (!w->start()) std::fprintf(stderr, "network_queue_bench: the local server did not start\n");
        return w;
    }();
    return *s;
}

std::string url_of(int i) { return server().http("/reply?body=row" + std::to_string(i)); }

size_t collect(char* p, size_t s, size_t n, void* out) {
    static_cast<std::string*>(out)->append(p, s * n);
    return s * n;
}

// The body in memory and, as it arrives, in one file kept open (written at its offset).
struct FileSink {
    std::string* body;
    int fd;
    off_t at;
};

size_t to_memory_and_file(char* p, size_t s, size_t n, void* out) {
    auto* sink = static_cast<FileSink*>(out);
    sink->body->append(p, s * n);
    if (::pwrite(sink->fd, p, s * n, sink->at) != ssize_t(s * n)) return 0;
    sink->at += off_t(s * n);
    return s * n;
}

// The same transfers with one reused easy handle; bodies kept in memory, or (with
// `through_file`) also stored in a file as the queue must: the file kept open, each body
// written from its start and the file cut to its length, as lean as plain code gets.
Run run_plain(bool through_file = false) {
    const std::string tmp = mx::Paths::globalize("user://plain_download");
    const int fd = through_file ? ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
    if (through_file && fd < 0) std::fprintf(stderr, "plain: cannot open %s\n", tmp.c_str());
    CURL* e = curl_easy_init();
    curl_slist* h = nullptr;
    h = curl_slist_append(h, "Content-Type: application/x-www-form-urlencoded");
    h = curl_slist_append(h, "User-Agent: Mozilla/5.0 (Linux - bench_C_1024x600)");
    h = curl_slist_append(h, "Expect:");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // as the queue's node
    std::string body;
    FileSink sink{&body, fd, 0};
    off_t last_size = 0;
    size_t bytes = 0;
    const Timer t;
    for (int i = 0; i < N; ++i) {
        body.clear();
        std::string url = url_of(i), data = "N=" + std::to_string(i);
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, h);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(data.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, data.c_str());
        if (through_file) {
            sink.at = 0;
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &to_memory_and_file);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);
        } else {
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &collect);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
        }
        if (curl_easy_perform(e) != CURLE_OK) std::fprintf(stderr, "plain request %d failed\n", i);
        if (through_file) {
            if (sink.at < last_size && ::ftruncate(fd, sink.at) != 0) std::fprintf(stderr, "plain: cannot cut the file\n");
            last_size = sink.at;
        }
        bytes += body.size();
    }
    const Run r = t.stop();
    benchmark::DoNotOptimize(bytes);
    curl_slist_free_all(h);
    curl_easy_cleanup(e);
    if (fd >= 0) ::close(fd);
    return r;
}

// A caller that counts its replies.
class BenchCaller : public mx::Node {
    MX_CLASS(BenchCaller, mx::Node)
public:
    int replies = 0;
    size_t bytes = 0;
    void onReply(const mx::Array& p) {
        ++replies;
        bytes += p.back().to_dictionary()["response_body"].to_string().size();
    }
};

// All requests queued at once; frames run until the last handler has been called. The loop
// waits on the transfer's sockets between frames as a main loop would.
Run run_queue() {
    mx::SceneTree tree;
    auto* gv = new global_var();
    gv->set_name("global_var");
    tree.get_root()->add_child(gv);
    auto* net = new Lib_network_DataLayer();
    net->set_name("network_DataLayer");
    tree.get_root()->add_child(net);
    auto* caller = new BenchCaller();
    tree.get_root()->add_child(caller);
    // The cost of a frame of this tree with nothing to transfer, for comparison.
    auto f0 = std::chrono::steady_clock::now();
    tree.step_frames(1000);
    idle_frame_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count() / 1000;
    frames = 0;
    const Timer t;
    for (int i = 0; i < N; ++i)
        net->getRemotePage(url_of(i), "N=" + std::to_string(i), caller, "onReply", mx::Array{"PAGE"});
    queueing_s = t.stop().wall;
    while (caller->replies < N && (!net->queue.empty() || net->downloading)) {
        net->get_http_request()->wait(5);
        tree.step_frames(1);
        ++frames;
    }
    const Run r = t.stop();
    if (caller->replies != N) std::fprintf(stderr, "queue: %d of %d replies\n", caller->replies, N);
    benchmark::DoNotOptimize(caller->bytes);
    return r;
}

}  // namespace

MX_REGISTER_CLASS(BenchCaller)
void BenchCaller::_bind(mx::ClassBinder<BenchCaller>& b) { b.method("onReply", &BenchCaller::onReply); }

static void BM_PlainCurl_1000Pages(benchmark::State& st) {
    server();
    for (auto _ : st) st.SetIterationTime(run_plain().wall);
    st.counters["req_per_s"] = benchmark::Counter(double(N) * double(st.iterations()), benchmark::Counter::kIsRate);
}

static void BM_Queue_1000Pages(benchmark::State& st) {
    server();
    for (auto _ : st) st.SetIterationTime(run_queue().wall);
    st.counters["req_per_s"] = benchmark::Counter(double(N) * double(st.iterations()), benchmark::Counter::kIsRate);
}

// The three sides alternated in one measurement, in a rotating order, so that the
// server's state and the machine's load weigh alike on each. Besides the totals, the
// median of the rounds' own percentages: a burst of load from elsewhere on the machine
// then spoils one round rather than the figure.
static void BM_QueueOverheadAgainstPlainCurl(benchmark::State& st) {
    server();
    Run plain, plain_file, queue;
    std::vector<double> round_pct, round_pct_file;
    int turn = 0;
    for (auto _ : st) {
        Run p, pf, q;
        for (int k = 0; k < 3; ++k) {
            switch ((turn + k) % 3) {
            case 0: p = run_plain(); break;
            case 1: pf = run_plain(true); break;
            default: q = run_queue(); break;
            }
        }
        ++turn;
        plain += p;
        plain_file += pf;
        queue += q;
        round_pct.push_back((q.wall / p.wall - 1.0) * 100.0);
        round_pct_file.push_back((q.wall / pf.wall - 1.0) * 100.0);
        st.SetIterationTime(q.wall);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t m = v.size();
        return m == 0 ? 0 : (m % 2 ? v[m / 2] : (v[m / 2 - 1] + v[m / 2]) / 2);
    };
    const double median_pct = median(round_pct), median_pct_file = median(round_pct_file);
    const double reqs = double(N) * double(st.iterations());
    const double extra_pct = (queue.wall / plain.wall - 1.0) * 100.0;
    st.counters["plain_req_per_s"] = reqs / plain.wall;
    st.counters["queue_req_per_s"] = reqs / queue.wall;
    st.counters["queue_extra_us_per_req"] = (queue.wall - plain.wall) / reqs * 1e6;
    st.counters["queue_extra_pct"] = extra_pct;
    st.counters["queue_extra_pct_median_round"] = median_pct;
    st.counters["plain_file_req_per_s"] = reqs / plain_file.wall;
    st.counters["queue_extra_pct_vs_file"] = (queue.wall / plain_file.wall - 1.0) * 100.0;
    st.counters["queue_extra_pct_vs_file_median_round"] = median_pct_file;
    st.counters["plain_cpu_us_per_req"] = plain.cpu / reqs * 1e6;
    st.counters["plain_file_cpu_us_per_req"] = plain_file.cpu / reqs * 1e6;
    st.counters["queue_cpu_us_per_req"] = queue.cpu / reqs * 1e6;
    st.counters["frames_per_req"] = double(frames) / N;
    st.counters["idle_frame_us"] = idle_frame_s * 1e6;
    st.counters["queueing_us_per_req"] = queueing_s / N * 1e6;
    std::printf("\nqueue %.0f req/s, plain libcurl %.0f req/s (bodies in memory), %.0f req/s (bodies also in a file)\n"
                "queue adds %.1f%% (%.1f us a request; median of the rounds %.1f%%), "
                "%.1f%% against plain libcurl storing bodies in a file too (median of the rounds %.1f%%)\n"
                "CPU of this process a request: queue %.1f us, plain %.1f us, plain with the file %.1f us "
                "(of which system: %.1f, %.1f, %.1f)\n\n",
                reqs / queue.wall, reqs / plain.wall, reqs / plain_file.wall, extra_pct,
                (queue.wall - plain.wall) / reqs * 1e6, median_pct, (queue.wall / plain_file.wall - 1.0) * 100.0,
                median_pct_file, queue.cpu / reqs * 1e6, plain.cpu / reqs * 1e6, plain_file.cpu / reqs * 1e6, queue.sys / reqs * 1e6,
                plain.sys / reqs * 1e6, plain_file.sys / reqs * 1e6);
}

BENCHMARK(BM_PlainCurl_1000Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Queue_1000Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueueOverheadAgainstPlainCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& rep, mx::bench::Goals& goals) {
        // Goal: the queue adds under 10% to plain libcurl that stores each body in a file.
        goals.add("queue_extra_pct_vs_plain_file", rep.counter_of("BM_QueueOverheadAgainstPlainCurl",
                                                                  "queue_extra_pct_vs_file_median_round"),
                  "<", 10.0, 1);
    });
}
