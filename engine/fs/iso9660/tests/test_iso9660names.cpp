// Identifier rules of the ISO 9660 and Joliet trees, table-driven, and the
// record order inside a directory.

#include <gtest/gtest.h>

#include "engine/fs/common/isodirtree.h"
#include "engine/fs/iso9660/iso9660names.h"
#include "engine/fs/joliet/jolietnames.h"
#include "engine/fs/common/textcodec.h"
#include "engine/project/projecttree.h"

using namespace corvanth::engine;

namespace {

// A row gives the level, the suffix, whether lower case is allowed, whether long names are
// allowed, whether the node is a folder, the source name and the wanted identifier.
struct NameCase {
    IsoLevel level;
    bool suffix;
    bool lower;
    bool longNames;
    bool dir;
    std::string name;
    std::string want;
};

} // namespace

TEST(Iso9660Names, IdentifiersPerLevel)
{
    // This name is longer than every limit except Romeo's. Level 2 keeps 27 base characters plus
    // ".TXT", and as a folder the dot becomes '_' and the cut is at 31. Level 3 with long names
    // keeps 33 plus ".TXT", making 37.
    const std::string n40 = "The quick brown fox jumps over the lazy dog and on.txt";
    // At level 1, "Annual report 2024.docx" cuts its base to "ANNUAL_R" and its extension to
    // "DOC". The folder "My Photos.2024" is mapped whole with its dot dropped and cut to 8, giving
    // "MY_PHOTO".
    const NameCase cases[] = {
        {IsoLevel::Level1, false, false, false, false, "readme.txt", "README.TXT"},
        {IsoLevel::Level1, true, false, false, false, "readme.txt", "README.TXT;1"},
        {IsoLevel::Level1, true, false, false, false, "README", "README.;1"},
        {IsoLevel::Level1, false, false, false, false, "README", "README"},
        {IsoLevel::Level1, false, false, false, false, "Annual report 2024.docx", "ANNUAL_R.DOC"},
        {IsoLevel::Level1, false, false, false, false, "archive.tar.gz", "ARCHIVE_.GZ"},
        {IsoLevel::Level1, false, false, false, false, ".profile", "_PROFILE"},
        {IsoLevel::Level1, false, false, false, true, "My Photos.2024", "MY_PHOTO"},
        {IsoLevel::Level1, false, false, false, false, "Ärger.txt", "_RGER.TXT"},
        {IsoLevel::Level2, false, false, false, false, n40, "THE_QUICK_BROWN_FOX_JUMPS_O.TXT"},
        {IsoLevel::Level2, false, false, false, true, n40, "THE_QUICK_BROWN_FOX_JUMPS_OVER_"},
        {IsoLevel::Level3, false, false, true, false, n40, "THE_QUICK_BROWN_FOX_JUMPS_OVER_TH.TXT"},
        {IsoLevel::Level3, true, true, false, false, "Mixed-Case.Txt", "Mixed_Case.Txt;1"},
        {IsoLevel::Romeo, false, false, false, false, "Mixed Case, long (1).txt", "Mixed Case, long (1).txt"},
        {IsoLevel::Romeo, false, false, false, false, "a:b*c?.txt", "a_b_c_.txt"},
        {IsoLevel::Romeo, false, false, false, false, std::string(200, 'r') + ".txt",
         std::string(kRomeoNameLength - 4, 'r') + ".txt"},
    };
    // Each row builds its own namer, because the character tables come from the options at
    // construction.
    for (const auto &c : cases) {
        ImageOptions o;
        o.isoLevel = c.level;
        o.addSuffix = c.suffix;
        o.allowLowercaseNames = c.lower;
        o.allowLongIsoNames = c.longNames;
        Iso9660Names names(o);
        ProjectNode node(c.dir ? ProjectNode::Kind::Folder : ProjectNode::Kind::File, c.name);
        EXPECT_EQ(names.identifier(node), c.want) << c.name;
    }
}

TEST(Iso9660Names, ClashesBecomeNumberedVariantsWithinTheLimits)
{
    ImageOptions o;
    o.isoLevel = IsoLevel::Level1;
    o.addSuffix = true;
    Iso9660Names names(o);
    // At level 1 the tag "~1" leaves 6 base characters, "LONGNA", and "~12" leaves 5.
    ProjectNode file(ProjectNode::Kind::File, "longname1.txt");
    EXPECT_EQ(names.variant(file, 1), "LONGNA~1.TXT;1");
    EXPECT_EQ(names.variant(file, 12), "LONGN~12.TXT;1");
    ProjectNode dir(ProjectNode::Kind::Folder, "directory");
    EXPECT_EQ(names.variant(dir, 3), "DIRECT~3");

    // Through the tree: clashing names in one folder all survive, uniquely.
    ProjectTree tree;
    FileSource s;
    s.content = [] { return std::unique_ptr<ContentStream>(); };
    // All four names map to "LONGNAME.TXT;1", so the tree must keep one identifier plain and
    // number the other three.
    for (const char *n : {"longname1.txt", "longname2.txt", "longname3.txt", "LONGNAME.TXT"})
        ASSERT_TRUE(tree.addFile("\\", n, s).ok());
    iso::IsoDirTree t;
    ASSERT_TRUE(t.build(tree.root(), names, false, CivilDateTime{}).ok());
    std::vector<std::string> ids;
    std::string scratch;
    for (const auto &c : t.root().children)
        ids.emplace_back(t.id(c, scratch));
    EXPECT_EQ(ids, (std::vector<std::string>{"LONGNAME.TXT;1", "LONGNA~1.TXT;1", "LONGNA~2.TXT;1", "LONGNA~3.TXT;1"}));
}

TEST(Iso9660Names, RecordOrderComparesPaddedNameThenExtension)
{
    // "A.B" sorts before "A-B" only because the name part "A" is padded with
    // spaces, which sort before "-"; a plain byte compare would disagree.
    EXPECT_TRUE(iso::isoIdentifierBefore("A.B;1", "A-B.;1"));
    EXPECT_FALSE(iso::isoIdentifierBefore("A-B.;1", "A.B;1"));
    // The shorter extension "C" sorts before "CD".
    EXPECT_TRUE(iso::isoIdentifierBefore("AB.C", "AB.CD"));
    EXPECT_TRUE(iso::isoIdentifierBefore("X;2", "X;1")); // newer versions first
    // Equal identifiers are not before each other, so the order is strict.
    EXPECT_FALSE(iso::isoIdentifierBefore("SAME", "SAME"));
}

TEST(JolietNames, UnicodeCutsAndForbiddenCharacters)
{
    JolietNames names;
    struct Case {
        bool dir;
        std::string name;
        std::string want; // UTF-8 of the UCS-2 identifier
    };
    // 70 characters plus ".jpeg" keep 59 + 5 = 64. With a 20-character extension the name is cut
    // plainly at 64. A folder is cut at 64 with no extension split, and a 64-character name stays
    // whole.
    const Case cases[] = {
        {false, "Ärger ünïcode.txt", "Ärger ünïcode.txt"},
        {false, "a:b*c?d;e.txt", "a_b_c_d_e.txt"},
        {false, "emoji \xF0\x9F\x98\x80.txt", "emoji _.txt"},
        {false, std::string(70, 'n') + ".jpeg", std::string(59, 'n') + ".jpeg"},
        {false, std::string(70, 'n') + "." + std::string(20, 'x'), std::string(64, 'n')}, // long extension: plain cut
        {true, std::string(70, 'd') + ".txt", std::string(64, 'd')},
        {false, std::string(64, 'k'), std::string(64, 'k')},
    };
    for (const auto &c : cases) {
        ProjectNode node(c.dir ? ProjectNode::Kind::Folder : ProjectNode::Kind::File, c.name);
        const std::string id = names.identifier(node);
        EXPECT_EQ(text::fromUcs2be(id), c.want) << c.name;
        // The identifier is UCS-2 big-endian, so 64 characters take at most 128 bytes.
        EXPECT_LE(id.size(), 128u);
    }
    ProjectNode cut(ProjectNode::Kind::File, std::string(100, 'v') + ".txt");
    // The tag and ".txt" take 6 of the 64 characters, leaving 58 for the base.
    EXPECT_EQ(text::fromUcs2be(names.variant(cut, 7)), std::string(58, 'v') + "~7.txt");
    // Names that differ only in case are both kept as they are.
    EXPECT_NE(names.clashKey(JolietNames::ucs2("Name.TXT")), names.clashKey(JolietNames::ucs2("name.txt")));
}
