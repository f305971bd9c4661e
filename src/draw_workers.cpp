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
#include <sched.h>
#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "draw.h"

namespace {

// The batch in one word: its number in the high half of `claim`, then its number of jobs and
// the next job to take, 16 bits each. A thread claims a job only while the word still holds
// the batch and the count it read the job from: the caller changes the job fields only once
// every job of the batch is taken and done, and then hands out the next batch in the same word.
std::atomic<uint64_t> claim{0};
std::atomic<uint32_t> wake{0};  // counts batches; the looking-out threads watch it
// Each helper sleeps on a bell of its own. Ringing a sleeping thread costs the ringer a call
// into the system, so the caller rings two helpers and each helper, once awake, rings two
// more: slot k rings 2k + 1 and 2k + 2. A bell says whether its helper sleeps, so that ringing
// one that is awake costs nothing, and no two helpers share a word to sleep or wake by.
struct alignas(64) bell_t {
    std::atomic<uint32_t> batch{0};
    std::atomic<uint32_t> asleep{0};  // the helper sleeps on `batch`, or is about to
};
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);
bell_t bells[2 * MAXDRAWTHREADS + 2];

// Waits until the batch count is no longer `seen` (it may also return without a new batch).
// The bell's own word is only what the helper sleeps on: a helper may see a batch before its
// bell is rung for it, and must not take the older word on its bell for a new batch. The
// helper says it sleeps before it looks at the count, and the caller counts the batch before
// it looks whether the helper sleeps: one of the two always sees the other's word.
void Sleep(bell_t &bell, uint32_t seen) {
    const uint32_t rung = bell.batch.load(std::memory_order_seq_cst);
#if defined(__linux__)
    bell.asleep.store(1, std::memory_order_seq_cst);
    if (wake.load(std::memory_order_seq_cst) == seen)
        syscall(SYS_futex, reinterpret_cast<uint32_t *>(&bell.batch), FUTEX_WAIT_PRIVATE, rung, nullptr, nullptr, 0);
    bell.asleep.store(0, std::memory_order_relaxed);
#else
    if (wake.load(std::memory_order_seq_cst) == seen) bell.batch.wait(rung, std::memory_order_seq_cst);
#endif
}

void Ring(int slot, uint32_t batch) {
    bell_t &bell = bells[slot];
    bell.batch.store(batch, std::memory_order_seq_cst);
#if defined(__linux__)
    if (bell.asleep.load(std::memory_order_seq_cst))
        syscall(SYS_futex, reinterpret_cast<uint32_t *>(&bell.batch), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#else
    bell.batch.notify_one();
#endif
}
std::atomic<int> done{0};
std::atomic<void (*)(void *, int, int)> jobrun{nullptr};
std::atomic<void *> jobcontext{nullptr};

std::atomic<int> wanted{0};  // 0: one thread per core, at most MAXDRAWTHREADS
int started;  // helper threads running (slots 1..started)
pthread_t helpers[MAXDRAWTHREADS];
std::atomic<bool> stopping{false};

inline void Pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Takes and runs jobs of batch `batch` until none is left or the batch is over.
void RunJobs(uint32_t batch, int slot) {
    for (;;) {
        uint64_t c = claim.load(std::memory_order_acquire);
        if (uint32_t(c >> 32) != batch) return;
        const int count = int((c >> 16) & 0xFFFF), job = int(c & 0xFFFF);
        if (job >= count) return;
        void (*const run)(void *, int, int) = jobrun.load(std::memory_order_relaxed);
        void *const context = jobcontext.load(std::memory_order_relaxed);
        if (!claim.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel)) continue;
        run(context, job, slot);
        done.fetch_add(1, std::memory_order_release);
    }
}

using Clock = std::chrono::steady_clock;

// A helper looks for the next batch this long before it sleeps: the batches of one frame come
// a few microseconds apart, and waking a sleeping thread takes tens of them. After the last
// batch of a frame it sleeps at once, since frames come milliseconds apart; nothing spins
// while the rest of the game runs.
constexpr auto SPIN = std::chrono::microseconds(50);
std::atomic<bool> rest{false};  // the batch is the frame's last

void *Helper(void *arg) {
    const int slot = int(reinterpret_cast<intptr_t>(arg));
    uint32_t seen = 0;
    for (;;) {
        uint32_t now = wake.load(std::memory_order_acquire);
        if (now == seen && !rest.load(std::memory_order_relaxed)) {
            const Clock::time_point until = Clock::now() + SPIN;
            do {
                for (int i = 0; i < 16 && now == seen; i++) {
                    Pause();
                    now = wake.load(std::memory_order_acquire);
                }
            } while (now == seen && Clock::now() < until);
        }
        while (now == seen) {
            Sleep(bells[slot], seen);
            now = wake.load(std::memory_order_acquire);
        }
        for (const int next : {2 * slot + 1, 2 * slot + 2})
            if (next < MAXDRAWTHREADS) Ring(next, now);
        seen = now;
        if (stopping.load(std::memory_order_acquire)) return nullptr;
        if (slot >= DrawThreads()) continue;  // fewer threads were asked for since this one started
        RunJobs(uint32_t(claim.load(std::memory_order_acquire) >> 32), slot);
    }
}

}  // namespace

// One per CPU the process may run on (a thread more than those only waits its turn), or
// TALVORN_DRAW_THREADS when it is set to a number.
int DrawThreadsAvailable() {
    if (const char *env = std::getenv("TALVORN_DRAW_THREADS")) {
        const int n = std::atoi(env);
        if (n >= 1) return n > MAXDRAWTHREADS ? MAXDRAWTHREADS : n;
    }
    cpu_set_t allowed;
    const int cpus = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed)
                                                                         : int(std::thread::hardware_concurrency());
    return cpus < 1 ? 1 : cpus > MAXDRAWTHREADS ? MAXDRAWTHREADS : cpus;
}

void DrawStopHelpers() {
    if (!started) return;
    stopping.store(true, std::memory_order_release);
    const uint32_t batch = wake.fetch_add(1, std::memory_order_seq_cst) + 1;
    for (int i = 1; i <= started; i++) Ring(i, batch);
    for (int i = 1; i <= started; i++) pthread_join(helpers[i], nullptr);
    started = 0;
    stopping.store(false, std::memory_order_relaxed);
}

void DrawSetThreads(int threads) {
    wanted.store(threads < 0 ? 0 : threads > MAXDRAWTHREADS ? MAXDRAWTHREADS : threads, std::memory_order_relaxed);
}

int DrawThreads() {
    static const int machine = DrawThreadsAvailable();
    const int n = wanted.load(std::memory_order_relaxed);
    return n ? n : machine;
}

void DrawParallel(int count, void (*run)(void *, int, int), void *context, bool last) {
    const int threads = DrawThreads();
    if (threads <= 1 || count <= 1 || count > 0xFFFF) {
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
    done.store(0, std::memory_order_relaxed);
    const uint32_t batch = uint32_t(claim.load(std::memory_order_relaxed) >> 32) + 1;
    rest.store(last, std::memory_order_relaxed);
    claim.store(uint64_t(batch) << 32 | uint64_t(count) << 16, std::memory_order_release);
    const uint32_t bell = wake.fetch_add(1, std::memory_order_seq_cst) + 1;
    Ring(1, bell);
    Ring(2, bell);
    RunJobs(batch, 0);
    while (done.load(std::memory_order_acquire) < count) Pause();
}
