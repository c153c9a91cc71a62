// Ends a start-up benchmark's child process as soon as its main window has
// been painted for the first time: the paint events of one frame are
// delivered together, so a zero timer set at the first of them fires once
// the whole frame is drawn and flushed. At that moment the child writes the
// steady clock's reading to its standard output as "first frame <ns>"; the
// parent, on the same clock, counts the start-up up to it, so the time the
// child then takes to tear itself down is not counted.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <unistd.h>

class ExitAtFirstPaint : public QObject
{
public:
    explicit ExitAtFirstPaint(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (qobject_cast<QMainWindow *>(widget->window()) && widget->window()->isVisible()) {
                m_seen = true;
                QTimer::singleShot(0, [] {
                    const auto now = std::chrono::steady_clock::now().time_since_epoch();
                    std::printf("first frame %lld\n",
                                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                    std::fflush(stdout);
                    _exit(0); // without the Close that would save
                });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};
