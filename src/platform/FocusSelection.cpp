#include "platform/FocusSelection.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace platform {

namespace {

// Watches one box and the widget that takes the focus for it.
class FocusingClick : public QObject
{
public:
    FocusingClick(QLineEdit *box, QWidget *owner)
        : QObject(box)
        , m_box(box)
        , m_owner(owner)
    {
        box->installEventFilter(this);
        if (owner != box)
            owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched == m_owner) {
                // The press that brought the focus comes next.
                m_armed = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
                m_pending = false;
            }
            break;
        case QEvent::FocusOut:
            if (watched == m_owner)
                m_armed = m_pending = false;
            break;
        case QEvent::MouseButtonPress:
            if (watched == m_box && m_armed && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                // What the focus-in handling selected, before the press moves the caret.
                m_start = m_box->selectionStart();
                m_length = int(m_box->selectedText().size());
                m_pending = m_start >= 0 && m_length > 0;
            }
            // A press anywhere else (a combo box's arrow) was not into the text.
            m_armed = false;
            break;
        case QEvent::MouseButtonRelease:
            if (watched == m_box && m_pending) {
                m_pending = false;
                // A drag keeps what it selected; a plain click gets the selection back.
                if (!m_box->hasSelectedText() && m_start + m_length <= int(m_box->text().size()))
                    m_box->setSelection(m_start, m_length);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QLineEdit> m_box;
    QWidget *m_owner;
    bool m_armed = false;
    bool m_pending = false;
    int m_start = -1;
    int m_length = 0;
};

} // namespace

void keepFocusSelectionOnClick(QLineEdit *box)
{
    if (!box)
        return;
    QWidget *owner = box;
    while (owner->focusProxy())
        owner = owner->focusProxy();
    new FocusingClick(box, owner);
}

} // namespace platform
