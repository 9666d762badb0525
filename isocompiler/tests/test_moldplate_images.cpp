// Images made by the program, from the command line and from the window,
// read back by independent tools: every file's bytes equal its source. The
// tree has non-ASCII and 200-character names (cut to the file system's
// limit, the extension kept), two names that differ only in case, 12 folder
// levels, an empty file and an empty folder; the boot image boots in qemu.
#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QToolButton>

#include "isocompiler/tests/moldplatefixture.h"
#include "platform/uiseamscript.h"
#include "tests/support/runtool.h"

using namespace Qt::StringLiterals;

namespace {

// Every file and folder below `root`: relative path -> bytes (folders: a
// marker no file has).
QMap<QString, QByteArray> readTree(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        if (info.isDir()) {
            tree.insert(relative, QByteArrayLiteral("\0<folder>"));
        } else {
            QFile file(info.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
            tree.insert(relative, file.readAll());
        }
    }
    return tree;
}

// The first difference between two trees, empty when they are equal.
QString difference(const QMap<QString, QByteArray> &expected, const QMap<QString, QByteArray> &actual)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key()))
            return u"missing: "_s + it.key();
        if (actual.value(it.key()) != it.value())
            return u"bytes differ: "_s + it.key();
    }
    for (auto it = actual.cbegin(); it != actual.cend(); ++it)
        if (!expected.contains(it.key()))
            return u"unexpected: "_s + it.key();
    return QString();
}

// A name as the compilation cuts it to `limit` characters: the base
// shortened, the extension kept.
QString cut(const QString &name, int limit)
{
    if (name.size() <= limit)
        return name;
    const int dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    return name.left(limit - extension.size()) + extension;
}

struct Shell
{
    int status = -1;
    QString out;
};

Shell shell(const QString &command)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(u"/bin/sh"_s, {u"-c"_s, command});
    p.waitForFinished(600000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QString quoted(const QString &path)
{
    return u"'"_s + QString(path).replace(u"'"_s, u"'\\''"_s) + u"'"_s;
}

// A boot sector that prints a line on the first serial port and asks qemu's
// debug-exit port to end the machine, in a 1.44 MB floppy image.
QByteArray bootFloppy()
{
    const unsigned char code[] = {0xFA, 0x0E, 0x1F, 0xE8, 0x00, 0x00, 0x5E, 0x83, 0xC6, 0x16, 0xBA, 0xF8, 0x03, 0xAC,
                                  0x84, 0xC0, 0x74, 0x03, 0xEE, 0xEB, 0xF8, 0xB0, 0x00, 0xE6, 0xF4, 0xF4, 0xEB, 0xFD};
    QByteArray image(reinterpret_cast<const char *>(code), sizeof code);
    image += "CORVANTH BOOT OK\r\n";
    image += '\0';
    image.resize(1474560, '\0');
    image[510] = char(0x55);
    image[511] = char(0xAA);
    return image;
}

} // namespace

class MoldplateImagesTest : public MoldplateTest
{
protected:
    void SetUp() override
    {
        MoldplateTest::SetUp();
        writeFile(source.path(), u"Ünïcødé ファイル.txt"_s, QByteArray("grüße ").repeated(300));
        writeFile(source.path(), QString(196, u'n') + u".txt"_s, "a long name");
        writeFile(source.path(), u"empty.txt"_s, QByteArray());
        QString deep;
        for (int level = 1; level <= 12; ++level)
            deep += u"level%1/"_s.arg(level, 2, 10, QChar(u'0'));
        writeFile(source.path(), deep + u"deep.bin"_s, QByteArray(5000, 'd'));
        QByteArray data(300000, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((i * 131 + i / 977) & 0xFF);
        writeFile(source.path(), u"docs/data.bin"_s, data);
        writeFile(source.path(), u"docs/Readme.md"_s, "# hello\n");
        writeFile(source.path(), u"music/same name.mp3"_s, "abcd");
        writeFile(source.path(), u"music/Same Name.MP3"_s, "ABCDEFGHIJK");
        QDir(source.path()).mkpath(u"emptyfolder"_s);
        // Rock Ridge keeps the names on the ISO 9660 side, level 3 takes any
        // file size.
        writeSettings("[Corvanth]\nAutoISO=0\nISOFileSystem=2\nFileLength=2\n");
    }

    // The source tree with names as the compilation records them.
    QMap<QString, QByteArray> expectedTree() const
    {
        QMap<QString, QByteArray> expected;
        const QMap<QString, QByteArray> tree = readTree(source.path());
        for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
            QStringList parts = it.key().split(u'/');
            for (QString &part : parts)
                part = cut(part, 127);
            expected.insert(parts.join(u'/'), it.value());
        }
        return expected;
    }

    // Makes `image` of type `type` with the program's command line, in the
    // time zone `zone` when one is given.
    void makeWithCommandLine(const QString &type, const QString &image, const QString &zone = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!zone.isEmpty())
            env.insert(u"TZ"_s, zone);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.remove(u"CORVANTH_TEST_MODE"_s);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(MOLDPLATE_PATH), {type, source.path() + u"/*"_s, image, u"-X"_s});
        ASSERT_TRUE(p.waitForFinished(600000)) << "the program does not exit";
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().constData();
        EXPECT_TRUE(logFile().contains("Build process completed successfully")) << logFile().constData();
    }

    // Reads `image` back with every tool that reads its file systems.
    void readBack(const QString &image, bool iso, bool udf)
    {
        const QMap<QString, QByteArray> expected = expectedTree();
        QTemporaryDir out;
        auto check = [&](const QString &tool, const QString &command) {
            SCOPED_TRACE(tool.toStdString());
            const QString folder = out.path() + u"/"_s + tool;
            QDir().mkpath(folder);
            const Shell run = shell(QString(command).replace(u"OUT"_s, quoted(folder)));
            ASSERT_EQ(run.status, 0) << run.out.toStdString();
            EXPECT_EQ(difference(expected, readTree(folder)), QString());
        };
        const QString img = quoted(image);
        if (iso) {
            check(u"xorriso"_s, u"xorriso -osirrox on -indev "_s + img + u" -extract / OUT"_s);
            check(u"pycdlib-rr"_s, u"/usr/bin/python3 "_s + quoted(QStringLiteral(PYCDLIBREAD_PATH)) + u" "_s + img
                                      + u" rr OUT"_s);
            // isoinfo lists every path with its Rock Ridge name.
            const Shell list = shell(u"isoinfo -R -f -i "_s + img);
            ASSERT_EQ(list.status, 0) << list.out.toStdString();
            for (const QString &path : expected.keys())
                EXPECT_TRUE(list.out.contains(u"/"_s + path + u"\n"_s)) << path.toStdString();
        }
        if (udf) {
            check(u"7z"_s, u"7z x -y -oOUT "_s + img);
            check(u"libudfread"_s, quoted(QStringLiteral(UDFREADDUMP_PATH)) + u" "_s + img + u" OUT"_s);
            // pycdlib reads UDF only beside ISO 9660.
            if (iso)
                check(u"pycdlib-udf"_s, u"/usr/bin/python3 "_s + quoted(QStringLiteral(PYCDLIBREAD_PATH)) + u" "_s
                                           + img + u" udf OUT"_s);
            const Shell info = shell(u"udfinfo "_s + img);
            EXPECT_EQ(info.status, 0) << info.out.toStdString();
            EXPECT_TRUE(info.out.contains(u"udfrev=2.01"_s)) << info.out.toStdString();
        }
    }
};

TEST_F(MoldplateImagesTest, CommandLineImagesReadBackByEveryTool)
{
    struct Case
    {
        const char *type;
        bool iso, udf;
    };
    for (const Case &c : {Case{"ISO", true, false}, Case{"UDF", false, true}, Case{"DATA", true, true}}) {
        SCOPED_TRACE(c.type);
        const QString image = target.path() + u"/"_s + QString::fromLatin1(c.type) + u".iso"_s;
        makeWithCommandLine(QString::fromLatin1(c.type), image);
        readBack(image, c.iso, c.udf);
    }
}

TEST_F(MoldplateImagesTest, RockRidgeKeepsEveryNameAtLevelsOneAndTwo)
{
    // The ISO 9660 names follow the level; the Rock Ridge names are the
    // source's own, the pair that differs only in case included.
    for (const char *level : {"0", "1"}) {
        SCOPED_TRACE(level);
        writeSettings(QByteArray("[Corvanth]\nAutoISO=0\nISOFileSystem=2\nDepth=1\nFileLength=") + level + "\n");
        const QString image = target.path() + u"/level"_s + QString::fromLatin1(level) + u".iso"_s;
        makeWithCommandLine(u"ISO"_s, image);
        readBack(image, true, false);
    }
}

TEST_F(MoldplateImagesTest, IsoDatesAreTheSourcesTimesInEveryZone)
{
    // Times near midnight, so that a record off by the zone's offset shows
    // another day: 02:30 UTC is the evening before in New York, 20:00 UTC
    // the night after in Kolkata.
    QDir(source.path()).removeRecursively();
    struct Source
    {
        const char *name, *iso, *day;
        QDateTime utc;
    };
    const Source sources[] = {
        {"winter.txt", "WINTER.TXT", "Jan 15 2024", QDateTime(QDate(2024, 1, 15), QTime(2, 30), Qt::UTC)},
        {"summer.txt", "SUMMER.TXT", "Jul 15 2024", QDateTime(QDate(2024, 7, 15), QTime(20, 0), Qt::UTC)},
    };
    for (const Source &f : sources) {
        QFile file(writeFile(source.path(), QString::fromLatin1(f.name), "dated"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(f.utc, QFileDevice::FileModificationTime));
    }
    // The day a listing shows for `name`, in the record's own fields.
    const auto dayOf = [](const QString &listing, const QString &name) {
        for (const QString &line : listing.split(u'\n'))
            if (line.contains(u"  "_s + name))
                return line.mid(line.indexOf(u"[") - 12, 11).toStdString();
        return std::string("<missing>");
    };
    for (const char *fileSystem : {"1", "2"}) {
        const bool joliet = QByteArray(fileSystem) == "1";
        writeSettings(QByteArray("[Corvanth]\nAutoISO=0\nFileLength=2\nISOFileSystem=") + fileSystem + "\n");
        for (const QString &zone : {u"America/New_York"_s, u"Asia/Kolkata"_s}) {
            SCOPED_TRACE((zone + (joliet ? u" Joliet"_s : u" Rock Ridge"_s)).toStdString());
            const QString image = target.path() + u"/dates.iso"_s;
            makeWithCommandLine(u"ISO"_s, image, zone);
            const QString records = shell(u"isoinfo -l -i "_s + quoted(image)).out;
            const QString named = shell(u"isoinfo "_s + (joliet ? u"-J"_s : u"-R"_s) + u" -l -i "_s + quoted(image)).out;
            QTemporaryDir out;
            const Shell extract = shell(u"xorriso -osirrox on -indev "_s + quoted(image) + u" -extract / "_s
                                        + quoted(out.path() + u"/x"_s));
            ASSERT_EQ(extract.status, 0) << extract.out.toStdString();
            for (const Source &f : sources) {
                const QString name = QString::fromLatin1(f.name);
                EXPECT_EQ(dayOf(records, QString::fromLatin1(f.iso)), f.day) << records.toStdString();
                EXPECT_EQ(dayOf(named, name), f.day) << named.toStdString();
                // xorriso gives each file the time its records hold.
                EXPECT_EQ(QFileInfo(out.path() + u"/x/"_s + name).lastModified().toUTC().toString(Qt::ISODate).toStdString(),
                          f.utc.toString(Qt::ISODate).toStdString())
                    << f.name;
            }
        }
    }
}

TEST_F(MoldplateImagesTest, WindowImageReadsBackByEveryTool)
{
    Seam::Script::runDialog(u"frm_Adding"_s);
    Tfrm_Main &w = start({u"data"_s, source.path() + u"/*"_s});
    const QString image = target.path() + u"/window.iso"_s;
    Seam::Script::answerFileDialog(u"dlg_Save"_s, {image});
    Seam::Script::runDialog(u"frm_Prepare"_s);
    w.btn_Burn->click();
    ASSERT_TRUE(jobEnded());
    ASSERT_TRUE(log().contains(u"Build process completed successfully"_s)) << log().toStdString();
    readBack(image, true, true);
}

TEST_F(MoldplateImagesTest, BootImageBootsInQemu)
{
    if (shell(u"command -v qemu-system-x86_64"_s).status != 0)
        GTEST_SKIP() << "qemu-system-x86_64 is not installed";
    const QString floppy = writeFile(target.path(), u"boot.img"_s, bootFloppy());
    writeSettings("[Corvanth]\nAutoISO=0\nISOFileSystem=2\nFileLength=2\nBootImage=" + floppy.toUtf8() + "\n");
    const QString image = target.path() + u"/boot.iso"_s;
    makeWithCommandLine(u"BOOT"_s, image);
    const QString report = shell(u"xorriso -indev "_s + quoted(image) + u" -report_el_torito plain"_s).out;
    EXPECT_TRUE(report.contains(u"El Torito boot img :   1  BIOS  y  fd1.4"_s)) << report.toStdString();
    const Shell boot = shell(u"timeout 60 qemu-system-x86_64 -nographic -no-reboot -m 32 -boot d -cdrom "_s
                             + quoted(image)
                             + u" -device isa-debug-exit,iobase=0xf4,iosize=0x04 -display none -serial stdio"
                               u" -monitor none 2>&1 | head -c 20000"_s);
    EXPECT_TRUE(boot.out.contains(u"CORVANTH BOOT OK"_s)) << boot.out.toStdString();
    // The files are there too.
    const Shell list = shell(u"isoinfo -R -f -i "_s + quoted(image));
    EXPECT_TRUE(list.out.contains(u"/docs/Readme.md\n"_s)) << list.out.toStdString();
}

TEST_F(MoldplateImagesTest, FileOverFourGiBWhereTheFileSystemTakesIt)
{
    // A sparse file of 4 GiB and 3 bytes with markers at its ends.
    QDir(source.path()).removeRecursively();
    const QString big = source.path() + u"/big/huge.bin"_s;
    QDir().mkpath(QFileInfo(big).absolutePath());
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN");
        ASSERT_TRUE(file.resize((qint64(4) << 30) + 3));
        ASSERT_TRUE(file.seek((qint64(4) << 30) - 2));
        file.write("END");
    }
    const QString sum = shell(u"md5sum < "_s + quoted(big)).out.left(32);
    for (const char *type : {"UDF", "ISO"}) {
        SCOPED_TRACE(type);
        const QString image = target.path() + u"/big.iso"_s;
        makeWithCommandLine(QString::fromLatin1(type), image);
        // 7-Zip streams the file into md5sum; xorriso copies it out once.
        EXPECT_EQ(shell(u"7z x -so "_s + quoted(image) + u" big/huge.bin | md5sum"_s).out.left(32), sum);
        if (QString::fromLatin1(type) == u"ISO"_s) {
            const QString copy = target.path() + u"/copy.bin"_s;
            ASSERT_EQ(shell(u"xorriso -osirrox on -indev "_s + quoted(image) + u" -extract /big/huge.bin "_s
                            + quoted(copy))
                          .status,
                      0);
            EXPECT_EQ(shell(u"md5sum < "_s + quoted(copy)).out.left(32), sum);
            QFile::remove(copy);
        }
        QFile::remove(image);
    }
}
