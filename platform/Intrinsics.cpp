/*
 * Implements a window's basic controls: labels, entry boxes, check boxes, rectangles, lines and
 * pictures. A label's caption change is stored first; fitting and repainting wait for
 * applyPaced(), or for showEvent() if that comes earlier. An entry box passes characters to its
 * key handler on two ways: keyPressEvent() for keys, and a validator for text that arrives
 * otherwise, with m_typing keeping a key from being handled twice. The rectangle, line and picture
 * just paint their stored values.
 */
#include "platform/Intrinsics.h"

#include "platform/Accessibility.h"
#include "platform/Fonts.h"
#include "platform/Numbers.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QValidator>
#include <algorithm>

namespace ctl {

// --- Label ---

Label::Label(QWidget* parent) : QWidget(parent)
{
    setFont(layoutFont(8.25));
}

void Label::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // Fitting means laying out the text: done once a frame, not at every change.
    m_fitPending = m_autoSize;
    scheduleNotice();
    schedulePaint();
}

// Screen readers know a label by its caption, so a new caption is reported as a change of name.
void Label::announcePaced()
{
    QAccessibleEvent event(this, QAccessible::NameChanged);
    sendNotice(event);
}

void Label::setAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    // Switching on fits at once; switching off leaves the label at the size it has.
    if (autoSize)
        fitToText();
    schedulePaint();
}

void Label::setForecolor(QColor c)
{
    if (c == m_fore)
        return;
    m_fore = c;
    schedulePaint();
}

void Label::setBackcolor(QColor c)
{
    if (c == m_back)
        return;
    m_back = c;
    schedulePaint();
}

void Label::setBackstyle(int style)
{
    if (style == m_backstyle)
        return;
    m_backstyle = style;
    // With a background, paintEvent() fills the whole rectangle, so Qt needn't prepare what lies
    // behind. With style 0 the attribute must be off, or old pixels would remain around the text.
    setAttribute(Qt::WA_OpaquePaintEvent, style != 0);
    schedulePaint();
}

void Label::setLabelFont(const QFont& font)
{
    setFont(font);
    if (m_autoSize)
        fitToText();
}

void Label::setWordwrap(bool wrap)
{
    if (wrap == m_wordwrap)
        return;
    m_wordwrap = wrap;
    schedulePaint();
}

void Label::fitToText()
{
    m_fitPending = false;
    // Measured without wrapping; line breaks within the caption still count as lines.
    const QSize fit = fontMetrics().size(0, m_caption);
    if (fit != size())
        resize(fit);
}

void Label::applyPaced()
{
    if (m_fitPending)
        fitToText();
    update();
}

// A fit may still be waiting when the label appears. Doing it here avoids showing the label in its
// old size first.
void Label::showEvent(QShowEvent* event)
{
    if (m_fitPending)
        fitToText();
    QWidget::showEvent(event);
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_backstyle != 0)
        p.fillRect(rect(), m_back.isValid() ? m_back : palette().color(QPalette::Window));
    if (m_caption.isEmpty())
        return;
    p.setPen(m_fore.isValid() ? m_fore : palette().color(QPalette::WindowText));
    // An auto-sized label was measured unwrapped, so wrapping it as well could break a line that
    // fitToText() gave no room for.
    const int wrap = m_wordwrap && !m_autoSize ? Qt::TextWordWrap : 0;
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | wrap, m_caption);
}

// --- TextBox ---

// Sees every change of the box's text: what was inserted other than by a typed key is filtered.
class KeyFilterValidator : public QValidator
{
public:
    explicit KeyFilterValidator(TextBox* box) : QValidator(box), m_box(box) {}

    // Finds the inserted part by comparing with the last accepted text: from "abcd" to "abXYcd",
    // prefix and suffix are 2 each and "XY" is new. If the handler drops Y, the text becomes
    // "abXcd" with the cursor at 3. The result is Acceptable in every case, as unwanted characters
    // are cut out rather than the whole change refused. A pure deletion doesn't reach the handler.
    State validate(QString& input, int& pos) const override
    {
        if (m_box->m_typing)
            return Acceptable;
        const QString& old = m_box->m_accepted;
        qsizetype prefix = 0;
        while (prefix < old.size() && prefix < input.size() && old[prefix] == input[prefix])
            ++prefix;
        // The suffix must not overlap the prefix: from "aa" to "aaa" the prefix is already 2, so
        // the suffix stays 0 and one "a" counts as inserted.
        qsizetype suffix = 0;
        while (suffix < old.size() - prefix && suffix < input.size() - prefix &&
               old[old.size() - 1 - suffix] == input[input.size() - 1 - suffix])
            ++suffix;
        const QString inserted = input.mid(prefix, input.size() - prefix - suffix);
        if (inserted.isEmpty())
            return Acceptable;
        const QString kept = m_box->filtered(inserted);
        input = input.left(prefix) + kept + input.right(suffix);
        pos = int(prefix + kept.size());
        return Acceptable;
    }

private:
    TextBox* m_box;
};

TextBox::TextBox(QWidget* parent) : QLineEdit(parent)
{
    setFont(layoutFont(8.25));
    // textChanged comes after validation, so while the validator runs m_accepted still holds the
    // text before the change.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_accepted = text; });
}

void TextBox::setKeyPressHandler(std::function<void(int& keyAscii)> handler)
{
    m_keyPress = std::move(handler);
    // The validator calls whichever handler is set at the time, so one is enough when the handler
    // is replaced.
    if (!validator())
        setValidator(new KeyFilterValidator(this));
}

// Asks the handler about one UTF-16 unit at a time; a character outside the basic plane arrives as
// two calls. The handler may change the code, say 97 to 65 for "A", or drop the character with 0.
QString TextBox::filtered(const QString& inserted)
{
    if (!m_keyPress)
        return inserted;
    QString kept;
    for (QChar c : inserted) {
        int code = c.unicode();
        // A line end or a Backspace within the text is no key that was pressed.
        if (code == 8 || code == 10 || code == 13)
            continue;
        m_keyPress(code);
        if (code > 0 && code <= 0xFFFF)
            kept += QChar(char16_t(code));
    }
    return kept;
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    int code;
    if (event->key() == Qt::Key_Backspace)
        code = 8;
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        code = 13;
    else if (!event->text().isEmpty())
        code = event->text().at(0).unicode();
    else {
        QLineEdit::keyPressEvent(event); // navigation and other keys without a character
        return;
    }
    if (!m_keyPress) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int typed = code;
    m_keyPress(code);
    // Code 0 swallows the key. The base class never sees it, so a swallowed Return emits no
    // returnPressed().
    if (code == 0) {
        event->accept();
        return;
    }
    // The base class changes the text, and so runs the validator, inside this call; the flag tells
    // the validator that the handler has already seen the key.
    m_typing = true;
    if (code == typed || code == 8 || code == 13 || code < 0 || code > 0xFFFF) {
        QLineEdit::keyPressEvent(event);
    } else {
        // The handler chose another character: the box takes that one instead.
        QKeyEvent replaced(event->type(), Qt::Key_unknown, event->modifiers() & Qt::ShiftModifier,
                           QString(QChar(char16_t(code))));
        // Only Shift is passed on, because Ctrl or Alt would make the event a command instead of
        // text. The accepted state is copied back, since Qt looks at the original event.
        QLineEdit::keyPressEvent(&replaced);
        event->setAccepted(replaced.isAccepted());
    }
    m_typing = false;
}

void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A press that is dragged out of the box before release is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void TextBox::setBackColor(QColor c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, c);
    setPalette(pal);
}

void TextBox::setForeColor(QColor c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Text, c);
    setPalette(pal);
}

QColor TextBox::BackColor() const
{
    return palette().color(QPalette::Base);
}

QColor TextBox::ForeColor() const
{
    return palette().color(QPalette::Text);
}

QRect TextBox::characterRect(int offset) const
{
    const QString shown = text();
    if (echoMode() != Normal || offset < 0 || offset >= shown.size())
        return {};
    // Measured from the cursor, which stands where the text is scrolled to.
    const QFontMetrics metrics(font());
    const QRect cursor = cursorRect();
    // With characters 7 pixels wide, the cursor at position 5 and x 40, offset 2 gives 40 + 14 -
    // 35 = 19.
    const int x = cursor.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(cursorPosition()));
    return QRect(x, cursor.top(), metrics.horizontalAdvance(shown.mid(offset, 1)), cursor.height());
}

// --- CheckBox ---

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent)
{
    setFont(layoutFont(8.25));
    // clicked comes from the user or click(), not from setChecked(), so setting the state in code
    // emits no Click.
    connect(this, &QCheckBox::clicked, this, &CheckBox::Click);
}

// --- Shape ---

Shape::Shape(QWidget* parent) : QWidget(parent)
{
    // Clicks pass through to what lies beneath; Line does the same.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    // Half the size is the limit, so that opposite borders can't overlap: a 10 by 6 shape with
    // border 5 gets 3.
    const int b = std::min({m_borderWidth, r.width() / 2, r.height() / 2});
    if (m_fill.isValid())
        p.fillRect(r.adjusted(b, b, -b, -b), m_fill);
    if (b <= 0)
        return;
    const QColor border = m_border.isValid() ? m_border : palette().color(QPalette::WindowText);
    p.fillRect(QRect(r.left(), r.top(), r.width(), b), border);
    p.fillRect(QRect(r.left(), r.bottom() - b + 1, r.width(), b), border);
    // The sides run only between the top and bottom strips, so no corner is painted twice, which
    // would show with a translucent colour.
    p.fillRect(QRect(r.left(), r.top() + b, b, r.height() - 2 * b), border);
    p.fillRect(QRect(r.right() - b + 1, r.top() + b, b, r.height() - 2 * b), border);
}

// --- Line ---

Line::Line(QWidget* parent, int x1, int y1, int x2, int y2, int widthPixels)
    : QWidget(parent), m_width(std::max(1, widthPixels))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPoint from(twips(x1), twips(y1));
    const QPoint to(twips(x2), twips(y2));
    // Leaves room for half the pen width and the square caps around the end points. A line from
    // (10, 20) to (50, 20) of width 1 gets a box from (9, 19) to (51, 21), with m_from at (1, 1)
    // and m_to at (41, 1).
    const int grow = m_width / 2 + 1;
    const QRect box = QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                            QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())))
                          .adjusted(-grow, -grow, grow, grow);
    setGeometry(box);
    m_from = from - box.topLeft();
    m_to = to - box.topLeft();
}

void Line::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    p.setPen(QPen(color, m_width, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(m_from, m_to);
}

// --- Image ---

Image::Image(QWidget* parent) : QWidget(parent) {}

void Image::paintEvent(QPaintEvent*)
{
    if (m_pixmap.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the widget's size, whatever its own proportions.
    p.drawPixmap(rect(), m_pixmap);
}

} // namespace ctl
