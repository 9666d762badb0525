#include "common/options/settingcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "common/options/tupdown.h"

namespace SettingControls {

namespace {

using BurnSettings::Row;
using BurnSettings::Value;

QString controlName(const Row &row)
{
    return QString::fromLatin1(row.control);
}

QList<QRadioButton *> radios(const QWidget &dialog, const Row &row)
{
    QList<QRadioButton *> buttons;
    for (const QString &name : controlName(row).split(QLatin1Char('|')))
        buttons << dialog.findChild<QRadioButton *>(name);
    return buttons;
}

std::pair<QDateEdit *, QTimeEdit *> pickers(const QWidget &dialog, const Row &row)
{
    const QStringList names = controlName(row).split(QLatin1Char('+'));
    return {dialog.findChild<QDateEdit *>(names.value(0)), dialog.findChild<QTimeEdit *>(names.value(1))};
}

bool isRadioGroup(const Row &row)
{
    return controlName(row).contains(QLatin1Char('|'));
}

bool isDateTime(const Row &row)
{
    return controlName(row).contains(QLatin1Char('+'));
}

bool present(const QWidget &dialog, const Row &row)
{
    if (isRadioGroup(row))
        return !radios(dialog, row).contains(nullptr);
    if (isDateTime(row)) {
        const auto [date, time] = pickers(dialog, row);
        return date && time;
    }
    return dialog.findChild<QWidget *>(controlName(row)) != nullptr;
}

} // namespace

std::vector<const Row *> boundRows(const QWidget &dialog, SuiteProgram program, const QString &compilationType)
{
    std::vector<const Row *> bound;
    for (const Row &row : BurnSettings::rows()) {
        if (!row.control || !BurnSettings::appliesTo(row, program, compilationType))
            continue;
        const bool edited = row.key ? contains(row.written, program) : contains(row.read, program);
        if (edited && present(dialog, row))
            bound.push_back(&row);
    }
    return bound;
}

void show(QWidget &dialog, const Row &row, const Value &value)
{
    if (isRadioGroup(row)) {
        const QList<QRadioButton *> buttons = radios(dialog, row);
        const int index = std::get<int>(value);
        // Any value beyond the list chooses its last button.
        buttons.at(index >= 0 && index < buttons.size() ? index : buttons.size() - 1)->setChecked(true);
        return;
    }
    if (isDateTime(row)) {
        const QDateTime &dateTime = std::get<QDateTime>(value);
        if (!dateTime.isValid())
            return;
        const auto [date, time] = pickers(dialog, row);
        date->setDate(dateTime.date());
        time->setTime(dateTime.time());
        return;
    }
    QWidget *control = dialog.findChild<QWidget *>(controlName(row));
    if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setChecked(std::get<bool>(value));
    else if (auto *list = qobject_cast<QComboBox *>(control))
        // A switch shown as a two-item list ("NTSC", "PAL") is its index.
        list->setCurrentIndex(std::holds_alternative<bool>(value) ? int(std::get<bool>(value)) : std::get<int>(value));
    else if (auto *arrows = qobject_cast<TUpDown *>(control))
        arrows->setPosition(std::get<int>(value));
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(std::holds_alternative<int>(value) ? QString::number(std::get<int>(value))
                                                         : std::get<QString>(value));
}

Value read(const QWidget &dialog, const Row &row)
{
    if (isRadioGroup(row)) {
        const QList<QRadioButton *> buttons = radios(dialog, row);
        for (int i = 0; i < buttons.size() - 1; ++i) {
            if (buttons.at(i)->isChecked())
                return i;
        }
        return int(buttons.size() - 1);
    }
    if (isDateTime(row)) {
        const auto [date, time] = pickers(dialog, row);
        // The date of one picker and the time of the other.
        return QDateTime(date->date(), time->time());
    }
    const QWidget *control = dialog.findChild<QWidget *>(controlName(row));
    if (const auto *box = qobject_cast<const QCheckBox *>(control))
        return box->isChecked();
    if (const auto *list = qobject_cast<const QComboBox *>(control)) {
        if (std::holds_alternative<bool>(BurnSettings::get(TBurnSettings{}, row)))
            return list->currentIndex() == 1;
        return list->currentIndex();
    }
    if (const auto *arrows = qobject_cast<const TUpDown *>(control))
        control = arrows->associate();
    const auto *edit = qobject_cast<const QLineEdit *>(control);
    const QString text = edit ? edit->text() : QString();
    if (std::holds_alternative<QString>(BurnSettings::get(TBurnSettings{}, row)))
        return text;
    return text.trimmed().toInt();
}

QWidget *buttonRow(QWidget &dialog, QPushButton *&ok, QPushButton *&cancel, QPushButton *&defaults)
{
    auto *panel = new QWidget(&dialog);
    panel->setObjectName(QStringLiteral("pnl_Bottom"));
    ok = new QPushButton(panel);
    ok->setObjectName(QStringLiteral("btn_OK"));
    ok->setDefault(true);
    cancel = new QPushButton(panel);
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    defaults = new QPushButton(panel);
    defaults->setObjectName(QStringLiteral("btn_Default"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 6, 8, 8);
    row->addWidget(defaults);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return panel;
}

} // namespace SettingControls
