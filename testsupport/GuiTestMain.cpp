#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// Whether one of Qt's pooled threads (the raster engine's image work runs on them) is still
// alive in this process; the system names them after their objects.
bool PooledThreadsAlive()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)")
            return true;
    }
    return false;
}

// The pool joins its threads, but each one still frees its own thread data a moment after;
// a process that ended first would leave that data to the leak check as if it were lost.
void AwaitPooledThreadsEnded()
{
    QThreadPool::globalInstance()->waitForDone();
    const QDeadlineTimer limit(120000);
    while (PooledThreadsAlive() && !limit.hasExpired())
        QThread::msleep(1);
}

} // namespace

int main(int argc, char **argv)
{
    // Test discovery runs the program at build time, without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    AwaitPooledThreadsEnded();
    return result;
}
