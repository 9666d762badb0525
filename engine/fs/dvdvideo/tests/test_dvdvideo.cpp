// DVD-Video discs: the players' file order, the VIDEO_TS folder found and
// named, and a real VIDEO_TS folder (ffmpeg + dvdauthor) read back by
// libdvdread, 7-Zip, udfinfo and our own readers.

#include <gtest/gtest.h>

#include <algorithm>

#include "../../udf/tests/udfimagefixture.h"
#include "engine/fs/dvdvideo/dvdvideolayout.h"
#include "engine/fs/udf/udfreader.h"
#include "engine/reader/sessionreader.h"
#include "engine/stream/filecontentstream.h"
#include "mediaimagefixture.h"

using namespace corvanth::engine;
using namespace udftest;
using namespace mediatest;

namespace {

// Each call of the content factory makes a new in-memory stream over its own copy of the bytes,
// starting at offset 0, so the writer can open the file more than once.
FileSource bytesSource(const std::string &bytes)
{
    FileSource s;
    s.size = bytes.size();
    s.content = [bytes]() -> std::unique_ptr<ContentStream> {
        struct Mem : ContentStream {
            std::string data;
            std::size_t at = 0;
            Result<void> open() override { return {}; }
            Result<std::size_t> read(std::uint8_t *buf, std::size_t len) override
            {
                // Returns what is left up to len, and 0 at the end: for "read me" and a len of
                // 4096 the first call gives 7 and the next gives 0.
                const std::size_t n = std::min(len, data.size() - at);
                std::copy_n(data.data() + at, n, buf);
                at += n;
                return n;
            }
            std::uint64_t size() const override { return data.size(); }
            void close() override {}
        };
        auto m = std::make_unique<Mem>();
        m->data = bytes;
        return m;
    };
    return s;
}

// Child names of a project folder, in the order the tree keeps them; namesOf does the same for a
// tree read back from an image.
std::vector<std::string> childNames(const ProjectNode &folder)
{
    std::vector<std::string> out;
    for (const auto &c : folder.children())
        out.push_back(c->name());
    return out;
}

// The files a VIDEO_TS folder of two title sets holds, in the players' order.
const std::vector<std::string> kPlayerOrder = {
    "VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB",
    "VTS_01_2.VOB", "VTS_01_0.BUP", "VTS_02_0.IFO", "VTS_02_1.VOB", "VTS_02_0.BUP",
};

} // namespace

TEST(DvdVideoOrder, FileRankFollowsThePlayersOrder)
{
    // Each name must rank strictly below the next, so fileRank gives a strict total order over
    // kPlayerOrder, not just a grouping.
    for (std::size_t i = 0; i + 1 < kPlayerOrder.size(); ++i)
        EXPECT_LT(dvdvideo::fileRank(kPlayerOrder[i]), dvdvideo::fileRank(kPlayerOrder[i + 1]))
            << kPlayerOrder[i] << " before " << kPlayerOrder[i + 1];
    // Ranking ignores letter case.
    EXPECT_EQ(dvdvideo::fileRank("vts_01_1.vob"), dvdvideo::fileRank("VTS_01_1.VOB"));
    // Title set numbers count as numbers, so the last file of set 09 comes before the first file
    // of set 10.
    EXPECT_LT(dvdvideo::fileRank("VTS_09_0.BUP"), dvdvideo::fileRank("VTS_10_0.IFO"));
    // Each of these ranks -1: an IFO or BUP that is not part 0, set 00, a one-digit set number, a
    // file that is not a DVD file, and the folder name itself.
    for (const char *other : {"VTS_01_1.IFO", "VTS_01_1.BUP", "VTS_00_0.IFO", "VTS_1_0.IFO", "README.TXT", "VIDEO_TS"})
        EXPECT_EQ(dvdvideo::fileRank(other), -1) << other;
}

TEST(DvdVideoOrder, ArrangeNamesTheFolderAndOrdersTreeAndData)
{
    ProjectTree p;
    ASSERT_TRUE(p.addFile("\\", "readme.txt", bytesSource("read me")));
    ASSERT_TRUE(p.createDir("audio_ts", "\\"));
    ASSERT_TRUE(p.createDir("My Movie", "\\"));
    // Added backwards, lower case, with a stray file among them.
    std::vector<std::string> names = kPlayerOrder;
    std::reverse(names.begin(), names.end());
    // The stray file sits among the DVD files, so arrange has to move it behind them rather than
    // just sort the ones it recognises.
    names.insert(names.begin() + 3, "notes.txt");
    for (const std::string &n : names) {
        std::string lower = n;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        // Each file is 3000 bytes, two 2048-byte blocks, which the contiguity check below steps
        // over.
        ASSERT_TRUE(p.addFile("\\My Movie", lower, bytesSource(std::string(3000, 'v'))));
    }

    auto arranged = dvdvideo::arrange(p, {});
    ASSERT_TRUE(arranged) << arranged.error().text;
    const ProjectTree &t = *arranged->tree;
    // "My Movie" becomes VIDEO_TS and "audio_ts" becomes AUDIO_TS, and both come ahead of
    // readme.txt.
    EXPECT_EQ(childNames(t.root()), (std::vector<std::string> {"VIDEO_TS", "AUDIO_TS", "readme.txt"}));
    std::vector<std::string> expected = kPlayerOrder;
    // The stray file is upper-cased and placed after every file that fileRank recognises.
    expected.push_back("NOTES.TXT");
    EXPECT_EQ(childNames(*t.find("\\VIDEO_TS")), expected);
    // The original project is left as it was.
    EXPECT_NE(p.find("\\My Movie"), nullptr);
    EXPECT_EQ(p.find("\\VIDEO_TS"), nullptr);

    // The data order: the DVD files first, one after the other, the rest after.
    ImageOptions o = dvdvideo::optionsFor(ImageOptions {});
    TempDir dir;
    auto blocks = writeArranged(*arranged, o, dir.path() / "dvd.iso");
    ASSERT_TRUE(blocks) << blocks.error().text;
    auto reader = udf::UdfReader::open(openImage(dir.path() / "dvd.iso"), 0);
    ASSERT_TRUE(reader);
    // 0x0102 is UDF revision 1.02, whatever revision the default options would pick.
    EXPECT_EQ((*reader)->revision(), 0x0102);
    auto tree = (*reader)->readTree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(namesOf(*tree), (std::vector<std::string> {"VIDEO_TS", "AUDIO_TS", "readme.txt"}));
    const FsNode *video = tree->child("VIDEO_TS");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(namesOf(*video), expected);
    // Without IFOs that say otherwise, each file follows the one before it.
    std::uint64_t next = video->children.front().extents.at(0).lba;
    for (const std::string &n : kPlayerOrder) {
        const FsNode *f = video->child(n);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->extents.size(), 1u);
        EXPECT_EQ(f->extents[0].lba, next) << n << " does not follow the file before it";
        // Steps by whole blocks: 3000 bytes give (3000 + 2047) / 2048 = 2.
        next += (f->size + 2047) / 2048;
    }
    // Files outside the DVD order are written after the last DVD file.
    EXPECT_GT(tree->child("readme.txt")->extents.at(0).lba, video->child("VTS_02_0.BUP")->extents.at(0).lba);
}

TEST(DvdVideoOrder, ProjectsWithoutOneVideoFolderAreRefused)
{
    // A folder holding a VOB but no VIDEO_TS.IFO is not taken as the video folder, so the project
    // is refused as UnsupportedFormat.
    ProjectTree none;
    ASSERT_TRUE(none.createDir("VIDEO_TS", "\\"));
    ASSERT_TRUE(none.addFile("\\VIDEO_TS", "VTS_01_1.VOB", bytesSource("x")));
    auto r = dvdvideo::arrange(none, {});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, errc::UnsupportedFormat);

    // Two folders that each hold VIDEO_TS.IFO leave arrange unable to choose one, and it fails.
    ProjectTree two;
    for (const char *folder : {"A", "B"}) {
        ASSERT_TRUE(two.createDir(folder, "\\"));
        ASSERT_TRUE(two.addFile(std::string("\\") + folder, "VIDEO_TS.IFO", bytesSource("x")));
    }
    EXPECT_FALSE(dvdvideo::arrange(two, {}));
    // Two files that meet once the names in VIDEO_TS are upper-cased are
    // refused, rather than one of them left off the disc.
    ProjectTree pair;
    ASSERT_TRUE(pair.createDir("VIDEO_TS", "\\"));
    ASSERT_TRUE(pair.addFile("\\VIDEO_TS", "VIDEO_TS.IFO", bytesSource("x")));
    ASSERT_TRUE(pair.addFile("\\VIDEO_TS", "notes.txt", bytesSource("a")));
    ASSERT_TRUE(pair.addFile("\\VIDEO_TS", "Notes.txt", bytesSource("b")));
    auto clash = dvdvideo::arrange(pair, {});
    ASSERT_FALSE(clash);
    EXPECT_EQ(clash.error().code, errc::NameConflict);
    // The error names the clashing path after upper-casing, not either name as it was added.
    EXPECT_NE(clash.error().text.find("\\VIDEO_TS\\NOTES.TXT"), std::string::npos) << clash.error().text;
}

// A VIDEO_TS folder as the authoring tools make it.
class DvdVideoDisc : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skips rather than fails on machines without the authoring tools.
        if (!haveTool("ffmpeg") || !haveTool("dvdauthor"))
            GTEST_SKIP() << "ffmpeg and dvdauthor are needed to make a VIDEO_TS folder";
        std::string out;
        const std::string d = m_dir.path().string();
        // The subshell cd makes a.mpg and the dvd output folder land in the temporary directory;
        // the first dvdauthor run adds the title from a.mpg, the second (-T) writes the table of
        // contents, and the run must exit 0.
        ASSERT_EQ(run("(cd '" + d + "' && ffmpeg -loglevel error -f lavfi -i testsrc=size=720x480:rate=30000/1001:duration=2"
                      " -f lavfi -i sine=frequency=440:duration=2 -target ntsc-dvd -y a.mpg"
                      " && VIDEO_FORMAT=NTSC dvdauthor -o dvd -t a.mpg && VIDEO_FORMAT=NTSC dvdauthor -o dvd -T)",
                      out),
                  0)
            << out;
    }
    // dvdauthor writes the VIDEO_TS folder under the dvd folder given with -o.
    fs::path videoTs() const { return m_dir.path() / "dvd" / "VIDEO_TS"; }

    TempDir m_dir;
};

TEST_F(DvdVideoDisc, PlayersAndIndependentToolsReadTheDisc)
{
    // The program adds the chosen folder under its own name, file by file.
    ProjectTree p;
    // The folder is created lower case and the files are added in reverse name order, so arrange
    // has to rename the folder and reorder its files.
    ASSERT_TRUE(p.createDir("video_ts", "\\"));
    std::vector<fs::path> files;
    for (const auto &e : fs::directory_iterator(videoTs()))
        files.push_back(e.path());
    // Reverse iterators sort the paths in descending order.
    std::sort(files.rbegin(), files.rend());
    for (const fs::path &f : files) {
        FileSource s;
        s.size = fs::file_size(f);
        s.sourcePath = f.string();
        // Content is streamed from the file on disk when the image is written.
        s.content = FileContentStream::factory(f.string(), s.size);
        ASSERT_TRUE(p.addFile("\\video_ts", f.filename().string(), std::move(s)));
    }
    ASSERT_TRUE(p.createDir("AUDIO_TS", "\\"));

    ImageOptions o;
    o.kind = ImageKind::IsoUdf;
    o.udfVersion = UdfVersion::V250; // whatever was chosen before, a video DVD is UDF 1.02
    o.joliet = true;
    o.volumeLabel = "TEST_DVD";
    auto arranged = dvdvideo::arrange(p, {});
    ASSERT_TRUE(arranged) << arranged.error().text;
    const fs::path image = m_dir.path() / "video.iso";
    auto blocks = writeArranged(*arranged, dvdvideo::optionsFor(o), image);
    ASSERT_TRUE(blocks) << blocks.error().text;

    // Both trees record the same contiguous extents, VIDEO_TS.IFO first.
    SessionReader session(openImage(image), 0);
    // optionsFor must turn off the Joliet tree asked for above: the masked detect result expects
    // UDF and ISO 9660 but no Joliet.
    EXPECT_EQ(session.detect() & (FsUdf | FsIso9660 | FsJoliet), unsigned(FsUdf | FsIso9660));
    auto udfTree = session.readTree(FsUdf);
    auto isoTree = session.readTree(FsIso9660);
    ASSERT_TRUE(udfTree && isoTree);
    const FsNode *udfVideo = udfTree->child("VIDEO_TS");
    const FsNode *isoVideo = isoTree->child("VIDEO_TS");
    ASSERT_TRUE(udfVideo && isoVideo);
    // The authored folder holds exactly these five files, here in the players' order.
    EXPECT_EQ(namesOf(*udfVideo),
              (std::vector<std::string> {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_1.VOB", "VTS_01_0.BUP"}));
    for (const auto &f : udfVideo->children) {
        ASSERT_NE(isoVideo->child(f.name), nullptr) << f.name;
        // The ISO 9660 tree and the UDF tree must point at the same blocks for every file, so
        // either reader finds the same bytes.
        EXPECT_EQ(isoVideo->child(f.name)->extents, f.extents) << f.name;
    }

    // VIDEO_TS.IFO tells players where title set 1 starts, counted from itself.
    const std::string vmg = readFile(videoTs() / "VIDEO_TS.IFO");
    // Reads a big-endian 32-bit value at a byte offset of VIDEO_TS.IFO.
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(vmg[at])) << 24 | std::uint32_t(std::uint8_t(vmg[at + 1])) << 16
            | std::uint32_t(std::uint8_t(vmg[at + 2])) << 8 | std::uint32_t(std::uint8_t(vmg[at + 3]));
    };
    // The value at 0xC4 counts sectors; times 2048 it gives the byte offset of the table read
    // next.
    const std::uint32_t srpt = be32(0xC4) * 2048;
    // The 32-bit value 16 bytes into that table is the start to check, counted in sectors from
    // VIDEO_TS.IFO.
    const std::uint32_t titleSetStart = be32(srpt + 8 + 8);
    const std::uint64_t vmgStart = udfVideo->child("VIDEO_TS.IFO")->extents[0].lba;
    // The image places VTS_01_0.IFO at exactly that distance from VIDEO_TS.IFO, so the offset
    // written by dvdauthor still holds on the disc.
    EXPECT_EQ(udfVideo->child("VTS_01_0.IFO")->extents[0].lba - vmgStart, titleSetStart);
    // The backups end their set: VIDEO_TS.BUP ends where the last sector of
    // the video manager is recorded, right before the title set.
    const FsNode *vmgBackup = udfVideo->child("VIDEO_TS.BUP");
    // The block just after VIDEO_TS.BUP must be the one at the value read from 0x0C plus 1,
    // counted from VIDEO_TS.IFO.
    EXPECT_EQ(vmgBackup->extents[0].lba + vmgBackup->size / 2048, vmgStart + be32(0x0C) + 1);

    std::string out;
    const std::string vob = readFile(videoTs() / "VTS_01_1.VOB");
    // DVDREADCHECK_PATH comes from the build; it is empty when dvdreadcheck could not be built,
    // and the check is reported as skipped.
    if (std::string(DVDREADCHECK_PATH).empty()) {
        std::cout << "[ SKIPPED  ] libdvdread check: libdvdread-dev was missing at build time\n";
    } else {
        ASSERT_EQ(run(std::string(DVDREADCHECK_PATH) + " '" + image.string() + "'", out), 0) << out;
        EXPECT_NE(out.find("titlesets=1\n"), std::string::npos) << out;
        EXPECT_NE(out.find("titles=1\n"), std::string::npos) << out;
        EXPECT_NE(out.find("title1_set_start=" + std::to_string(titleSetStart) + "\n"), std::string::npos) << out;
        // The block count libdvdread reports for the title VOBs must equal the VOB's size in
        // 2048-byte blocks.
        EXPECT_NE(out.find("vts1_vob_blocks=" + std::to_string(vob.size() / 2048) + "\n"), std::string::npos) << out;
        // fnv64 formats the sum as dvdreadcheck does, so the text comparison checks libdvdread
        // read every byte of the VOB unchanged.
        EXPECT_NE(out.find("vts1_vob_fnv=" + fnv64(vob) + "\n"), std::string::npos) << out;
    }

    // Optional check: udfinfo must report revision 1.02 and the volume label as the logical volume
    // identifier.
    if (haveTool("udfinfo")) {
        ASSERT_EQ(run("udfinfo '" + image.string() + "'", out), 0) << out;
        EXPECT_NE(out.find("\nudfrev=1.02\n"), std::string::npos) << out;
        EXPECT_NE(out.find("\nlvid=TEST_DVD\n"), std::string::npos) << out;
    }
    // pycdlib's UDF reader lists VIDEO_TS in the recorded order and extracts.
    if (run("/usr/bin/python3 -c 'import pycdlib'", out) == 0) {
        const fs::path vobCopy = m_dir.path() / "pycdlib.vob";
        const std::string script =
            "import pycdlib,sys\n"
            "iso=pycdlib.PyCdlib(); iso.open(sys.argv[1])\n"
            "print(' '.join(c.file_identifier().decode() for c in iso.list_children(udf_path='/VIDEO_TS')\n"
            "               if c and c.file_identifier() not in (b'.', b'..')))\n"
            "iso.get_file_from_iso(sys.argv[2], udf_path='/VIDEO_TS/VTS_01_1.VOB')\n";
        // The script goes to python3 -c in double quotes; sys.argv[1] is the image and sys.argv[2]
        // is where the extracted VOB is written.
        ASSERT_EQ(run("/usr/bin/python3 -c \"" + script + "\" '" + image.string() + "' '" + vobCopy.string() + "'", out),
                  0)
            << out;
        EXPECT_EQ(out, "VIDEO_TS.IFO VIDEO_TS.BUP VTS_01_0.IFO VTS_01_1.VOB VTS_01_0.BUP\n");
        EXPECT_EQ(readFile(vobCopy), vob);
    }
    if (haveTool("7z")) {
        ASSERT_EQ(run("7z l -slt '" + image.string() + "'", out), 0) << out;
        const auto video = out.find("\nPath = VIDEO_TS\n");
        const auto audio = out.find("\nPath = AUDIO_TS\n");
        ASSERT_NE(video, std::string::npos) << out;
        ASSERT_NE(audio, std::string::npos) << out;
        // In 7-Zip's listing VIDEO_TS has to come before AUDIO_TS.
        EXPECT_LT(video, audio) << out;
        const fs::path x = m_dir.path() / "x";
        ASSERT_EQ(run("7z x -y -o'" + x.string() + "' '" + image.string() + "'", out), 0) << out;
        // Extracts the whole image and expects it to match the dvd folder dvdauthor wrote;
        // compareTrees gives an empty string when nothing differs.
        EXPECT_EQ(compareTrees(m_dir.path() / "dvd", x), "");
    }
}
