// The desktop's opener as the programs run it: started and not waited for,
// and every way it fails reported with its reason; the opener is a script
// standing in for xdg-open.
#include "platform/documentopener.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

class DocumentOpenerTest : public ::testing::Test
{
protected:
    // An opener script: `body` runs with the target as $1.
    QString opener(const QString &name, const QByteArray &body)
    {
        const QString path = folder.filePath(name);
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Starts the opener and waits for it to end and for what it reports.
    std::optional<QString> run(const QString &program, const QString &target, QObject *context = nullptr)
    {
        std::optional<QString> reason;
        QProcess *process = DocumentOpener::start(program, target, context,
                                                  [&reason](const QString &r) { reason = r; });
        if (process) {
            EXPECT_TRUE(process->waitForFinished(30000));
        }
        // The report is queued, as the opener's end is; an opener that
        // ended well has queued nothing by now.
        QTest::qWait(0);
        return reason;
    }

    QTemporaryDir folder;
};

TEST_F(DocumentOpenerTest, OpenerThatSucceedsIsHandedTheTargetAndNothingIsReported)
{
    const QString seen = folder.filePath(u"seen"_s);
    const QString ok = opener(u"ok"_s, "printf '%s' \"$1\" > '" + seen.toUtf8() + "'");
    const QString target = u"/usr/share/doc/a file with blanks.md"_s;
    EXPECT_FALSE(run(ok, target).has_value());
    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), target);
}

TEST_F(DocumentOpenerTest, EveryFailureIsReportedWithItsReason)
{
    struct Case
    {
        const char *name;
        QByteArray body;     // empty: no opener at that path
        const char *reason;
    };
    const Case cases[] = {
        // xdg-open's status when no program takes the type.
        {"no program for the type", "exit 3", "ended with status 3"},
        // One that needs a terminal the desktop does not give.
        {"the action failed", "exit 4", "ended with status 4"},
        {"killed", "kill -9 $$", "ended abnormally"},
        {"not installed", {}, "could not be started"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = c.body.isEmpty() ? folder.filePath(u"missing"_s)
                                                 : opener(QString::fromLatin1(c.name).replace(u' ', u'_'), c.body);
        const std::optional<QString> reason = run(program, u"/tmp/README.md"_s);
        ASSERT_TRUE(reason.has_value());
        EXPECT_TRUE(reason->contains(QString::fromLatin1(c.reason))) << reason->toStdString();
        EXPECT_TRUE(reason->contains(program)) << reason->toStdString();
    }
}

TEST_F(DocumentOpenerTest, TheDesktopOpenerIsFoundOnThePath)
{
    opener(DocumentOpener::desktopOpener(), "exit 3");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(folder.path()) + ':' + oldPath);
    const std::optional<QString> reason = run(DocumentOpener::desktopOpener(), u"/tmp/README.md"_s);
    qputenv("PATH", oldPath);
    ASSERT_TRUE(reason.has_value());
    EXPECT_TRUE(reason->contains(u"status 3"_s)) << reason->toStdString();
}

TEST_F(DocumentOpenerTest, ReportReachesNoContextThatIsGone)
{
    const QString failing = opener(u"failing"_s, "exit 3");
    auto context = std::make_unique<QObject>();
    bool reported = false;
    QProcess *process = DocumentOpener::start(failing, u"/tmp/README.md"_s, context.get(),
                                              [&reported](const QString &) { reported = true; });
    ASSERT_NE(process, nullptr);
    context.reset();
    EXPECT_TRUE(process->waitForFinished(30000));
    QTest::qWait(50);
    EXPECT_FALSE(reported);

    // While it lives, the same failure is reported.
    context = std::make_unique<QObject>();
    process = DocumentOpener::start(failing, u"/tmp/README.md"_s, context.get(),
                                    [&reported](const QString &) { reported = true; });
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(process->waitForFinished(30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return reported; }, 5000));
}

} // namespace
