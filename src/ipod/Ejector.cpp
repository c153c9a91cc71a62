/*
 * Runs udisksctl through a replaceable CommandRunner. ProcessRunner starts a program with QProcess
 * and waits within time limits. commandRunner hands out the installed runner if there is one, else
 * a function-local ProcessRunner. ejectVolume checks the device path, then unmounts and powers off
 * through the given runner.
 */
#include "ipod/Ejector.h"

#include <QProcess>

namespace ipod {

bool ProcessRunner::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Stderr passes through to ours and stdout is discarded, so nothing has to be read while the
    // call blocks.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return false;
    // A run that takes more than a minute is killed and counts as a failure.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(2000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

namespace {
std::unique_ptr<CommandRunner> &installedRunner()
{
    // Installing replaces and destroys the previous runner, so a reference from commandRunner() is
    // valid only until the next install.
    static std::unique_ptr<CommandRunner> runner;
    return runner;
}
} // namespace

CommandRunner &commandRunner()
{
    static ProcessRunner processes;
    if (installedRunner())
        return *installedRunner();
    return processes;
}

void installCommandRunner(std::unique_ptr<CommandRunner> runner)
{
    installedRunner() = std::move(runner);
}

bool ejectVolume(const MountedVolume &volume, CommandRunner &runner)
{
    // Only a device node: anything else could be read as an option.
    const QString device = volume.device;
    // A path such as "/dev/../home/x" starts with "/dev/" but is refused by the "/../" test.
    if (!device.startsWith(QLatin1String("/dev/")) || device.contains(QLatin1String("/../")))
        return false;
    if (!runner.run(kUdisksctl, {QStringLiteral("unmount"), QStringLiteral("--block-device"), device}))
        return false;
    // The outcome of power-off is ignored: once unmounted, the eject counts as done.
    runner.run(kUdisksctl, {QStringLiteral("power-off"), QStringLiteral("--block-device"), device});
    return true;
}

} // namespace ipod
