// The write-speed list the programs show, walked over the default virtual
// recorder's speed tables: one step is the maximum over its marketed
// multiple, and each distinct speed the drive settles on is listed once.
#include "common/jobdisplay/speedsteps.h"

#include <gtest/gtest.h>

#include "engine/devices/mediumtype.h"
#include "engine/devices/speedtable.h"
#include "engine/devices/virtualdrivestore.h"

using namespace corvanth::engine;
using namespace Qt::StringLiterals;

TEST(SpeedSteps, ListOverTheDefaultRecorder)
{
    const DriveInfo drive = VirtualDriveStore::defaultDriveInfo('E');
    struct Walk
    {
        MediumClass cls;
        int code;
        int unit;
        QStringList list;
    };
    const Walk walks[] = {
        {MediumClass::CD, MediumCode::CD_R, 147, {u"48x"_s, u"40x"_s, u"32x"_s, u"24x"_s, u"16x"_s, u"8x"_s, u"4x"_s}},
        {MediumClass::DVD, MediumCode::DVD_R, 1385, {u"16x"_s, u"12x"_s, u"8x"_s, u"4x"_s, u"2x"_s, u"1x"_s}},
    };
    for (const Walk &w : walks) {
        const std::vector<int> &speeds = drive.writeSpeeds.at(w.cls);
        const int unitOfMedium = MediumTypeTraits::speedUnit(w.code);
        auto text = [&](int kbps) { return QString::fromStdString(SpeedTable::toText(kbps, unitOfMedium)); };
        const int max = SpeedTable::settle(speeds, -1);
        const SpeedSteps steps
            = StepSpeeds(max, text(max), [&](int speed) { return text(SpeedTable::settle(speeds, speed)); });
        EXPECT_EQ(steps.Unit, w.unit) << w.code;
        EXPECT_EQ(steps.Entries, w.list) << w.code;
    }
}
