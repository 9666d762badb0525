// The read-back source of the verification: a mounted folder and a drive
// letter with no virtual drive behind it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include "common/jobroad/discreadback.h"

TEST(DiscReadBack, MountedFolderListsAndReadsItsFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    {
        QFile f(dir.filePath(QStringLiteral("sub/.hidden")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
    }
    const DiscReadBack back(dir.path());
    const auto top = back.entries(dir.path());
    ASSERT_EQ(top.size(), 1);
    EXPECT_EQ(top[0].name, QStringLiteral("sub"));
    EXPECT_EQ(top[0].kind, DiscReadBack::Entry::Folder);
    const auto inner = back.entries(dir.filePath(QStringLiteral("sub")));
    ASSERT_EQ(inner.size(), 1) << "hidden files are read like all others";
    EXPECT_EQ(inner[0].kind, DiscReadBack::Entry::File);

    auto file = back.open(dir.filePath(QStringLiteral("sub/.hidden")));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 5000);
    char buffer[4096];
    qint64 total = 0, got = 0;
    while ((got = file->read(buffer, sizeof buffer)) > 0)
        total += got;
    EXPECT_EQ(got, 0);
    EXPECT_EQ(total, 5000);
    EXPECT_FALSE(back.open(dir.filePath(QStringLiteral("missing"))));
}

TEST(DiscReadBack, DriveLetterWithoutADiscShowsNothing)
{
    QTemporaryDir drives;
    ASSERT_TRUE(drives.isValid());
    // An existing but empty drive folder: no drive Q.
    setenv("CORVANTH_VRECORDER_DIR", drives.path().toLocal8Bit().constData(), 1);
    const DiscReadBack back(QStringLiteral("Q:"));
    EXPECT_TRUE(back.entries(QStringLiteral("Q:")).isEmpty());
    EXPECT_FALSE(back.open(QStringLiteral("Q:\\a.txt")));
    // A drive path is never taken for a local folder.
    EXPECT_TRUE(back.entries(QStringLiteral("Q:\\sub")).isEmpty());
    unsetenv("CORVANTH_VRECORDER_DIR");
}
