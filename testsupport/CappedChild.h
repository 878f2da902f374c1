#pragma once

// Work run in a child process: what it takes from the heap, and a real cap on its memory
// (ulimit -v, ulimit -d), stay out of the process that asked for it.

#include "core/ProcessMemory.h"

#include <QByteArray>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>

namespace testsupport {

// What a child gave back: its job's bytes, or, when it gave none, why.
struct TChildAnswer
{
    bool Given = false;
    QByteArray Bytes;
};

// Caps AResource (RLIMIT_AS or RLIMIT_DATA) of this process at what it holds against it now
// and AExtra bytes more; false when the cap could not be set.
inline bool CapHeldMemory(int AResource, qint64 AExtra)
{
    const TProcessHeld held = ProcessHeldMemory();
    const qint64 now = AResource == RLIMIT_DATA ? held.Data : held.AddressSpace;
    if (now <= 0)
        return false;
    rlimit cap{};
    getrlimit(AResource, &cap);
    cap.rlim_cur = static_cast<rlim_t>(now + AExtra);
    return setrlimit(AResource, &cap) == 0;
}

// Runs AJob in a child process and gives back what it returned. A job that throws, or a child
// that ends otherwise, gives nothing back; the child never returns into the caller's code.
inline TChildAnswer InChild(const std::function<QByteArray()> &AJob)
{
    TChildAnswer answer;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        answer.Bytes = "no pipe";
        return answer;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        QByteArray bytes;
        int code = 0;
        try {
            bytes = AJob();
        } catch (const std::exception &e) {
            bytes = QByteArray("the job raised: ") + e.what();
            code = 2;
        } catch (...) {
            bytes = "the job raised";
            code = 2;
        }
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t n = write(pipeEnds[1], bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        _exit(code);
    }
    close(pipeEnds[1]);
    char piece[4096];
    for (ssize_t n; (n = read(pipeEnds[0], piece, sizeof piece)) > 0;)
        answer.Bytes.append(piece, n);
    close(pipeEnds[0]);
    if (child < 0) {
        answer.Bytes = "no child process";
        return answer;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        answer.Bytes = QByteArray("the child died: ") + QByteArray::number(status) + " " + answer.Bytes;
        return answer;
    }
    answer.Given = WEXITSTATUS(status) == 0;
    return answer;
}

// AJob in a child process whose AResource is capped at what it holds and AExtra bytes more;
// a child that cannot cap itself gives nothing back.
inline TChildAnswer UnderMemoryCap(int AResource, qint64 AExtra, const std::function<QByteArray()> &AJob)
{
    return InChild([&]() -> QByteArray {
        if (!CapHeldMemory(AResource, AExtra))
            throw std::runtime_error("the child could not cap its memory");
        return AJob();
    });
}

// A plain value as a child's answer, and back.
template <typename T>
QByteArray ValueBytes(const T &AValue)
{
    return QByteArray(reinterpret_cast<const char *>(&AValue), sizeof AValue);
}

template <typename T>
bool ReadValue(const TChildAnswer &AAnswer, T &AValue)
{
    if (!AAnswer.Given || AAnswer.Bytes.size() != static_cast<qsizetype>(sizeof AValue))
        return false;
    std::memcpy(&AValue, AAnswer.Bytes.constData(), sizeof AValue);
    return true;
}

} // namespace testsupport
