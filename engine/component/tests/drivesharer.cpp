// A second program on the same drive, for the tests of how drives are
// shared between processes: a component that reads the disc of a drive and
// stays open, or that burns a file to it, saying on stdout when it has.
//
//   drivesharer read <letter>         "read <medium code>", then waits for stdin to close
//   drivesharer burn <letter> <file>  "writing" once the first run of sectors is written, then
//                                     waits there for stdin to close; "done <error>" at the end
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/writehooks.h"

namespace {

int deviceOf(TFoxBurnerSDK &sdk, char letter)
{
    for (int i = 1; i <= sdk.DeviceCount(); ++i)
        if (sdk.Devices(i).startsWith(QLatin1Char(letter)))
            return i;
    return 0;
}

void say(const std::string &line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    TFoxBurnerSDK sdk;
    sdk.SetActive(true);
    const int device = deviceOf(sdk, argv[2][0]);
    if (sdk.LastError() != 0 || device == 0) {
        say("error " + sdk.LastErrorText().toStdString());
        return 1;
    }
    sdk.SetBurnDevice(device);
    if (mode == "read") {
        sdk.GetMediumInformation(0);
        if (sdk.LastError() != 0) {
            say("error " + sdk.LastErrorText().toStdString());
            return 1;
        }
        say("read " + std::to_string(int(sdk.MediumInformation().MediumTypeCode)));
        // Open like a program left on the desktop, until told to end.
        std::string rest;
        while (std::getline(std::cin, rest)) {
        }
        return 0;
    }
    if (mode == "burn" && argc >= 4) {
        const QString file = QString::fromLocal8Bit(argv[3]);
        sdk.SetProjectType(ptData);
        sdk.AddFile(file, QStringLiteral("\\"), QFileInfo(file).fileName());
        sdk.Prepare();
        if (sdk.LastError() != 0) {
            say("error " + sdk.LastErrorText().toStdString());
            return 1;
        }
        // Held in the middle of its write until told to go on, so that the
        // test meets the drive held however slow the machine runs.
        corvanth::engine::setWhileWriting([held = true]() mutable {
            if (!std::exchange(held, false))
                return;
            say("writing");
            std::string rest;
            while (std::getline(std::cin, rest)) {
            }
        });
        QString error;
        QObject::connect(&sdk, &TFoxBurnerSDK::OnBurnDone, &sdk, [&](QObject *, const QString &e) { error = e; });
        sdk.Burn();
        say("done " + error.toStdString());
        return error.isEmpty() ? 0 : 1;
    }
    return 2;
}
