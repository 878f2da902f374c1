#pragma once

#include <QByteArray>
#include <QIODevice>

namespace testsupport {

// A device that accepts writes up to a limit and then fails, as a full disk would;
// reads give the preset content and then fail after the same limit.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 failAfter, QByteArray content = {});

    const QByteArray &written() const { return FWritten; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    qint64 FFailAfter;
    QByteArray FContent;
    qint64 FReadPos = 0;
    QByteArray FWritten;
};

} // namespace testsupport
