/*
 * Tests loading the device services module at run time. The multimedia library enters the process
 * only with loadDeviceServices(), and a missing file or a file that is not ELF gives nullptr. A
 * module loaded as the wrong interface is refused; for the network loader, the error names the
 * identifier it expected.
 */
#include "platform/DeviceServices.h"
#include "platform/Network.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the process's own memory map and is true when a Qt Multimedia library is mapped into it.
bool multimediaLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

} // namespace

TEST(DeviceServices, SoundAndPrintingLibrariesLoadOnlyWithTheModule)
{
    // Linking them into the services again would load them at every start.
    EXPECT_FALSE(multimediaLoaded());
    const std::unique_ptr<platform::DeviceServices> devices = platform::loadDeviceServices();
    ASSERT_NE(devices, nullptr);
    EXPECT_TRUE(multimediaLoaded());
}

TEST(DeviceServices, AFileThatIsNoModuleGivesNoServices)
{
    QTemporaryDir dir;
    QFile notAModule(dir.filePath(QStringLiteral("libtessaline_devices.so")));
    ASSERT_TRUE(notAModule.open(QIODevice::WriteOnly));
    notAModule.write("not an ELF file");
    notAModule.close();
    for (const QString &path : {dir.filePath(QStringLiteral("missing.so")), notAModule.fileName()})
        EXPECT_EQ(platform::loadDeviceServices(path), nullptr) << path.toStdString();
}

TEST(DeviceServices, EachModuleLoadsOnlyAsTheInterfaceItWasMadeFor)
{
    // Qt's plugin loader and the interface's versioned identifier keep a
    // module from being taken for another.
    EXPECT_EQ(platform::loadDeviceServices(QStringLiteral(NETWORK_MODULE_FILE)), nullptr);
    platform::setNetworkModuleForTesting(QStringLiteral(DEVICES_MODULE_FILE));
    QString error;
    EXPECT_EQ(platform::network(error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral(TESSALINE_NETWORK_IID))) << error.toStdString();
    // An empty path ends the override, after which network() gives a module again.
    platform::setNetworkModuleForTesting({});
    EXPECT_NE(platform::network(error), nullptr);
}
