// Work that takes time, off the window's thread: QtConcurrent runs it and a
// QFutureWatcher hands its result back on the window's thread, so the
// window never waits inside it. One job at a time: starting another cancels
// the one before, whose result is then never handed back. The work gets
// the job's cancel flag, which stops an outside tool with its whole process
// group; a decode of the library's own runs to its end and is dropped.
#pragma once

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>

#include "formats/run_and_wait.h"

namespace pelk::app {

template <typename T>
class TWorker {
public:
    using TWork = std::function<T(const TCancel& cancel)>;
    using TDone = std::function<void(T result)>;

    explicit TWorker(QObject* owner) : owner_(owner) {}
    ~TWorker() { Cancel(); }
    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    void Start(TWork work, TDone done)
    {
        const TCancel cancel;
        // Work queued behind others may be cancelled before it begins.
        Adopt(QtConcurrent::run([work = std::move(work), cancel] { return cancel.Cancelled() ? T() : work(cancel); }),
              cancel, std::move(done));
    }

    // Takes over work already running, with the flag that cancels it.
    void Adopt(QFuture<T> future, TCancel cancel, TDone done)
    {
        Cancel();
        watcher_ = new QFutureWatcher<T>(owner_);
        cancel_ = std::move(cancel);
        QObject::connect(watcher_, &QFutureWatcherBase::finished, owner_,
                         [this, watcher = watcher_, done = std::move(done)] {
                             watcher_ = nullptr;
                             watcher->deleteLater();
                             done(watcher->result());
                         });
        watcher_->setFuture(future);
    }

    // The running job's result will not be handed back.
    void Cancel()
    {
        if (!watcher_)
            return;
        cancel_.Cancel();
        delete watcher_;
        watcher_ = nullptr;
    }

    bool Busy() const { return watcher_ != nullptr; }

private:
    QObject* owner_;
    QFutureWatcher<T>* watcher_ = nullptr;
    TCancel cancel_;
};

} // namespace pelk::app
