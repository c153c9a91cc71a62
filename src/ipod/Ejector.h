// Ejecting an iPod: its volume is unmounted and its drive powered off through
// udisks, by running "udisksctl" with an argument list (never a shell). The
// commands run behind an interface, so tests record them instead.
#pragma once

#include "ipod/IpodVolumes.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace ipod {

class CommandRunner
{
public:
    virtual ~CommandRunner() = default;
    // Runs the program with the arguments and waits for it; true when it
    // ran and exited with status 0.
    virtual bool run(const QString &program, const QStringList &arguments) = 0;
};

// Runs commands with QProcess.
class ProcessRunner : public CommandRunner
{
public:
    bool run(const QString &program, const QStringList &arguments) override;
};

CommandRunner &commandRunner();
// Installs a runner (nullptr restores the QProcess one).
void installCommandRunner(std::unique_ptr<CommandRunner> runner);

inline const QString kUdisksctl = QStringLiteral("udisksctl");

// Unmounts the volume's device, then powers its drive off. True when the
// volume was unmounted (a drive that cannot be powered off is still safe to
// unplug). False, running nothing, for a volume without a /dev device.
bool ejectVolume(const MountedVolume &volume, CommandRunner &runner);

} // namespace ipod
