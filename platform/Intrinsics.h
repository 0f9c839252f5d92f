#pragma once

#include "platform/Pacer.h"

#include <QCheckBox>
#include <QColor>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace ctl {

// A plain window label: a caption painted in its font and text colour, with a transparent or filled
// background; with AutoSize it takes the size of its text. Changes reach the screen, and a new
// caption assistive technology, once a frame.
class Label : public QWidget, private Paced
{
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    const QString& Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    void setAutoSize(bool autoSize);
    bool AutoSize() const { return m_autoSize; }
    void setForecolor(QColor c); // invalid: the palette's window text
    void setBackcolor(QColor c);
    void setBackstyle(int style); // 0 transparent, 1 opaque
    void setLabelFont(const QFont& font);
    void setWordwrap(bool wrap); // for labels without AutoSize
    QColor forecolor() const { return m_fore; }
    QColor backcolor() const { return m_back; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void showEvent(QShowEvent* event) override;
    void fitToText();
    void applyPaced() override;
    void announcePaced() override;
    QString m_caption;
    QColor m_fore;
    QColor m_back;
    int m_backstyle = 0;
    bool m_autoSize = false;
    bool m_fitPending = false;
    bool m_wordwrap = true;
};

// Single-line text box. The key-press handler sees each typed character's code (8 Backspace,
// 13 Enter) and may set it to 0 to keep the box from taking the key. Text that arrives otherwise
// (pasted, dropped) passes the same handler character by character.
class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);
    void setKeyPressHandler(std::function<void(int& keyAscii)> handler);
    void setBackColor(QColor c);
    void setForeColor(QColor c);
    QColor BackColor() const;
    QColor ForeColor() const;
    // Where the character at offset stands, in the box's coordinates; empty for none.
    QRect characterRect(int offset) const;

signals:
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class KeyFilterValidator;
    // The characters of an inserted text that the key-press handler lets in.
    QString filtered(const QString& inserted);
    std::function<void(int&)> m_keyPress;
    QString m_accepted; // the text before the change that is being validated
    bool m_typing = false;
};

// Check box with a Value of 0 or 1; Click is raised after the box has taken its new state.
class CheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);
    int Value() const { return isChecked() ? 1 : 0; }
    void setValue(int value) { setChecked(value != 0); }

signals:
    void Click();
};

// A rectangle of the layout: filled or not, with a border of the given width in pixels.
class Shape : public QWidget
{
    Q_OBJECT
public:
    explicit Shape(QWidget* parent = nullptr);
    // An invalid colour: not filled.
    void setFill(QColor color)
    {
        m_fill = color;
        update();
    }
    void setBorderWidth(int pixels)
    {
        m_borderWidth = pixels;
        update();
    }
    void setBorderColor(QColor color)
    {
        m_border = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_fill;
    QColor m_border;
    int m_borderWidth = 1;
};

// A straight line of the layout between two points of its container, in twips, in the window text
// colour unless it is given one.
class Line : public QWidget
{
    Q_OBJECT
public:
    Line(QWidget* parent, int x1, int y1, int x2, int y2, int widthPixels);
    void setBorderColor(QColor color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPoint m_from, m_to;
    int m_width;
    QColor m_color; // invalid: the palette's window text
};

// A picture stretched to the control's box.
class Image : public QWidget
{
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);
    void setPicture(const QPixmap& pixmap)
    {
        m_pixmap = pixmap;
        update();
    }
    const QPixmap& picture() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_pixmap;
};

} // namespace ctl
