#include "Look.h"

#include "CaptionLabel.h"
#include "GroupFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>

namespace {

// An icon drawn from its SVG file when it is first shown, at the size and pixel density asked
// for. Qt's own SVG icons load an engine plugin and read every file as the icon is made, which
// the program's start pays for icons it does not show yet.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(const QString& path)
        : m_path(path)
    {
    }

    QIconEngine* clone() const override { return new SvgIconEngine(m_path); }
    QString key() const override { return QStringLiteral("TavrikSvgIcon"); }

    // The pictures are square: they fill the square asked for.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return { side, side };
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(
        const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // As QIcon asks: the size in device pixels, and the density they are for.
        const QSize pixels = actualSize(size, mode, state);
        if (pixels.isEmpty())
            return {};
        const QString key
            = QStringLiteral("%1x%2:%3").arg(pixels.width()).arg(pixels.height()).arg(int(mode));
        if (const auto it = m_cache.constFind(key); it != m_cache.constEnd())
            return *it;
        if (!m_renderer)
            m_renderer = std::make_unique<QSvgRenderer>(m_path);
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (m_renderer->isValid()) {
            QPainter painter(&image);
            m_renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        if (mode != QIcon::Normal && mode != QIcon::Active) {
            // Disabled and selected as the style draws them for any icon.
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        pixmap.setDevicePixelRatio(scale);
        m_cache.insert(key, pixmap);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = scaledPixmap(rect.size() * scale, mode, state, scale);
        const QSize shown = pm.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(rect.topLeft()
                                    + QPoint((rect.width() - shown.width()) / 2,
                                        (rect.height() - shown.height()) / 2),
                                shown),
            pm);
    }

private:
    QString m_path;
    std::unique_ptr<QSvgRenderer> m_renderer;
    QHash<QString, QPixmap> m_cache;
};

// A bar of one colour with rounded ends.
class ColourBar : public QFrame {
public:
    ColourBar(const QColor& colour, QWidget* parent)
        : QFrame(parent)
        , m_colour(colour)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    QColor m_colour;
};

} // namespace

namespace Look {

void applyToApplication()
{
    // No display name: the platform would append it to every window caption.
    QApplication::setApplicationName(QStringLiteral("TavrikDesk"));
    QApplication::setOrganizationName(QStringLiteral("TavrikDesk"));
    QApplication::setWindowIcon(icon(QStringLiteral("app")));
    // Thai month and day names for the dates the windows write.
    QLocale::setDefault(QLocale(QLocale::Thai, QLocale::Thailand));
    // The windows were drawn for Tahoma; where it is missing, a Thai font of the same build.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
        { QStringLiteral("Loma"), QStringLiteral("Garuda"), QStringLiteral("Tlwg Typo") });
    QApplication::setFont(font(9, false));
}

QIcon icon(const QString& name)
{
    // One icon per picture for the whole run: copies share its engine, so a picture drawn for
    // one window at one size is not drawn again for the next window. Kept to the end of the
    // process on purpose: pixmaps must not be freed after the application object is gone.
    static auto* icons = new QHash<QString, QIcon>;
    auto it = icons->find(name);
    if (it == icons->end())
        it = icons->insert(
            name, QIcon(new SvgIconEngine(QStringLiteral(":/resources/icons/%1.svg").arg(name))));
    return *it;
}

QFont font(int pointSize, bool bold)
{
    QFont f(QStringLiteral("Tahoma"), pointSize);
    f.setBold(bold);
    return f;
}

QString css(const QColor& colour)
{
    return QStringLiteral("rgb(%1, %2, %3)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void setBold(QWidget* widget, int pointSize)
{
    QFont f = widget->font();
    f.setBold(true);
    if (pointSize > 0)
        f.setPointSize(pointSize);
    widget->setFont(f);
}

QLabel* valueLabel(const QString& objectName, const QColor& colour, QWidget* parent)
{
    auto* label = new CaptionLabel(QStringLiteral("-"), parent);
    label->setObjectName(objectName);
    setTextColour(label, colour);
    setBold(label);
    // The value can be copied (a citizen id, a serial) from the label's menu. Not by selecting
    // it with the mouse: a selectable label lays its text out as a document, which cost the
    // risk window's first frame more than all its other labels together.
    label->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction(QStringLiteral("คัดลอก"), label);
    QObject::connect(copy, &QAction::triggered, label,
        [label] { QGuiApplication::clipboard()->setText(label->text()); });
    label->addAction(copy);
    return label;
}

QLabel* noteLabel(const QString& text, QWidget* parent)
{
    auto* label = new CaptionLabel(text, parent);
    setTextColour(label, Qt::gray);
    return label;
}

QFrame* rule(int height, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFixedHeight(height);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Red);
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    return frame;
}

QFrame* colourBar(const QColor& colour, int height, QWidget* parent)
{
    auto* bar = new ColourBar(colour, parent);
    bar->setFixedHeight(height);
    return bar;
}

QGroupBox* group(const QString& caption, QWidget* parent) { return new GroupFrame(caption, parent); }

void asPasswordBox(QWidget* edit)
{
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
}

} // namespace Look
