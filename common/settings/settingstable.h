#pragma once
// One table of the burn settings: for every member of TBurnSettings its key
// in section "Corvanth" of corvanth.ini, its default per program, which
// programs read and write it, and the Options control that shows it. The
// settings file, the Options dialog and the tests all go through it, so a
// setting is declared once.
//
// A member may have several rows when programs keep it under different
// keys (the disc-name template, the low-speed switch, finalizing); the rows
// a program reads or writes follow from `read`, `written` and the
// compilation-type condition. User-interface thread.
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <span>
#include <variant>

#include "common/settings/burnsettings.h"

class IniFile;

namespace BurnSettings {

inline const QString Section = QStringLiteral("Corvanth");

inline constexpr SuitePrograms BurningPrograms = SuiteProgram::Data | SuiteProgram::Iso | SuiteProgram::Media
    | SuiteProgram::Audio | SuiteProgram::Image;

using Member = std::variant<bool TBurnSettings::*, int TBurnSettings::*, std::int16_t TBurnSettings::*,
                            QString TBurnSettings::*, QDateTime TBurnSettings::*>;
// A value as the table moves it (16-bit members travel as int).
using Value = std::variant<bool, int, QString, QDateTime>;

enum class Condition {
    Always,
    CustomDates,  // written (and taken from the dialog) only while int_Date is 2
    Mp3Type,      // only for compilation type "MP3"
    OtherThanMp3, // only for compilation types other than "MP3"
};

struct Row
{
    // Key in section "Corvanth"; null for a member that is never stored.
    const char *key = nullptr;
    Member member;
    // The default as the file would hold it ("1", "128", a text); for a
    // date-time null, meaning the current date and time at reading.
    const char *fallback = nullptr;
    // Programs that read the key when the window is shown (LoadSettings)
    // and when it is created (LoadWindowSettings), and whose Options write it.
    SuitePrograms read = 0;
    SuitePrograms readAtCreate = 0;
    SuitePrograms written = 0;
    Condition condition = Condition::Always;
    // Options control bound to the member: an objectName, "a|b|c" for a
    // group of radio buttons (item index, the last one also for any larger
    // value), "date+time" for a date picker and a time picker.
    const char *control = nullptr;
    // The Default button's value when it differs from `fallback`.
    const char *dialogDefault = nullptr;
    // Programs whose Default button leaves the control as it shows.
    SuitePrograms defaultKeeps = 0;
    // Programs whose default is `otherFallback` instead.
    SuitePrograms otherPrograms = 0;
    const char *otherFallback = nullptr;
    // A text read empty becomes this (the boot image beside the programs).
    QString (*whenEmpty)() = nullptr;
    // A number read from the file is kept within 0 .. maximum when this is
    // above 0 (the file is shared and may be edited by hand).
    int maximum = 0;
};

std::span<const Row> rows();

// Whether a row belongs to `program` for a compilation of `compilationType`
// at all (read, written or bound to a control).
bool appliesTo(const Row &row, SuiteProgram program, const QString &compilationType);

Value get(const TBurnSettings &settings, const Row &row);
void set(TBurnSettings &settings, const Row &row, const Value &value);
// The default of the row for `program`; a date-time default is now.
Value fallbackFor(const Row &row, SuiteProgram program);
// The value the Options dialog's Default button shows.
Value dialogDefaultFor(const Row &row, SuiteProgram program);

enum class When { Create, Show };

// Reads every key `program` reads at `when` into `settings`.
void load(const IniFile &ini, TBurnSettings &settings, SuiteProgram program, When when,
          const QString &compilationType = QString());
// Writes every key `program`'s Options write, in table order.
void save(IniFile &ini, const TBurnSettings &settings, SuiteProgram program,
          const QString &compilationType = QString());

} // namespace BurnSettings
