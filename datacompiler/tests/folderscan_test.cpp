// Folders read ahead give the adder the listings it would read itself, in
// any order it takes them, links that lead nowhere and loops included.
#include "datacompiler/adding/folderscan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace {

// Compares a read-ahead listing with a direct read field by field; the ASSERTs on opened and entry
// count end only this helper, and they stop the index loop from running past the shorter listing.
void expectSameListing(const FolderListing &ahead, const FolderListing &own, const std::string &path)
{
    ASSERT_EQ(ahead.opened, own.opened) << path;
    ASSERT_EQ(ahead.entries.size(), own.entries.size()) << path;
    for (std::size_t i = 0; i < own.entries.size(); ++i) {
        const FolderEntry &a = ahead.entries[i], &b = own.entries[i];
        EXPECT_EQ(a.name, b.name) << path;
        EXPECT_EQ(a.statOk, b.statOk) << path << '/' << b.name;
        EXPECT_EQ(a.folder, b.folder) << path << '/' << b.name;
        EXPECT_EQ(a.file, b.file) << path << '/' << b.name;
        EXPECT_EQ(a.size, b.size) << path << '/' << b.name;
        EXPECT_EQ(a.modified, b.modified) << path << '/' << b.name;
        EXPECT_EQ(a.inode, b.inode) << path << '/' << b.name;
    }
}

} // namespace

TEST(FolderScan, ReadAheadListingsEqualTheFoldersOwn)
{
    QTemporaryDir disk;
    ASSERT_TRUE(disk.isValid());
    const QString root = disk.filePath(QStringLiteral("root"));
    // Builds thirty folders dN, each with a sub folder holding four files of i*j bytes, so sizes
    // differ by folder: d3/sub/f2 holds 6 bytes, and all of d0's files are empty.
    for (int i = 0; i < 30; ++i) {
        const QString folder = root + QStringLiteral("/d%1/sub").arg(i);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int j = 0; j < 4; ++j) {
            QFile f(folder + QStringLiteral("/f%1").arg(j));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(i * j, 'x'));
        }
    }
    const std::string r = QFile::encodeName(root).toStdString();
    // One link points at a path that does not exist; the next points from d1 back to the root,
    // forming a loop.
    ASSERT_EQ(::symlink((r + "/nowhere").c_str(), (r + "/d0/dangling").c_str()), 0);
    ASSERT_EQ(::symlink(r.c_str(), (r + "/d1/loop").c_str()), 0);

    // Runs the same walk with one thread and with three.
    for (unsigned threads : {1u, 3u}) {
        FolderScan scan(threads);
        int taken = 0;
        // Depth first as the adder goes, skipping the loop; every fifth
        // expected folder is passed over and taken only at the end.
        std::vector<std::string> passedOver;
        std::function<void(const std::string &)> walk = [&](const std::string &path) {
            // Each listing handed over by the scan must match a fresh FolderScan::read of the same
            // path.
            const FolderListing listing = scan.take(path);
            expectSameListing(listing, FolderScan::read(path), path);
            ++taken;
            std::vector<std::string> below;
            for (const FolderEntry &e : listing.entries) {
                if (e.folder && e.name != "loop")
                    below.push_back(path + '/' + e.name);
            }
            // The child folders are announced before any is visited, so the scan can read them
            // while the walk goes deeper.
            scan.expect(below);
            for (std::size_t i = 0; i < below.size(); ++i) {
                // Under the root, the folders at positions 4, 9, 14, 19, 24 and 29 are deferred,
                // six in all; each dN has only sub at position 0, so none is deferred there.
                if (i % 5 == 4)
                    passedOver.push_back(below[i]);
                else
                    walk(below[i]);
            }
        };
        walk(r);
        for (const std::string &path : passedOver)
            walk(path);
        // 61 is the root plus thirty dN folders plus their thirty sub folders.
        EXPECT_EQ(taken, 61);

        // Neither path here was passed to expect.
        const FolderListing missing = scan.take(r + "/missing");
        EXPECT_FALSE(missing.opened);
        const FolderListing d0 = scan.take(r + "/d0");
        const auto dangling = std::find_if(d0.entries.begin(), d0.entries.end(),
                                           [](const FolderEntry &e) { return e.name == "dangling"; });
        ASSERT_NE(dangling, d0.entries.end());
        EXPECT_FALSE(dangling->statOk);
    }
}
