// The threads that draw a frame beside the one that asks for it. A frame hands out its pieces
// (ranges of rays, strips of columns) as numbered jobs; each thread takes the next number until
// none is left, so a thread that wakes late only finds less to do. The calling thread works too
// and returns when every job of the batch is done. Nothing is allocated once the threads run.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <thread>

#include <pthread.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "draw.h"

namespace {

// The batch: its number in the high half of `claim`, the next job in the low half. A thread
// claims a job only while the batch it read the job from is still the current one.
std::atomic<uint64_t> claim{0};
std::atomic<uint32_t> wake{0};  // counts batches; the sleeping threads wait on it
std::atomic<int> done{0};
std::atomic<int> jobcount{0};
std::atomic<void (*)(void *, int, int)> jobrun{nullptr};
std::atomic<void *> jobcontext{nullptr};

std::atomic<int> wanted{0};  // 0: one thread per core, at most MAXDRAWTHREADS
int started;  // helper threads running (slots 1..started)
pthread_t helpers[MAXDRAWTHREADS];
std::atomic<bool> stopping{false};
std::atomic<int64_t> published{0};  // when the last batch was handed out, in clock ticks

inline void Pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Takes and runs jobs of batch `batch` until none is left; false when the batch is over.
void RunJobs(uint32_t batch, int slot) {
    for (;;) {
        uint64_t c = claim.load(std::memory_order_acquire);
        if (uint32_t(c >> 32) != batch) return;
        void (*const run)(void *, int, int) = jobrun.load(std::memory_order_relaxed);
        void *const context = jobcontext.load(std::memory_order_relaxed);
        const int count = jobcount.load(std::memory_order_relaxed);
        const int job = int(uint32_t(c));
        if (job >= count) return;
        if (!claim.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel)) continue;
        run(context, job, slot);
        done.fetch_add(1, std::memory_order_release);
    }
}

using Clock = std::chrono::steady_clock;

// How long a helper looks for the next batch before it sleeps: waking a sleeping thread takes
// tens of microseconds, as long as a whole small frame. The batches of one frame come close
// together, and so do frames drawn as fast as they can be; frames paced by the clock come
// milliseconds apart, and a helper then goes to sleep soon.
constexpr auto SPINSHORT = std::chrono::microseconds(50);
constexpr auto SPINLONG = std::chrono::microseconds(1000);

void *Helper(void *arg) {
    const int slot = int(reinterpret_cast<intptr_t>(arg));
    uint32_t seen = 0;
    Clock::duration spin = SPINSHORT;
    for (;;) {
        uint32_t now = wake.load(std::memory_order_acquire);
        if (now == seen) {
            const Clock::time_point idle = Clock::now();
            const Clock::time_point until = idle + spin;
            do {
                for (int i = 0; i < 16 && now == seen; i++) {
                    Pause();
                    now = wake.load(std::memory_order_acquire);
                }
            } while (now == seen && Clock::now() < until);
            while (now == seen) {
                wake.wait(seen, std::memory_order_acquire);
                now = wake.load(std::memory_order_acquire);
            }
            // Look as long as twice the last gap, if it was short; the gap ends when the batch
            // was handed out, however late this thread woke.
            const Clock::duration gap = Clock::duration(published.load(std::memory_order_relaxed)) - idle.time_since_epoch();
            spin = gap > SPINLONG / 2 ? SPINSHORT : std::max<Clock::duration>(SPINSHORT, 2 * gap);
        }
        seen = now;
        if (stopping.load(std::memory_order_acquire)) return nullptr;
        if (slot >= DrawThreads()) continue;  // fewer threads were asked for since this one started
        RunJobs(uint32_t(claim.load(std::memory_order_acquire) >> 32), slot);
    }
}

// One per core, or TALVORN_DRAW_THREADS when it is set to a number.
int Machine() {
    if (const char *env = std::getenv("TALVORN_DRAW_THREADS")) {
        const int n = std::atoi(env);
        if (n >= 1) return n > MAXDRAWTHREADS ? MAXDRAWTHREADS : n;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores < 1 ? 1 : cores > unsigned(MAXDRAWTHREADS) ? MAXDRAWTHREADS : int(cores);
}

}  // namespace

void DrawStopHelpers() {
    if (!started) return;
    stopping.store(true, std::memory_order_release);
    wake.fetch_add(1, std::memory_order_release);
    wake.notify_all();
    for (int i = 1; i <= started; i++) pthread_join(helpers[i], nullptr);
    started = 0;
    stopping.store(false, std::memory_order_relaxed);
}

void DrawSetThreads(int threads) {
    wanted.store(threads < 0 ? 0 : threads > MAXDRAWTHREADS ? MAXDRAWTHREADS : threads, std::memory_order_relaxed);
}

int DrawThreads() {
    static const int machine = Machine();
    const int n = wanted.load(std::memory_order_relaxed);
    return n ? n : machine;
}

void DrawParallel(int count, void (*run)(void *, int, int), void *context) {
    const int threads = DrawThreads();
    if (threads <= 1 || count <= 1) {
        for (int i = 0; i < count; i++) run(context, i, 0);
        return;
    }
    // The helpers sleep between frames. They are stopped before the process forks (a child
    // would have none of them) and started again by the next frame.
    static const bool forkwatched = pthread_atfork(DrawStopHelpers, nullptr, nullptr) == 0;
    (void)forkwatched;
    while (started < threads - 1) {
        if (pthread_create(&helpers[started + 1], nullptr, Helper, reinterpret_cast<void *>(intptr_t(started + 1))) != 0)
            break;  // the threads there are draw it all
        started++;
    }
    jobrun.store(run, std::memory_order_relaxed);
    jobcontext.store(context, std::memory_order_relaxed);
    jobcount.store(count, std::memory_order_relaxed);
    done.store(0, std::memory_order_relaxed);
    const uint32_t batch = uint32_t(claim.load(std::memory_order_relaxed) >> 32) + 1;
    published.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    claim.store(uint64_t(batch) << 32, std::memory_order_release);
    wake.fetch_add(1, std::memory_order_release);
    wake.notify_all();
    RunJobs(batch, 0);
    while (done.load(std::memory_order_acquire) < count) Pause();
}
