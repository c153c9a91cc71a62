// Small control kinds of the main window that Qt has no exact match for: a
// filled (optionally rounded) rectangle with mouse events, a bevel button
// whose pressed look only code sets, the search box's pop-up arrow, and a
// combo box whose list opens as wide as its longest entry, at the one shown.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QToolButton>
#include <QWidget>

namespace mainwindow::controls {

// A filled rectangle with an optional border and rounded corners; reports
// the mouse entering, leaving, pressing and dragging.
class RectangleControl : public QWidget
{
    Q_OBJECT
public:
    explicit RectangleControl(QWidget *parent = nullptr);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &c);
    void setBorderWidth(int w);
    QColor borderColor() const { return m_border; }
    void setBorderColor(const QColor &c);
    // Corner ovals (width x height); 0 for square corners.
    void setCornerOvals(int w, int h);

Q_SIGNALS:
    void mouseEnter();
    void mouseExit();
    // Positions are in the control's own coordinates.
    void mouseDown(int x, int y);
    // Emitted at every move with the button held after a press on the control.
    void mouseDrag(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QColor m_fill = Qt::white;
    QColor m_border = Qt::black;
    int m_borderWidth = 0;
    int m_ovalW = 0;
    int m_ovalH = 0;
};

// A bevel button: a push button that never takes the keyboard focus. One
// made with a pressed look (the style bar's B, I and U) shows that look as
// code sets it with setValue; a click runs its action and leaves the look
// alone.
class BevelButton : public QToolButton
{
    Q_OBJECT
public:
    enum class Kind { Push, PressedLook };
    explicit BevelButton(QWidget *parent = nullptr, Kind kind = Kind::Push);
    bool value() const { return isChecked(); }
    void setValue(bool pressed);

protected:
    void nextCheckState() override {}
};

// The pop-up arrow drawn at the right end of the search box.
class PopupArrow : public QToolButton
{
    Q_OBJECT
public:
    explicit PopupArrow(QWidget *parent = nullptr);

Q_SIGNALS:
    void mouseDown(int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// A combo box whose pop-up list opens as wide as its longest entry, however
// narrow the box (the box's own width would cut names short in the middle),
// and at the entry the box shows. The entries are measured when the list
// opens, once per change of them, so filling the box with hundreds of
// entries measures none.
class WideListComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit WideListComboBox(QWidget *parent = nullptr);
    void showPopup() override;

private:
    bool m_measured = false;
};

} // namespace mainwindow::controls
