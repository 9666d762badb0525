// The programs' file dialogs list a folder of files that never answer (a
// pipe, a file whose content alone tells its type) without opening any.
#include "platform/filedialogs.h"

#include <QFileSystemModel>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/unansweringfiles.h"

namespace {

bool described(QFileSystemModel &model, const QString &folder, int rows)
{
    const QModelIndex root = model.index(folder);
    if (model.rowCount(root) < rows)
        return false;
    for (int row = 0; row < model.rowCount(root); ++row)
        if (model.index(row, 0, root).data(Qt::DecorationRole).value<QIcon>().isNull()
            || model.index(row, 2, root).data().toString().isEmpty())
            return false;
    return true;
}

TEST(FileDialogs, ListAFolderWithoutOpeningItsFiles)
{
    UnansweringFiles files;
    ASSERT_TRUE(files.ready());
    const auto dialog = FileDialogs::make(nullptr, QStringLiteral("Save"), files.path(), QStringLiteral("All files (*)"));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    dialog->show();
    auto *model = dialog->findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    // The dialog lists no pipes, but its reader still takes their kind.
    EXPECT_TRUE(QTest::qWaitFor([&] { return described(*model, files.path(), 2); }, 20000));
    EXPECT_EQ(files.opened().join(u' ').toStdString(), "") << "opened to be listed";
}

} // namespace
