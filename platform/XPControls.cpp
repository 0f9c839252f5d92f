/*
 * Four Qt widgets that add a Click signal or a hand-drawn look. The combo box keeps Qt's painting
 * and changes only when Click is raised and which keys its list takes; the progress bar, button
 * and frame draw themselves in paintEvent from stored members. The progress bar's setters ask for
 * a paced repaint, which ends in applyPaced() and announcePaced(), while the button and frame call
 * update() directly. A new member that affects the look needs such a request in its setter, or the
 * screen keeps the old picture.
 */
#include "platform/XPControls.h"

#include "platform/Accessibility.h"
#include "platform/Fonts.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace ctl {

// --- XPCombo ---

XPCombo::XPCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setFont(layoutFont(8.25));
    // activated comes from the user only; a written ListIndex raises Click in setListIndex.
    connect(this, &QComboBox::activated, this, [this] { emit Click(); });
    // Filters the list before the popup does: installed after it.
    view()->installEventFilter(this);
}

// A list that is no longer shown takes no Enter. The key that chose an entry and closed the list can
// reach it again afterwards (as a screen reader's keyboard relay sends it back), and would choose the
// entry a second time.
bool XPCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !view()->isVisible()) {
            // Filtering alone is not enough: Qt offers a key event to the parent widget next
            // unless it is accepted as well.
            event->accept();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

// setCurrentIndex() does not emit activated, so Click is raised by hand. It is raised even when
// the index stays the same.
void XPCombo::setListIndex(int index)
{
    setCurrentIndex(index);
    emit Click();
}

// --- XPProgress ---

XPProgress::XPProgress(QWidget* parent) : QWidget(parent)
{
    // Tells Qt not to clear the background first. This holds because paintEvent fills the whole
    // rectangle before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void XPProgress::setMax(float max)
{
    if (max == m_max)
        return;
    m_max = max;
    schedulePaint();
}

void XPProgress::setValue(float value)
{
    if (value == m_value)
        return;
    m_value = value;
    // Only a new Value is announced; setMax() asks for a repaint alone.
    scheduleNotice();
    schedulePaint();
}

// Reads m_value when the notice goes out, so values overwritten before that are not announced.
void XPProgress::announcePaced()
{
    QAccessibleValueChangeEvent event(this, double(m_value));
    sendNotice(event);
}

void XPProgress::setColors(QColor bright, QColor dark)
{
    if (bright == m_bright && dark == m_dark)
        return;
    m_bright = bright;
    m_dark = dark;
    schedulePaint();
}

double XPProgress::fraction() const
{
    // Written as a negation so that a NaN maximum ends here too, as does the initial 0, before the
    // division.
    if (!(m_max > 0))
        return 0;
    const double f = double(m_value) / double(m_max);
    if (!(f > 0)) // also NaN
        return 0;
    // A Value beyond Max fills the bar and no more: 30 of 40 gives 0.75, 50 of 40 gives 1.
    return f < 1 ? f : 1;
}

void XPProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Qt::white);
    p.setPen(QColor(0xB8, 0xB8, 0xB8));
    // drawRect() with a one pixel pen covers one pixel more than the rectangle's width and height,
    // hence the -1.
    p.drawRect(r.adjusted(0, 0, -1, -1));

    const QRect track = r.adjusted(2, 2, -2, -2);
    // The track leaves the border and one white pixel free on each side. A widget 104 wide has a
    // track of 100, and a fraction of 0.75 fills 75 pixels.
    const int filled = int(std::lround(track.width() * fraction()));
    if (filled <= 0 || track.height() <= 0)
        return;
    // QRect::bottom() is the last row inside the rectangle, so the +1 makes the gradient span the
    // full height.
    QLinearGradient bar(0, track.top(), 0, track.bottom() + 1);
    bar.setColorAt(0, m_dark);
    bar.setColorAt(0.5, m_bright);
    bar.setColorAt(1, m_dark);
    p.fillRect(QRect(track.left(), track.top(), filled, track.height()), bar);
}

// --- XPButton ---

XPButton::XPButton(QWidget* parent) : QPushButton(parent)
{
    m_normal = m_over = m_down = layoutFont(8.25);
    setFont(m_normal);
    connect(this, &QPushButton::clicked, this, &XPButton::Click);
}

void XPButton::setStateFonts(const QFont& normal, const QFont& over, const QFont& down)
{
    m_normal = normal;
    m_over = over;
    m_down = down;
    setFont(normal); // for the size hint
    update();
}

void XPButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QPushButton::enterEvent(event);
}

void XPButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QPushButton::leaveEvent(event);
}

void XPButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // Pressed and hover exclude each other, and a disabled button is neither. The face, rim, text
    // offset and font below all rely on that.
    const bool down = enabled && isDown();
    const bool hover = enabled && m_hover && !down;
    // Half a pixel inwards puts the antialiased one pixel line on pixel centres; on whole
    // coordinates it would blur over two pixels.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    constexpr qreal radius = 3;

    QLinearGradient face(0, 0, 0, height());
    if (!enabled) {
        face.setColorAt(0, QColor(0xF5, 0xF4, 0xEA));
        face.setColorAt(1, QColor(0xF5, 0xF4, 0xEA));
    } else if (down) {
        face.setColorAt(0, QColor(0xD8, 0xD6, 0xCB));
        face.setColorAt(1, QColor(0xF1, 0xF0, 0xEB));
    } else {
        face.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        face.setColorAt(0.85, QColor(0xEC, 0xEB, 0xE6));
        face.setColorAt(1, QColor(0xD6, 0xD0, 0xC5));
    }
    p.setPen(enabled ? QColor(0x00, 0x3C, 0x74) : QColor(0xC9, 0xC7, 0xBA));
    p.setBrush(face);
    p.drawRoundedRect(frame, radius, radius);

    // The inner rim: orange under the mouse, blue on the focused or default button.
    QColor rim;
    // Hover wins over focus, and a pressed or disabled button leaves the colour invalid, which
    // means no rim.
    if (hover)
        rim = QColor(0xF8, 0xB3, 0x30);
    else if (enabled && !down && (hasFocus() || isDefault()))
        rim = QColor(0x7D, 0xA2, 0xCE);
    if (rim.isValid()) {
        p.setPen(QPen(rim, 2));
        p.setBrush(Qt::NoBrush);
        // The line runs 0.5 + 1.5 = 2 from the edge and is 2 wide, so it covers 1 to 3, directly
        // inside the outer line.
        p.drawRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    }

    p.setRenderHint(QPainter::Antialiasing, false);
    if (enabled && hasFocus()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // The uneven inset makes up for the extra pixel of drawRect(), leaving three pixels free
        // on every side.
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }

    QRect textRect = rect().adjusted(4, 2, -4, -2);
    if (down)
        textRect.translate(1, 1);
    p.setFont(down ? m_down : hover ? m_over : m_normal);
    p.setPen(enabled ? QColor(Qt::black) : QColor(0xAC, 0xA8, 0x99));
    p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, text());
}

// --- XPFrame ---

XPFrame::XPFrame(QWidget* parent) : QWidget(parent), m_font(layoutFont(8.25)) {}

void XPFrame::setBackcolor(QColor c)
{
    m_back = c;
    // Only a fully opaque colour covers what lies behind the frame. With none, or a translucent
    // one, Qt must still paint the background first.
    setAttribute(Qt::WA_OpaquePaintEvent, c.isValid() && c.alpha() == 255);
    update();
}

void XPFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_back.isValid())
        p.fillRect(rect(), m_back);
    // The background is already filled here, so style 0 drops the border and the caption but keeps
    // the colour.
    if (m_borderstyle == 0)
        return;

    const QFontMetrics fm(m_font);
    QRect captionRect;
    int top = 0;
    if (!m_caption.isEmpty()) {
        const QSize text = fm.size(Qt::TextShowMnemonic, m_caption);
        captionRect = QRect(QPoint(8, 0), text + QSize(4, 0));
        // The border's top edge runs through the middle of the caption: a text 14 high moves it
        // down to 7. Without a caption it stays at 0.
        top = text.height() / 2;
    }

    // The border runs behind the caption, which stands on the frame's own background.
    p.save();
    if (!captionRect.isNull())
        p.setClipRegion(QRegion(rect()) - captionRect);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_border);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect().adjusted(0, top, -1, -1)).translated(0.5, 0.5), 3, 3);
    // Lifts the clip, which would otherwise cut away the caption drawn next.
    p.restore();

    if (!captionRect.isNull()) {
        p.setFont(m_font);
        p.setPen(m_fore);
        p.drawText(captionRect, Qt::AlignCenter | Qt::TextShowMnemonic, m_caption);
    }
}

} // namespace ctl
