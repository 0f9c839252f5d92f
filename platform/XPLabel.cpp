/*
 * A label that paints its background, border and caption itself, in the look of its current state.
 * Setters compare, store and schedule a paced repaint; mouse and enabled events change m_down and
 * m_over, from which currentState() derives the state. paintEvent then asks for that state's
 * colours and font, each with a fallback to the normal state. m_textFlags and the gradient pixmap
 * are derived values and must follow the members they are computed from.
 */
#include "platform/XPLabel.h"

#include "platform/Accessibility.h"
#include "platform/Fonts.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

namespace ctl {

namespace {

const QColor BorderColor(0x40, 0x40, 0x40);
constexpr int Padding = 2;

// Turns a code of 0 to 8 into Qt flags, row by row: 5 gives row 5 / 3 = 1 and column 5 % 3 = 2, so
// centred vertically and aligned right. Other codes count as 4, the centre.
int alignmentFlags(int code)
{
    if (code < 0 || code > 8)
        code = 4;
    static constexpr int Rows[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    static constexpr int Columns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    return Rows[code / 3] | Columns[code % 3];
}

} // namespace

// The colours not set here stay invalid, which the getters take as "use the normal state's".
XPLabel::XPLabel(QWidget* parent) : QWidget(parent)
{
    m_fore[Normal] = Qt::black;
    m_back[Normal] = QColor(0xEC, 0xE9, 0xD8);
    m_fore[Disabled] = QColor(0xAC, 0xA8, 0x99);
    m_font[Normal] = layoutFont(8.25);
    m_textFlags = alignmentFlags(m_captionalign) | Qt::TextWordWrap;
    setAttribute(Qt::WA_OpaquePaintEvent, m_backstyle != 0);
}

void XPLabel::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    scheduleNotice();
    schedulePaint();
}

void XPLabel::announcePaced()
{
    QAccessibleEvent event(this, QAccessible::NameChanged);
    sendNotice(event);
}

// The slot is a reference to one of the label's own members, so one comparison and one repaint
// request serve all the colour setters.
void XPLabel::setColor(QColor& slot, QColor c)
{
    if (slot == c)
        return;
    slot = c;
    schedulePaint();
}

void XPLabel::setInt(int& slot, int value)
{
    if (slot == value)
        return;
    slot = value;
    schedulePaint();
}

void XPLabel::setStateColors(State state, QColor fore, QColor back)
{
    setColor(m_fore[state], fore);
    setColor(m_back[state], back);
}

void XPLabel::setStateFont(State state, const QFont& font)
{
    // Equality alone does not decide. A state whose bit is unset must record even a font equal to
    // its default QFont, or stateFont() would go on returning the normal one.
    if ((m_fontSet & (1u << state)) && m_font[state] == font)
        return;
    m_font[state] = font;
    m_fontSet |= 1u << state;
    schedulePaint();
}

void XPLabel::setGradient(State state, QColor from, QColor to)
{
    setColor(m_gradFrom[state], from);
    setColor(m_gradTo[state], to);
}

void XPLabel::setBackstyle(int style)
{
    if (style == m_backstyle)
        return;
    m_backstyle = style;
    // Must change together with m_backstyle: style 0 fills nothing, so Qt has to paint what lies
    // behind the label.
    setAttribute(Qt::WA_OpaquePaintEvent, style != 0);
    schedulePaint();
}

void XPLabel::setCaptionalign(int code)
{
    if (code == m_captionalign)
        return;
    m_captionalign = code;
    // Built from both the alignment and the wrapping; setWordwrap() has to combine the same two.
    m_textFlags = alignmentFlags(code) | (m_wordwrap ? Qt::TextWordWrap : 0);
    schedulePaint();
}

void XPLabel::setWordwrap(bool wrap)
{
    if (wrap == m_wordwrap)
        return;
    m_wordwrap = wrap;
    m_textFlags = alignmentFlags(m_captionalign) | (wrap ? Qt::TextWordWrap : 0);
    schedulePaint();
}

// The order is the precedence: a disabled label ignores the mouse, and a pressed one does not show
// the mouse-over look.
XPLabel::State XPLabel::currentState() const
{
    if (!isEnabled())
        return Disabled;
    if (m_down)
        return Down;
    if (m_over)
        return Over;
    return Normal;
}

QColor XPLabel::foreColor(State s) const
{
    if (m_fore[s].isValid())
        return m_fore[s];
    return m_fore[Normal].isValid() ? m_fore[Normal] : QColor(Qt::black);
}

QColor XPLabel::backColor(State s) const
{
    if (m_back[s].isValid())
        return m_back[s];
    return m_back[Normal].isValid() ? m_back[Normal] : QColor(Qt::white);
}

// Falls back from the state to the normal state and then to the plain background. With no gradient
// colours at all, both ends agree and the fill is flat.
QColor XPLabel::gradientColor(const QColor (&colors)[StateCount], State s) const
{
    if (colors[s].isValid())
        return colors[s];
    if (colors[Normal].isValid())
        return colors[Normal];
    return backColor(s);
}

// Keeps a single pixmap for all states, rebuilt when the size, pixel ratio or either colour
// differs. States that share their colours share it without a rebuild. The returned reference is
// to the cache itself, so the next call may change its content.
const QPixmap& XPLabel::gradient(State s)
{
    const QColor from = gradientColor(m_gradFrom, s);
    const QColor to = gradientColor(m_gradTo, s);
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (m_gradCache.size() != pixels || m_gradCache.devicePixelRatio() != dpr || from != m_cacheFrom ||
        to != m_cacheTo) {
        m_gradCache = QPixmap(pixels);
        // Set before painting, so that the painter works in logical units. At a ratio of 1.5 a
        // label of 100 x 20 has 150 x 30 pixels, and rect() still covers them all.
        m_gradCache.setDevicePixelRatio(dpr);
        // A new QPixmap has undefined content, which would show through translucent gradient
        // colours.
        m_gradCache.fill(Qt::transparent);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, from);
        fill.setColorAt(1, to);
        QPainter p(&m_gradCache);
        p.fillRect(rect(), fill);
        m_cacheFrom = from;
        m_cacheTo = to;
    }
    return m_gradCache;
}

void XPLabel::paintEvent(QPaintEvent*)
{
    const State s = currentState();
    QPainter p(this);
    QRect r = rect();
    if (m_backstyle != 0) {
        // The gradient counts only with an opaque backstyle; style 0 skips both fills.
        if (m_labelstyle == 1)
            p.drawPixmap(0, 0, gradient(s));
        else
            p.fillRect(r, backColor(s));
    }
    if (m_borderstyle == 1) {
        p.setPen(BorderColor);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // The border takes one pixel from the text on each side: of a width of 100, 98 remain, and
        // 94 after the padding.
        r.adjust(1, 1, -1, -1);
    }
    if (m_caption.isEmpty())
        return;
    p.setFont(stateFont(s));
    p.setPen(foreColor(s));
    p.drawText(r.adjusted(Padding, 1, -Padding, -1), m_textFlags, m_caption);
}

void XPLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // The base class ignores the event, which passes other buttons on to the parent. A left
        // press stays accepted here.
        QWidget::mousePressEvent(event);
        return;
    }
    m_down = true;
    update();
}

void XPLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_down) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_down = false;
    update();
    // A release outside the label cancels the click. m_down is cleared before the signal, so a
    // handler already finds the label released.
    if (isEnabled() && rect().contains(event->position().toPoint()))
        emit Click();
}

void XPLabel::enterEvent(QEnterEvent* event)
{
    // Recorded even while disabled, so that enabling the label under the mouse shows the
    // mouse-over look. Only the repaint is left out, as the disabled look does not depend on it.
    m_over = true;
    if (isEnabled())
        update();
    QWidget::enterEvent(event);
}

void XPLabel::leaveEvent(QEvent* event)
{
    m_over = false;
    if (isEnabled())
        update();
    QWidget::leaveEvent(event);
}

void XPLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Ends a press in progress; otherwise the label would look pressed when enabled again, and
        // a late release would raise Click.
        if (!isEnabled())
            m_down = false;
        schedulePaint();
    }
    QWidget::changeEvent(event);
}

} // namespace ctl
