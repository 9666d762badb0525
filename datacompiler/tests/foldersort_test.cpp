/*
 * Checks how folder rows are ordered. sortFolderRows takes the row keys, a column number and a
 * descending flag, and returns indices into the keys; captions() turns those indices back into
 * names for comparison. The tests show that folders come ahead of files, that case is folded only
 * for A to Z, and that ties keep their list order. The last test checks the selection summary
 * text. Both fixtures first set the default locale to US English, since sizes and dates are read
 * and written in it.
 */
#include "datacompiler/folderview/foldersort.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "datacompiler/folderview/selectionsummary.h"

namespace {

// Maps a returned order back to captions, so each index in order must lie within keys.
std::vector<QString> captions(const std::vector<FolderSortKey> &keys, const std::vector<int> &order)
{
    std::vector<QString> out;
    for (int i : order)
        out.push_back(keys[std::size_t(i)].caption);
    return out;
}

FolderSortKey row(const char *name, bool folder, qint64 bytes, const char *type, const char *date)
{
    return FolderSortKey{folder, QString::fromUtf8(name), bytes, QString::fromUtf8(type), QString::fromUtf8(date)};
}

class FolderSortTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Folders and files mixed, with ties on size and type to show stability.
    std::vector<FolderSortKey> keys{
        row("beta.txt", false, 300, "Text", "1/5/2024 10:00:00 AM"),
        row("Zeta", true, 50, "Folder", "1/1/24"),
        row("alpha.TXT", false, 100, "text", "1/3/2024 10:00:00 AM"),
        row("Gamma", true, 500, "Folder", "1/9/24"),
        row("delta.bin", false, 300, "Binary", "not a date"),
        row("epsilon.txt", false, 200, "Text", "1/1/2024 9:00:00 AM"),
    };
};

using V = std::vector<QString>;

TEST_F(FolderSortTest, ByNameFoldersFirstBothDirections)
{
    // Column 0 sorts by caption, ignoring case. Descending reverses the folders and the files each
    // on their own, so the folders still come first: Zeta before Gamma, then epsilon.txt first
    // among the files.
    EXPECT_EQ(captions(keys, sortFolderRows(keys, 0, false)),
              (V{u"Gamma"_qs, u"Zeta"_qs, u"alpha.TXT"_qs, u"beta.txt"_qs, u"delta.bin"_qs, u"epsilon.txt"_qs}));
    EXPECT_EQ(captions(keys, sortFolderRows(keys, 0, true)),
              (V{u"Zeta"_qs, u"Gamma"_qs, u"epsilon.txt"_qs, u"delta.bin"_qs, u"beta.txt"_qs, u"alpha.TXT"_qs}));
}

TEST_F(FolderSortTest, BySizeDescendingKeepsTiesInListOrder)
{
    // Folders by subtree size, files by size; beta and delta tie at 300 and
    // keep their list order in both directions.
    EXPECT_EQ(captions(keys, sortFolderRows(keys, 1, true)),
              (V{u"Gamma"_qs, u"Zeta"_qs, u"beta.txt"_qs, u"delta.bin"_qs, u"epsilon.txt"_qs, u"alpha.TXT"_qs}));
    // Ascending gives Zeta (50) before Gamma (500), then alpha 100, epsilon 200, and beta and
    // delta at 300. The tie is not reversed, so descending is not the exact reverse of this.
    EXPECT_EQ(captions(keys, sortFolderRows(keys, 1, false)),
              (V{u"Zeta"_qs, u"Gamma"_qs, u"alpha.TXT"_qs, u"epsilon.txt"_qs, u"beta.txt"_qs, u"delta.bin"_qs}));
}

TEST_F(FolderSortTest, ByTypeIgnoresCaseAndIsStable)
{
    // Both folders have type Folder and keep their list order (Zeta, Gamma). Binary comes before
    // the Text/text tie, whose rows beta, alpha and epsilon keep their list positions 0, 2 and 5.
    EXPECT_EQ(captions(keys, sortFolderRows(keys, 2, false)),
              (V{u"Zeta"_qs, u"Gamma"_qs, u"delta.bin"_qs, u"beta.txt"_qs, u"alpha.TXT"_qs, u"epsilon.txt"_qs}));
}

TEST_F(FolderSortTest, TypeCaseIsFoldedForAToZOnly)
{
    // Beyond A to Z letters compare by their codes: "Ärger" (U+00C4) sorts
    // after every ASCII letter and apart from "ärger" (U+00E4).
    const std::vector<FolderSortKey> typed{
        row("1", false, 0, "\u00e4rger", ""), row("2", false, 0, "Zip", ""),
        row("3", false, 0, "\u00c4rger", ""), row("4", false, 0, "zip", ""), row("5", false, 0, "Audio", ""),
    };
    // Audio first, then the Zip/zip tie in list order (2 before 4), then U+00C4 before U+00E4 by
    // their codes.
    EXPECT_EQ(captions(typed, sortFolderRows(typed, 2, false)), (V{u"5"_qs, u"2"_qs, u"4"_qs, u"3"_qs, u"1"_qs}));
    EXPECT_EQ(compareAsciiNoCase(u"ABC"_qs, u"abc"_qs), 0);
    // A prefix sorts first: "ab" and "ABC" fold equal for two letters, and the shorter one ends
    // sooner.
    EXPECT_EQ(compareAsciiNoCase(u"ab"_qs, u"ABC"_qs), -1);
    EXPECT_NE(compareAsciiNoCase(u"\u00c4"_qs, u"\u00e4"_qs), 0);
    EXPECT_EQ(compareAsciiNoCase(u"_x"_qs, u"Ax"_qs), -1) << "A to Z fold to lower case, before '_' is passed";
}

TEST_F(FolderSortTest, ByDateOrdersFilesOnly)
{
    // Files by date, oldest first; the folders keep their list order and the
    // file whose date does not convert keeps its place among the files.
    const V ascending = captions(keys, sortFolderRows(keys, 3, false));
    EXPECT_EQ(ascending[0], u"Zeta"_qs);
    EXPECT_EQ(ascending[1], u"Gamma"_qs);
    V datedFiles;
    for (const QString &c : ascending)
        if (c != u"delta.bin"_qs && c != u"Zeta"_qs && c != u"Gamma"_qs)
            datedFiles.push_back(c);
    EXPECT_EQ(datedFiles, (V{u"epsilon.txt"_qs, u"alpha.TXT"_qs, u"beta.txt"_qs}));
    // delta.bin is the third file in list order, after beta and alpha, so it stays third among the
    // files, at index 4 after the two folders.
    EXPECT_EQ(ascending[4], u"delta.bin"_qs);
    const V descending = captions(keys, sortFolderRows(keys, 3, true));
    datedFiles.clear();
    for (const QString &c : descending)
        if (c != u"delta.bin"_qs && c != u"Zeta"_qs && c != u"Gamma"_qs)
            datedFiles.push_back(c);
    EXPECT_EQ(datedFiles, (V{u"beta.txt"_qs, u"alpha.TXT"_qs, u"epsilon.txt"_qs}));
}

TEST(SelectionSummary, Texts)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const SelectionSummaryTexts t;
    // 1,572,864 bytes is 1.5 × 1,048,576. A zero count drops its part, and when both counts are
    // zero the parentheses go too, leaving only the prefix.
    EXPECT_EQ(selectionSummary(1572864, 2, 0, t), u"Selected: 1.5 MB (Files: 2)"_qs);
    EXPECT_EQ(selectionSummary(0, 0, 0, t), u"Selected: "_qs);
    EXPECT_EQ(selectionSummary(0, 0, 3, t), u"Selected: 0 KB (Folders: 3)"_qs);
    EXPECT_EQ(selectionSummary(2048, 1, 1, t), u"Selected: 2 KB (Files: 1, Folders: 1)"_qs);
}

} // namespace
