// AVCHD / BDMV discs: UDF 2.50 whatever version was chosen, BDMV and
// CERTIFICATE first in the root, navigation data before the streams and the
// backups last; read back by udfinfo, libudfread and our reader.

#include <gtest/gtest.h>

#include "../../dvdvideo/tests/mediaimagefixture.h"
#include "../../udf/tests/udfimagefixture.h"
#include "engine/fs/avchd/avchdlayout.h"
#include "engine/fs/udf/udfreader.h"

using namespace corvanth::engine;
using namespace udftest;
using namespace mediatest;

namespace {

// Follows a slash-separated path one segment at a time through exact-name children. It returns
// null as soon as a segment is missing, and the root itself for an empty path.
const FsNode *at(const FsNode &root, const std::string &path)
{
    const FsNode *n = &root;
    std::size_t i = 0;
    while (n && i < path.size()) {
        // With no further slash, j becomes the path's end, so the last segment runs to the end and
        // i passes the size, which ends the loop.
        const std::size_t j = std::min(path.find('/', i), path.size());
        n = n->child(path.substr(i, j - i));
        i = j + 1;
    }
    return n;
}

} // namespace

TEST(Avchd, DiscIsUdf250WithBdmvFirstAndNavigationBeforeStreams)
{
    TempDir dir;
    const fs::path src = dir.path() / "src";
    // Added in an order a file walk may well give: streams and backups first.
    const std::vector<std::pair<std::string, std::size_t>> files = {
        {"BDMV/STREAM/00000.MTS", 300000}, {"BDMV/BACKUP/INDEX.BDM", 120}, {"BDMV/BACKUP/MOVIEOBJ.BDM", 130},
        {"BDMV/CLIPINF/00000.CPI", 5000},  {"BDMV/PLAYLIST/00000.MPL", 4000}, {"BDMV/MOVIEOBJ.BDM", 130},
        {"BDMV/INDEX.BDM", 120},           {"CERTIFICATE/ID.BDM", 80},       {"readme.txt", 10},
    };
    // Each file gets its own fill byte, so the tree comparison at the end would notice data
    // landing in the wrong file.
    char seed = 'a';
    for (const auto &[path, size] : files)
        writeFile(src / "other" / path, std::string(size, seed++));
    ProjectTree p;
    addTree(p, src / "other");
    // A rename to the same name moves BDMV to the end of the root.
    ASSERT_TRUE(p.renameDir("\\BDMV", "\\BDMV"));
    ASSERT_EQ(p.root().children().back()->name(), "BDMV");

    ImageOptions o;
    o.kind = ImageKind::Udf;
    // The options ask for UDF 2.01; optionsFor must raise this to 2.50, which the revision check
    // below expects as 0x0250.
    o.udfVersion = UdfVersion::V201;
    o.volumeLabel = "AVCHD";
    auto arranged = avchd::arrange(p, {});
    ASSERT_TRUE(arranged) << arranged.error().text;
    const fs::path image = dir.path() / "avchd.udf";
    auto blocks = writeArranged(*arranged, avchd::optionsFor(o), image);
    ASSERT_TRUE(blocks) << blocks.error().text;

    auto reader = udf::UdfReader::open(openImage(image), 0);
    ASSERT_TRUE(reader) << reader.error().text;
    EXPECT_EQ((*reader)->revision(), 0x0250);
    auto tree = (*reader)->readTree();
    ASSERT_TRUE(tree) << tree.error().text;
    // readme.txt stays after the two forced folders, even though BDMV was moved to the end of the
    // root.
    EXPECT_EQ(namesOf(*tree), (std::vector<std::string> {"BDMV", "CERTIFICATE", "readme.txt"}));

    // Data order on the disc.
    const std::vector<std::string> order = {"BDMV/INDEX.BDM",         "BDMV/MOVIEOBJ.BDM",       "BDMV/PLAYLIST/00000.MPL",
                                            "BDMV/CLIPINF/00000.CPI", "CERTIFICATE/ID.BDM",      "BDMV/STREAM/00000.MTS",
                                            "BDMV/BACKUP/INDEX.BDM",  "BDMV/BACKUP/MOVIEOBJ.BDM"};
    // Only neighbours are compared: each file's first extent must start at a lower block than the
    // next file's, which, checked pairwise, makes the whole list ascending on the disc.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        const FsNode *a = at(*tree, order[i]);
        const FsNode *b = at(*tree, order[i + 1]);
        ASSERT_TRUE(a && b) << order[i] << " / " << order[i + 1];
        EXPECT_LT(a->extents.at(0).lba, b->extents.at(0).lba) << order[i] << " should come before " << order[i + 1];
    }

    std::string out;
    if (haveTool("udfinfo")) {
        ASSERT_EQ(run("udfinfo '" + image.string() + "'", out), 0) << out;
        EXPECT_NE(out.find("\nudfrev=2.50\n"), std::string::npos) << out;
        EXPECT_NE(out.find("\nlvid=AVCHD\n"), std::string::npos) << out;
        // Nine files were written, so udfinfo's count must be nine.
        EXPECT_NE(out.find("\nnumfiles=9\n"), std::string::npos) << out;
    }
    // An empty build-time path means the dump tool is absent, so that check is reported as skipped
    // rather than failed.
    if (std::string(UDFREADDUMP_PATH).empty()) {
        std::cout << "[ SKIPPED  ] libudfread check: libudfread-dev was missing at build time\n";
    } else {
        const fs::path x = dir.path() / "x";
        ASSERT_EQ(run(std::string(UDFREADDUMP_PATH) + " '" + image.string() + "' '" + x.string() + "'", out), 0) << out;
        // The dump's output must be the label alone, and the files it extracted into x must equal
        // the source tree.
        EXPECT_EQ(out, "AVCHD\n");
        EXPECT_EQ(compareTrees(src / "other", x), "");
    }
}

TEST(Avchd, RanksAndOptions)
{
    ProjectTree p;
    ASSERT_TRUE(p.makePath("\\BDMV\\STREAM"));
    ASSERT_TRUE(p.makePath("\\BDMV\\PLAYLIST"));
    ASSERT_TRUE(p.makePath("\\Photos\\BACKUP"));
    FileSource s;
    // Files get a factory returning no stream, since only their ranks are read here and never
    // their data.
    s.content = [] { return std::unique_ptr<ContentStream>(); };
    for (const char *path : {"\\BDMV\\index.bdmv", "\\BDMV\\MovieObject.bdmv", "\\BDMV\\PLAYLIST\\00000.mpls",
                             "\\BDMV\\STREAM\\00000.m2ts", "\\Photos\\BACKUP\\a.jpg", "\\top.txt"}) {
        auto [folder, name] = ProjectTree::splitPath(path);
        ASSERT_TRUE(p.addFile(folder, name, s));
    }
    // Blu-ray names in their own case rank like the AVCHD ones.
    const std::vector<const char *> order = {"\\BDMV\\index.bdmv", "\\BDMV\\MovieObject.bdmv",
                                             "\\BDMV\\PLAYLIST\\00000.mpls", "\\BDMV\\STREAM\\00000.m2ts",
                                             "\\top.txt"};
    // Ranks must strictly increase: index 10, movie object 11, play list 20, stream 60, root file
    // 100.
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_LT(avchd::fileRank(*p.find(order[i])), avchd::fileRank(*p.find(order[i + 1]))) << order[i];
    // A BACKUP folder outside BDMV is just a folder.
    EXPECT_EQ(avchd::fileRank(*p.find("\\Photos\\BACKUP\\a.jpg")), avchd::fileRank(*p.find("\\top.txt")));

    // UDF 2.60 and a virtual partition go in. Only the version may change; the partition type must
    // be kept and the avchd flag set.
    ImageOptions o;
    o.udfVersion = UdfVersion::V260;
    o.udfPartition = UdfPartition::Virtual;
    const ImageOptions a = avchd::optionsFor(o);
    EXPECT_EQ(a.udfVersion, UdfVersion::V250);
    EXPECT_EQ(a.udfPartition, UdfPartition::Virtual);
    EXPECT_TRUE(a.avchd);
}
