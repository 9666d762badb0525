// Rock Ridge on the ISO 9660 tree, read by isoinfo -R and xorriso.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "../../iso9660/tests/isotestutil.h"
#include "engine/reader/sessionreader.h"
#include "engine/stream/fileblocksource.h"
#include "engine/project/hostfolder.h"

using namespace corvanth::engine;
using namespace isotest;

namespace {

const std::vector<std::string> &files()
{
    static const std::vector<std::string> f = {
        "short.txt",
        std::string(200, 'L') + ".txt",
        std::string(250, 'M') + ".bin", // needs two NM entries
        "Ärger ünïcode (lower case).md",
        "a/b/c/d/e/f/g/h/i/j/k/l/deep leaf.txt",
        "a/b/c/d/e/f/g/h/i/j/sibling.txt",
        "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/deepest.txt",
        // A second deep "h": renumbered in the relocation folder.
        "x/b/c/d/e/f/g/h/twin.txt",
    };
    return f;
}

std::string contents(const std::string &rel) { return "rr:" + rel + std::string(rel.size() * 13 % 3000, 'z'); }

// xorriso -find prints one quoted path per line.
std::set<std::string> listed(const std::string &out)
{
    std::set<std::string> s;
    std::regex line("^'(/.*)'$");
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line))
            s.insert(m[1]);
    }
    return s;
}

void collect(const FsNode &n, const std::string &prefix, SessionReader &reader, std::map<std::string, std::string> &out)
{
    for (const auto &c : n.children) {
        const std::string path = prefix.empty() ? c.name : prefix + "/" + c.name;
        if (c.isDir) {
            collect(c, path, reader, out);
            continue;
        }
        auto s = reader.openFile(c);
        ASSERT_TRUE(s->open().ok());
        std::string data(c.size, '\0');
        std::size_t have = 0;
        while (have < data.size()) {
            auto r = s->read(reinterpret_cast<std::uint8_t *>(data.data()) + have, data.size() - have);
            ASSERT_TRUE(r.ok() && *r > 0) << path;
            have += *r;
        }
        out[path] = data;
    }
}

} // namespace

TEST(RockRidge, LongNamesModesAndDeepTreesSurvive)
{
    for (bool manyDirectories : {false, true}) {
        ScratchDir dir;
        for (const auto &f : files())
            writeFile(dir / ("src/" + f), contents(f));
        ProjectTree tree;
        ASSERT_TRUE(addHostFolder(tree, dir / "src", "\\").ok());
        ImageOptions o;
        o.isoLevel = IsoLevel::Level2;
        o.rockRidge = true;
        o.allowManyDirectories = manyDirectories;
        const std::string img = dir / "rr.iso";
        ASSERT_EQ(writeImage(tree, o, img), "");

        // xorriso reads Rock Ridge: every path by its full name, the
        // relocated folders back at their places.
        const ToolRun find = run("xorriso -indev " + quote(img) + " -find / -type f 2>/dev/null");
        std::set<std::string> want;
        for (const auto &f : files())
            want.insert("/" + f);
        EXPECT_EQ(listed(find.out), want) << find.out;

        // Extracted through Rock Ridge, every byte matches.
        const ToolRun x = run("xorriso -osirrox on -indev " + quote(img) + " -extract / " + quote(dir / "out") +
                              " 2>&1");
        ASSERT_EQ(x.status, 0) << x.out;
        std::map<std::string, std::string> wantTree;
        for (const auto &f : files())
            wantTree[f] = contents(f);
        EXPECT_EQ(readTree(dir / "out"), wantTree);

        // isoinfo -R shows POSIX modes and the long names.
        const ToolRun il = run("isoinfo -R -l -i " + quote(img));
        EXPECT_NE(il.out.find("-r--r--r--"), std::string::npos) << il.out;
        EXPECT_NE(il.out.find("dr-xr-xr-x"), std::string::npos) << il.out;
        EXPECT_NE(il.out.find(std::string(200, 'L') + ".txt"), std::string::npos);
        EXPECT_NE(il.out.find("Ärger ünïcode (lower case).md"), std::string::npos);
        const ToolRun info = run("isoinfo -d -i " + quote(img));
        EXPECT_NE(info.out.find("Rock Ridge signatures version 1 found"), std::string::npos) << info.out;

        // Our reader takes the Rock Ridge names and follows the relocations.
        auto src = FileBlockSource::open(img);
        ASSERT_TRUE(src.ok());
        SessionReader reader(std::shared_ptr<BlockSource>(std::move(*src)), 0);
        EXPECT_TRUE(reader.detect() & FsRockRidge);
        auto t = reader.readTree(FsIso9660);
        ASSERT_TRUE(t.ok()) << t.error().text;
        std::map<std::string, std::string> ours;
        collect(*t, "", reader, ours);
        EXPECT_EQ(ours, wantTree);

        // Plain ISO 9660 readers see the relocation folder only when folders
        // had to move.
        const ToolRun plain = run("isoinfo -l -i " + quote(img));
        EXPECT_EQ(plain.out.find("RR_MOVED") != std::string::npos, !manyDirectories) << plain.out;
        EXPECT_EQ(plain.out.find("H~1") != std::string::npos, !manyDirectories) << plain.out;
    }
}
