/*
 * Gives a test files in a temporary folder; reads, writes and existence checks all resolve names
 * through file().
 */
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testsupport {

TempDir::TempDir()
{
    EXPECT_TRUE(FDir.isValid()) << "cannot create a temporary folder";
}

QString TempDir::file(const QString &name) const
{
    return FDir.filePath(name);
}

QString TempDir::write(const QString &name, const QByteArray &data) const
{
    const QString p = file(name);
    // QFile::open creates no folders, so for "a/b.txt" the folder "a" must be made first.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << p.toStdString();
    EXPECT_EQ(f.write(data), data.size()) << p.toStdString();
    return p;
}

QByteArray TempDir::read(const QString &name) const
{
    QFile f(file(name));
    // A missing file and an empty one both give an empty array; exists() tells them apart.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempDir::exists(const QString &name) const
{
    return QFileInfo::exists(file(name));
}

} // namespace testsupport
