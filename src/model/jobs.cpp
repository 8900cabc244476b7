/*
 * Tracks the current job of each kind by a serial, a running flag and a stop source, and lets late
 * results and progress through only while these still match. A start goes through begin, then
 * schedule, which launches at once or from a timer, and ends in settle. The slots have no lock and
 * belong to the thread of the Jobs object, whereas the gates are shared with workers under one
 * mutex.
 */
#include "model/jobs.h"

#include <QMetaObject>
#include <QPointer>

namespace Model {

namespace {
std::size_t at(JobKind kind)
{
    return static_cast<std::size_t>(kind);
}
} // namespace

void JobGates::close(JobKind kind)
{
    const std::lock_guard lock(m_mutex);
    m_closed[at(kind)] = true;
}

void JobGates::open(JobKind kind)
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed[at(kind)] = false;
    }
    m_changed.notify_all();
}

int JobGates::held(JobKind kind) const
{
    const std::lock_guard lock(m_mutex);
    return m_held[at(kind)];
}

void JobGates::waitForCancelledHold(JobKind kind) const
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_heldCancelled[at(kind)] > 0; });
}

void JobGates::pass(JobKind kind, const std::stop_token &stop)
{
    // Cancellation happens on another thread: wake the waiters so they see it. Made before the
    // lock is taken, since it runs at once when the stop was requested already.
    const std::stop_callback wake(stop, [this] {
        const std::lock_guard wakeLock(m_mutex);
        m_changed.notify_all();
    });
    // Declared after the callback so that it unlocks first: the callback's destructor waits for a
    // running callback, which needs this mutex.
    std::unique_lock lock(m_mutex);
    if (!m_closed[at(kind)])
        return;
    ++m_held[at(kind)];
    bool counted = false;
    const auto countCancelled = [&] {
        if (counted || !stop.stop_requested())
            return;
        counted = true;
        ++m_heldCancelled[at(kind)];
        m_changed.notify_all();
    };
    countCancelled();
    m_changed.notify_all();
    // Cancelling only updates the count here; the worker leaves once the gate opens.
    m_changed.wait(lock, [&] {
        countCancelled();
        return !m_closed[at(kind)];
    });
    --m_held[at(kind)];
    if (counted)
        --m_heldCancelled[at(kind)];
}

void JobContext::post(std::function<void()> update) const
{
    // The check runs at delivery, so an update queued before a cancel is still dropped.
    QMetaObject::invokeMethod(
        m_jobs,
        [jobs = QPointer<Jobs>(m_jobs), kind = m_kind, serial = m_serial, update = std::move(update)] {
            if (jobs && jobs->isCurrent(kind, serial))
                update();
        },
        Qt::QueuedConnection);
}

Jobs::Jobs(JobGates *gates, int threads, QObject *parent) : QObject(parent), m_gates(gates)
{
    if (threads > 0)
        m_pool.setMaxThreadCount(threads);
}

Jobs::~Jobs()
{
    cancelAndWait();
}

void Jobs::cancelAndWait()
{
    cancelAll();
    // A worker held at a closed gate keeps this waiting until another thread opens it.
    m_pool.waitForDone();
}

quint64 Jobs::begin(JobKind kind)
{
    cancel(kind);
    Slot &s = slot(kind);
    ++s.serial;
    s.running = true;
    // A requested stop cannot be withdrawn, so each job needs a new source. If serial 3 is
    // replaced by 4, the old worker's token stays stopped and its result fails the serial check.
    s.stop = std::stop_source();
    return s.serial;
}

void Jobs::schedule(JobKind kind, std::chrono::milliseconds pause, std::function<void()> launch)
{
    if (pause <= std::chrono::milliseconds::zero()) {
        launch();
        return;
    }
    Slot &s = slot(kind);
    s.pause = new QTimer(this);
    s.pause->setSingleShot(true);
    s.pause->setInterval(pause);
    connect(s.pause, &QTimer::timeout, this, [this, kind, launch = std::move(launch)] {
        Slot &current = slot(kind);
        // The timer is still emitting, so its deletion is deferred. The pointer is cleared before
        // the launch, or a later cancel would delete the timer again.
        current.pause->deleteLater();
        current.pause = nullptr;
        launch();
    });
    s.pause->start();
}

void Jobs::cancel(JobKind kind)
{
    Slot &s = slot(kind);
    if (!s.running)
        return;
    s.running = false;
    s.stop.request_stop();
    delete s.pause;
    s.pause = nullptr;
}

void Jobs::cancelAll()
{
    for (std::size_t i = 0; i < jobKindCount; ++i)
        cancel(static_cast<JobKind>(i));
}

bool Jobs::isRunning(JobKind kind) const
{
    return slot(kind).running;
}

bool Jobs::isCurrent(JobKind kind, quint64 serial) const
{
    const Slot &s = slot(kind);
    return s.running && s.serial == serial && !s.stop.stop_requested();
}

bool Jobs::settle(JobKind kind, quint64 serial)
{
    if (!isCurrent(kind, serial))
        return false;
    // Cleared before the result is applied, so applying it may start the same kind again without
    // cancelling this job.
    slot(kind).running = false;
    return true;
}

} // namespace Model
