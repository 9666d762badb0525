// Many long names sharing a prefix in one folder: every file system that
// cuts names to its field numbers the clashes, and every name must come out
// unique and legal. How long this takes is measured in bench/, not here.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/reader/sessionreader.h"
#include "engine/stream/fileblocksource.h"
#include "engine/fs/common/textcodec.h"
#include "isotestutil.h"

using namespace corvanth::engine;
using namespace isotest;

namespace {

// Number of files in the first test. Every name shares a 258-character prefix, so any file system
// that cuts names to its field makes them all clash, yet both set sizes below must still reach
// this count.
constexpr int kNames = 20000;

// Folds each byte in turn through asciiUpper. With ignoreCase set, names that differ only in case
// then fall onto the same set key.
std::string upper(std::string s)
{
    for (char &c : s)
        c = text::asciiUpper(c);
    return s;
}

} // namespace

TEST(ManyNames, LongNamesSharingAPrefixStayUniqueAndLegal)
{
    // Each row pairs an image kind and the reader flag to list it with, plus a regex bounding the
    // length and characters each listed name may have. For example, level 1 allows at most eight
    // characters before ".TXT".
    struct Case {
        const char *what;
        ImageKind kind;
        IsoLevel level;
        bool joliet;
        FileSystemFlag read;
        const char *legal; // every name as our reader lists it
        bool ignoreCase;   // names that differ only in case clash
    };
    // All names here are ASCII, so the byte-wise "." in the Joliet and UDF patterns counts
    // characters. The 250 + 8 + digits + 4 source characters exceed every bound.
    const Case cases[] = {
        {"level 1", ImageKind::Iso9660, IsoLevel::Level1, false, FsIso9660, R"(^[A-Z0-9_~]{1,8}\.TXT$)", true},
        {"level 2", ImageKind::Iso9660, IsoLevel::Level2, false, FsIso9660, R"(^[A-Z0-9_~]{1,27}\.TXT$)", true},
        {"romeo", ImageKind::Iso9660, IsoLevel::Romeo, false, FsIso9660, R"(^[ -~]{1,128}$)", true},
        {"joliet", ImageKind::Iso9660, IsoLevel::Level3, true, FsJoliet, R"(^.{1,64}$)", true},
        {"udf", ImageKind::Udf, IsoLevel::Level3, false, FsUdf, R"(^.{1,254}$)", false},
    };
    ScratchDir dir;
    ProjectTree tree;
    // Everything goes under one folder, so the root must list exactly one child, which is checked
    // below.
    ASSERT_TRUE(tree.createDir("many", "\\").ok());
    // Past every field: UDF's 254 characters too.
    const std::string prefix = std::string(250, 'n') + " number ";
    for (int i = 0; i < kNames; ++i) {
        FileSource s;
        // The content factory yields a null stream. The test checks only names and counts.
        s.content = [] { return std::unique_ptr<ContentStream>(); };
        ASSERT_TRUE(tree.addFile("\\many", prefix + std::to_string(i) + ".txt", s).ok());
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ImageOptions o;
        o.kind = c.kind;
        o.isoLevel = c.level;
        o.joliet = c.joliet;
        // Every case writes to and reads from this same path.
        const std::string img = dir / "many.iso";
        ASSERT_EQ(writeImage(tree, o, img), "");
        auto src = FileBlockSource::open(img);
        ASSERT_TRUE(src.ok());
        SessionReader reader(std::shared_ptr<BlockSource>(std::move(*src)), 0);
        auto root = reader.readTree(c.read);
        ASSERT_TRUE(root.ok()) << root.error().text;
        ASSERT_EQ(root->children.size(), 1u);
        const FsNode *many = &root->children.front();
        // Compared in upper case because the ISO 9660 cases list the folder name folded.
        EXPECT_EQ(upper(many->name), "MANY");
        const std::regex legal(c.legal);
        std::set<std::string> names;
        int illegal = 0;
        for (const auto &f : many->children) {
            // With ignoreCase, a case-only clash shrinks the set and fails the size check below.
            names.insert(c.ignoreCase ? upper(f.name) : f.name);
            // Only the first three illegal names are reported. The counter grows only on a
            // mismatch, because && short-circuits.
            if (!std::regex_match(f.name, legal) && ++illegal <= 3)
                ADD_FAILURE() << "illegal name: " << f.name;
        }
        EXPECT_EQ(many->children.size(), std::size_t(kNames));
        EXPECT_EQ(names.size(), std::size_t(kNames));
    }
}

TEST(ManyNames, IndependentToolsListEveryNumberedName)
{
    ScratchDir dir;
    ProjectTree tree;
    const std::string prefix(70, 'p');
    for (int i = 0; i < 2000; ++i) {
        FileSource s;
        s.content = [] { return std::unique_ptr<ContentStream>(); };
        ASSERT_TRUE(tree.addFile("\\", prefix + std::to_string(i) + ".txt", s).ok());
    }
    ImageOptions o;
    o.isoLevel = IsoLevel::Level2;
    const std::string img = dir / "tools.iso";
    ASSERT_EQ(writeImage(tree, o, img), "");
    // "-l" lists the ISO 9660 tree and "-J -l" lists the Joliet tree of the same image.
    for (const char *flags : {"-l", "-J -l"}) {
        const ToolRun l = run(std::string("isoinfo ") + flags + " -i " + quote(img));
        ASSERT_EQ(l.status, 0) << l.out;
        // Matches listing lines for regular files (a "-" followed by nine permission characters)
        // and captures the text between "]  " and the final space.
        std::regex entry(R"(^-[-rwx]{9}.*\]  (.*) $)");
        std::istringstream lines(l.out);
        std::set<std::string> names;
        int files = 0;
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_match(line, m, entry)) {
                ++files;
                // Upper-cased so that names differing only in case count once, making a clash show
                // as fewer than 2000.
                names.insert(upper(m[1]));
            }
        }
        EXPECT_EQ(files, 2000) << flags;
        EXPECT_EQ(names.size(), 2000u) << flags;
    }
}
