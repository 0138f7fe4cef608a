#pragma once

// Private to the platform: how the platform's own types meet Qt's.

#include "platform/ui/Graphics.h"
#include "platform/core/String.h"

#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>

namespace platform {

/// True for the events by which the user acts: keys, clicks, pointer moves, wheels, touches.
inline bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

inline QString toQString(const String &s)
{
    return QString::fromUtf8(s.bytes().data(), static_cast<qsizetype>(s.size()));
}

inline String fromQString(const QString &s)
{
    return String(s.toStdString(), Encoding::UTF8);
}

inline QColor toQColor(Color c)
{
    return QColor(c.red, c.green, c.blue);
}

struct Picture::Impl {
    QImage image; // always Format_RGB32, fully opaque
    // The image's cache key while it is still the untouched white of a new picture; any write
    // detaches the image and changes its key.
    qint64 blankKey = 0;
};

struct Graphics::Impl {
    // Either a picture to draw into, or a painter lent by a paint event.
    QImage *target = nullptr;
    Picture::Impl *targetPicture = nullptr; // the picture that owns target
    QPainter *painter = nullptr;
    int width = 0;
    int height = 0;
    Color foreColor{0, 0, 0};
    String fontName{"System"};
    double textSize = 0;
    bool bold = false;

    QFont font() const;
    void paint(const std::function<void(QPainter &)> &fn);
};

/// The font that a context's name and size stand for.
QFont resolveFont(const String &name, double size, bool bold);

/// A picture composed with its mask (alpha = 255 - mask grey) for drawing; a copy of the image
/// without alpha when it has no mask.
QImage composedImage(Picture &picture);

/// Makes a context for a painter lent by a paint event; the painter's origin is the context's (0, 0).
GraphicsRef makePainterGraphics(QPainter *painter, int width, int height);

/// Wraps a decoded image as a picture (converted to opaque RGB32).
PictureRef pictureFromImage(const QImage &image);

} // namespace platform
