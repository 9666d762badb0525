// UDF images of every revision and partition type, written through the
// layout engine and read back by independent readers (udfinfo, 7-Zip,
// libudfread) and by our own reader.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>

#include "engine/fs/udf/udfreader.h"
#include "engine/fs/udf/udftree.h"
#include "engine/stream/extentcontentstream.h"
#include "engine/stream/filecontentstream.h"
#include "udfimagefixture.h"

using namespace corvanth::engine;
using namespace udftest;

namespace {

// 127 two-byte UTF-8 sequences are 127 UTF-16 units. Compressed in 16 bits that is 1 + 2 × 127 =
// 255 bytes, the full length a file identifier holds.
const std::string kCyrillic127 = [] {
    std::string s;
    for (int i = 0; i < 127; ++i)
        s += "\xD0\x96"; // 127 x U+0416: 255 bytes as 16-bit compressed Unicode
    return s;
}();

// (i * 131) & 0xFF repeats every 256 bytes. Adding i >> 11 shifts the values by one for each
// 2048-byte block, so the blocks of a file differ and data read from the wrong block shows up. The
// seed keeps files apart.
std::string pattern(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char((i * 131 + seed * 7 + (i >> 11)) & 0xFF);
    return s;
}

// The source tree every image test writes: names in 8 and 16 bits, the
// longest names a file identifier holds, a deep tree, empty file and folder,
// a multi-block file, a hidden file and folder.
struct Sources {
    TempDir dir;
    fs::path root;
    ProjectTree tree;
    // This is the modified time given to hello.txt below. The reader must report it back as the
    // recorded time.
    CivilDateTime modified { 2011, 12, 13, 14, 15, 16, 500 };

    Sources()
    {
        root = dir.path() / "src";
        writeFile(root / "hello.txt", "hello world\n");
        writeFile(root / "Gr\xC3\xBC\xC3\x9F" "e.txt", "latin-1 name");
        writeFile(root / "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE6\x97\xA5\xE6\x9C\xAC.bin",
                  pattern(3000, 1));
        // 70000 bytes span 35 blocks of 2048.
        writeFile(root / std::string(200, 'L'), pattern(70000, 2));
        // 254 one-byte characters plus the id byte make 255, the 8-bit limit.
        writeFile(root / std::string(254, 'M'), "longest 8-bit name");
        writeFile(root / kCyrillic127, "longest 16-bit name");
        writeFile(root / "empty.dat", "");
        fs::create_directories(root / "empty folder");
        fs::path deep = root;
        for (int i = 1; i <= 12; ++i)
            deep /= "level" + std::to_string(i);
        writeFile(deep / "bottom.txt", "twelve levels down");
        writeFile(root / "secret/hidden.txt", "not shown");
        // 5 × 2048 + 17 = 10257 bytes ends 17 bytes into a sixth block.
        writeFile(root / "big/multi.bin", pattern(5 * 2048 + 17, 3));
        addTree(tree, root);
        // Project paths use backslashes from the root. Both the file and its folder are marked
        // hidden, and both flags are checked on read-back.
        expectOk(tree.setHidden("\\secret\\hidden.txt", true));
        expectOk(tree.setHidden("\\secret", true));
        FileTimes t;
        t.created = { 2001, 2, 3, 4, 5, 6, 0 };
        t.modified = modified;
        t.accessed = { 2020, 1, 1, 0, 0, 0, 0 };
        expectOk(tree.setTimes("\\hello.txt", t));
    }
    // ASSERT inside this static helper returns from it only; the failure is still recorded against
    // the test.
    static void expectOk(const Result<void>& r) { ASSERT_TRUE(r) << r.error().text; }
};

struct Variant {
    UdfVersion version;
    UdfPartition partition;
    const char* revision; // as udfinfo prints it
    bool sevenZip;          // 7-Zip reads it without complaint (up to 2.01, physical only)
    bool libudfread = true; // libudfread reads it (it has no virtual or sparable partitions)
};

std::string variantName(const Variant& v)
{
    // These arrays are indexed by the enums' integer values, so they must list UdfVersion and
    // UdfPartition in declaration order.
    static const char* versions[] = { "v102", "v150", "v200", "v201", "v250", "v260" };
    static const char* parts[] = { "physical", "virtual", "sparable" };
    return std::string(versions[int(v.version)]) + "_" + parts[int(v.partition)];
}

// gtest prints a parameter through PrintTo, so failure messages show the variant's name.
void PrintTo(const Variant& v, std::ostream* os) { *os << variantName(v); }

std::string field(const std::string& text, const std::string& key)
{
    // This finds the key at the start of a line, and start skips the newline and the '='
    // (key.size() + 2). It returns empty if the key is absent. If the value is on the last line
    // with no newline, find returns npos and substr takes the rest.
    const auto at = text.find("\n" + key + "=");
    if (at == std::string::npos)
        return {};
    const auto start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

// Compares what our reader lists with the source folder, bytes included.
void compareWithOurReader(const fs::path& image, const fs::path& source, const std::string& label)
{
    std::shared_ptr<BlockSource> blocks = openImage(image);
    ASSERT_TRUE(blocks);
    ASSERT_TRUE(udf::UdfReader::probe(*blocks, 0));
    auto reader = udf::UdfReader::open(blocks, 0);
    ASSERT_TRUE(reader) << reader.error().text;
    EXPECT_EQ((*reader)->volumeLabel(), label);
    auto tree = (*reader)->readTree();
    ASSERT_TRUE(tree) << tree.error().text;

    // The walk is driven by the source folder: each entry must exist in the image with the same
    // kind, size and bytes. Afterwards the entry count must equal the node's child count, so extra
    // entries in the image fail too.
    std::function<void(const FsNode&, const fs::path&)> walk = [&](const FsNode& node, const fs::path& dir) {
        size_t count = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            ++count;
            const std::string name = e.path().filename().string();
            const FsNode* c = node.child(name);
            ASSERT_NE(c, nullptr) << "missing " << e.path();
            ASSERT_EQ(c->isDir, e.is_directory()) << name;
            if (c->isDir) {
                walk(*c, e.path());
                continue;
            }
            ASSERT_EQ(c->size, fs::file_size(e.path())) << name;
            ExtentContentStream in(blocks, c->extents);
            ASSERT_TRUE(in.open());
            std::string bytes(c->size, '\0');
            size_t got = 0;
            while (got < bytes.size()) {
                auto n = in.read(reinterpret_cast<uint8_t*>(bytes.data()) + got, bytes.size() - got);
                ASSERT_TRUE(n);
                // A zero read ends the loop early, and the byte comparison below then reports the
                // short file.
                if (*n == 0)
                    break;
                got += *n;
            }
            EXPECT_EQ(bytes, readFile(e.path())) << name;
        }
        EXPECT_EQ(node.children.size(), count) << dir;
    };
    walk(*tree, source);

    const FsNode* hello = tree->child("hello.txt");
    ASSERT_NE(hello, nullptr);
    // hello.txt's recorded time must be the modified time set in Sources, not its created or
    // accessed time.
    EXPECT_EQ(hello->recorded, (CivilDateTime { 2011, 12, 13, 14, 15, 16, 500 }));
    EXPECT_FALSE(hello->hidden);
    const FsNode* secret = tree->child("secret");
    ASSERT_NE(secret, nullptr);
    EXPECT_TRUE(secret->hidden);
    ASSERT_NE(secret->child("hidden.txt"), nullptr);
    EXPECT_TRUE(secret->child("hidden.txt")->hidden);
}

class UdfRevisions : public ::testing::TestWithParam<Variant> {};

} // namespace

TEST_P(UdfRevisions, IndependentReadersAndOurReaderSeeTheSources)
{
    const Variant v = GetParam();
    Sources s;
    ImageOptions o;
    o.kind = ImageKind::Udf;
    o.udfVersion = v.version;
    o.udfPartition = v.partition;
    o.volumeLabel = "Corvanth Test Volume";
    const fs::path image = s.dir.path() / "image.udf";
    auto written = writeImage(s.tree, o, image);
    ASSERT_TRUE(written) << written.error().code << " " << written.error().text;
    // The file holds exactly the returned block count at 2048 bytes each.
    EXPECT_EQ(fs::file_size(image), *written * 2048);

    compareWithOurReader(image, s.root, o.volumeLabel);

    std::string out;
    if (haveTool("udfinfo")) {
        ASSERT_EQ(run("udfinfo '" + image.string() + "'", out), 0) << out;
        EXPECT_EQ(field(out, "udfrev"), v.revision) << out;
        EXPECT_EQ(field(out, "lvid"), o.volumeLabel) << out;
        // There are 10 files in Sources. The 16 folders are the root, empty folder, level1 to
        // level12, secret and big.
        EXPECT_EQ(field(out, "numfiles"), "10") << out;
        EXPECT_EQ(field(out, "numdirs"), "16") << out; // root, 12 levels, 3 more folders
        EXPECT_EQ(field(out, "integrity"), "closed") << out;
    }
    const fs::path dump = s.dir.path() / "libudfread";
    const std::string udfreaddump = UDFREADDUMP_PATH;
    if (!udfreaddump.empty() && v.libudfread) {
        ASSERT_EQ(run(udfreaddump + " '" + image.string() + "' '" + dump.string() + "'", out), 0) << out;
        EXPECT_EQ(compareTrees(s.root, dump), "");
    }
    if (v.sevenZip && haveTool("7z")) {
        const fs::path x = s.dir.path() / "7z";
        ASSERT_EQ(run("7z x -y -o'" + x.string() + "' '" + image.string() + "'", out), 0) << out;
        EXPECT_EQ(compareTrees(s.root, x), "");
    }
}

// The lambda names each instance with variantName, so test names show revision and partition.
INSTANTIATE_TEST_SUITE_P(
    AllRevisions, UdfRevisions,
    ::testing::Values(Variant { UdfVersion::V102, UdfPartition::Physical, "1.02", true },
                      Variant { UdfVersion::V150, UdfPartition::Physical, "1.50", true },
                      Variant { UdfVersion::V200, UdfPartition::Physical, "2.00", true },
                      Variant { UdfVersion::V201, UdfPartition::Physical, "2.01", true },
                      Variant { UdfVersion::V250, UdfPartition::Physical, "2.50", false },
                      Variant { UdfVersion::V260, UdfPartition::Physical, "2.60", false },
                      Variant { UdfVersion::V150, UdfPartition::Virtual, "1.50", false, false },
                      // No VAT before 1.50: recorded at 1.50.
                      Variant { UdfVersion::V102, UdfPartition::Virtual, "1.50", false, false },
                      Variant { UdfVersion::V201, UdfPartition::Virtual, "2.01", false, false },
                      Variant { UdfVersion::V260, UdfPartition::Virtual, "2.60", false, false },
                      Variant { UdfVersion::V150, UdfPartition::Sparable, "1.50", false, false },
                      Variant { UdfVersion::V201, UdfPartition::Sparable, "2.01", false, false },
                      Variant { UdfVersion::V260, UdfPartition::Sparable, "2.60", false, false }),
    [](const auto& info) { return variantName(info.param); });

TEST(UdfWriterFolders, LargeFolderWhoseIdentifiersCrossBlockBoundaries)
{
    TempDir dir;
    const fs::path src = dir.path() / "src";
    // 400 names of 44 to 46 characters fill many 2048-byte blocks of identifiers, so some
    // identifiers cross a block end.
    for (int i = 0; i < 400; ++i) {
        const std::string n = std::to_string(i);
        writeFile(src / "many" / ("a file with a fairly long name, number " + n + ".txt"), n);
    }
    ProjectTree tree;
    addTree(tree, src);
    // The loop tests both ends of the revision range and overwrites the same image path on each
    // pass. 7z is run only on V102, the pass it reads.
    for (UdfVersion version : { UdfVersion::V102, UdfVersion::V260 }) {
        SCOPED_TRACE(int(version));
        ImageOptions o;
        o.kind = ImageKind::Udf;
        o.udfVersion = version;
        const fs::path image = dir.path() / "many.udf";
        auto written = writeImage(tree, o, image);
        ASSERT_TRUE(written) << written.error().text;
        auto source = openImage(image);
        ASSERT_TRUE(source);
        auto reader = udf::UdfReader::open(source, 0);
        ASSERT_TRUE(reader);
        auto root = (*reader)->readTree();
        ASSERT_TRUE(root) << root.error().text;
        ASSERT_NE(root->child("many"), nullptr);
        EXPECT_EQ(root->child("many")->children.size(), 400u);

        std::string out;
        const std::string udfreaddump = UDFREADDUMP_PATH;
        if (!udfreaddump.empty()) {
            // A per-version output folder keeps the second pass from extracting over the first.
            const fs::path x = dir.path() / ("udfread" + std::to_string(int(version)));
            ASSERT_EQ(run(udfreaddump + " '" + image.string() + "' '" + x.string() + "'", out), 0) << out;
            EXPECT_EQ(compareTrees(src, x), "");
        }
        if (version == UdfVersion::V102 && haveTool("7z")) {
            const fs::path x = dir.path() / "7z";
            ASSERT_EQ(run("7z x -y -o'" + x.string() + "' '" + image.string() + "'", out), 0) << out;
            EXPECT_EQ(compareTrees(src, x), "");
        }
    }
}

TEST(UdfWriterFolders, LinkCountHoldsAtItsFieldsLimit)
{
    // The file entry's link count is 16 bits: a folder with more sub-folders
    // than that says 65535, not the count cut to 16 bits.
    for (const int folders : { 2, 65534, 65535, 70000 }) {
        ProjectTree tree;
        for (int i = 0; i < folders; ++i)
            ASSERT_TRUE(tree.createDir("d" + std::to_string(i), "\\").ok());
        FileSource one;
        one.size = 1;
        // The content factory returns no stream. The tree is only built and laid out here, never
        // written.
        one.content = [] { return std::unique_ptr<ContentStream>(); };
        ASSERT_TRUE(tree.addFile("\\", "file", one).ok());
        auto udf = udf::UdfTree::build(tree.root());
        ASSERT_TRUE(udf);
        // The root's link count is its sub-folder count plus 1, held to 16 bits. 2 folders give 3
        // and 65534 give 65535, while 65535 and 70000 both stop at 65535 instead of wrapping.
        EXPECT_EQ((*udf)->linkCount((*udf)->root()), std::min(folders + 1, 0xFFFF)) << folders;
        // Every entry once, and the file's entry after the root's identifiers.
        size_t entries = 0;
        uint32_t fileBlock = 0;
        (*udf)->assignBlocks(0);
        (*udf)->inBlockOrder([&](const udf::UdfEntry& e) {
            ++entries;
            if (!e.isDir())
                fileBlock = e.entryBlock;
            return true;
        });
        // Each sub-folder, the root and the file make folders + 2 entries.
        EXPECT_EQ(entries, size_t(folders) + 2);
        // The root's entry takes block 0 and its identifier blocks follow. The file's entry comes
        // right after them.
        EXPECT_EQ(fileBlock, 1 + (*udf)->folder(0).dataBlocks());
    }
}

TEST(UdfWriterNames, OverlongNamesAreCutToTheFieldAndKeptUnique)
{
    TempDir dir;
    writeFile(dir.path() / "a.txt", "a");
    writeFile(dir.path() / "b.txt", "b");
    ProjectTree tree;
    // A 300-character stem pushes both tails past the 254-character cut. Cut plainly, both names
    // would become the same string of n's.
    const std::string stem(300, 'n');
    for (const char* tail : { "a.txt", "b.txt" }) {
        const fs::path src = dir.path() / tail;
        FileSource s;
        s.size = fs::file_size(src);
        s.sourcePath = src.string();
        s.content = FileContentStream::factory(src.string(), s.size);
        ASSERT_TRUE(tree.addFile("\\", stem + tail, std::move(s)));
    }
    ImageOptions o;
    o.kind = ImageKind::Udf;
    o.udfVersion = UdfVersion::V201;
    const fs::path image = dir.path() / "names.udf";
    ASSERT_TRUE(writeImage(tree, o, image));
    auto source = openImage(image);
    ASSERT_TRUE(source);
    auto reader = udf::UdfReader::open(source, 0);
    ASSERT_TRUE(reader);
    auto root = (*reader)->readTree();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_NE(root->children[0].name, root->children[1].name);
    for (const auto& c : root->children) {
        // Each name is cut to 254 characters: with the id byte that makes 255, the 8-bit limit.
        EXPECT_EQ(c.name.size(), 254u) << c.name;
        EXPECT_EQ(c.name.substr(0, 200), stem.substr(0, 200));
    }
    // The "~2" suffix takes the last characters of the cut name, so its length stays 254.
    EXPECT_EQ(root->children[1].name.substr(250), "nn~2");
}
