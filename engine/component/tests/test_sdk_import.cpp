// Continuing a disc: a session imported with the project type's file system,
// its tree listed and edited, and the next session holding old and new files
// (the old ones where they were), read back by our reader and other tools.
#include "sdkfixture.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QStandardPaths>

#include "engine/devices/deviceerrors.h"
#include "engine/reader/sessionreader.h"
#include "engine/stream/fileblocksource.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

namespace {

// Fixed UTC time put on docs\a.txt in session one; the import must return it as the entry's
// DateTime, and after the second burn the reader's recorded fields must read 2021-3-4 5:06:07.
const QDateTime kDate(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);

// Returns the MD5 hex of a file node read through the session reader. On failure it returns a
// marker instead: "<missing>", "<unreadable>" or "<short>". None of these can equal a digest, so
// the EXPECT_EQ shows the cause instead of crashing.
QString bytesOf(const SessionReader &reader, const FsNode *file)
{
    if (!file)
        return QStringLiteral("<missing>");
    auto in = reader.openFile(*file);
    if (!in || !in->open())
        return QStringLiteral("<unreadable>");
    // Sized from the node's recorded size, so a node that reports too much data fails as
    // "<short>".
    QByteArray bytes(qsizetype(file->size), '\0');
    qsizetype got = 0;
    // Loops because read may return fewer bytes than asked. An error or a zero count before the
    // buffer is full ends the read.
    while (got < bytes.size()) {
        auto n = in->read(reinterpret_cast<std::uint8_t *>(bytes.data()) + got, size_t(bytes.size() - got));
        if (!n || *n == 0)
            return QStringLiteral("<short>");
        got += qsizetype(*n);
    }
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// MD5 hex of a host file, either a source file or one xorriso extracted. "<no source>" differs
// from every bytesOf marker, so two failures never compare equal.
QString md5Of(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<no source>");
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
}

// One run of the parameterized test: the project type is used for both burns and for the import.
// For example, ptISOUDF expects both FsUdf and FsIso9660 from detect() on session two.
struct ImportCase {
    TProjectType type;
    unsigned fileSystems; // what the read-back must find in session 2
};

// Parameterized for the main test. The TEST_F cases below use the same fixture without a
// parameter.
class SdkImport : public SdkFixture, public ::testing::WithParamInterface<ImportCase> {
protected:
    // Burns session one: docs\a.txt (dated), keep.bin, old\gone.txt, secret.txt (hidden).
    void burnFirstSession(TProjectType type, int medium)
    {
        // DVD-R here lets a second session follow. The last test passes DVD+RW instead.
        useMedium(medium);
        m_sdk->SetProjectType(type);
        m_sdk->Options().VolumeLabel = QStringLiteral("FIRST");
        m_sdk->ISOInfo().Level = ilLevel2;
        m_sdk->CreateDir(QStringLiteral("docs"), QStringLiteral("\\"));
        m_sdk->CreateDir(QStringLiteral("old"), QStringLiteral("\\"));
        m_sdk->AddFile(makeFile(QStringLiteral("a.txt"), 3000, 'a'), QStringLiteral("\\docs"), QStringLiteral("a.txt"));
        // Set after AddFile on the file's project path. Both the imported entry and the second
        // session's node are checked against kDate.
        m_sdk->SetFileTimes(QStringLiteral("\\docs\\a.txt"), kDate, kDate, kDate);
        m_sdk->AddFile(makeFile(QStringLiteral("keep.bin"), 50000, 'k'), QStringLiteral("\\"), QStringLiteral("keep.bin"));
        m_sdk->AddFile(makeFile(QStringLiteral("gone.txt"), 10, 'g'), QStringLiteral("\\old"), QStringLiteral("gone.txt"));
        m_sdk->AddFile(makeFile(QStringLiteral("secret.txt"), 20, 's'), QStringLiteral("\\"), QStringLiteral("secret.txt"));
        // The import test expects ftHidden on this entry and on no other root entry.
        m_sdk->SetFileAttr(QStringLiteral("\\secret.txt"), TFileAttributes(ftHidden));
        ASSERT_EQ(m_sdk->LastError(), 0);
        m_sdk->Prepare();
        ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
        burnOnWorker();
        // Takes the first burn's reason, where an empty string means success. The "none" default
        // makes a missing OnBurnDone fail the assertion.
        ASSERT_EQ(m_log.burnDone.value(0, QStringLiteral("none")), QString());
    }
};

} // namespace

TEST_P(SdkImport, ContinuedSessionHoldsOldAndNewFilesWithEditsApplied)
{
    const ImportCase c = GetParam();
    burnFirstSession(c.type, mtcDVD_R);

    // A fresh job on the same component, as the data program's import does.
    m_sdk->ClearAll();
    // Must precede SetProjectType: assigning the type is what imports the chosen session. With
    // continuation at -1 the second test shows that the assignment imports nothing.
    m_sdk->SetSessionToContinue(1);
    m_sdk->SetProjectType(c.type);
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    // UDF volume data exists for every type but plain ISO, and ISO volume data for every type but
    // pure UDF. Each must show session one's label.
    if (c.type != ptData) {
        ASSERT_TRUE(m_sdk->GetUDFVolumeInformation());
        EXPECT_EQ(m_sdk->UDFVolumeInformation().VolumeLabel, QStringLiteral("FIRST"));
    }
    if (c.type != ptUDFDVD) {
        ASSERT_TRUE(m_sdk->GetISOVolumeInformation());
        EXPECT_EQ(m_sdk->ISOVolumeInformation().VolumeLabel, QStringLiteral("FIRST"));
    }

    m_sdk->SetDiskSession(0);
    QStringList names;
    // Names are lowercased because the case stored can differ between file systems. Each entry's
    // directory and hidden flags must match session one's layout.
    for (const TFileEntry &e : m_sdk->LoadDirectory(QStringLiteral("\\"))) {
        names << e.FileName.toLower();
        const QString n = e.FileName.toLower();
        EXPECT_EQ(e.Attrib.testFlag(ftDirectory), n == QStringLiteral("docs") || n == QStringLiteral("old")) << n.toStdString();
        EXPECT_EQ(e.Attrib.testFlag(ftHidden), n == QStringLiteral("secret.txt")) << n.toStdString();
        if (n == QStringLiteral("keep.bin")) {
            EXPECT_EQ(e.FileSize, 50000);
        }
    }
    // Equals the four root entries just listed.
    EXPECT_EQ(m_sdk->DirectoryCount(), 4);
    names.sort();
    EXPECT_EQ(names, (QStringList {QStringLiteral("docs"), QStringLiteral("keep.bin"), QStringLiteral("old"),
                                   QStringLiteral("secret.txt")}));
    // The subfolder must list only a.txt, with its size and date carried over from session one.
    const auto docs = m_sdk->LoadDirectory(QStringLiteral("\\docs"));
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].FileSize, 3000);
    EXPECT_EQ(docs[0].DateTime, kDate);
    EXPECT_FALSE(docs[0].Attrib.testFlag(ftDirectory));

    // The edit replay of the programs, then a new file.
    m_sdk->RemoveDir(QStringLiteral("\\old"));
    ASSERT_EQ(m_sdk->LastError(), 0);
    // Edits on imported entries, each checked at once so a failure names its step. RenameFile and
    // RenameDir take full paths, while RemoveFile takes a name and a folder.
    m_sdk->RenameFile(QStringLiteral("\\keep.bin"), QStringLiteral("\\kept.bin"));
    ASSERT_EQ(m_sdk->LastError(), 0);
    m_sdk->RenameDir(QStringLiteral("\\docs"), QStringLiteral("\\papers"));
    ASSERT_EQ(m_sdk->LastError(), 0);
    m_sdk->RemoveFile(QStringLiteral("secret.txt"), QStringLiteral("\\"));
    ASSERT_EQ(m_sdk->LastError(), 0);
    m_sdk->AddFile(makeFile(QStringLiteral("new.txt"), 7000, 'n'), QStringLiteral("\\"), QStringLiteral("new.txt"));
    // A new label lets udfinfo's lvid line prove that the tree it read is session two's.
    m_sdk->Options().VolumeLabel = QStringLiteral("SECOND");
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    burnOnWorker();
    // Index 1 is this second burn's OnBurnDone reason.
    ASSERT_EQ(m_log.burnDone.value(1, QStringLiteral("none")), QString());

    m_sdk->GetMediumInformation(0);
    ASSERT_EQ(m_sdk->MediumInformation().LastSession, 2);
    m_sdk->GetSessionInformation(0, 2);
    // Start of session two. It anchors the reader and marks the boundary: extents below it were
    // reused from session one, and those at or above it were written now.
    const auto second = std::uint64_t(m_sdk->SessionInformation().StartLBA);
    const QString image = extractDisc();
    auto opened = FileBlockSource::open(image.toStdString());
    ASSERT_TRUE(opened);
    std::shared_ptr<BlockSource> source(std::move(opened.value()));
    SessionReader reader(source, second);
    // Masked so that only the UDF and ISO bits are compared with the case.
    EXPECT_EQ(reader.detect() & (FsUdf | FsIso9660), c.fileSystems);
    auto tree = reader.readPreferredTree();
    ASSERT_TRUE(tree) << tree.error().text;
    // Matches names case-insensitively, so ISO 9660 and UDF trees are found the same way.
    auto find = [&](const FsNode &folder, const QString &name) -> const FsNode * {
        for (const FsNode &n : folder.children)
            if (QString::fromStdString(n.name).compare(name, Qt::CaseInsensitive) == 0)
                return &n;
        return nullptr;
    };
    // Three children are expected: papers, kept.bin and new.txt. old and secret.txt must be gone.
    EXPECT_EQ(tree->children.size(), 3u);
    const FsNode *papers = find(*tree, QStringLiteral("papers"));
    ASSERT_NE(papers, nullptr);
    EXPECT_EQ(bytesOf(reader, find(*papers, QStringLiteral("a.txt"))), md5Of(src() + QStringLiteral("/a.txt")));
    // Compared with keep.bin's source, because only the name changed.
    EXPECT_EQ(bytesOf(reader, find(*tree, QStringLiteral("kept.bin"))), md5Of(src() + QStringLiteral("/keep.bin")));
    EXPECT_EQ(bytesOf(reader, find(*tree, QStringLiteral("new.txt"))), md5Of(src() + QStringLiteral("/new.txt")));
    // The old file was not written again; the new one lies in session two.
    EXPECT_LT(find(*tree, QStringLiteral("kept.bin"))->extents.at(0).lba, second);
    EXPECT_GE(find(*tree, QStringLiteral("new.txt"))->extents.at(0).lba, second);
    // Session one's date survives the import and the re-burn.
    EXPECT_EQ(find(*papers, QStringLiteral("a.txt"))->recorded, (CivilDateTime {2021, 3, 4, 5, 6, 7, 0}));

    // Independent readers see the same tree.
    int exit = -1;
    // Each external check runs only when the tool is installed and the case has that file system.
    if ((c.fileSystems & FsUdf) && !QStandardPaths::findExecutable(QStringLiteral("udfinfo")).isEmpty()) {
        const QString out = QString::fromUtf8(
            run(QStringLiteral("udfinfo"), {QStringLiteral("--startblock=%1").arg(second), image}, &exit));
        EXPECT_EQ(exit, 0) << out.toStdString();
        // Matched with the newlines around it, so that a value such as numfiles=30 cannot pass.
        EXPECT_TRUE(out.contains(QStringLiteral("\nnumfiles=3\n"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("\nlvid=SECOND\n"))) << out.toStdString();
    }
    if ((c.fileSystems & FsIso9660) && !QStandardPaths::findExecutable(QStringLiteral("xorriso")).isEmpty()) {
        // xorriso loads the session starting at sector `second` and extracts its whole tree into
        // x.
        const QString x = tmp(QStringLiteral("x"));
        const QString out = QString::fromUtf8(run(QStringLiteral("xorriso"),
                                                  {QStringLiteral("-osirrox"), QStringLiteral("on"), QStringLiteral("-load"),
                                                   QStringLiteral("sbsector"), QString::number(second),
                                                   QStringLiteral("-indev"), image, QStringLiteral("-extract"), QStringLiteral("/"), x},
                                                  &exit));
        EXPECT_EQ(exit, 0) << out.toStdString();
        QStringList found;
        // Only regular files are listed, as lowercase paths relative to x, so the empty folders
        // and the removed files show up by their absence.
        QDirIterator it(x, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(x).relativeFilePath(it.next()).toLower();
        found.sort();
        EXPECT_EQ(found, (QStringList {QStringLiteral("kept.bin"), QStringLiteral("new.txt"),
                                       QStringLiteral("papers/a.txt")}));
        QDirIterator it2(x, QDir::Files, QDirIterator::Subdirectories);
        while (it2.hasNext()) {
            const QString path = it2.next();
            const QString base = QFileInfo(path).fileName().toLower();
            // kept.bin maps back to its source name keep.bin. Every other file keeps its source's
            // name.
            EXPECT_EQ(md5Of(path), md5Of(src() + QLatin1Char('/') + (base == QStringLiteral("kept.bin") ? QStringLiteral("keep.bin") : base)))
                << base.toStdString();
        }
    }
}

// One case each for pure UDF, plain ISO 9660 and the bridge of both.
INSTANTIATE_TEST_SUITE_P(FileSystems, SdkImport,
                         ::testing::Values(ImportCase {ptUDFDVD, FsUdf}, ImportCase {ptData, FsIso9660},
                                           ImportCase {ptISOUDF, FsUdf | FsIso9660}));

TEST_F(SdkImport, ImportFailsWhenTheSessionLacksTheFileSystem)
{
    // A ptData session holds only ISO 9660, so both types that need UDF are refused.
    burnFirstSession(ptData, mtcDVD_R);
    m_sdk->ClearAll();
    m_sdk->SetSessionToContinue(1);
    m_sdk->SetProjectType(ptUDFDVD);
    EXPECT_EQ(m_sdk->LastError(), derr::NoFileSystem);
    EXPECT_FALSE(m_sdk->LastErrorText().isEmpty());
    // A failed import gives no UDF volume information.
    EXPECT_FALSE(m_sdk->GetUDFVolumeInformation());
    m_sdk->SetProjectType(ptISOUDF);
    EXPECT_EQ(m_sdk->LastError(), derr::NoFileSystem);
    m_sdk->SetProjectType(ptData);
    EXPECT_EQ(m_sdk->LastError(), 0);
    // The same session imports as data and lists its four root entries.
    EXPECT_EQ(m_sdk->LoadDirectory(QStringLiteral("\\")).size(), 4);

    // Only one session exists, so continuing session 2 is an invalid argument.
    m_sdk->SetSessionToContinue(2);
    m_sdk->SetProjectType(ptData);
    EXPECT_EQ(m_sdk->LastError(), derr::InvalidArgument);
    // Without continuation the assignment imports nothing.
    m_sdk->SetSessionToContinue(-1);
    // After ClearAll with no continuation, even the UDF type imports nothing and the root is
    // empty.
    m_sdk->ClearAll();
    m_sdk->SetProjectType(ptUDFDVD);
    EXPECT_EQ(m_sdk->LastError(), 0);
    EXPECT_TRUE(m_sdk->LoadDirectory(QStringLiteral("\\")).isEmpty());
}

// An overwritable disc is rewritten from its first sector: the imported files
// must survive that although the new session covers where they lay.
TEST_F(SdkImport, OverwritableDiscKeepsImportedFiles)
{
    burnFirstSession(ptUDFDVD, mtcDVD_PLUS_RW);
    m_sdk->ClearAll();
    m_sdk->SetSessionToContinue(0);
    m_sdk->SetProjectType(ptUDFDVD);
    // Continuation 0 is used on this overwritable medium, where the other tests use 1.
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    m_sdk->AddFile(makeFile(QStringLiteral("new.txt"), 300000, 'n'), QStringLiteral("\\"), QStringLiteral("new.txt"));
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone.value(1, QStringLiteral("none")), QString());

    const QString image = extractDisc();
    auto opened = FileBlockSource::open(image.toStdString());
    ASSERT_TRUE(opened);
    std::shared_ptr<BlockSource> source(std::move(opened.value()));
    // The reader is anchored at sector 0 because the whole disc was rewritten from its start.
    SessionReader reader(source, 0);
    auto tree = reader.readTree(FsUdf);
    ASSERT_TRUE(tree) << tree.error().text;
    ASSERT_NE(tree->child("docs"), nullptr);
    // child() looks names up as written; the UDF tree keeps the case they were added with.
    EXPECT_EQ(bytesOf(reader, tree->child("docs")->child("a.txt")), md5Of(src() + QStringLiteral("/a.txt")));
    EXPECT_EQ(bytesOf(reader, tree->child("keep.bin")), md5Of(src() + QStringLiteral("/keep.bin")));
    EXPECT_EQ(bytesOf(reader, tree->child("new.txt")), md5Of(src() + QStringLiteral("/new.txt")));
}
