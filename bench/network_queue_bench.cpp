// The HTTP request queue against plain libcurl: 1,000 page requests (form posts with the
// queue's two headers) to the local test server, one at a time, in the same run.
// Counters: requests per second of each side, the queue's extra time per request and the
// extra in percent (goal: under 10%); also against plain libcurl writing each body to a
// file and reading it back, as the queue must.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <string>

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

size_t to_file(char* p, size_t s, size_t n, void* f) { return std::fwrite(p, s, n, static_cast<FILE*>(f)) * s; }

// The same transfers with one reused easy handle; bodies kept in memory, or (with
// `through_file`) written to a fresh file and read back as the queue's bodies are.
double run_plain(bool through_file = false) {
    const std::string tmp = mx::Paths::globalize("user://plain_download");
    CURL* e = curl_easy_init();
    curl_slist* h = nullptr;
    h = curl_slist_append(h, "Content-Type: application/x-www-form-urlencoded");
    h = curl_slist_append(h, "User-Agent: Mozilla/5.0 (Linux - bench_C_1024x600)");
    h = curl_slist_append(h, "Expect:");
    std::string body;
    size_t bytes = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < N; ++i) {
        body.clear();
        std::string url = url_of(i), data = "N=" + std::to_string(i);
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, h);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(data.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, data.c_str());
        FILE* f = nullptr;
        if (through_file) {
            std::remove(tmp.c_str());
            f = std::fopen(tmp.c_str(), "wb");
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &to_file);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, f);
        } else {
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &collect);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
        }
        if (curl_easy_perform(e) != CURLE_OK) std::fprintf(stderr, "plain request %d failed\n", i);
        if (f) {
            std::fclose(f);
            f = std::fopen(tmp.c_str(), "rb");
            char buf[4096];
            size_t got;
            while (f && (got = std::fread(buf, 1, sizeof buf, f)) > 0) body.append(buf, got);
            if (f) std::fclose(f);
        }
        bytes += body.size();
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(bytes);
    curl_slist_free_all(h);
    curl_easy_cleanup(e);
    return s;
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
double run_queue() {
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
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < N; ++i)
        net->getRemotePage(url_of(i), "N=" + std::to_string(i), caller, "onReply", mx::Array{"PAGE"});
    while (caller->replies < N && (!net->queue.empty() || net->downloading)) {
        net->get_http_request()->wait(5);
        tree.step_frames(1);
        ++frames;
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (caller->replies != N) std::fprintf(stderr, "queue: %d of %d replies\n", caller->replies, N);
    benchmark::DoNotOptimize(caller->bytes);
    return s;
}

}  // namespace

MX_REGISTER_CLASS(BenchCaller)
void BenchCaller::_bind(mx::ClassBinder<BenchCaller>& b) { b.method("onReply", &BenchCaller::onReply); }

static void BM_PlainCurl_1000Pages(benchmark::State& st) {
    server();
    for (auto _ : st) st.SetIterationTime(run_plain());
    st.counters["req_per_s"] = benchmark::Counter(double(N) * double(st.iterations()), benchmark::Counter::kIsRate);
}

static void BM_Queue_1000Pages(benchmark::State& st) {
    server();
    for (auto _ : st) st.SetIterationTime(run_queue());
    st.counters["req_per_s"] = benchmark::Counter(double(N) * double(st.iterations()), benchmark::Counter::kIsRate);
}

// Both sides alternated in one measurement, so the server's state is the same for both.
static void BM_QueueOverheadAgainstPlainCurl(benchmark::State& st) {
    server();
    double plain = 0, plain_file = 0, queue = 0;
    for (auto _ : st) {
        const double p = run_plain(), pf = run_plain(true), q = run_queue();
        plain += p;
        plain_file += pf;
        queue += q;
        st.SetIterationTime(q);
    }
    const double runs = double(st.iterations());
    st.counters["plain_req_per_s"] = double(N) * runs / plain;
    st.counters["queue_req_per_s"] = double(N) * runs / queue;
    st.counters["queue_extra_us_per_req"] = (queue - plain) / (double(N) * runs) * 1e6;
    st.counters["queue_extra_pct"] = (queue / plain - 1.0) * 100.0;
    // Against the same transfers with their bodies through a file: the queue's own machinery.
    st.counters["plain_file_req_per_s"] = double(N) * runs / plain_file;
    st.counters["queue_extra_pct_vs_file"] = (queue / plain_file - 1.0) * 100.0;
    st.counters["frames_per_req"] = double(frames) / N;
    st.counters["idle_frame_us"] = idle_frame_s * 1e6;
}

BENCHMARK(BM_PlainCurl_1000Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Queue_1000Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueueOverheadAgainstPlainCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
