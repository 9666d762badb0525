// The six positional parameters of the data disc program.
#include <QComboBox>
#include <QDir>

#include "datacompiler/ledgerine/commandline.h"
#include "datacompiler/ledgerine/tests/ledgerinefixture.h"
#include "platform/uiseamscript.h"

using namespace Qt::StringLiterals;

TEST_F(LedgerineWindowTest, ReadsTheSixPositionalParameters)
{
    struct Case
    {
        const char *name;
        QStringList parameters;
        QStringList expected; // type, path, drive, burn, name, exit
    };
    const Case cases[] = {
        {"none", {}, {u"DATA"_s, {}, {}, {}, {}, {}}},
        {"empty type ignores the rest", {u""_s, u"/data"_s, u"e"_s, u"-b"_s}, {u"DATA"_s, {}, {}, {}, {}, {}}},
        {"all six", {u"boot"_s, u"/home/u/disc/"_s, u"e"_s, u"-bm"_s, u"My Disc"_s, u"-x"_s},
         {u"BOOT"_s, u"/home/u/disc"_s, u"E"_s, u"-BM"_s, u"My Disc"_s, u"-X"_s}},
        {"type only", {u"udf"_s}, {u"UDF"_s, {}, {}, {}, {}, {}}},
        {"only ASCII letters are upper-cased", {u"dätä"_s, u"/ä/"_s, u"é"_s, u"-m"_s, u"naMe"_s},
         {u"DäTä"_s, u"/ä"_s, u"é"_s, u"-M"_s, u"naMe"_s, {}}},
        {"one trailing delimiter goes", {u"data"_s, u"/a/b//"_s}, {u"DATA"_s, u"/a/b/"_s, {}, {}, {}, {}}},
        {"the root keeps its delimiter", {u"data"_s, u"/"_s}, {u"DATA"_s, u"/"_s, {}, {}, {}, {}}},
        {"a folder pattern stays", {u"data"_s, u"/a/*"_s}, {u"DATA"_s, u"/a/*"_s, {}, {}, {}, {}}},
        {"extra parameters are ignored", {u"iso"_s, u"/p"_s, u"d"_s, u"-b"_s, u"n"_s, u"-x"_s, u"seven"_s},
         {u"ISO"_s, u"/p"_s, u"D"_s, u"-B"_s, u"n"_s, u"-X"_s}},
        // Kept as given, a saved file list would name it from wherever it
        // is opened.
        {"a relative path is taken from the start folder", {u"data"_s, u"data/photos/"_s},
         {u"DATA"_s, QDir::current().filePath(u"data/photos"_s), {}, {}, {}, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tfrm_Main &w = create();
        ReadCommandLine(c.parameters, w);
        EXPECT_EQ(w.CompilationType, c.expected[0]);
        EXPECT_EQ(w.ParamPath, c.expected[1]);
        EXPECT_EQ(w.ParamDrive, c.expected[2]);
        EXPECT_EQ(w.ParamBurn, c.expected[3]);
        EXPECT_EQ(w.ParamName, c.expected[4]);
        EXPECT_EQ(w.ParamExit, c.expected[5]);
        delete window.data();
    }
}

// With a path, the compilation type chooses the file system when the window
// starts; without one the stored choice stays.
TEST_F(LedgerineWindowTest, CompilationTypeChoosesTheFileSystemOnlyWithAPath)
{
    struct Case
    {
        QStringList parameters;
        int fileSystem;
    };
    const Case cases[] = {
        {{u"udf"_s, u"/tmp/x"_s}, 0},
        {{u"iso"_s, u"/tmp/x"_s}, 1},
        {{u"data"_s, u"/tmp/x"_s}, 2},
        {{u"boot"_s, u"/tmp/x"_s}, 2},
        {{u"udf"_s}, 1},
        {{u"iso"_s}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parameters.join(u' ').toStdString());
        writeSettings("[Corvanth]\nFS=1\n");
        Tfrm_Main &w = create();
        ReadCommandLine(c.parameters, w);
        // A path is handed to the adding dialog (a missing one adds nothing).
        if (c.parameters.size() > 1)
            Seam::Script::runDialog(u"frm_Adding"_s);
        start();
        EXPECT_EQ(w.cb_FS->currentIndex(), c.fileSystem);
        delete window.data();
    }
}
