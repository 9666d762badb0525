#pragma once
// The disc name made from the disc-title template: "%yyyy%", "%yy%", "%mm%",
// "%dd%" and "%time%" (hours and minutes, 24-hour, "hhnn") become parts of
// one moment, "%disc%" the copy number. Placeholders match without regard to
// case and every occurrence is replaced. Any thread.
#include <QDateTime>
#include <QString>

#include <functional>

class QLineEdit;

namespace DiscLabel {

// `discNumber` replaces "%disc%"; the ISO maker, which makes no copies,
// passes the empty text so that the placeholder disappears. All date parts
// come from the one `now`, so a name made at midnight cannot mix two days.
QString Expand(const QString &Template, const QDateTime &now, const QString &discNumber);

// The main windows' PrepareDiscLabel: expands `Template` with the clock read
// once, stores the result in `lastLabel` and only then puts it into `box`
// (the box's change handler compares its text with `lastLabel` to tell a
// generated name from a typed one). A null box only updates `lastLabel`.
// User-interface thread.
void Prepare(const QString &Template, const QString &discNumber, QString &lastLabel, QLineEdit *box);
// The same with the clock that is read.
void Prepare(const QString &Template, const QString &discNumber, QString &lastLabel, QLineEdit *box,
             const std::function<QDateTime()> &clock);

} // namespace DiscLabel
