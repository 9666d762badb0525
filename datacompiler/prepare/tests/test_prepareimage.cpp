// From a compilation to an image file: the options applied, the prepare
// dialog run, the engine's Burn through the image writer; then the image as
// xorriso, 7z and isoinfo list it: names, dates, hidden flags and the order
// of the file data.
#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/mainwindow/mainwindowbase.h"
#include "common/engineoptions/engineoptions.h"
#include "common/prepare/tfrm_prepare.h"
#include "platform/uiseam.h"
#include "platform/uiseamscript.h"
#include "preparefixture.h"

namespace {

class Window : public TMainWindowBase
{
public:
    void StartUp() override {}
};

// Output of an external tool run in UTC, so the times it prints are the
// recorded ones.
QString tool(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    return QString::fromLocal8Bit(p.readAll());
}

class PrepareImageTest : public PrepareFixture
{
protected:
    void SetUp() override
    {
        PrepareFixture::SetUp();
        // The local zone of this test: west of UTC with summer time.
        m_oldTz = qEnvironmentVariable("TZ");
        qputenv("TZ", "America/New_York");
        w.CompilationType = QStringLiteral("DATA");
        // What the burn road hands the engine: higher priorities first.
        sdk.SetOnCompareFilesForArrangement(
            [](QObject *, const TFileEntry &a, const TFileEntry &b, bool &first) { first = a.UserParam > b.UserParam; });
    }

    void TearDown() override
    {
        if (m_oldTz.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_oldTz.toLocal8Bit());
    }

    // Options, prepare dialog, Burn: the whole road to the image file.
    void makeImage(int fs, TProjectType type)
    {
        w.cb_FS->setCurrentIndex(fs);
        ASSERT_TRUE(EngineOptions::ApplyOptions(w, sdk, EngineOptions::DataDisc, &w));
        sdk.SetProjectType(type);
        Seam::Script::runDialog(QStringLiteral("frm_Prepare"));
        Tfrm_Prepare dialog(w, sdk, doc.root());
        dialog.b_AddData = true;
        Seam::execDialog(&dialog);
        ASSERT_EQ(w.Job.int_PrepareErrors, 0) << w.mem_MainLog->toPlainText().toStdString();
        ASSERT_EQ(sdk.LastError(), 0) << sdk.LastErrorText().toStdString();
        QString error = QStringLiteral("none");
        QObject::connect(&sdk, &TFoxBurnerSDK::OnBurnDone, [&](QObject *, const QString &e) { error = e; });
        sdk.Burn();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // The sample: a root file, a folder with three long names of which the
    // last has the highest priority, a hidden file.
    void sample()
    {
        const QDateTime winter(QDate(2024, 1, 15), QTime(10, 20, 30));
        const QDateTime summer(QDate(2024, 7, 15), QTime(10, 20, 30));
        file(doc.root(), QStringLiteral("Read me.txt"), source(QStringLiteral("r.txt"), 3000), {"0", false, winter});
        ItemNode photos = folder(doc.root(), QStringLiteral("My Photos"), {"0", false, summer});
        file(photos, QStringLiteral("Annual report.docx"), source(QStringLiteral("a.docx"), 5000), {"0", false, summer});
        file(photos, QStringLiteral("Annual summary.docx"), source(QStringLiteral("b.docx"), 5000), {"50", false, summer});
        file(photos, QStringLiteral("Annual budget.docx"), source(QStringLiteral("c.docx"), 5000), {"100", false, winter});
        file(doc.root(), QStringLiteral("secret.txt"), source(QStringLiteral("s.txt"), 10), {"0", true, winter});
    }

    // File path -> start block, as xorriso reports the data extents.
    QMap<QString, qint64> lbas()
    {
        const QString out = tool(QStringLiteral("xorriso"),
                                 {QStringLiteral("-indev"), imagePath(), QStringLiteral("-find"), QStringLiteral("/"),
                                  QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-exec"),
                                  QStringLiteral("report_lba"), QStringLiteral("--")});
        QMap<QString, qint64> map;
        static const QRegularExpression line(QStringLiteral("File data lba:\\s*\\d+\\s*,\\s*(\\d+)\\s*,.*'(.+)'"));
        for (const QString &l : out.split(QLatin1Char('\n'))) {
            const auto m = line.match(l);
            if (m.hasMatch())
                map.insert(m.captured(2), m.captured(1).toLongLong());
        }
        EXPECT_FALSE(map.isEmpty()) << out.toStdString();
        return map;
    }

    Window w;
    QString m_oldTz;
};

TEST_F(PrepareImageTest, IsoLevel1ImageHasShortNamesUtcDatesAndPriorityOrder)
{
    sample();
    w.Settings.AutoISO = false;
    w.Settings.ISOFileSystem = 0;
    w.Settings.FileLength = 0;
    w.Settings.Ext = false;
    w.Settings.int_Date = 0;
    makeImage(1, ptData);

    // The walk hands the engine MY_PHOTOS\ANNUAL_.DOCX, ANNUAL2.DOCX and
    // ANNUAL3.DOCX; level 1 records them in 8.3 form.
    const QMap<QString, qint64> lba = lbas();
    EXPECT_EQ(lba.keys(), (QStringList{QStringLiteral("/MY_PHOTO/ANNUAL2.DOC"), QStringLiteral("/MY_PHOTO/ANNUAL3.DOC"),
                                       QStringLiteral("/MY_PHOTO/ANNUAL_.DOC"), QStringLiteral("/READ_ME.TXT"),
                                       QStringLiteral("/SECRET.TXT")}));
    // Priority 100 (budget, third in the list) before 50 (summary) before 0.
    EXPECT_LT(lba.value(QStringLiteral("/MY_PHOTO/ANNUAL3.DOC")), lba.value(QStringLiteral("/MY_PHOTO/ANNUAL2.DOC")));
    EXPECT_LT(lba.value(QStringLiteral("/MY_PHOTO/ANNUAL2.DOC")), lba.value(QStringLiteral("/MY_PHOTO/ANNUAL_.DOC")));
    EXPECT_LT(lba.value(QStringLiteral("/MY_PHOTO/ANNUAL2.DOC")), lba.value(QStringLiteral("/READ_ME.TXT")));

    // Plain ISO 9660 records UTC with a zero offset, as UDF does: 10:20:30
    // in New York is 15:20:30 UTC in winter and 14:20:30 in summer.
    const QString listing = tool(QStringLiteral("7z"), {QStringLiteral("l"), QStringLiteral("-tiso"), imagePath()});
    EXPECT_TRUE(listing.contains(QRegularExpression(QStringLiteral("2024-01-15 15:20:30 .* READ_ME.TXT"))))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QRegularExpression(QStringLiteral("2024-07-15 14:20:30 .* MY_PHOTO/ANNUAL_.DOC"))))
        << listing.toStdString();
    // The hidden item carries the ISO 9660 "existence" (hidden) flag; isoinfo
    // shows the flags after the extent.
    const QString records = tool(QStringLiteral("isoinfo"), {QStringLiteral("-l"), QStringLiteral("-i"), imagePath()});
    EXPECT_TRUE(records.contains(QRegularExpression(QStringLiteral("\\[\\s*\\d+ 01\\]\\s+SECRET.TXT"))))
        << records.toStdString();
    EXPECT_TRUE(records.contains(QRegularExpression(QStringLiteral("\\[\\s*\\d+ 00\\]\\s+READ_ME.TXT"))))
        << records.toStdString();
}

TEST_F(PrepareImageTest, IsoLevel2ImageHasTheCutUniqueNames)
{
    const QString src = source(QStringLiteral("x.docx"), 100);
    file(doc.root(), QStringLiteral("Annual report of the year 2024, final.docx"), src);
    file(doc.root(), QStringLiteral("Annual report of the year 2024, draft.docx"), src);
    file(doc.root(), QStringLiteral("Short-name.txt"), src);
    w.Settings.AutoISO = false;
    w.Settings.ISOFileSystem = 0;
    w.Settings.FileLength = 1;
    w.Settings.Ext = true;
    makeImage(1, ptData);
    const QMap<QString, qint64> lba = lbas();
    EXPECT_EQ(lba.keys(), (QStringList{QStringLiteral("/ANNUAL_REPORT_OF_THE_YEAR2.DOCX"),
                                       QStringLiteral("/ANNUAL_REPORT_OF_THE_YEAR_.DOCX"),
                                       QStringLiteral("/SHORT_NAME.TXT")}));
    const QString listing = tool(QStringLiteral("7z"), {QStringLiteral("l"), QStringLiteral("-tiso"), imagePath()});
    EXPECT_TRUE(listing.contains(QStringLiteral("ANNUAL_REPORT_OF_THE_YEAR_.DOCX"))) << listing.toStdString();
}

TEST_F(PrepareImageTest, UdfImageKeepsNamesAndRecordsUtc)
{
    sample();
    w.Settings.int_Date = 0;
    makeImage(0, ptUDFDVD);
    const QString listing = tool(QStringLiteral("7z"), {QStringLiteral("l"), QStringLiteral("-tudf"), imagePath()});
    // 10:20:30 in New York is 15:20:30 UTC in winter and 14:20:30 in summer.
    EXPECT_TRUE(listing.contains(QRegularExpression(QStringLiteral("2024-01-15 15:20:30 .* Read me.txt"))))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QRegularExpression(QStringLiteral("2024-07-15 14:20:30 .* My Photos/Annual report.docx"))))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("My Photos/Annual summary.docx")));
    EXPECT_TRUE(listing.contains(QStringLiteral("My Photos/Annual budget.docx")));
}

TEST_F(PrepareImageTest, CompilationDateOnIsoPlusUdf)
{
    sample();
    w.Settings.int_Date = 1;
    w.Totals.date_Compilation = QDateTime(QDate(2023, 3, 3), QTime(8, 0, 0));
    makeImage(2, ptISOUDF);
    // ISO 9660 side: the names of the automatic ISO settings (level 2).
    const QMap<QString, qint64> lba = lbas();
    EXPECT_TRUE(lba.contains(QStringLiteral("/READ_ME.TXT"))) << QStringList(lba.keys()).join(QLatin1Char(' ')).toStdString();
    const QString udf = tool(QStringLiteral("7z"), {QStringLiteral("l"), QStringLiteral("-tudf"), imagePath()});
    EXPECT_TRUE(udf.contains(QRegularExpression(QStringLiteral("2023-03-03 13:00:00 .* Read me.txt")))) << udf.toStdString();
}

} // namespace
