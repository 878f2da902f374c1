#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A temporary folder for one test, removed with the object.
class TempDir
{
public:
    TempDir();

    QString path() const { return FDir.path(); }
    // Absolute path of a name inside the folder ('/' separated, sub-folders allowed).
    QString file(const QString &name) const;
    // Writes the bytes to the name, creating sub-folders; fails the test on error.
    QString write(const QString &name, const QByteArray &data) const;
    // The bytes of the name, or an empty array when it cannot be read.
    QByteArray read(const QString &name) const;
    bool exists(const QString &name) const;

private:
    QTemporaryDir FDir;
};

} // namespace testsupport
