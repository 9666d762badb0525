// The About box: its texts in the locale and language, and what closes it.
#include "common/about/tfrm_about.h"

#include "common/lang/language.h"
#include "platform/uiseam.h"
#include "platform/uiseamscript.h"

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct LocaleScope
{
    explicit LocaleScope(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

// Looks up a child label by object name. findChild returns null when no child has that name.
QLabel *label(QDialog &d, const QString &name)
{
    return d.findChild<QLabel *>(name);
}

} // namespace

TEST(About, TextsFollowTheLocale)
{
    struct Case
    {
        QLocale locale;
        QString date;
    };
    // The constructor reads the locale once, so each case builds a new box inside its own
    // LocaleScope. The dates are 11 June 2025 in US English and German short form.
    for (const Case &c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), u"6/11/2025"_s},
                          Case{QLocale(QLocale::German, QLocale::Germany), u"11.06.2025"_s}}) {
        LocaleScope scope(c.locale);
        Tfrm_About about(nullptr);
        EXPECT_EQ(about.objectName(), u"frm_About"_s);
        EXPECT_EQ(about.windowTitle(), u"About"_s);
        EXPECT_EQ(about.lbl_CV->text(), u"Corvanth"_s);
        EXPECT_EQ(about.lbl_VersionNumber->text(), u"Version: 18.7"_s);
        // Only the start of the text is checked, because the notice after the blank line does not
        // depend on the locale.
        EXPECT_TRUE(about.lbl_Version->text().startsWith(u"Compiled on "_s + c.date + u"\n\n"_s))
            << about.lbl_Version->text().toStdString();
        EXPECT_FALSE(about.Label1->text().isEmpty());
    }
}

TEST(About, TextsComeFromTheLanguageFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"German.lng"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes one key into each of the three sections that the box looks up, so every looked-up
    // text comes from the file.
    f.write("[Welcome Hints]\nAbout=Info\n[Welcome About]\nVersion=Fassung\n[v4.0]\nCompiled=Erstellt am\n");
    f.close();
    Lang::setCurrentLanguage(path, 0);
    Tfrm_About about(nullptr);
    // The language is reset straight after construction: the texts were read then, and later tests
    // must see the built-in defaults.
    Lang::setCurrentLanguage({}, 0);
    EXPECT_EQ(about.windowTitle(), u"Info"_s);
    EXPECT_EQ(about.lbl_VersionNumber->text(), u"Fassung: 18.7"_s);
    EXPECT_TRUE(about.lbl_Version->text().startsWith(u"Erstellt am "_s));
}

TEST(About, AnyKeyOrAClickOnThePanelCloses)
{
    // An empty target stands for a key press; each other entry names a watched widget to click.
    for (const QString &target : {u""_s /* a key */, u"lbl_CV"_s, u"Image1"_s, u"lbl_Version"_s}) {
        Tfrm_About about(nullptr);
        bool closedByUser = false;
        // The answer is registered under the object name the constructor sets. It records
        // visibility straight after the key or click.
        Seam::Script::answerDialog(u"frm_About"_s, [&](QDialog &d) {
            if (target.isEmpty())
                QTest::keyClick(&d, Qt::Key_X);
            else
                QTest::mouseClick(label(d, target), Qt::LeftButton);
            closedByUser = !d.isVisible();
        });
        Seam::execDialog(&about);
        EXPECT_TRUE(closedByUser) << target.toStdString();
    }
    // No target in the loop may have opened the site.
    EXPECT_TRUE(Seam::Script::actions(Seam::Script::DesktopAction::ShellOpen).empty());
}

TEST(About, TheLinkOpensTheSiteAndLeavesTheBoxOpen)
{
    Tfrm_About about(nullptr);
    bool stillOpen = false;
    Seam::Script::answerDialog(u"frm_About"_s, [&](QDialog &d) {
        QTest::mouseClick(label(d, u"Label1"_s), Qt::LeftButton);
        stillOpen = d.isVisible();
    });
    Seam::execDialog(&about);
    EXPECT_TRUE(stillOpen);
    const auto opens = Seam::Script::actions(Seam::Script::DesktopAction::ShellOpen);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].target, Tfrm_About::webAddress());
}
