// A second yardstick for program start-up, run by bench_notelife as a
// process: a Qt window showing what the program's first frame shows (a menu
// bar, the tool bar's seven pictures with their masks and captions, the
// search box, the style bar's bold, underline and italic buttons and its two
// editable boxes, ten coloured note rows with the open one bold, and the same
// 2 KB note in bold and plain runs), made with Qt's own classes and nothing
// of the program's own work: no settings, note index or note file read, no
// instance lock, no undo level, nothing done on other threads. Set up as the
// program sets itself up (application name, desktop style), leaving at the
// window's first paint.
#include "StartUpYardstick.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// A JPEG file read by Qt's JPEG plugin alone, as a program that knows its
// files' format reads them (without asking every image plugin first).
QImage readJpeg(const QString &path)
{
    QImageReader reader(path, QByteArrayLiteral("jpg"));
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// A picture and its mask, read as the program reads them: black in the mask
// is opaque, white transparent.
QIcon maskedPicture(const QString &folder, const QString &name, const QString &maskName)
{
    QImage picture = readJpeg(folder + name + QStringLiteral(".jpg")).convertToFormat(QImage::Format_ARGB32);
    QImage mask = readJpeg(folder + maskName + QStringLiteral(".jpg")).convertToFormat(QImage::Format_Grayscale8);
    if (!mask.isNull() && mask.size() == picture.size()) {
        mask.invertPixels();
        picture.setAlphaChannel(mask);
    }
    return QIcon(QPixmap::fromImage(picture));
}

} // namespace

int main(int argc, char **argv)
{
    YardstickProcess process(argc, argv);

    QMainWindow window;
    addMenus(window, {"File", "Edit", "Insert", "Style", "Help"}, 12);

    auto *bar = new QToolBar(&window);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    const QString resources = QCoreApplication::applicationDirPath() + QStringLiteral("/resources/");
    // The masks as the resources folder names them.
    const struct
    {
        const char *picture;
        const char *mask;
        const char *caption;
    } items[] = {{"NewDocumentIcon", "NewDocumentIconMask", "New Note"},
                 {"ToolbarDeleteIcon", "ToolbarDeleteIconMask", "Delete"},
                 {"noteinfoicon", "noteinfoiconmask", "Note Info"},
                 {"PrintIcon", "PrintIconMask", "Print"},
                 {"iPodTransferIcon", "iPodTransferIconMask", "iPod Transfer"},
                 {"EmailIcon", "EmailIconMask", "Email Note"},
                 {"settingsicon", "settingsiconmask", "Settings"}};
    for (const auto &item : items)
        bar->addAction(maskedPicture(resources, QString::fromLatin1(item.picture), QString::fromLatin1(item.mask)),
                       QString::fromLatin1(item.caption));
    window.addToolBar(bar);

    auto *content = new QWidget(&window);
    window.setCentralWidget(content);
    auto *search = new QLineEdit(content);
    search->setGeometry(8, 8, 165, 19);
    search->setPlaceholderText(QStringLiteral("Search..."));
    int x = 262;
    for (const char *caption : {"B", "U", "I"}) {
        auto *button = new QToolButton(content);
        button->setText(QString::fromLatin1(caption));
        button->setGeometry(x, 6, 22, 22);
        x += 24;
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSize(12);
        font.setBold(*caption == 'B');
        font.setUnderline(*caption == 'U');
        font.setItalic(*caption == 'I');
        button->setFont(font);
    }
    auto *fontBox = new QComboBox(content);
    fontBox->setEditable(true);
    fontBox->addItems(QFontDatabase::families());
    fontBox->setGeometry(360, 6, 152, 20);
    auto *sizeBox = new QComboBox(content);
    sizeBox->setEditable(true);
    for (int size : {9, 10, 12, 14, 18, 24})
        sizeBox->addItem(QString::number(size));
    sizeBox->setGeometry(516, 6, 40, 20);

    auto *list = new QListWidget(content);
    list->setGeometry(8, 32, 165, 326);
    QFont rowFont = list->font();
    rowFont.setPixelSize(11);
    list->setFont(rowFont);
    for (int i = 0; i < 10; ++i) {
        auto *row = new QListWidgetItem(QStringLiteral("Note %1").arg(i + 1), list);
        row->setBackground(QColor::fromHsv(i * 36, 80, 250));
        if (i == 9) {
            QFont bold = rowFont;
            bold.setBold(true);
            row->setFont(bold);
            row->setSelected(true);
        }
    }

    auto *editor = new QTextEdit(content);
    editor->setGeometry(180, 32, 402, 326);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    const QString paragraph = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do "
                                             "eiusmod tempor incididunt ut labore et dolore magna aliqua. ");
    QTextCursor cursor(editor->document());
    for (int k = 0; k < 8; ++k) {
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("Sans")});
        format.setFontPointSize(12);
        format.setFontWeight(k % 2 == 0 ? QFont::Bold : QFont::Normal);
        cursor.insertText(paragraph + paragraph + QStringLiteral("\n"), format);
    }

    window.resize(590, 420);
    window.show();
    return process.exec();
}
