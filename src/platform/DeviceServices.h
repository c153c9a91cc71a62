// Sound and printing need Qt's multimedia and print support libraries, which
// take a noticeable share of every start to load and link although most runs
// never play a sound or print. They live in a module of their own, which the
// system services load the first time a sound plays or a page is set up or
// printed.
#pragma once

#include <QObject>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QTextDocument;
class QWidget;

namespace platform {

class DeviceServices
{
public:
    virtual ~DeviceServices() = default;

    // Plays the sound file, stopping the one still playing.
    virtual void playSound(const QString &path) = 0;
    // The page setup dialog, starting from `page`, or from the printing
    // system's default page when there is none; true with the layout chosen
    // in `chosen` when the user accepted it.
    virtual bool pageSetup(QWidget *parent, const std::optional<QPageLayout> &page, QPageLayout &chosen) = 0;
    // The print dialog, starting from `page`, or from the printing system's
    // default page when there is none: what an earlier dialog chose is not
    // kept. When the user accepts, prints the document's text alone, laid
    // out at the printable width and drawn on each page 5 points in from the
    // printable area's top left, without headers or page numbers. False when
    // cancelled or when the printer could not be opened.
    virtual bool print(QWidget *parent, QTextDocument *document, const std::optional<QPageLayout> &page) = 0;

    // Stands in for the page setup and print dialogs: called with the
    // printer a dialog would show, it may change it as a user would, and
    // returns whether the user accepted. An empty function restores the
    // dialogs.
    using DialogForTesting = std::function<bool(QPrinter &)>;
    virtual void setDialogForTesting(DialogForTesting dialog) = 0;
};

// What the module's root object is: the maker of its services.
class DeviceServicesFactory
{
public:
    virtual ~DeviceServicesFactory() = default;
    virtual std::unique_ptr<DeviceServices> create() = 0;
};

// The module's services: the module beside the program, else in the
// installed library folder, else where the build put it. nullptr (with a
// warning) when it cannot be loaded.
std::unique_ptr<DeviceServices> loadDeviceServices();
// The same from one module file.
std::unique_ptr<DeviceServices> loadDeviceServices(const QString &modulePath);

} // namespace platform

// The version after the slash changes with any change to these interfaces.
#define TESSALINE_DEVICES_IID "com.varnholt.tessaline.DeviceServices/1"
Q_DECLARE_INTERFACE(platform::DeviceServicesFactory, TESSALINE_DEVICES_IID)
