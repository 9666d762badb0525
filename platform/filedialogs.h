#pragma once
// The programs' file dialogs: Qt's own, listing with FileKinds' provider,
// so that browsing a folder such as /proc or one holding a pipe never waits
// on a file that does not answer (the desktop's dialogs choose icons as
// they like). The seam runs them modally; tests show them to list a folder.
#include <QFileDialog>

#include <memory>

namespace FileDialogs {

std::unique_ptr<QFileDialog> make(QWidget *owner, const QString &caption, const QString &dir, const QString &filter);

} // namespace FileDialogs
