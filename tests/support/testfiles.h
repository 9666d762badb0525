#pragma once
// Source files for tests: one writer for every fixture.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace TestFiles {

enum class Content {
    Repeated, // `fill` throughout
    Pattern,  // the 23-byte run fill, fill + 1, ..., fill + 22 over and over
};

// Writes `size` bytes to `path`, creating missing folders; a failure to
// create the file fails the test. Returns `path`.
inline QString makeFile(const QString &path, qint64 size, char fill = 'x', Content content = Content::Repeated)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    QByteArray chunk(4096, fill);
    if (content == Content::Pattern) {
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char(fill + i % 23);
    }
    for (qint64 done = 0; done < size; done += chunk.size())
        file.write(chunk.constData(), qMin<qint64>(chunk.size(), size - done));
    return path;
}

// Writes `bytes` to `path`, creating missing folders; a failure to create
// the file fails the test. Returns `path`.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

} // namespace TestFiles
