#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

// The model's background work. Each kind of job owns one slot: starting a job cancels the one
// in its slot. A worker runs on the model's own pool on copies of its inputs and checks its
// stop token between units; its result comes back to the GUI thread and is applied only while
// its job is still the current one of its slot and was not cancelled. A dropped result takes
// whatever it holds (file access included) with it.
namespace Model {

enum class JobKind {
    mediaLoad,
    libraryScan,
    referenceFolderSearch,
    libraryDiscovery,
    hoverStill,
    reportGeneration,
    reportExportBuild,
    share,
    fileRead,
};
inline constexpr std::size_t jobKindCount = 9;

/// How a worker's result was handled on the GUI thread.
enum class JobOutcome { applied, dropped };

/// Test gates: while a kind's gate is closed, each worker of that kind holds its finished result
/// on its own thread until the gate opens. Every gate starts open. Safe on any thread.
class JobGates
{
public:
    void close(JobKind kind);
    void open(JobKind kind);
    /// Workers of the kind held at the gate now.
    [[nodiscard]] int held(JobKind kind) const;
    /// Blocks until a worker of the kind is held and its job has been cancelled (for a helper
    /// thread that opens the gate once the model has let the job go).
    void waitForCancelledHold(JobKind kind) const;

    /// Called by a worker when its result is ready; returns once the gate is open.
    void pass(JobKind kind, const std::stop_token &stop);

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::array<bool, jobKindCount> m_closed{};
    std::array<int, jobKindCount> m_held{};
    std::array<int, jobKindCount> m_heldCancelled{};
};

class Jobs;

/// What a worker sees of its job.
class JobContext
{
public:
    JobContext(Jobs *jobs, JobKind kind, quint64 serial, std::stop_token stop)
        : m_jobs(jobs), m_kind(kind), m_serial(serial), m_stop(std::move(stop)) {}

    [[nodiscard]] const std::stop_token &stopToken() const { return m_stop; }
    [[nodiscard]] bool isCancelled() const { return m_stop.stop_requested(); }
    /// Runs `update` on the GUI thread, only while this job is still current (progress).
    void post(std::function<void()> update) const;

private:
    Jobs *m_jobs;
    JobKind m_kind;
    quint64 m_serial;
    std::stop_token m_stop;
};

class Jobs : public QObject
{
    Q_OBJECT

public:
    /// `gates` may be null (the application); tests hand in theirs, which must outlive this.
    /// `threads` caps the pool's workers; 0 leaves the pool's own count.
    explicit Jobs(JobGates *gates = nullptr, int threads = 0, QObject *parent = nullptr);
    /// Cancels every job and waits for the pool, so that no worker outlives its owner.
    ~Jobs() override;

    /// Cancels the job in the kind's slot, then starts this one: after `pause` (a single-shot
    /// timer the job owns) `work` runs on the pool; its result goes to `apply` on the GUI thread
    /// while the job is current. `work` must not throw.
    template<typename Result>
    void start(JobKind kind, std::function<Result(const JobContext &)> work, std::function<void(Result)> apply,
               std::chrono::milliseconds pause = std::chrono::milliseconds::zero());

    /// Stops the job's pause and asks its worker to stop; its result will be dropped.
    void cancel(JobKind kind);
    void cancelAll();
    /// Cancels every job and returns once no worker runs or waits to run: an owner calls it
    /// before it lets go of anything a result would have been applied to.
    void cancelAndWait();
    /// A job of the kind is pausing or working and not cancelled.
    [[nodiscard]] bool isRunning(JobKind kind) const;
    [[nodiscard]] bool isCurrent(JobKind kind, quint64 serial) const;

signals:
    /// A worker's result was applied or dropped.
    void settled(Model::JobKind kind, Model::JobOutcome outcome);

private:
    struct Slot {
        quint64 serial = 0;
        bool running = false;
        std::stop_source stop;
        QTimer *pause = nullptr;
    };

    [[nodiscard]] Slot &slot(JobKind kind) { return m_slots[static_cast<std::size_t>(kind)]; }
    [[nodiscard]] const Slot &slot(JobKind kind) const { return m_slots[static_cast<std::size_t>(kind)]; }
    /// Begins a job in the slot and returns its serial.
    quint64 begin(JobKind kind);
    /// Runs `launch` now or after the pause.
    void schedule(JobKind kind, std::chrono::milliseconds pause, std::function<void()> launch);
    /// Marks the job done when it is current; true when its result is to be applied.
    bool settle(JobKind kind, quint64 serial);

    QThreadPool m_pool;
    JobGates *m_gates;
    std::array<Slot, jobKindCount> m_slots;
};

template<typename Result>
void Jobs::start(JobKind kind, std::function<Result(const JobContext &)> work, std::function<void(Result)> apply,
                 std::chrono::milliseconds pause)
{
    const quint64 serial = begin(kind);
    const std::stop_token stop = slot(kind).stop.get_token();
    schedule(kind, pause, [this, kind, serial, stop, work = std::move(work), apply = std::move(apply)]() mutable {
        JobGates *gates = m_gates;
        auto *watcher = new QFutureWatcher<Result>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, kind, serial, watcher, apply = std::move(apply)] {
            watcher->deleteLater();
            const bool current = settle(kind, serial);
            if (current)
                apply(watcher->future().takeResult());
            emit settled(kind, current ? JobOutcome::applied : JobOutcome::dropped);
        });
        watcher->setFuture(QtConcurrent::run(&m_pool, [this, kind, serial, stop, gates, work = std::move(work)] {
            Result result = work(JobContext(this, kind, serial, stop));
            if (gates)
                gates->pass(kind, stop);
            return result;
        }));
    });
}

} // namespace Model
