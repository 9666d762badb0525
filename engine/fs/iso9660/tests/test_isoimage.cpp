// Images written by the engine, checked with independent tools (isoinfo,
// xorriso, 7z, iso-info) and with our own reader.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex>
#include <set>
#include <unistd.h>

#include "engine/reader/sessionreader.h"
#include "engine/stream/fileblocksource.h"
#include "engine/project/hostfolder.h"
#include "isotestutil.h"

using namespace corvanth::engine;
using namespace isotest;

namespace {

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// Relative path -> payload size. Each file's contents start with its own
// relative path, so an extracted file can be traced to its source.
const std::vector<std::pair<std::string, std::size_t>> &sourceFiles()
{
    // The names sit at and past the level limits: 27 + ".txt" fits 31, while 60, 96 and 196
    // characters pass it, and 96 and 196 also pass Joliet's 64. Other entries cover non-ASCII, an
    // emoji beyond UCS-2, many dots, hidden entries and a ten-level path. The sizes lie near one
    // 2048-byte sector and far beyond it.
    static const std::vector<std::pair<std::string, std::size_t>> files = {
        {"a", 10},
        {"twelve12.txt", 2048 - 20},
        {repeat('b', 27) + ".txt", 2048},
        {repeat('c', 60) + ".txt", 2049},
        {repeat('d', 96) + ".txt", 100000},
        {repeat('e', 196) + ".txt", 5},
        {"Ärger ünïcode.txt", 300},
        {"日本語のファイル.txt", 4000},
        {"emoji \xF0\x9F\x98\x80.txt", 7},
        {"Mixed Case Name.TXT", 1},
        {"multi.dot.name.tar.gz", 3},
        {"hidden.txt", 11},
        {"folder with space/inner.txt", 12},
        {"hidden folder/inside.txt", 13},
        {"d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/deep.txt", 14},
    };
    return files;
}

const std::vector<std::string> &emptyFiles()
{
    static const std::vector<std::string> files = {"empty.dat", "folder with space/empty2"};
    return files;
}

// The contents are a "path:<rel>" line, then payload letters that depend on the index and the path
// length. For "a" the payload starts 'B' ((0*31+1)%26 = 1), then 'G' ((31+1)%26 = 6).
std::string contentsOf(const std::string &rel, std::size_t payload)
{
    std::string s = "path:" + rel + "\n";
    for (std::size_t i = 0; i < payload; ++i)
        s += char('A' + (i * 31 + rel.size()) % 26);
    return s;
}

// The name Joliet gives a source name: at most 64 characters, the extension
// kept, characters beyond UCS-2 replaced.
std::string jolietName(const std::string &name)
{
    // Joliet's change is modelled only for the cases in the source list. The emoji becomes one
    // '_'. A name over 64 made only of lower-case letters and dots keeps its first 60 and its last
    // 4 characters, for example 96 'd' plus ".txt" gives 60 'd' plus ".txt".
    std::string n = name;
    const std::string emoji = "\xF0\x9F\x98\x80";
    if (auto p = n.find(emoji); p != std::string::npos)
        n.replace(p, emoji.size(), "_");
    if (n.size() > 64 && n.find_first_not_of("abcdefghijklmnopqrstuvwxyz.") == std::string::npos)
        n = n.substr(0, 60) + n.substr(n.size() - 4);
    return n;
}

std::string jolietPath(const std::string &rel)
{
    std::string out;
    std::size_t i = 0;
    // The loop runs while i <= size, so the last component after the final '/' is mapped too. i =
    // j + 1 then passes the end and stops the loop.
    while (i <= rel.size()) {
        std::size_t j = rel.find('/', i);
        if (j == std::string::npos)
            j = rel.size();
        out += (out.empty() ? "" : "/") + jolietName(rel.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

// This date is given to "a" in SetUp and must come back unchanged from the reader.
const CivilDateTime kGivenDate{2001, 2, 3, 4, 5, 6, 0};

class IsoImage : public ::testing::Test {
protected:
    // The sources are written under src/ and added as the root folder. Then the two hidden entries
    // are flagged and the times of "a" are set.
    void SetUp() override
    {
        for (const auto &[rel, size] : sourceFiles())
            writeFile(m_dir / ("src/" + rel), contentsOf(rel, size));
        for (const auto &rel : emptyFiles())
            writeFile(m_dir / ("src/" + rel), "");
        ASSERT_TRUE(addHostFolder(m_tree, m_dir / "src", "\\").ok());
        ASSERT_TRUE(m_tree.setHidden("\\hidden.txt", true).ok());
        ASSERT_TRUE(m_tree.setHidden("\\hidden folder", true).ok());
        ASSERT_TRUE(m_tree.setTimes("\\a", FileTimes{kGivenDate, kGivenDate, kGivenDate}).ok());
    }

    std::map<std::string, std::string> expectedJolietTree() const
    {
        std::map<std::string, std::string> want;
        for (const auto &[rel, size] : sourceFiles())
            want[jolietPath(rel)] = contentsOf(rel, size);
        // Empty files keep their source paths, since their names need no Joliet change.
        for (const auto &rel : emptyFiles())
            want[rel] = "";
        return want;
    }

    ScratchDir m_dir;
    ProjectTree m_tree;
};

// Walks the read tree depth-first, joining names with '/' and recording node pointers when a map
// is given. Each file is read whole in 64 KiB chunks until an error or a zero-length read, and the
// byte count must equal the node's size.
void flatten(const FsNode &n, const std::string &prefix, SessionReader &reader,
             std::map<std::string, std::string> &out, std::map<std::string, const FsNode *> *nodes = nullptr)
{
    for (const auto &c : n.children) {
        const std::string path = prefix.empty() ? c.name : prefix + "/" + c.name;
        if (nodes)
            (*nodes)[path] = &c;
        if (c.isDir) {
            flatten(c, path, reader, out, nodes);
            continue;
        }
        auto s = reader.openFile(c);
        EXPECT_TRUE(s->open().ok());
        std::string data;
        std::vector<std::uint8_t> buf(65536);
        for (;;) {
            auto r = s->read(buf.data(), buf.size());
            EXPECT_TRUE(r.ok()) << path;
            if (!r.ok() || *r == 0)
                break;
            data.append(reinterpret_cast<char *>(buf.data()), *r);
        }
        EXPECT_EQ(data.size(), c.size) << path;
        out[path] = data;
    }
}

} // namespace

TEST_F(IsoImage, JolietTreeMatchesTheSourcesInEveryTool)
{
    ImageOptions o;
    o.isoLevel = IsoLevel::Level2;
    // Without this, the ten-level path makes prepare fail, as LimitsAreCheckedBeforeWriting shows.
    o.allowManyDirectories = true;
    o.volumeLabel = "Corvanth test disc with a label longer than thirty-two";
    o.texts.applicationId = "Corvanth";
    o.texts.publisherId = "Publisher";
    const std::string img = m_dir / "joliet.iso";
    ASSERT_EQ(writeImage(m_tree, o, img), "");
    const auto want = expectedJolietTree();

    const ToolRun info = run("isoinfo -d -i " + quote(img));
    ASSERT_EQ(info.status, 0) << info.out;
    // The label is cut to the 32-byte field.
    EXPECT_NE(info.out.find("Volume id: CORVANTH TEST DISC WITH A LABEL\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Application id: CORVANTH"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Publisher id: PUBLISHER"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Joliet with UCS level 3 found"), std::string::npos) << info.out;

    // 7z extracts through Joliet: every name and every byte.
    const ToolRun x = run("7z x -y -o" + quote(m_dir / "out7z") + " " + quote(img));
    ASSERT_EQ(x.status, 0) << x.out;
    EXPECT_EQ(readTree(m_dir / "out7z"), want);

    // xorriso lists the same paths.
    const ToolRun find = run("xorriso -indev " + quote(img) + " -find / -type f 2>/dev/null");
    std::set<std::string> listed;
    // xorriso prints each path quoted with a leading '/', and only the part inside is kept.
    std::regex line("^'/(.*)'$");
    std::istringstream lines(find.out);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line))
            listed.insert(m[1]);
    }
    std::set<std::string> wantPaths;
    for (const auto &[p, d] : want)
        wantPaths.insert(p);
    EXPECT_EQ(listed, wantPaths) << find.out;

    // isoinfo -J -l and iso-info see the Joliet names too.
    const ToolRun jl = run("isoinfo -J -l -i " + quote(img));
    // 96 'd' plus ".txt" is cut to 60 'd' plus ".txt" in Joliet.
    EXPECT_NE(jl.out.find(repeat('d', 60) + ".txt"), std::string::npos);
    EXPECT_NE(jl.out.find("Directory listing of /d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/"), std::string::npos) << jl.out;
    const ToolRun il = run("iso-info -l " + quote(img));
    EXPECT_EQ(il.status, 0) << il.out;
    EXPECT_NE(il.out.find("deep.txt"), std::string::npos) << il.out;

    // Our reader: same names, same bytes, hidden flags and the given date.
    auto src = FileBlockSource::open(img);
    ASSERT_TRUE(src.ok());
    SessionReader reader(std::shared_ptr<BlockSource>(std::move(*src)), 0);
    // detect returns a bit mask of the file systems found.
    EXPECT_EQ(reader.detect(), unsigned(FsIso9660 | FsJoliet));
    EXPECT_EQ(reader.volumeLabel(FsJoliet), "Corvanth test di"); // 16 UCS-2 characters
    auto tree = reader.readPreferredTree();
    ASSERT_TRUE(tree.ok()) << tree.error().text;
    std::map<std::string, std::string> ours;
    std::map<std::string, const FsNode *> nodes;
    flatten(*tree, "", reader, ours, &nodes);
    EXPECT_EQ(ours, want);
    ASSERT_TRUE(nodes.count("hidden.txt") && nodes.count("hidden folder") && nodes.count("a"));
    EXPECT_TRUE(nodes["hidden.txt"]->hidden);
    EXPECT_TRUE(nodes["hidden folder"]->hidden);
    EXPECT_FALSE(nodes["a"]->hidden);
    EXPECT_EQ(nodes["a"]->recorded, kGivenDate);
}

// genisoimage records local time with the zone's offset; the reader gives
// the moment in UTC, the form the engine records its own dates in, so an
// imported file keeps its time.
TEST_F(IsoImage, RecordedOffsetsAreReadAsUtc)
{
    const std::string folder = m_dir / "dated";
    writeFile(folder + "/late.txt", "x");
    // 2024-01-15 20:00:00 UTC: 01:30 the next day in Kolkata, 15:00 in New York.
    const timespec times[2] = {{1705348800, 0}, {1705348800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder + "/late.txt").c_str(), times, 0), 0);
    const CivilDateTime utc{2024, 1, 15, 20, 0, 0, 0};
    for (const char *zone : {"Asia/Kolkata", "America/New_York", "UTC"}) {
        SCOPED_TRACE(zone);
        const std::string img = m_dir / "dated.iso";
        // TZ changes per run, so genisoimage records a different local time and offset each time,
        // while the reader must give the same UTC moment.
        const ToolRun made = run(std::string("TZ=") + zone + " genisoimage -quiet -J -o " + quote(img) + " " + quote(folder));
        ASSERT_EQ(made.status, 0) << made.out;
        auto src = FileBlockSource::open(img);
        ASSERT_TRUE(src.ok());
        SessionReader reader(std::shared_ptr<BlockSource>(std::move(*src)), 0);
        // The ISO 9660 record and the Joliet record must both give that moment.
        for (FileSystemFlag fs : {FsIso9660, FsJoliet}) {
            auto tree = reader.readTree(fs);
            ASSERT_TRUE(tree.ok()) << tree.error().text;
            ASSERT_EQ(tree->children.size(), 1u);
            const CivilDateTime &got = tree->children[0].recorded;
            EXPECT_EQ(got, utc) << tree->children[0].name << " " << int(got.day) << " " << int(got.hour) << ":"
                                << int(got.minute);
        }
    }
}

TEST_F(IsoImage, JolietCutsLongNamesAndKeepsThemUnique)
{
    FileSource s;
    s.content = [] { return std::unique_ptr<ContentStream>(); };
    ASSERT_TRUE(m_tree.createDir("clash", "\\").ok());
    // The 100- and 200-character names both cut to 60 'x' plus ".txt", so one of them becomes 58
    // 'x' plus "~1.txt". The 64-character name fits unchanged.
    ASSERT_TRUE(m_tree.addFile("\\clash", repeat('x', 100) + ".txt", s).ok());
    ASSERT_TRUE(m_tree.addFile("\\clash", repeat('x', 200) + ".txt", s).ok());
    ASSERT_TRUE(m_tree.addFile("\\clash", repeat('x', 64), s).ok());
    ImageOptions o;
    o.allowManyDirectories = true;
    const std::string img = m_dir / "clash.iso";
    ASSERT_EQ(writeImage(m_tree, o, img), "");
    auto src = FileBlockSource::open(img);
    ASSERT_TRUE(src.ok());
    SessionReader reader(std::shared_ptr<BlockSource>(std::move(*src)), 0);
    auto tree = reader.readTree(FsJoliet);
    ASSERT_TRUE(tree.ok());
    const FsNode *clash = tree->child("clash");
    ASSERT_NE(clash, nullptr);
    std::set<std::string> names;
    for (const auto &c : clash->children) {
        EXPECT_LE(c.name.size(), 64u) << c.name;
        names.insert(c.name);
    }
    EXPECT_EQ(names, (std::set<std::string>{repeat('x', 64), repeat('x', 60) + ".txt", repeat('x', 58) + "~1.txt"}));
    // And isoinfo agrees on the cut names.
    const ToolRun jl = run("isoinfo -J -l -i " + quote(img));
    EXPECT_NE(jl.out.find(repeat('x', 58) + "~1.txt"), std::string::npos) << jl.out;
}

TEST_F(IsoImage, EachLevelWritesLegalUniqueNamesOverTheSameData)
{
    struct Case {
        IsoLevel level;
        bool suffix;
        bool lower;
        const char *legal; // every ISO 9660 file identifier as isoinfo lists it
    };
    // Both '~' in the base and the ';1' form allow for numbered variants. Level 1 with the suffix
    // needs the dot even without an extension, and Romeo allows printable ASCII up to 128.
    const Case cases[] = {
        {IsoLevel::Level1, false, false, R"(^[A-Z0-9_~]{1,8}(\.[A-Z0-9_]{1,3})?$)"},
        {IsoLevel::Level1, true, false, R"(^[A-Z0-9_~]{1,8}\.[A-Z0-9_]{0,3};1$)"},
        {IsoLevel::Level2, false, false, R"(^[A-Z0-9_~.]{1,31}$)"},
        {IsoLevel::Level3, true, true, R"(^[A-Za-z0-9_~.]{1,31};1$)"},
        {IsoLevel::Romeo, false, false, R"(^[ -~]{1,128}$)"},
    };
    for (const auto &c : cases) {
        ImageOptions o;
        o.isoLevel = c.level;
        // With Joliet off, 7z has to extract through the ISO 9660 names.
        o.joliet = false;
        o.addSuffix = c.suffix;
        o.allowLowercaseNames = c.lower;
        o.allowManyDirectories = true;
        const std::string img = m_dir / "level.iso";
        ASSERT_EQ(writeImage(m_tree, o, img), "");

        // isoinfo without -J lists the ISO 9660 identifiers as recorded.
        const ToolRun l = run("isoinfo -l -i " + quote(img));
        ASSERT_EQ(l.status, 0);
        // Only listing lines of regular files, whose mode starts with '-', match. The name is
        // taken after "]  " up to the trailing space.
        std::regex entry(R"(^-[-rwx]{9}.*\]  (.*) $)");
        std::regex legal(c.legal);
        std::istringstream lines(l.out);
        int files = 0;
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (!std::regex_match(line, m, entry))
                continue;
            ++files;
            EXPECT_TRUE(std::regex_match(std::string(m[1]), legal)) << int(c.level) << ": " << m[1];
        }
        // Every source file and every empty file must get exactly one record, hidden ones
        // included.
        EXPECT_EQ(files, int(sourceFiles().size() + emptyFiles().size())) << l.out;

        // 7z extracts through the ISO 9660 names: every file arrives once with
        // its own bytes, traced back by the path at its start.
        const std::string out = m_dir / "out-level";
        // The previous level's extraction is cleared, so its files cannot be counted again.
        run("rm -rf " + quote(out));
        const ToolRun x = run("7z x -y -o" + quote(out) + " " + quote(img));
        ASSERT_EQ(x.status, 0) << x.out;
        std::set<std::string> seen;
        // Empty files carry no header and are skipped. For the others, substr(5, ...) drops
        // "path:" and leaves the relative source path.
        for (const auto &[path, data] : readTree(out)) {
            if (data.empty())
                continue;
            const std::string rel = data.substr(5, data.find('\n') - 5);
            const auto it = std::find_if(sourceFiles().begin(), sourceFiles().end(),
                                         [&](const auto &f) { return f.first == rel; });
            ASSERT_NE(it, sourceFiles().end()) << path;
            EXPECT_EQ(data, contentsOf(rel, it->second)) << path;
            seen.insert(rel);
        }
        // Each source must be seen, so no two files collapsed into one.
        EXPECT_EQ(seen.size(), sourceFiles().size()) << int(c.level);
    }
}

TEST_F(IsoImage, LimitsAreCheckedBeforeWriting)
{
    ImageOptions deep;
    deep.allowManyDirectories = false; // d1..d10 is deeper than 8 levels
    ImageBuilder b1(m_tree, deep);
    auto r1 = b1.prepare();
    ASSERT_FALSE(r1.ok());
    EXPECT_EQ(r1.error().code, errc::TreeTooDeep);

    // A 4 GiB file (never read: prepare only) is too big below level 3.
    FileSource big;
    // This is exactly 2^32 bytes, one more than a 32-bit size field holds.
    big.size = 0x100000000ull;
    big.content = [] { return std::unique_ptr<ContentStream>(); };
    ASSERT_TRUE(m_tree.addFile("\\", "big.bin", big).ok());
    for (IsoLevel level : {IsoLevel::Level1, IsoLevel::Level2, IsoLevel::Romeo}) {
        ImageOptions o;
        o.isoLevel = level;
        o.allowManyDirectories = true;
        ImageBuilder b(m_tree, o);
        auto r = b.prepare();
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, errc::FileTooBigForIso);
    }
    ImageOptions l3;
    l3.isoLevel = IsoLevel::Level3;
    l3.allowManyDirectories = true;
    ImageBuilder b3(m_tree, l3);
    // Level 3 accepts the file, and the computed image size includes its data.
    ASSERT_TRUE(b3.prepare().ok());
    EXPECT_GT(b3.sizeInBytes(), 0x100000000ull);
}

TEST(IsoImageLarge, SparseFileOverFourGiBAtLevel3)
{
    ScratchDir dir;
    // 4 GiB plus 300 MiB plus 123 bytes, so the size ends mid-sector.
    const std::uint64_t size = 4ull * 1024 * 1024 * 1024 + 300 * 1024 * 1024 + 123; // 4.3 GiB, odd tail
    const std::string big = dir / "src/big.bin";
    writeFile(big, "");
    const int fd = ::open(big.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
    // Markers at the start, on both sides of the first extent's end and at the end.
    const std::vector<std::pair<std::uint64_t, std::string>> marks = {
        {0, "first"}, {0xFFFFF800ull - 6, "before"}, {0xFFFFF800ull, "after"}, {size - 4, "last"}};
    for (const auto &[off, text] : marks)
        ASSERT_EQ(::pwrite(fd, text.data(), text.size(), off_t(off)), ssize_t(text.size()));
    ::close(fd);
    writeFile(dir / "src/small.txt", "small");

    ProjectTree tree;
    ASSERT_TRUE(addHostFolder(tree, dir / "src", "\\").ok());
    ImageOptions o;
    o.isoLevel = IsoLevel::Level3;
    const std::string img = dir / "big.iso";
    ASSERT_EQ(writeImage(tree, o, img), "");

    // xorriso joins the extents to the full size ...
    const ToolRun ls = run("xorriso -indev " + quote(img) + " -find /big.bin -exec lsdl 2>/dev/null");
    EXPECT_NE(ls.out.find(std::to_string(size)), std::string::npos) << ls.out;
    // ... and reports where they lie; the marks are there.
    const ToolRun lba = run("xorriso -indev " + quote(img) + " -find /big.bin -exec report_lba 2>/dev/null");
    // Each match gives the first block, the block count and the file size, and the block count
    // times 2048 gives the extent's byte length.
    std::regex extent(R"(File data lba:\s+\d+\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,)");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> extents; // first block, bytes of whole blocks
    for (std::sregex_iterator it(lba.out.begin(), lba.out.end(), extent), end; it != end; ++it) {
        extents.push_back({std::stoull((*it)[1]), std::stoull((*it)[2]) * 2048});
        EXPECT_EQ(std::stoull((*it)[3]), size);
    }
    ASSERT_EQ(extents.size(), 2u) << lba.out;
    EXPECT_EQ(extents[0].second, 0xFFFFF800ull);
    const int img_fd = ::open(img.c_str(), O_RDONLY);
    ASSERT_GE(img_fd, 0);
    for (const auto &[off, text] : marks) {
        // An offset inside the first extent is used as it is. A later one has the first extent's
        // length subtracted and is placed in the second extent.
        const auto &e = off < extents[0].second ? extents[0] : extents[1];
        const std::uint64_t within = off < extents[0].second ? off : off - extents[0].second;
        std::string got(text.size(), '\0');
        ASSERT_EQ(::pread(img_fd, got.data(), got.size(), off_t(e.first * 2048 + within)), ssize_t(got.size()));
        EXPECT_EQ(got, text) << off;
    }
    ::close(img_fd);
    // isoinfo lists the file as two records of the same name.
    const ToolRun il = run("isoinfo -l -i " + quote(img));
    EXPECT_EQ(il.status, 0);
    std::size_t records = 0;
    // Each further find starts one past the last match, so every record's name is counted once.
    for (std::size_t p = il.out.find("BIG.BIN"); p != std::string::npos; p = il.out.find("BIG.BIN", p + 1))
        ++records;
    EXPECT_EQ(records, 2u) << il.out;

    // Our reader joins the extents as well (through Joliet and ISO 9660).
    auto src = FileBlockSource::open(img);
    ASSERT_TRUE(src.ok());
    SessionReader reader(std::shared_ptr<BlockSource>(std::move(*src)), 0);
    for (FileSystemFlag fs : {FsJoliet, FsIso9660}) {
        auto t = reader.readTree(fs);
        ASSERT_TRUE(t.ok());
        ASSERT_EQ(t->children.size(), 2u);
        // The first child is taken as big.bin, which sorts before small.txt.
        const FsNode &b = t->children[0];
        EXPECT_EQ(b.size, size);
        ASSERT_EQ(b.extents.size(), 2u);
        EXPECT_EQ(b.extents[0].lba, extents[0].first);
    }
}

TEST(IsoImageTexts, VolumeDescriptorTextsAreCutToTheirFields)
{
    ScratchDir dir;
    ProjectTree tree;
    ImageOptions o;
    const std::string longText = "abcdefghijklmnopqrstuvwxyz0123456789 abcdefghijklmnopqrstuvwxyz0123456789 "
                                 "abcdefghijklmnopqrstuvwxyz0123456789 abcdefghijklmnopqrstuvwxyz0123456789";
    IsoVolumeTexts &t = o.texts;
    // Every text is longer than 128 characters, so each field is cut.
    t.systemId = t.volumeSetId = t.publisherId = t.dataPreparerId = t.applicationId = t.copyrightFileId =
        t.abstractFileId = t.biblioFileId = longText;
    o.volumeLabel = longText;
    const std::string img = dir / "texts.iso";
    ASSERT_EQ(writeImage(tree, o, img), "");
    const ToolRun info = run("isoinfo -d -i " + quote(img));
    std::string upper = longText;
    for (char &c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const struct {
        const char *label;
        std::size_t field;
    } fields[] = {{"System id: ", 32},      {"Volume id: ", 32},         {"Volume set id: ", 128},
                  {"Publisher id: ", 128},  {"Data preparer id: ", 128}, {"Application id: ", 128},
                  {"Copyright File id: ", 37}, {"Abstract File id: ", 37}, {"Bibliographic File id: ", 37}};
    for (const auto &f : fields) {
        // The wanted text is the upper-case prefix of the field width with trailing spaces
        // dropped. At 37 the prefix "ABC...Z0123456789 " ends in a space, which is dropped.
        std::string want = upper.substr(0, f.field);
        while (!want.empty() && want.back() == ' ')
            want.pop_back();
        EXPECT_NE(info.out.find(std::string(f.label) + want + "\n"), std::string::npos) << f.label << "\n" << info.out;
    }
    // Joliet keeps the label's case in its 16 UCS-2 characters.
    auto src = FileBlockSource::open(img);
    ASSERT_TRUE(src.ok());
    SessionReader reader(std::shared_ptr<BlockSource>(std::move(*src)), 0);
    // Joliet keeps the case within 16 characters. The ISO 9660 label is the first 32 upper-cased
    // characters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345".
    EXPECT_EQ(reader.volumeLabel(FsJoliet), longText.substr(0, 16));
    EXPECT_EQ(reader.volumeLabel(FsIso9660), upper.substr(0, 32));
}
