#pragma once

// Driving windows that the code under test shows modally: the test cannot act after the call that
// shows them (it returns only once they have closed), so it arranges beforehand to act from the
// event loop once the window is up.

#include "platform/Platform.h"
#include "platform/TestSeams.h"
#include "platform/qt/Widgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace bkftest {

/// Calls act with the open window of that class once it is shown and active. When none comes up
/// within the timeout, or when a check inside act fails, every window is let go of (ending any
/// modal loop); so is the window still open lingerMs after act.
inline void whenWindowActive(const char *className, std::function<void(platform::WindowRef)> act, int timeoutMs = 5000,
                             int lingerMs = 5000)
{
    auto *timer = new QTimer(qApp);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        platform::WindowRef w = platform::_GetImplicitWindow(className);
        if (w && w->impl().widget && w->impl().widget->isVisible() && w->impl().widget->isActiveWindow()) {
            timer->stop();
            timer->deleteLater();
            act(w);
            // A check that failed inside act returned before answering: let go of the windows so
            // that the modal call returns and the test can report. The same for a window that an
            // answer did not close.
            if (QTest::currentTestFailed()) {
                platform::forgetAllWindowsForTests();
            } else {
                std::weak_ptr<platform::Window> left = w.shared();
                QTimer::singleShot(lingerMs, qApp, [left] {
                    if (auto still = left.lock(); still && still->IsOpen())
                        platform::forgetAllWindowsForTests();
                });
            }
        } else if (since->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            platform::forgetAllWindowsForTests();
        }
    });
    timer->start(5);
}

/// Counts the events of one type that reach an object.
class EventCounter final : public QObject {
public:
    EventCounter(QEvent::Type type, int *count, QObject *parent) : QObject(parent), m_type(type), m_count(count) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type)
            ++*m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    int *m_count;
};

/// The window's Qt window, for sending keys and clicks through it.
inline QWindow *qwindow(const platform::WindowRef &w)
{
    return w->impl().widget->windowHandle();
}

/// Clicks the centre of a control through its window, as the user would.
inline void clickControl(const platform::WindowRef &w, platform::RectControl &control)
{
    QWidget *widget = control.impl().widget;
    const QPoint centre = widget->mapTo(widget->window(), widget->rect().center());
    QTest::mouseClick(qwindow(w), Qt::LeftButton, Qt::NoModifier, centre);
}

} // namespace bkftest
