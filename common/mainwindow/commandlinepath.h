#pragma once
// A path given on a program's command line, made absolute from the folder
// the program was started in, before anything keeps it: a file list or
// playlist saved later, or a dialog that starts in another folder, must
// name the same file wherever it is read from.
#include <QString>

// Empty stays empty; an absolute path stays as given. A relative one is
// taken from the current folder, its "." and ".." steps resolved, and keeps
// its trailing delimiters (a folder given as "photos/" is still that
// folder, "photos/*" still its entries).
QString CommandLinePath(const QString &path);
